#include "foundation/file_path_helper.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/utf8.h"

namespace Tools {

namespace {

size_t LastOf(std::string_view s, char a, char b) {
  const char set[2] = {a, b};
  return s.find_last_of(std::string_view(set, 2));
}

// Where the extension after separator `sep` starts, or npos. The extension is a non-empty run at
// the end of the text without `sep` and without ".", and before its start p stand `sep`, one or
// more characters other than `sep`, and one more character that is not a line feed. One pass:
// the start can only lie at or after the last `sep` or "." and the separator before it can only
// be the last one (or the one before that, when the last stands right before p).
size_t ExtensionStart(std::string_view s, char sep) {
  const size_t lastStop = LastOf(s, sep, '.');
  const size_t from = lastStop == std::string_view::npos ? 0 : lastStop + 1;
  const size_t lastSep = s.rfind(sep);
  if (lastSep == std::string_view::npos) return std::string_view::npos;
  const size_t sepBeforeLast = lastSep == 0 ? std::string_view::npos : s.rfind(sep, lastSep - 1);
  size_t prev = std::string_view::npos;  // start of the character before p
  if (from > 0) {
    // the character before `from` is the ASCII separator or dot at from - 1
    prev = from - 1;
  }
  for (size_t p = from; p < s.size(); prev = p, p += engine::Utf8CharLength(s, p)) {
    if (prev == std::string_view::npos || s[prev] == '\n') continue;
    const size_t q = prev > lastSep ? lastSep : prev == lastSep ? sepBeforeLast : std::string_view::npos;
    if (q != std::string_view::npos && q + 2 <= prev) return p;
  }
  return std::string_view::npos;
}

std::optional<std::string> Tail(std::string_view s, size_t p) {
  if (p == std::string_view::npos || p >= s.size()) return std::nullopt;
  return std::string(s.substr(p));
}

}  // namespace

std::string FilePathHelper::GetLocalPath() {
  if (!localPath.empty()) return localPath;
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android:
      localPath = engine::Application::persistentDataPath();
      if (!localPath.empty()) return localPath;
      localPath = InternalGetPersistentDataPath();
      return localPath;
    case engine::RuntimePlatform::IPhonePlayer:
      localPath = engine::Application::persistentDataPath();
      return localPath;
    default: {
      // Beside the application's data folder: <...>/Game/Game_Data gives <...>/Game/LocalFile.
      std::string data = engine::Application::dataPath();
      size_t slash = data.rfind('/');
      localPath = (slash == std::string::npos ? data : data.substr(0, slash + 1)) + "LocalFile";
      return localPath;
    }
  }
}

std::string FilePathHelper::GetProjectPath() { return engine::Application::persistentDataPath(); }

std::string FilePathHelper::InternalGetPersistentDataPath() {
  if (!ExternalStorageFallback) return "";
  try {
    return ExternalStorageFallback();
  } catch (...) {
    // A failed JNI lookup means no fallback folder; the next call tries again.
    return "";
  }
}

std::string FilePathHelper::ExternalFilesPath(const std::optional<std::string>& storageRoot,
                                              std::string_view packageName) {
  if (!storageRoot) return "";
  return *storageRoot + "/Android/data/" + std::string(packageName) + "/files";
}

std::optional<std::string> FilePathHelper::GetExName(std::string_view str) {
  const size_t a = ExtensionStart(str, '\\');
  const size_t b = ExtensionStart(str, '/');
  return Tail(str, std::min(a, b));
}

std::optional<std::string> FilePathHelper::GetPackName(std::string_view str) {
  const size_t q = str.rfind('\\');
  if (q == std::string_view::npos || str.find('.', q) != std::string_view::npos) return std::nullopt;
  return Tail(str, q + 1);
}

std::optional<std::string> FilePathHelper::GetTableName(std::string_view str) {
  // Runs after successive backslashes never overlap, so the scan is linear.
  for (size_t q = str.find('\\'); q != std::string_view::npos; q = str.find('\\', q + 1)) {
    size_t k = q + 1;
    while (k < str.size() && str[k] != '\\' && str[k] != '.') ++k;
    if (k > q + 1 && k < str.size() && str[k] == '.') return std::string(str.substr(q + 1, k - q - 1));
  }
  return std::nullopt;
}

std::optional<std::string> FilePathHelper::GetFileName(std::string_view str) {
  const auto after = [&](char sep) {
    size_t q = str.rfind(sep);
    return q == std::string_view::npos || q + 1 >= str.size() ? std::string_view::npos : q + 1;
  };
  return Tail(str, std::min(after('\\'), after('/')));
}

std::string FilePathHelper::RemoveExName(std::string_view str) {
  const size_t p = str.find_first_not_of('.');
  const size_t dot = p == std::string_view::npos ? p : str.find('.', p);
  if (dot == std::string_view::npos) return std::string(str);
  return std::string(str.substr(p, dot - p));
}

std::optional<std::string> FilePathHelper::GetFileNameRemoveEx(std::string_view str) {
  auto name = GetFileName(str);
  if (!name) return std::nullopt;
  return RemoveExName(*name);
}

}  // namespace Tools
