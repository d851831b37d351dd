// The readers of what the start-up steps take from outside: the backend's platform information,
// the 16-line version text file, the CDN version file and the local "ver.txt". Each returns a
// record and changes nothing else; a reply that cannot be used throws std::runtime_error (or the
// JSON reader's error), which the step counts as a failed attempt.
//
//   PlatformInfo info = ReadPlatformInfo(ReadOrderedJson(reply));
//   VersionText ver = ReadVersionText(bytes);
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The platform information's fields, missing ones read as "" and 0.
struct PlatformInfo {
  std::string channelName;
  int32_t apkMinVersionCode = 0;
  int32_t apkLatestVersionCode = 0;
  std::string verAssets;
  std::string verCode;
  std::string upgrade;
  std::string urlServer;
  std::string urlLog;
  std::string urlService;
  int32_t platformSign = 0;
  std::string gdTvNum;
  int32_t cdn = 0;
  std::string abPlatform;
  std::string algorithmUrl;
};

// Throws when the reply is no object or has no "channelName" (or null there).
PlatformInfo ReadPlatformInfo(const nlohmann::ordered_json& reply);

// The used lines of the version text file (lines end at LF, CR LF or CR; missing text lines are "").
struct VersionText {
  std::string channelName;   // line 1
  int32_t newestCode = 0;    // line 3
  std::string verAssets;     // line 5
  std::string verHotfix;     // line 6
  std::string assetsUrlHead; // line 7
  std::string serverUrl;     // line 8
  std::string logUrl;        // line 9
  std::string serviceUrl;    // line 10
  int32_t systemPlatform = 0;  // line 14
  std::string codeShitingbei;  // line 16
};

// Throws when line 3, 4 or 14 is missing or not an integer.
VersionText ReadVersionText(const std::string& bytes);

// The versions of the CDN version file: the first "v<digits>" of line 1 and the first digits of
// line 2 ("" where there are none). Throws for a file of one line (no line feed).
struct CdnVersions {
  std::string verHotfix;
  std::string verAssets;
};
CdnVersions ReadCdnFile(const std::string& text);

// "ver.txt": the installed package path (line 1) and asset-list path (line 2).
struct LocalVersion {
  std::string hotfix;
  std::string asset;
};
// Null when the file is missing; throws std::filesystem::filesystem_error when it cannot be read.
std::optional<LocalVersion> ReadLocalVersion(const std::string& path);
// The text of "ver.txt" for the two paths.
std::string LocalVersionText(const LocalVersion& v);
