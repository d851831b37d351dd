// The local data root (the folder where the shell keeps files of its own outside the engine's
// bundles) and small path-name helpers that cut extensions, names and folders out of paths.
// Main thread; nothing is locked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tools {

class FilePathHelper {
 public:
  // Android only: the external-storage fallback for devices on which the engine reports no
  // persistent data folder. The JNI layer fills it with a function that returns
  // <external storage root>/Android/data/<package>/files (see ExternalFilesPath), or "" when the
  // storage root cannot be read. Empty hook: the fallback yields "".
  static inline std::function<std::string()> ExternalStorageFallback;

  // The local data root, found once and kept; while it is still "" every call looks again.
  static std::string GetLocalPath();
  // The engine's persistent data path, unchanged and not cached.
  static std::string GetProjectPath();

  // Path-name helpers; null when the input is empty or nothing (or only "") is found.
  // Extension: the text at the end that holds no separator and no dot, when a separator, at
  // least one other character and one more character stand before it ("\" and "/" each count).
  static std::optional<std::string> GetExName(std::string_view str);
  // The text at the end after the last backslash, when it holds no dot ("/" is no separator here).
  static std::optional<std::string> GetPackName(std::string_view str);
  // The first text after a backslash that holds no backslash or dot and is followed by a dot.
  static std::optional<std::string> GetTableName(std::string_view str);
  // The last segment after "\" or "/", whichever separator gives the earlier start.
  static std::optional<std::string> GetFileName(std::string_view str);
  // RemoveExName of GetFileName; null when there is no file name.
  static std::optional<std::string> GetFileNameRemoveEx(std::string_view str);
  // The first text without a dot that a dot follows; the input itself when there is none.
  static std::string RemoveExName(std::string_view str);

  // The Android external files folder under a storage root: "" for a missing root, else
  // root + "/Android/data/" + packageName + "/files". For the JNI layer that fills the hook.
  static std::string ExternalFilesPath(const std::optional<std::string>& storageRoot, std::string_view packageName);

  // Forgets the local data root (tests, and after the platform's folders changed).
  static void ResetLocalPath() { localPath.clear(); }

 private:
  // The external-storage fallback: the hook's answer, "" when there is no hook or it fails.
  static std::string InternalGetPersistentDataPath();

  static inline std::string localPath;
};

}  // namespace Tools
