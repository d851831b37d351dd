// Shared set-up for the foundation tests: the shared engine fixture, default configuration and a
// temporary data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/core.h"
#include "foundation/app_config.h"
#include "tests/support/engine_test.h"

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("qv-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

class FoundationTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::OverridePersistentDataPath(data.str());
    AppConfig::ResetToDefaults();
  }
  void TearDown() override {
    EngineTest::TearDown();
    AppConfig::ResetToDefaults();
  }
  TempDir data;
};
