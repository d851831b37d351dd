// Channel events raised on two threads at once, with handlers that remove handlers of the event they
// run in: a Remove waits for the raises on other threads and must not wait for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "net/channel_event.h"
#include "tcp_peer.h"

using tcp_test::WaitUntil;

namespace {

// Runs `body` on a thread of its own and says whether it ended in time. A thread that hangs is left
// behind (detached): the test has failed by then.
bool EndsInTime(std::function<void()> body, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread t([body = std::move(body), done] {
    body();
    *done = true;
  });
  bool ended = WaitUntil([&] { return done->load(); }, limit);
  if (ended) t.join();
  else t.detach();
  return ended;
}

}  // namespace

TEST(ChannelEventTest, RemoveInsideARaiseReturnsWhenTheOtherThreadsRaiseEnds) {
  // Thread B is in a raise; thread A raises too and, inside its handler, removes a handler. A's
  // Remove waits for B's raise, which ends while A is waiting (B ending leaves A's raise running).
  // Left alive when the test fails: a hung thread still refers to it.
  auto* e = new ChannelEvent<int>();
  std::atomic<bool> bInside{false}, releaseB{false};
  ChannelEvent<int>::Token other = 0;
  e->Add([&](int who) {
    if (who == 1) {
      bInside = true;
      while (!releaseB) std::this_thread::yield();
      return;
    }
    // Thread A: B ends a little after A has begun to wait.
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      releaseB = true;
    });
    e->Remove(other);
    release.join();
  });
  other = e->Add([](int) {});
  std::thread b([&] { e->Raise(1); });
  ASSERT_TRUE(WaitUntil([&] { return bInside.load(); }));
  bool ended = EndsInTime([&] { e->Raise(2); });
  EXPECT_TRUE(ended);
  releaseB = true;
  b.join();
  if (!ended) return;
  EXPECT_TRUE(e->HasHandler());
  delete e;
}

TEST(ChannelEventTest, TwoThreadsRemovingInsideTheirRaisesDoNotWaitForEachOther) {
  // A one-shot handler that removes itself, raised on two threads at once: each Remove would wait for
  // the other thread's raise, which is itself waiting in Remove.
  // Left alive when the test fails: the hung threads still refer to it.
  auto& e = *new ChannelEvent<>("ChannelEventTest.OneShot");
  std::atomic<int> inside{0};
  std::atomic<int> calls{0};
  ChannelEvent<>::Token self = 0;
  self = e.Add([&] {
    ++calls;
    ++inside;
    while (inside < 2) std::this_thread::yield();  // both threads are in the handler
    e.Remove(self);
  });
  std::atomic<int> ended{0};
  std::thread a([&] {
    e.Raise();
    ++ended;
  });
  std::thread b([&] {
    e.Raise();
    ++ended;
  });
  bool bothEnded = WaitUntil([&] { return ended == 2; });
  EXPECT_TRUE(bothEnded);
  if (bothEnded) {
    a.join();
    b.join();
  } else {
    a.detach();
    b.detach();
    return;
  }
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(e.HasHandler());
  e.Raise();
  EXPECT_EQ(calls, 2);
  delete &e;
}
