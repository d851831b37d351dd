// The shell's settings: hosts, keys and texts that are never built into code. Read once from the
// settings file ("key = value" lines): the file named by QUORVELLA_SETTINGS, else
// "quorvella.settings" beside the executable or in one of the three folders above it.
#pragma once

#include <optional>
#include <string>

namespace engine {

class Settings {
 public:
  // The value of a key; throws std::runtime_error naming the key when it is missing.
  static std::string Get(const std::string& key);
  static std::string GetOr(const std::string& key, const std::string& fallback);
  static std::optional<std::string> Find(const std::string& key);
  // The folder of the loaded settings file ("" when none was found).
  static std::string Folder();

  // Reads a settings file, replacing what was loaded; throws when it cannot be read.
  static void Load(const std::string& path);
  // Overrides one value (tests, command line).
  static void Set(const std::string& key, const std::string& value);
  // Forgets overrides and reloads on next use.
  static void Reset();
};

}  // namespace engine
