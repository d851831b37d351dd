#include "engine/script/delegate_convertors.h"

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/script/script_json_mapper.h"

namespace engine {

namespace script_detail {
void ThrowNoConvertor(const char* target) {
  throw std::invalid_argument(std::string("no delegate convertor to ") + target + " is registered");
}
}  // namespace script_detail

void RegisterEngineShapes(DelegateShapes& shapes) {
  shapes.RegisterMethod<>("Action");
  shapes.RegisterMethod<bool>("Action<bool>");
  shapes.RegisterMethod<int>("Action<int>");
  shapes.RegisterMethod<float>("Action<float>");
  shapes.RegisterMethod<std::string>("Action<string>");
  shapes.RegisterMethod<Vector2>("Action<Vector2>");
  shapes.RegisterMethod<ScriptValue>("Action<object>");
  shapes.RegisterMethod<ScriptValue, ScriptValue>("Action<object,object>");
  shapes.RegisterMethod<ScriptValue, ScriptValue, ScriptValue>("Action<object,object,object>");
  shapes.RegisterMethod<int, std::string>("Action<int,string>");
  shapes.RegisterMethod<std::vector<uint8_t>>("Action<byte[]>");
  shapes.RegisterMethod<std::vector<ScriptValue>>("Action<object[]>");
  shapes.RegisterMethod<nlohmann::ordered_json>("Action<JsonData>");
  shapes.RegisterMethod<std::shared_ptr<AsyncOperation>>("Action<AsyncOperation>");
  shapes.RegisterMethod<ScriptRef>("Action<ILTypeInstance>");
  shapes.RegisterMethod<Component*, std::string>("Action<VideoPlayer,string>");
  shapes.RegisterMethod<Component*>("Action<VideoPlayer>");
  shapes.RegisterFunction<float>("Func<float>");
  shapes.RegisterFunction<bool>("Func<bool>");
  shapes.RegisterFunction<int, int, int>("Func<int,int,int>");
  shapes.RegisterFunction<int, double>("Func<int,double>");
  shapes.RegisterFunction<int, int, double>("Func<int,int,double>");
}

void RegisterEngineConvertors(DelegateConvertors& convertors) {
  convertors.Register<VideoPlayerEventHandler>();
  convertors.Register<VideoPlayerErrorEventHandler>();
  convertors.Register<UICallback<>>();
  convertors.Register<UICallback<bool>>();
  convertors.Register<UICallback<Vector2>>();
  convertors.Register<TweenCallback>();
  convertors.Register<TweenGetter<float>>();
  convertors.Register<TweenSetter<float>>();
  convertors.Register<ThreadStart>();
  convertors.Register<UICallback<std::string>>();
  convertors.Register<Comparison<int>>();
}

}  // namespace engine
