// Settings files: any bytes either load, or fail with SettingsError. What loads holds only keys of
// the key alphabet with trimmed values, reads the same when written out again, and goes through the
// start-up check, which either passes or names a problem.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "app/settings_check.h"
#include "engine/core/settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  const std::string file = (fuzz::RunFolder() / "case.settings").string();
  fuzz::WriteFile(file, fuzz::Text(data, size));
  engine::Settings::Reset();
  try {
    engine::Settings::Load(file);
  } catch (const engine::SettingsError&) {
    // The same text read without the file fails the same way.
    try {
      engine::Settings::Parse(std::string(fuzz::Text(data, size)), file);
    } catch (const engine::SettingsError&) {
      return 0;
    }
    fuzz::Broken("the file fails to load but its text parses");
  }
  const auto values = engine::Settings::Parse(std::string(fuzz::Text(data, size)), file);
  std::string again;
  for (const auto& [key, value] : values) {
    if (key.empty() || key.find_first_of(" \t=#") != std::string::npos) fuzz::Broken("a key outside the alphabet");
    if (!value.empty() && (value.front() == ' ' || value.back() == ' ' || value.back() == '\r')) {
      fuzz::Broken("a value is not trimmed");
    }
    if (engine::Settings::Find(key) != value) fuzz::Broken("a loaded value differs from the parsed one");
    again += key + " = " + value + "\n";
  }
  if (engine::Settings::Parse(again, file) != values) fuzz::Broken("written out again, the file reads differently");
  if (auto problem = CheckSettings(); problem && problem->empty()) fuzz::Broken("a problem without words");
  for (const auto& [key, value] : values) {
    (void)WhyNotHttpUrl(value);
    (void)WhyNotHostAndPort(value);
  }
  return 0;
}
