// What the interpreter must know before the logic runs: the delegate shapes that cross between the
// logic and the shell, and the convertors to the engine's own callback types, in one fixed order.
#include <nlohmann/json.hpp>

#include "boot/hot_fix_manager.h"
#include "boot/script_value_types.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/script/script_json_mapper.h"
#include "engine/script/ui_bindings/ui_bindings.h"
#include "foundation/script_bindings.h"
#include "net/script_bindings.h"

void HotFixManager::InitializeTorvane() {
  engine::AppDomain& domain = Appdomain();

  // The logic's JSON reader and writer (JsonMapper.ToObject, JsonMapper.ToJson).
  engine::ScriptJsonMapper::Register(domain);

  // Script coroutines run as engine routines, and script async functions as tasks, through the
  // adaptors every domain opens with (coroutine.yield waits, Task.Run); nothing to add here.

  engine::DelegateShapes& shapes = domain.shapes();
  // The method shape without arguments is the source of the UI, tween-completion and thread-start
  // convertors below.
  shapes.RegisterMethod<>("Action");
  shapes.RegisterMethod<EventData>("Action<EventData>");
  shapes.RegisterMethod<ScriptJson>("Action<ScriptJson>");
  shapes.RegisterMethod<bool>("Action<bool>");
  shapes.RegisterMethod<int>("Action<int>");
  shapes.RegisterMethod<float>("Action<float>");
  shapes.RegisterMethod<std::string>("Action<string>");
  shapes.RegisterMethod<int, ScriptJson>("Action<int,ScriptJson>");
  shapes.RegisterMethod<engine::Vector2>("Action<Vector2>");
  shapes.RegisterMethod<engine::ScriptValue>("Action<object>");
  shapes.RegisterMethod<engine::ScriptValue, engine::ScriptValue>("Action<object,object>");
  shapes.RegisterMethod<engine::ScriptValue, engine::ScriptValue, engine::ScriptValue>("Action<object,object,object>");
  shapes.RegisterMethod<int, std::string>("Action<int,string>");
  shapes.RegisterMethod<std::vector<uint8_t>>("Action<byte[]>");
  shapes.RegisterMethod<std::vector<engine::ScriptValue>>("Action<object[]>");
  shapes.RegisterMethod<nlohmann::ordered_json>("Action<JsonData>");
  shapes.RegisterMethod<std::shared_ptr<engine::AsyncOperation>>("Action<AsyncOperation>");
  shapes.RegisterMethod<engine::ScriptRef>("Action<ILTypeInstance>");
  shapes.RegisterMethod<engine::Component*, std::string>("Action<VideoPlayer,string>");
  shapes.RegisterMethod<engine::Component*>("Action<VideoPlayer>");

  shapes.RegisterFunction<float>("Func<float>");
  shapes.RegisterFunction<bool>("Func<bool>");
  shapes.RegisterFunction<int, int, int>("Func<int,int,int>");
  shapes.RegisterFunction<int, double>("Func<int,double>");
  shapes.RegisterFunction<int, int, double>("Func<int,int,double>");

  // Video handlers, UI callbacks (none, bool, Vector2), tween completion, getter and setter,
  // thread start, UI callback (string), int comparison: in this order, made once per domain.
  engine::RegisterEngineConvertors(domain.convertors());
  // Beside the eleven: the UI toolkit's float events (slider, scroll bar).
  engine::RegisterUiConvertors(domain.convertors());

  // The shapes the subsystems' own handlers cross in (command handlers and the like); those already
  // registered above stay as they are.
  RegisterFoundationShapes(shapes);
  RegisterNetShapes(shapes);
}
