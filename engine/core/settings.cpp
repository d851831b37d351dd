#include "engine/core/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>
#include <unistd.h>

namespace engine {

namespace {
struct State {
  std::mutex mu;
  bool loaded = false;
  std::string folder;
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> overrides;
};
State& S() {
  static State s;
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::map<std::string, std::string> Parse(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the settings file " + path);
  std::map<std::string, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    out[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
  }
  return out;
}

std::string ExecutableFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return std::filesystem::path(buf).parent_path().string();
}

void EnsureLoaded(State& s) {
  if (s.loaded) return;
  s.loaded = true;
  std::vector<std::string> candidates;
  if (const char* env = std::getenv("QUORVELLA_SETTINGS"); env && *env) candidates.push_back(env);
  std::string exe = ExecutableFolder();
  // Beside the executable, or in a folder above it (test programs sit deeper in the build tree).
  std::filesystem::path dir = exe;
  for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
    candidates.push_back((dir / "quorvella.settings").string());
    if (dir == dir.root_path()) break;
  }
  for (auto& c : candidates) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(c, ec)) continue;
    s.values = Parse(c);
    s.folder = std::filesystem::absolute(c).parent_path().string();
    return;
  }
}
}  // namespace

std::optional<std::string> Settings::Find(const std::string& key) {
  State& s = S();
  std::lock_guard lock(s.mu);
  EnsureLoaded(s);
  if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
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
  EnsureLoaded(s);
  return s.folder;
}

void Settings::Load(const std::string& path) {
  auto values = Parse(path);
  State& s = S();
  std::lock_guard lock(s.mu);
  s.values = std::move(values);
  s.folder = std::filesystem::absolute(path).parent_path().string();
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
  s.loaded = false;
}

}  // namespace engine
