/*
 * Collects injected events under a mutex and applies them once per frame. BeginFrame swaps the
 * queues out, then replays them into the held, down and up sets that the getters read. The getters
 * take no lock, so they belong on the thread that runs BeginFrame.
 */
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
// Pointer events: a move, or a button going down (optionally released a frame later) or up.
struct PointerEvent {
  enum Kind { Move, Down, Up } kind;
  Vector2 position;
  int button;
  bool releaseNextFrame;
};
// Held, down-this-frame and up-this-frame sets, for keys and for pointer buttons alike.
struct Buttons {
  std::vector<int> releaseNext;
  std::set<int> held, down, up;
  void BeginFrame() {
    // Last frame's edges go first, then one-frame presses end. A press of 32 with releaseNextFrame
    // is down and held in one frame, and up and no longer held in the next.
    down.clear();
    up.clear();
    for (int b : releaseNext)
      if (held.erase(b)) up.insert(b);
    releaseNext.clear();
  }
  void Press(int b, bool releaseNextFrame) {
    // Only a change counts as an edge: a repeated down for a held key does not enter the down set
    // again.
    if (held.insert(b).second) down.insert(b);
    if (releaseNextFrame) releaseNext.push_back(b);
  }
  void Release(int b) {
    // Releasing something not held does nothing. Down and up within one frame leave the key in
    // both edge sets but not in held, so a short tap still shows.
    if (held.erase(b)) up.insert(b);
  }
  void Clear() {
    releaseNext.clear();
    held.clear();
    down.clear();
    up.clear();
  }
};
struct State {
  std::mutex mu;
  std::vector<Event> queued;
  std::vector<PointerEvent> pointerQueued;
  Buttons keys;
  Buttons mouse;
  Vector2 mousePosition;
  std::string textQueued;
  std::string text;
};
State& S() {
  // Built on first use; the language makes that initialization thread-safe, so an injecting thread
  // may be the first caller.
  static State s;
  return s;
}
void Queue(const Event& e) {
  std::lock_guard lock(S().mu);
  S().queued.push_back(e);
}
void Queue(const PointerEvent& e) {
  std::lock_guard lock(S().mu);
  S().pointerQueued.push_back(e);
}
}  // namespace

bool Input::GetKeyDown(int key) { return S().keys.down.count(key) > 0; }
bool Input::GetKey(int key) { return S().keys.held.count(key) > 0; }
bool Input::GetKeyUp(int key) { return S().keys.up.count(key) > 0; }
bool Input::anyKeyDown() { return !S().keys.down.empty(); }

void Input::InjectKeyDown(int key) { Queue(Event{key, true, false}); }
void Input::InjectKeyUp(int key) { Queue(Event{key, false, false}); }
void Input::InjectKeyPress(int key) { Queue(Event{key, true, true}); }

// The reference is to shared state that the next BeginFrame replaces; copy the string to keep it
// longer.
const std::string& Input::inputString() { return S().text; }
void Input::InjectText(const std::string& utf8) {
  std::lock_guard lock(S().mu);
  S().textQueued += utf8;
}

Vector3 Input::mousePosition() { return {S().mousePosition.x, S().mousePosition.y, 0}; }
bool Input::GetMouseButtonDown(int button) { return S().mouse.down.count(button) > 0; }
bool Input::GetMouseButton(int button) { return S().mouse.held.count(button) > 0; }
bool Input::GetMouseButtonUp(int button) { return S().mouse.up.count(button) > 0; }

void Input::InjectPointerPosition(Vector2 position) { Queue(PointerEvent{PointerEvent::Move, position, 0, false}); }
void Input::InjectMouseButtonDown(int button) { Queue(PointerEvent{PointerEvent::Down, {}, button, false}); }
void Input::InjectMouseButtonUp(int button) { Queue(PointerEvent{PointerEvent::Up, {}, button, false}); }
void Input::InjectMouseButtonPress(int button) { Queue(PointerEvent{PointerEvent::Down, {}, button, true}); }

void Input::BeginFrame() {
  State& s = S();
  std::vector<Event> events;
  std::vector<PointerEvent> pointerEvents;
  {
    std::lock_guard lock(s.mu);
    // Swapping keeps the lock short, and events injected while these are applied wait for the next
    // frame.
    events.swap(s.queued);
    pointerEvents.swap(s.pointerQueued);
    s.text.clear();
    // The text was just cleared, so the queue gets an empty string back and last frame's typing is
    // not repeated.
    s.text.swap(s.textQueued);
  }
  s.keys.BeginFrame();
  for (const Event& e : events) {
    if (e.down)
      s.keys.Press(e.key, e.releaseNextFrame);
    else
      s.keys.Release(e.key);
  }
  // Keys and pointer have separate queues, so order is kept within each but not between them.
  s.mouse.BeginFrame();
  for (const PointerEvent& e : pointerEvents) {
    switch (e.kind) {
      // With several moves in one frame the last one is what the getters show, though each press
      // is still applied in turn.
      case PointerEvent::Move: s.mousePosition = e.position; break;
      case PointerEvent::Down: s.mouse.Press(e.button, e.releaseNextFrame); break;
      case PointerEvent::Up: s.mouse.Release(e.button); break;
    }
  }
}

void Input::Reset() {
  State& s = S();
  // Drops queued and applied input alike. Held keys vanish without an up edge.
  std::lock_guard lock(s.mu);
  s.queued.clear();
  s.pointerQueued.clear();
  s.keys.Clear();
  s.mouse.Clear();
  s.mousePosition = {};
  s.textQueued.clear();
  s.text.clear();
}

}  // namespace engine
