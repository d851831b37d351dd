// Shared set-up for the foundation tests: a fresh engine, a manual clock and a temporary data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/core.h"
#include "foundation/app_config.h"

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

class FoundationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    engine::Application::OverridePersistentDataPath(data.str());
    AppConfig::ResetToDefaults();
  }
  void TearDown() override {
    engine::Engine::ResetForTests();
    AppConfig::ResetToDefaults();
  }
  TempDir data;
};
