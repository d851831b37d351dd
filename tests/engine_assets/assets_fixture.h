// Shared by the asset suites: a clean engine on the manual clock and a temporary folder for the
// files a test writes, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/core.h"

namespace assets_test {

class AssetsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_assets_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    engine::Engine::ResetForTests();
    std::filesystem::remove_all(dir_);
  }
  std::string PathOf(const std::string& file) const { return (dir_ / file).string(); }
  // Runs `frames` frames of `dt` seconds each.
  static void Frames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
  }

  std::filesystem::path dir_;
};

}  // namespace assets_test
