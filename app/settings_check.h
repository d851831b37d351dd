// The start-up check of the settings file: before anything reads a setting, the program makes sure
// the file loads and that every setting the shell reads is there (when it must be) and well formed:
// URLs are http or https URLs, the WebSocket host is a host with an optional port, keys have their
// length and alphabet. The first problem comes back as one line naming the file and the key.
//
//   if (auto problem = CheckSettings()) { std::cerr << "quorvella: " << *problem << "\n"; return 1; }
#pragma once

#include <optional>
#include <string>

// The first problem of the settings, none when they are sound. Loads the settings file.
std::optional<std::string> CheckSettings();

// Each says why the value is not of its kind ("" when it is).
std::string WhyNotHttpUrl(const std::string& value);
std::string WhyNotHostAndPort(const std::string& value);
