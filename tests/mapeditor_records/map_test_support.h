// Shared set-up for the map record tests: a fresh engine and a persistent data folder of the test's
// own, so that every map the records save lands in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/core.h"

class MapRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    std::random_device rd;
    data_ = std::filesystem::temp_directory_path() / ("qv-maps-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(data_);
    engine::Application::OverridePersistentDataPath(data_.string());
  }
  void TearDown() override {
    engine::Engine::ResetForTests();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }

  const std::filesystem::path& data() const { return data_; }

  static std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }

 private:
  std::filesystem::path data_;
};
