// Shared set-up of the usage-log, backend-client and HTTP-helper tests: a fresh engine on the
// manual clock, default configuration, a fixed time zone and device id, a temporary data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/core/core.h"
#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"
#include "foundation/md5_utils.h"
#include "net/back_end_manager.h"
#include "tests/support/engine_test.h"
#include "tests/web_support/loopback.h"

// The engine's reset also drops the usage-log and backend managers.
class NetHttpTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    setenv("TZ", "CST-8", 1);  // local time is UTC+8 throughout
    tzset();
    EngineTest::SetUp();
    engine::Application::OverridePersistentDataPath(data.path().string());
    Md5Utils::ListInterfaces = [] {
      return std::vector<Md5Utils::NetworkInterfaceInfo>{{"eth0", {0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f}}};
    };
    AppConfig::ResetToDefaults();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Md5Utils::ListInterfaces = &Md5Utils::SystemInterfaces;
    AppConfig::ResetToDefaults();
  }
  loopback::TempFolder data;
};
