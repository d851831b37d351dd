#include <gtest/gtest.h>

#include "engine/core/console.h"
#include "foundation/log_utils.h"

using engine::Console;
using engine::LogType;

namespace qv_test_ns {
struct Caller {
  static void Fail() { LogUtils::Error("boom", 7); }
};
}  // namespace qv_test_ns

TEST(LogUtils, ErrorNamesCallingTypeAndMethod) {
  LogUtils::SetLogLevel(mLogLevel::ERROR);
  Console::Capture cap;
  LogUtils::Debug("hidden");
  LogUtils::Warning("hidden");
  qv_test_ns::Caller::Fail();
  auto lines = cap.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, LogType::Error);
  EXPECT_EQ(lines[0].text, "boom\t7\nqv_test_ns.Caller.Fail(): ");
  LogUtils::SetLogLevel(0);
}
