// Shared by the bundle suites: a temporary folder, files in it, zip archives made by outside tools
// (Debian's zip command, Python's zipfile), and a bounded loop that steps engine frames while the
// bundle worker works.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.h"

namespace bundle_test {

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("qv-bundle-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs a shell command; its exit status (0 on success).
inline int Shell(const std::string& command) { return std::system(command.c_str()); }

// One archive entry: name and content; Python writes it with `deflate` or stored.
struct Entry {
  std::string name;
  std::string content;
};

// A zip archive written by Python's zipfile, entries in the given order (duplicates allowed).
inline void PythonZip(const TempFolder& dir, const std::string& zipPath, const std::vector<Entry>& entries,
                      bool deflate) {
  std::string script = "import sys, zipfile, warnings\nwarnings.simplefilter('ignore')\n";
  script += "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED if sys.argv[2] == '1' else zipfile.ZIP_STORED)\n";
  script += "for i in range(3, len(sys.argv), 2):\n";
  script += "    z.writestr(zipfile.ZipInfo(sys.argv[i]), open(sys.argv[i + 1], 'rb').read(),"
            " compress_type=z.compression)\n";
  script += "z.close()\n";
  WriteAll(dir.file("make_zip.py"), script);
  std::string command = "python3 " + Quote(dir.file("make_zip.py")) + " " + Quote(zipPath) + (deflate ? " 1" : " 0");
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string content = dir.file("content_" + std::to_string(i));
    WriteAll(content, entries[i].content);
    command += " " + Quote(entries[i].name) + " " + Quote(content);
  }
  ASSERT_EQ(Shell(command), 0) << command;
}

// Bytes that deflate hardly shrinks, the same on every run.
inline std::string Noise(size_t size, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xFF);
  return out;
}

// The message of the exception `fn` throws, or "nothing was thrown".
template <class F>
std::string ErrorOf(F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "nothing was thrown";
}

// Steps frames until `done`, at most `seconds` of real time; the worker thread needs real time.
inline bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
    engine::Engine::Step(0.02f);
  }
  return true;
}

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
  }
  void TearDown() override {
    engine::Engine::ResetForTests();
    engine::Settings::Reset();
  }
  TempFolder dir;
};

}  // namespace bundle_test
