// The listeners' delegate fields: assigned on one thread while other threads invoke them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "native/shared_delegate.h"

namespace {

TEST(SharedDelegate, UnsetInvokesNothing) {
  SharedDelegate<void(int)> d;
  EXPECT_FALSE(d);
  EXPECT_FALSE(d.Invoke(1));
  int got = 0;
  d = [&](int v) { got = v; };
  EXPECT_TRUE(d);
  EXPECT_TRUE(d.Invoke(5));
  EXPECT_EQ(got, 5);
  d = nullptr;
  EXPECT_FALSE(d.Invoke(6));
  EXPECT_EQ(got, 5);
}

TEST(SharedDelegate, AssignmentWhileOtherThreadsInvoke) {
  SharedDelegate<void(int)> d;
  std::atomic<int> a{0}, b{0}, delivered{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i)
        if (d.Invoke(1)) ++delivered;
    });
  }
  std::thread setter([&] {
    for (int i = 0; !stop; ++i) {
      if (i % 3 == 0) d = nullptr;
      else if (i % 3 == 1) d = [&](int v) { a += v; };
      else d = [&](int v) { b += v; };
    }
  });
  for (auto& t : callers) t.join();
  stop = true;
  setter.join();
  // Every invocation that found a function ran exactly one of them, and only those.
  EXPECT_EQ(a + b, delivered);
}

}  // namespace
