#include "app/remote_keys.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/time.h"

namespace {

struct KeyName {
  const char* name;
  int key;
};

constexpr KeyName kKeys[] = {
    {"OK", engine::KeyCode::Return},       {"BACK", engine::KeyCode::Escape},
    {"UP", engine::KeyCode::UpArrow},      {"DOWN", engine::KeyCode::DownArrow},
    {"LEFT", engine::KeyCode::LeftArrow},  {"RIGHT", engine::KeyCode::RightArrow},
    {"HOME", engine::KeyCode::Home},       {"MENU", engine::KeyCode::Menu},
};

std::optional<int> KeyOf(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& k : kKeys)
    if (name == k.name) return k.key;
  return std::nullopt;
}

std::optional<double> SecondsOf(const std::string& text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0)
    return std::nullopt;
  return v;
}

}  // namespace

std::variant<std::vector<RemoteKeyPress>, std::string> ParseRemoteKeys(const std::string& keyList) {
  std::vector<RemoteKeyPress> presses;
  size_t start = 0;
  while (true) {
    const size_t comma = keyList.find(',', start);
    const std::string item = keyList.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t at = item.find('@');
    if (at == std::string::npos) return "a key press reads NAME@SECONDS, not '" + item + "'";
    const auto key = KeyOf(item.substr(0, at));
    if (!key) return "unknown key '" + item.substr(0, at) + "' (OK, BACK, UP, DOWN, LEFT, RIGHT, HOME, MENU)";
    const auto seconds = SecondsOf(item.substr(at + 1));
    if (!seconds) return "a key's time is a number of seconds from 0 on, not '" + item.substr(at + 1) + "'";
    presses.push_back({*key, *seconds});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::stable_sort(presses.begin(), presses.end(),
                   [](const RemoteKeyPress& a, const RemoteKeyPress& b) { return a.seconds < b.seconds; });
  return presses;
}

void ScheduleRemoteKeys(std::vector<RemoteKeyPress> presses) {
  if (presses.empty()) return;
  auto pending = std::make_shared<std::vector<RemoteKeyPress>>(std::move(presses));
  auto next = std::make_shared<size_t>(0);
  auto service = std::make_shared<engine::Engine::ServiceId>(0);
  *service = engine::Engine::AddFrameService([pending, next, service] {
    const double now = engine::Time::time();
    while (*next < pending->size() && (*pending)[*next].seconds <= now) engine::Input::InjectKeyPress((*pending)[(*next)++].key);
    if (*next == pending->size()) engine::Engine::RemoveFrameService(*service);
  });
}
