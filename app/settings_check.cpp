#include "app/settings_check.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <functional>

#include "engine/core/settings.h"

namespace {

bool IsDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A character a value may not hold, for the error line: quoted when it is ASCII; a byte of a longer
// UTF-8 character is no character alone, so the line names the kind instead of showing half of it.
std::string Shown(char c) {
  if (static_cast<unsigned char>(c) >= 0x80) return "a character outside ASCII";
  return "'" + std::string(1, c) + "'";
}

// A host name or IPv4 address: dot-separated labels of letters, digits and "-" that neither begin
// nor end with "-"; or an IPv6 address in brackets.
std::string WhyNotHost(const std::string& host) {
  if (host.empty()) return "it names no host";
  if (host.front() == '[') {
    if (host.back() != ']' || host.size() < 4) return "the IPv6 address in brackets is not closed";
    for (char c : host.substr(1, host.size() - 2)) {
      if (!IsHexDigit(c) && c != ':' && c != '.') return "the IPv6 address holds " + Shown(c);
    }
    return {};
  }
  if (host.size() > 253) return "the host name is longer than 253 characters";
  size_t start = 0;
  for (;;) {
    size_t dot = host.find('.', start);
    std::string label = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (label.empty()) return "the host name has an empty part";
    if (label.size() > 63) return "a part of the host name is longer than 63 characters";
    if (label.front() == '-' || label.back() == '-') return "a part of the host name begins or ends with '-'";
    for (char c : label) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
        if (static_cast<unsigned char>(c) >= 0x80) return "the host name holds " + Shown(c) + " (write it in its xn-- form)";
        return "the host name holds " + Shown(c);
      }
    }
    if (dot == std::string::npos) return {};
    start = dot + 1;
  }
}

std::string WhyNotPort(const std::string& port) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (!IsDigits(port) || ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
    return "the port '" + port + "' is not a number from 1 to 65535";
  }
  return {};
}

// A path of a URL: "/" and the characters a path may hold unescaped, "%" with two hex digits.
std::string WhyNotPath(const std::string& path) {
  static const std::string kAllowed = "-._~!$&'()*+,;=:@/";
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '?' || c == '#') return "a root URL has no query or fragment";
    if (c == '%') {
      if (i + 2 >= path.size() || !IsHexDigit(path[i + 1]) || !IsHexDigit(path[i + 2])) return "a '%' is not followed by two hex digits";
      i += 2;
      continue;
    }
    if (!std::isalnum(static_cast<unsigned char>(c)) && kAllowed.find(c) == std::string::npos) {
      return c == ' ' ? "it holds a space" : "the path holds " + Shown(c);
    }
  }
  return {};
}

// The last ":" that separates a port, none inside an IPv6 address in brackets.
size_t PortColon(const std::string& authority) {
  size_t colon = authority.rfind(':');
  size_t bracket = authority.rfind(']');
  if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) return std::string::npos;
  return colon;
}

// The kinds of value a setting can have: each says why a value is not of the kind, "" when it is.
using Check = std::function<std::string(const std::string&)>;

std::string AnyText(const std::string&) { return {}; }

std::string SomeText(const std::string& value) { return value.empty() ? "it is empty" : ""; }

// Four characters, each one UTF-16 unit: their UTF-16LE bytes make the eight-byte cipher key.
std::string FourCharacters(const std::string& value) {
  size_t count = 0;
  for (size_t i = 0; i < value.size(); ++count) {
    const auto b = static_cast<unsigned char>(value[i]);
    if (b >= 0xF0) return "it must be four characters of the Basic Multilingual Plane";
    i += b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
  }
  return count == 4 ? "" : "it must be four characters, not " + std::to_string(count);
}

std::string LowerHex24(const std::string& value) {
  if (value.size() != 24) return "it must be 24 lower-case hexadecimal digits, not " + std::to_string(value.size()) + " characters";
  for (char c : value) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'f')) return "it must be 24 lower-case hexadecimal digits";
  }
  return {};
}

