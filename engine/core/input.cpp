#include "engine/core/input.h"

#include <mutex>
#include <set>
#include <vector>

namespace engine {

namespace {
struct Event {
  int key;
  bool down;
  bool releaseNextFrame;
};
struct State {
  std::mutex mu;
  std::vector<Event> queued;
  std::vector<int> releaseNext;
  std::set<int> held, down, up;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool Input::GetKeyDown(int key) { return S().down.count(key) > 0; }
bool Input::GetKey(int key) { return S().held.count(key) > 0; }
bool Input::GetKeyUp(int key) { return S().up.count(key) > 0; }
bool Input::anyKeyDown() { return !S().down.empty(); }

void Input::InjectKeyDown(int key) {
  std::lock_guard lock(S().mu);
  S().queued.push_back({key, true, false});
}
void Input::InjectKeyUp(int key) {
  std::lock_guard lock(S().mu);
  S().queued.push_back({key, false, false});
}
void Input::InjectKeyPress(int key) {
  std::lock_guard lock(S().mu);
  S().queued.push_back({key, true, true});
}

void Input::BeginFrame() {
  State& s = S();
  s.down.clear();
  s.up.clear();
  std::vector<Event> events;
  {
    std::lock_guard lock(s.mu);
    events.swap(s.queued);
  }
  for (int key : s.releaseNext) {
    if (s.held.erase(key)) s.up.insert(key);
  }
  s.releaseNext.clear();
  for (const Event& e : events) {
    if (e.down) {
      if (s.held.insert(e.key).second) s.down.insert(e.key);
      if (e.releaseNextFrame) s.releaseNext.push_back(e.key);
    } else if (s.held.erase(e.key)) {
      s.up.insert(e.key);
    }
  }
}

void Input::Reset() {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.queued.clear();
  s.releaseNext.clear();
  s.held.clear();
  s.down.clear();
  s.up.clear();
}

}  // namespace engine
