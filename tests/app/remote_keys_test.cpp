// The list of remote keys the shell presses at given times: how it reads, and when it presses.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/remote_keys.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/time.h"

namespace {

using engine::KeyCode::DownArrow;
using engine::KeyCode::Escape;
using engine::KeyCode::Return;

struct Good {
  const char* keyList;
  std::vector<RemoteKeyPress> presses;
};

TEST(RemoteKeys, ReadsListsInTimeOrder) {
  // Key names are read in either case, entries are sorted by time, and entries with equal times
  // keep their written order, as BACK before OK at 0 shows.
  const std::vector<Good> cases = {
      {"OK@6", {{Return, 6}}},
      {"OK@6,DOWN@7.5", {{Return, 6}, {DownArrow, 7.5}}},
      {"down@7.5,ok@6", {{Return, 6}, {DownArrow, 7.5}}},
      {"BACK@0,OK@0", {{Escape, 0}, {Return, 0}}},
  };
  for (auto& c : cases) {
    auto parsed = ParseRemoteKeys(c.keyList);
    ASSERT_TRUE(std::holds_alternative<std::vector<RemoteKeyPress>>(parsed)) << c.keyList;
    EXPECT_EQ(std::get<std::vector<RemoteKeyPress>>(parsed), c.presses) << c.keyList;
  }
}

TEST(RemoteKeys, RefusesWhatItCannotRead) {
  // One bad entry refuses the whole list: "OK@6," starts with a sound press and still yields the
  // error text.
  for (const char* keyList : {"", "OK", "OK@", "OK@-1", "OK@six", "OK@6s", "JUMP@1", "OK@6,", "@3", "OK@inf", "OK@nan"}) {
    auto parsed = ParseRemoteKeys(keyList);
    EXPECT_TRUE(std::holds_alternative<std::string>(parsed)) << keyList;
  }
}

TEST(RemoteKeys, EachKeyIsPressedOnceInTheFrameThatReachesItsTime) {
  engine::Engine::ResetForTests();
  engine::Time::UseManualClock(true);
  ScheduleRemoteKeys({{Return, 0.5}, {DownArrow, 0.5}, {Escape, 1.0}});
  std::vector<std::pair<float, int>> downs;
  for (int i = 0; i < 15; ++i) {
    engine::Engine::Step(0.1f);
    // Keys pressed in the same frame are recorded in this loop's order, so Return comes before
    // DownArrow below whatever order they were pressed in.
    for (int key : {Return, DownArrow, Escape})
      if (engine::Input::GetKeyDown(key)) downs.push_back({engine::Time::time(), key});
  }
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].second, Return);
  EXPECT_EQ(downs[1].second, DownArrow);
  EXPECT_EQ(downs[2].second, Escape);
  // Steps of 0.1 s reach 0.5 in the fifth frame, and the press shows in the sixth, at 0.6. The
  // tolerance is half a step, so a neighbouring frame would fail. The loop runs on to 1.5 s, where
  // a repeated press would raise the count above three.
  EXPECT_NEAR(downs[0].first, 0.6f, 0.05f);  // seen in the frame after the one that reached 0.5 s
  EXPECT_NEAR(downs[2].first, 1.1f, 0.05f);
  engine::Engine::ResetForTests();
}

}  // namespace
