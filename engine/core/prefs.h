// Preference store of integers by key, kept in "prefs.json" under the persistent data path. An entry
// of the file that is no integer in range reads as missing (with a warning at load) and is written
// back unchanged until it is set or deleted.
#pragma once

#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static bool HasKey(const std::string& key);
  static int GetInt(const std::string& key, int fallback = 0);
  static void SetInt(const std::string& key, int value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store to its file.
  static void Save();
  // Forgets what is in memory; the next use reads the file again (a restart, for tests).
  static void Reload();
  static std::string FilePath();
};

}  // namespace engine
