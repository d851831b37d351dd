// The preference file "prefs.json" under the persistent data path, damaged or edited by hand: any
// bytes are read without failing (a damaged file gives no preferences), and a value stored over
// it is written and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/application.h"
#include "engine/core/prefs.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    fuzz::QuietConsole();
    engine::Application::OverridePersistentDataPath(fuzz::RunFolder().string());
    return true;
  }();
  (void)once;
  fuzz::WriteFile(engine::PlayerPrefs::FilePath(), fuzz::Text(data, size));
  engine::PlayerPrefs::Reload();
  const bool privacy = engine::PlayerPrefs::HasKey("privacy");
  const int printCmd = engine::PlayerPrefs::GetInt("PRINT_CMD", -7);
  if (!privacy && engine::PlayerPrefs::GetInt("privacy", 12345) != 12345) fuzz::Broken("a missing key has a value");

  engine::PlayerPrefs::SetInt("fuzz", 42);
  engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Reload();
  if (engine::PlayerPrefs::GetInt("fuzz") != 42) fuzz::Broken("a stored value is lost");
  if (engine::PlayerPrefs::HasKey("privacy") != privacy || engine::PlayerPrefs::GetInt("PRINT_CMD", -7) != printCmd) {
    fuzz::Broken("saving changed another preference");
  }
  return 0;
}
