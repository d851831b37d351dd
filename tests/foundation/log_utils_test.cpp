#include <gtest/gtest.h>

#include "engine/core/console.h"
#include "foundation/log_utils.h"

using engine::Console;
using engine::ConsoleLine;
using engine::LogType;

namespace qv_test_ns {
struct Caller {
  static void Fail() { LogUtils::Error("boom", 7); }
};
}  // namespace qv_test_ns

namespace {

struct LevelCase {
  int level;
  bool info, warn, error;
};

class LogUtilsTest : public ::testing::TestWithParam<LevelCase> {
 protected:
  void TearDown() override { LogUtils::SetLogLevel(0); }
};

TEST_P(LogUtilsTest, DropsWhatIsBelowTheLevel) {
  const LevelCase c = GetParam();
  LogUtils::SetLogLevel(c.level);
  Console::Capture cap;
  LogUtils::Log("log");
  LogUtils::Debug("debug");
  LogUtils::LogSocket("socket");
  LogUtils::Warning("warn");
  qv_test_ns::Caller::Fail();
  std::vector<ConsoleLine> want;
  if (c.info) want.insert(want.end(), {{LogType::Log, "log"}, {LogType::Log, "debug"}, {LogType::Log, "socket"}});
  if (c.warn) want.push_back({LogType::Warning, "warn"});
  if (c.error) want.push_back({LogType::Error, "boom\t7\nqv_test_ns.Caller.Fail(): "});
  EXPECT_EQ(cap.lines(), want);
}

INSTANTIATE_TEST_SUITE_P(Levels, LogUtilsTest,
                         ::testing::Values(LevelCase{0, true, true, true}, LevelCase{1, true, true, true},
                                           LevelCase{2, false, true, true}, LevelCase{3, false, false, true},
                                           LevelCase{4, false, false, false}));

TEST(LogUtils, JoinsValuesWithTabs) {
  LogUtils::SetLogLevel(0);
  Console::Capture cap;
  LogUtils::Debug(1, "a", 2.5);
  LogUtils::Warning(true, std::string("s"), -3L, 0.1f);
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"1\ta\t2.5", "True\ts\t-3\t0.1"}));
}

void FreeFunction() { LogUtils::Error("free"); }

TEST(LogUtils, CallerLineNamesTheDeclaringTypeWithItsNamespace) {
  EXPECT_EQ(LogUtils::GetStackInfo("void net::BackEndManager::AskPlatformInfo(int, std::function<void()>)"),
            "net.BackEndManager.AskPlatformInfo(): ");
  EXPECT_EQ(LogUtils::GetStackInfo("static void SocketManager::Send(int, const std::vector<int>&)"),
            "SocketManager.Send(): ");
  EXPECT_EQ(LogUtils::GetStackInfo("int a::Box<int>::Get() const"), "a.Box.Get(): ");
  EXPECT_EQ(LogUtils::GetStackInfo("void Free()"), "");
  EXPECT_EQ(LogUtils::GetStackInfo(""), "");
  LogUtils::SetLogLevel(0);
  Console::Capture cap;
  FreeFunction();  // no declaring type: the suffix is empty
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"free\n"}));
}

}  // namespace
