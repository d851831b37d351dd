/*
 * Integer preferences live in memory in two maps, filled from the JSON file on first use and
 * written back only by Save. Calls that read or change a key run EnsureLoaded first, so no
 * start-up call is needed. Entries that are not integers in range sit in the second map, where
 * lookups miss them but Save still finds them. Reload drops unsaved changes, and the next use
 * reads the file again.
 */
#include "engine/core/prefs.h"

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/console.h"

namespace engine {

namespace {
struct State {
  bool loaded = false;
  std::map<std::string, int> values;
  // Entries of the file that are no integer in range (a larger number, a text): never read as an
  // integer, never truncated to one, and written back as they were.
  std::map<std::string, nlohmann::json> others;
};
State& S() {
  static State s;
  return s;
}

// Expects an integer value. Unsigned ones are compared as uint64_t, because a number above the
// int64_t range would turn negative in the conversion below: 18446744073709551615 would become -1
// and pass.
bool FitsInt(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  const int64_t n = v.get<int64_t>();
  return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

void EnsureLoaded() {
  State& s = S();
  if (s.loaded) return;
  // Set before the read, so a missing or damaged file is tried once and not at every call.
  s.loaded = true;
  s.values.clear();
  s.others.clear();
  std::string path = PlayerPrefs::FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  // The false argument makes a syntax error come back as a discarded value instead of an
  // exception.
  auto j = nlohmann::json::parse(buf.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogWarning("The preference file " + path + " is damaged; starting with no preferences");
    return;
  }
  for (auto& [k, v] : j.items()) {
    if (v.is_number_integer() && FitsInt(v)) {
      s.values[k] = v.get<int>();
    } else {
      s.others[k] = v;
      Debug::LogWarning("The preference " + k + " in " + path + " is not an integer in range; it reads as missing");
    }
  }
}
}  // namespace

std::string PlayerPrefs::FilePath() { return Application::persistentDataPath() + "/prefs.json"; }

bool PlayerPrefs::HasKey(const std::string& key) {
  EnsureLoaded();
  return S().values.count(key) > 0;
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
  EnsureLoaded();
  auto it = S().values.find(key);
  return it == S().values.end() ? fallback : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  S().values[key] = value;
  // Keeps a key in one map at most, so the new integer replaces an entry that was only being
  // preserved.
  S().others.erase(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  EnsureLoaded();
  S().values.erase(key);
  S().others.erase(key);
}

void PlayerPrefs::DeleteAll() {
  EnsureLoaded();
  S().values.clear();
  S().others.clear();
}

void PlayerPrefs::Save() {
  EnsureLoaded();
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : S().others) j[k] = v;
  for (auto& [k, v] : S().values) j[k] = v;
  std::string path = FilePath();
  std::error_code ec;
  // An error here is not reported by itself: if the folder is still missing, opening the temporary
  // file fails below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Write beside the file, then rename, so a crash never leaves half a file.
  std::string tmp = path + ".tmp";
  {
    // The enclosing block closes the stream before the rename moves the file into place.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      Debug::LogWarning("Cannot write the preference file " + path);
      return;
    }
    out << j.dump();
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) Debug::LogWarning("Cannot write the preference file " + path + ": " + ec.message());
}

void PlayerPrefs::Reload() {
  S().loaded = false;
  S().values.clear();
  S().others.clear();
}

}  // namespace engine
