#include "boot/sthnouse_main.h"

#include <stdexcept>
#include <string>

#include "engine/core/console.h"

namespace {

int gUpdates = 0;
int gLateUpdates = 0;

// Arguments arrive as an array of objects, the way a call by reflection hands them over; one of
// the wrong count or kind fails like such a call.
template <class T>
const T& Arg(const std::vector<engine::ScriptValue>& args, size_t i, size_t count, const char* method) {
  if (args.size() != count) throw std::invalid_argument(std::string("sthnouse.Main.") + method + ": wrong argument count");
  const T* v = std::get_if<T>(&args[i]);
  if (!v) throw std::invalid_argument(std::string("sthnouse.Main.") + method + ": wrong argument type");
  return *v;
}

void NoArgs(const std::vector<engine::ScriptValue>& args, const char* method) {
  if (!args.empty()) throw std::invalid_argument(std::string("sthnouse.Main.") + method + ": wrong argument count");
}

}  // namespace

CompiledEntryType SthnouseMain::Type() {
  using Args = std::vector<engine::ScriptValue>;
  return CompiledEntryType(
      "sthnouse.Main",
      {{"Start",
        [](const Args& a) {
          NoArgs(a, "Start");
          engine::Debug::Log("sthnouse.Main.Start");
        }},
       {"GameStart",
        [](const Args& a) {
          NoArgs(a, "GameStart");
          engine::Debug::Log("sthnouse.Main.GameStart");
        }},
       {"Update",
        [](const Args& a) {
          NoArgs(a, "Update");
          ++gUpdates;
        }},
       {"LateUpdate",
        [](const Args& a) {
          NoArgs(a, "LateUpdate");
          ++gLateUpdates;
        }},
       {"Pause",
        [](const Args& a) {
          bool paused = Arg<bool>(a, 0, 1, "Pause");
          engine::Debug::Log(std::string("sthnouse.Main.Pause ") + (paused ? "true" : "false"));
        }},
       {"Quit",
        [](const Args& a) {
          NoArgs(a, "Quit");
          engine::Debug::Log("sthnouse.Main.Quit");
        }},
       {"Msg", [](const Args& a) {
          const std::string& type = Arg<std::string>(a, 0, 2, "Msg");
          const std::string& msg = Arg<std::string>(a, 1, 2, "Msg");
          engine::Debug::Log("sthnouse.Main.Msg " + type + " " + msg);
        }}});
}

int SthnouseMain::updates() { return gUpdates; }
int SthnouseMain::lateUpdates() { return gLateUpdates; }
void SthnouseMain::ResetForTests() { gUpdates = gLateUpdates = 0; }
