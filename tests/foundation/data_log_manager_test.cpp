#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/web/web_request.h"
#include "foundation/data_log_manager_for_core.h"
#include "test_support.h"

using engine::Console;
using K = DATALOG_MSM_FOR_CORE;

namespace {

class DataLogManagerTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    AppConfig::BUILD_TYPE = "debug";  // each record's text goes to the console as it is sent
  }
};

// Many records waiting at the privacy step all go out on unlocking, oldest first, each once.
TEST_F(DataLogManagerTest, ALongQueueGoesOutWholeAndInOrder) {
  const int n = 100000;
  DataLogManagerForCore* log = DataLogManagerForCore::Ins();
  log->ServerAdress = "file:///dev/null";  // real transfers, no network
  for (int i = 0; i < n; ++i) log->SendMsm(K::EVENT, {"e" + std::to_string(i)});
  ASSERT_EQ(log->WaitingCount(), static_cast<size_t>(n));

  Console::Capture cap;
  log->set_IsLock(false);
  EXPECT_EQ(log->WaitingCount(), 0u);
  const std::vector<std::string> lines = cap.texts(engine::LogType::Log);
  ASSERT_EQ(lines.size(), static_cast<size_t>(n));
  const std::string head = "Http Post Send: file:///dev/null  {\"log_type\":\"event\",\"eventId\":\"e";
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(lines[i].rfind(head + std::to_string(i) + "\",", 0), 0u) << lines[i];
  }
  EXPECT_EQ(engine::WebRequest::InFlightCount(), n);
}

}  // namespace
