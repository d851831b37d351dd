// What the fuzz targets share: a console that writes nothing (a target reads millions of inputs, and
// many of them make a reader log a warning), a folder of the run's own for readers that take their
// input from a file, and the one way a target reports a broken promise of the code under test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/console.h"

namespace fuzz {

inline void QuietConsole() {
  static const bool quiet = [] {
    engine::Console::SetSink([](engine::LogType, const std::string&) {});
    return true;
  }();
  (void)quiet;
}

// A fresh folder under the system's temporary folder, made once per run.
inline const std::filesystem::path& RunFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// The code under test broke what it promises: the fuzzer keeps the input that shows it.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
