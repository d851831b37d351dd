// The fixture of the suites that drive the shell's own clients against the local backend: one
// backend for the suite (reset before each test), the settings pointed at it, a fresh engine on the
// manual clock and a temporary data folder, and the stepping that lets the network work between
// frames.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "local_backend.h"
#include "net/back_end_manager.h"
#include "tests/support/engine_test.h"
#include "tests/support/step_until.h"

namespace boot_e2e {

using engine::WebRequest;

inline std::string PackageVersion() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/hotfix/VERSION");
  std::string v;
  std::getline(in, v);
  return v;
}

inline std::string PackageFile(const std::string& suffix = "") {
  return std::string(QV_HOTFIX_PACKAGE_DIR) + "/hotfix/hotfix_" + PackageVersion() + ".zip" + suffix;
}

class LocalBackendTest : public test_support::EngineTest {
 protected:
  static void SetUpTestSuite() { backend_ = std::make_unique<boot_e2e::LocalBackend>(); }
  static void TearDownTestSuite() { backend_.reset(); }

  void SetUp() override {
    EngineTest::SetUp();
    backend().Reset();
    engine::Application::OverridePersistentDataPath(data_.path().string());
    engine::Settings::Set("backend_root", backend().HttpsRoot());
    engine::Settings::Set("extra_ca_file", backend().CaFile());
    engine::Settings::Set("lan_asset_root", backend().AssetRoot());
    AppConfig::ResetToDefaults();
    net_.dt = 0.02f;
    net_.between = [] { WebRequest::WaitForActivity(20); };
  }
  void TearDown() override {
    EngineTest::TearDown();
    AppConfig::ResetToDefaults();
  }
  static boot_e2e::LocalBackend& backend() { return *backend_; }

  // Sends a request through `send` and steps until its completion has run.
  std::shared_ptr<WebRequest> Finish(const std::function<void(BackEndManager::Callback)>& send) {
    std::shared_ptr<WebRequest> done;
    send([&](const std::shared_ptr<WebRequest>& r) { done = r; });
    EXPECT_TRUE(test_support::StepUntil([&] { return done != nullptr; }, net_));
    return done;
  }
  std::shared_ptr<WebRequest> Download(const std::string& url) {
    return Finish([&](BackEndManager::Callback cb) { BackEndManager::Instance()->DownloadFile(url, std::move(cb)); });
  }
  std::shared_ptr<WebRequest> PlatformInfo() {
    return Finish([](BackEndManager::Callback cb) { BackEndManager::Instance()->AskPlatformInfo(std::move(cb)); });
  }

  static inline std::unique_ptr<boot_e2e::LocalBackend> backend_;
  loopback::TempFolder data_;
  test_support::Stepping net_;
};

}  // namespace boot_e2e
