#include "engine/core/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>
#include <unistd.h>

namespace engine {

namespace {
struct State {
  std::mutex mu;
  bool loaded = false;
  std::string path;
  std::string folder;
  std::optional<std::string> error;  // why the settings file cannot be used
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> overrides;
};
State& S() {
  static State s;
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is none (overlong forms,
// surrogates and code points past U+10FFFF included).
size_t Utf8SequenceLength(const std::string& s, size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  if (b0 < 0x80) return 1;
  size_t n = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return 0;
  }
  const auto b1 = static_cast<unsigned char>(s[at + 1]);
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0) || (b0 == 0xF0 && b1 < 0x90) ||
      (b0 == 0xF4 && b1 >= 0x90)) {
    return 0;
  }
  return n;
}

// Why a line of the file is not text ("" when it is): a control character or bytes that are not
// UTF-8. A tab is text; so is the carriage return of a CRLF line end.
std::string WhyNotText(const std::string& line) {
  for (size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t' && !(c == '\r' && i + 1 == line.size())) || c == 0x7F) {
      return "holds the control character 0x" + std::string(1, "0123456789abcdef"[c >> 4]) +
             "0123456789abcdef"[c & 15];
    }
    size_t n = Utf8SequenceLength(line, i);
    if (n == 0) return "is not UTF-8";
    i += n;
  }
  return {};
}

bool IsKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string ExecutableFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return std::filesystem::path(buf).parent_path().string();
}

std::map<std::string, std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsError("cannot read the settings file " + path);
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SettingsError("cannot read the settings file " + path);
  return Settings::Parse(text.str(), path);
}

// Replaces what `s` holds only once the file has been read whole.
void LoadInto(State& s, const std::string& path) {
  s.values = ReadFile(path);
  s.path = std::filesystem::absolute(path).string();
  s.folder = std::filesystem::path(s.path).parent_path().string();
}

// The file QUORVELLA_SETTINGS names must be there: a deployment that names one never runs on
// another file by accident.
void FindAndLoad(State& s) {
  if (const char* env = std::getenv("QUORVELLA_SETTINGS"); env && *env) {
    std::error_code ec;
    auto status = std::filesystem::status(env, ec);
    if (!std::filesystem::exists(status)) {
      throw SettingsError(std::string("the settings file ") + env + " named by QUORVELLA_SETTINGS does not exist");
    }
    if (!std::filesystem::is_regular_file(status)) {
      throw SettingsError(std::string("the settings file ") + env + " named by QUORVELLA_SETTINGS is not a file");
    }
    LoadInto(s, env);
    return;
  }
  // Beside the executable, or in a folder above it (test programs sit deeper in the build tree).
  std::filesystem::path dir = ExecutableFolder();
  for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
    const std::filesystem::path candidate = dir / "quorvella.settings";
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) {
      LoadInto(s, candidate.string());
      return;
    }
    if (dir == dir.root_path()) break;
  }
}

void EnsureLoadedLocked(State& s) {
  if (!s.loaded) {
    s.loaded = true;
    try {
      FindAndLoad(s);
    } catch (const SettingsError& e) {
      s.error = e.what();
      s.values.clear();
    }
  }
  if (s.error) throw SettingsError(*s.error);
}
}  // namespace

std::map<std::string, std::string> Settings::Parse(const std::string& text, const std::string& file) {
  std::map<std::string, std::string> out;
  // Editors on some systems begin a UTF-8 file with a byte-order mark; it is no part of the first key.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = "the settings file " + file + ", line " + std::to_string(number);
    if (std::string why = WhyNotText(line); !why.empty()) throw SettingsError(where + ", " + why);
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    auto eq = t.find('=');
    if (eq == std::string::npos) throw SettingsError(where + ": not a \"key = value\" line");
    std::string key = Trim(t.substr(0, eq));
    // The text is not quoted: on a line such as "request_sign_key abc=def" it holds part of a secret.
    if (!IsKey(key)) {
      throw SettingsError(where + ": the text before '=' is not a key (letters, digits, '_', '.', '-')");
    }
    if (!out.emplace(key, Trim(t.substr(eq + 1))).second) {
      throw SettingsError(where + ": '" + key + "' is set again");
    }
  }
  if (out.empty()) throw SettingsError("the settings file " + file + " is empty");
  return out;
}

std::optional<std::string> Settings::Find(const std::string& key) {
  State& s = S();
  std::lock_guard lock(s.mu);
  if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
  EnsureLoadedLocked(s);
  if (auto it = s.values.find(key); it != s.values.end()) return it->second;
  return std::nullopt;
}

std::string Settings::Get(const std::string& key) {
  auto v = Find(key);
  if (!v) throw std::runtime_error("the setting '" + key + "' is missing from the settings file");
  return *v;
}

std::string Settings::GetOr(const std::string& key, const std::string& fallback) {
  auto v = Find(key);
  return v ? *v : fallback;
}

std::string Settings::Folder() {
  State& s = S();
  std::lock_guard lock(s.mu);
  EnsureLoadedLocked(s);
  return s.folder;
}

std::string Settings::Path() {
  State& s = S();
  std::lock_guard lock(s.mu);
  EnsureLoadedLocked(s);
  return s.path;
}

void Settings::EnsureLoaded() {
  State& s = S();
  std::lock_guard lock(s.mu);
  EnsureLoadedLocked(s);
}

void Settings::Load(const std::string& path) {
  State& s = S();
  std::lock_guard lock(s.mu);
  LoadInto(s, path);
  s.error.reset();
  s.loaded = true;
}

void Settings::Set(const std::string& key, const std::string& value) {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.overrides[key] = value;
}

void Settings::Reset() {
  State& s = S();
  std::lock_guard lock(s.mu);
  s.overrides.clear();
  s.values.clear();
  s.path.clear();
  s.folder.clear();
  s.error.reset();
  s.loaded = false;
}

}  // namespace engine
