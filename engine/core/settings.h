// The shell's settings: hosts, keys and texts that are never built into code. Read once from the
// settings file ("key = value" lines, "#" starts a comment): the file named by QUORVELLA_SETTINGS,
// else "quorvella.settings" beside the executable or in one of the three folders above it.
//
// A settings file that cannot be used (QUORVELLA_SETTINGS naming no file, an empty or damaged file)
// makes every read throw SettingsError naming the file and, for a damaged one, the line:
//
//   try { engine::Settings::EnsureLoaded(); } catch (const engine::SettingsError& e) { ... e.what() ... }
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

// The settings file cannot be used; the message names the file and what is wrong with it.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Settings {
 public:
  // The value of a key; throws std::runtime_error naming the key when it is missing.
  static std::string Get(const std::string& key);
  static std::string GetOr(const std::string& key, const std::string& fallback);
  static std::optional<std::string> Find(const std::string& key);
  // The folder of the loaded settings file ("" when none was found).
  static std::string Folder();
  // The path of the loaded settings file ("" when none was found).
  static std::string Path();

  // Finds and reads the settings file unless that was done; throws SettingsError when it cannot be
  // used (again on every later call, until Reset).
  static void EnsureLoaded();
  // Reads a settings file, replacing what was loaded; throws SettingsError when it cannot be used.
  static void Load(const std::string& path);
  // The keys and values of a settings file's text; `file` names it in the SettingsError.
  static std::map<std::string, std::string> Parse(const std::string& text, const std::string& file);
  // Overrides one value (tests, command line).
  static void Set(const std::string& key, const std::string& value);
  // Forgets overrides and reloads on next use.
  static void Reset();
};

}  // namespace engine
