// Remote-control keys pressed at given engine times, for runs without a person at the remote (a
// headless run that has to get past the privacy agreement, say):
//
//   auto keys = ParseRemoteKeys("OK@6,DOWN@7.5");   // OK at 6 s, the down arrow at 7.5 s
//   ScheduleRemoteKeys(*keys);                       // pressed as the engine's time passes them
//
// Names: OK, BACK, UP, DOWN, LEFT, RIGHT, HOME, MENU (any case). Times are seconds of engine time
// since start-up.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct RemoteKeyPress {
  int key = 0;          // engine::KeyCode
  double seconds = 0;   // engine time of the press
  bool operator==(const RemoteKeyPress&) const = default;
};

// The presses of `keyList`, in time order (presses at the same time keep their written order), or the
// text that says what is wrong with it.
std::variant<std::vector<RemoteKeyPress>, std::string> ParseRemoteKeys(const std::string& keyList);

// Presses each key in the first frame whose time has reached its time (down in that frame, up in
// the next), by a frame service of the engine.
void ScheduleRemoteKeys(std::vector<RemoteKeyPress> presses);