// A whole number from `least` to `most`, as the text of a setting gives it.
Check WholeNumber(int64_t least, int64_t most) {
  return [least, most](const std::string& value) -> std::string {
    int64_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (!IsDigits(value) || ec != std::errc() || end != value.data() + value.size() || n < least || n > most) {
      return "it must be a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    }
    return {};
  };
}

// Seconds above 0 and at most a day, fractions allowed.
std::string IdleSeconds(const std::string& value) {
  double seconds = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds, std::chars_format::fixed);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size() || !(seconds > 0) || seconds > 86400) {
    return "it must be a number of seconds above 0 and at most 86400";
  }
  return {};
}

struct Rule {
  const char* key;
  bool required;
  bool secret;  // the value is never shown
  Check check;
};

// Every setting the shell reads, with the kind of its value.
const Rule kRules[] = {
    {"backend_root", true, false, WhyNotHttpUrl},
    {"websocket_host", true, false, WhyNotHostAndPort},
    {"lan_asset_root", true, false, WhyNotHttpUrl},
    {"request_sign_key", true, true, SomeText},
    {"text_cipher_key", true, true, FourCharacters},
    {"analytics_app_key", true, true, LowerHex24},
    {"registration_line", true, false, SomeText},
    {"hotfix_public_key", false, false, AnyText},
    {"algorithm_library_path", false, false, AnyText},
    {"jvm_class_path", false, false, AnyText},
    {"extra_ca_file", false, false, AnyText},
    // a TCP packet: the 8-byte header at least, no more than the header's 32-bit length field
    {"tcp_max_packet", false, false, WholeNumber(8, INT32_MAX)},
    {"http_max_reply_bytes", false, false, WholeNumber(1, INT64_MAX)},
    {"http_default_timeout", false, false, WholeNumber(1, INT64_MAX)},
    {"websocket_idle_timeout", false, false, IdleSeconds},
    {"bundle_max_bytes", false, false, WholeNumber(1, INT64_MAX)},
    {"bundle_max_asset_bytes", false, false, WholeNumber(1, INT64_MAX)},
    {"script_debugger_port", false, false, WholeNumber(1, 65535)},
};

}  // namespace

std::string WhyNotHttpUrl(const std::string& value) {
  std::string rest;
  if (value.rfind("https://", 0) == 0) rest = value.substr(8);
  else if (value.rfind("http://", 0) == 0) rest = value.substr(7);
  else return "it does not begin with http:// or https://";
  size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  if (authority.find('@') != std::string::npos) return "a root URL carries no user name";
  if (std::string why = WhyNotHostAndPort(authority); !why.empty()) return why;
  return WhyNotPath(path);
}

std::string WhyNotHostAndPort(const std::string& value) {
  if (value.find("://") != std::string::npos) return "it is a host with an optional port, without a scheme";
  size_t colon = PortColon(value);
  std::string host = value.substr(0, colon);
  if (std::string why = WhyNotHost(host); !why.empty()) return why;
  if (colon == std::string::npos) return {};
  return WhyNotPort(value.substr(colon + 1));
}

std::optional<std::string> CheckSettings() {
  try {
    engine::Settings::EnsureLoaded();
  } catch (const engine::SettingsError& e) {
    return e.what();
  }
  const std::string file = engine::Settings::Path();
  if (file.empty()) {
    return std::string("no settings file: set QUORVELLA_SETTINGS or put quorvella.settings beside the program");
  }
  for (const Rule& rule : kRules) {
    std::optional<std::string> value = engine::Settings::Find(rule.key);
    if (!value) {
      if (!rule.required) continue;
      return "the settings file " + file + " has no '" + rule.key + "'";
    }
    // An optional setting left empty means its default, as its reader takes it.
    if (!rule.required && value->empty()) continue;
    if (std::string why = rule.check(*value); !why.empty()) {
      std::string shown = rule.secret ? "" : " ('" + *value + "')";
      return "the settings file " + file + ": '" + rule.key + "'" + shown + " is not valid: " + why;
    }
  }
  return std::nullopt;
}
