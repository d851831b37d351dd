// Static file operations on the device's file system: save and read text, lines and bytes, create
// and delete folders and files, list files by extension, copy and move files and folder trees.
//
// Paths are taken as given (nothing is made absolute or normalised), except that listings return
// full paths with "/" separators. Missing sources are not errors for the operations that test for
// them first; every other refusal of the file system reaches the caller as
// std::filesystem::filesystem_error. A path holding a NUL character names no file: every operation
// refuses it with such an error (EINVAL), except the two existence tests, which answer false.
// Saves that replace a file write a temporary file beside it and rename it over the old one, so a
// failed write keeps the old content (in a folder that takes no new names the file is written over
// instead); a file that may not be written is refused as a write in place would refuse it. Listings and folder copies do not enter symbolic links to
// folders (they are neither files nor sub-folders of the tree); links to files count as files.
// Runs on the caller's thread and keeps no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/text_encoding.h"

namespace Tools {

class FileManager {
 public:
  static constexpr const char* SAVE_PATH = "savePath.txt";

  FileManager() = default;

  // --- saving: each first creates the folder part of the path when it is missing ---
  static void SaveFile(const std::string& path, const std::string& content, bool needUtf8);
  static void SaveFileUTF8NoBom(const std::string& path, const std::string& content);
  // Written in `code`, with that encoding's byte-order mark when it has one.
  static void SaveFileByCode(const std::string& path, const std::string& content, const TextEncoding& code);
  // Appends the content and a line end (UTF-8); creates the file when it is missing.
  static void SaveLine(const std::string& path, const std::string& content);
  static void SaveAllLines(const std::string& path, const std::vector<std::string>& lines);
  static void SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes);
  // Creates the folder part of a file path: the text before the last "/", or before the last "\"
  // when there is no "/". No separator, or nothing before it: nothing is created.
  static void CheckFileSavePath(const std::string& path);

  // --- reading and testing: a byte-order mark at the start selects the encoding ---
  static std::string ReadFileText(const std::string& path, bool isUTF8);
  static std::string ReadFileTextByEncode(const std::string& path, const TextEncoding& encode);
  // Lines split at CR LF, LF or CR, without the terminators; null for a missing file.
  static std::optional<std::vector<std::string>> ReadAllLines(const std::string& path);
  static std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);
  static int64_t GetFileSize(const std::string& path);
  static bool IsFileExists(const std::string& path);
  static bool IsDirectoryExists(const std::string& path);

  // --- folders and deletion ---
  static void CheckDirection(const std::string& path);
  static void DelFile(const std::string& path);
  // A folder named by a link (also with a "/" after it) loses the link only, here and in DelDir.
  static void DelFolder(const std::string& path);
  // Deletes the tree file by file (clearing read-only marks first); a missing folder is an error.
  // Symbolic links are removed as links: nothing outside the tree is touched.
  static void DelDir(const std::string& target_dir);

  // --- listing (full paths, "/" separators; a folder's files come before its sub-folders') ---
  static std::optional<std::vector<std::string>> GetAllFiles(const std::string& path, const std::string& exName);
  static std::optional<std::vector<std::string>> GetAllFilesExcept(const std::string& path, const std::string& exName);
  // The list's entries are lower-cased in place when the folder exists.
  static std::optional<std::vector<std::string>> GetAllFilesIncludeList(const std::string& path,
                                                                       std::vector<std::string>& exName);
  static std::optional<std::vector<std::string>> GetAllFilesExceptList(const std::string& path,
                                                                      std::vector<std::string>& exName);
  static std::vector<std::string> GetSubFiles(const std::string& path, const std::string& exName);
  static std::vector<std::string> GetSubFilesExcept(const std::string& path, const std::string& exName);
  static std::vector<std::string> GetSubFilesIncude(const std::string& path, const std::vector<std::string>& includeList);
  static std::optional<std::vector<std::string>> GetSubFolders(const std::string& path);

  // --- copying and moving ---
  // The target is replaced as a save replaces a file (a failed copy keeps the old target whole) and
  // takes the source's permissions.
  static void CopyFile(const std::string& path, const std::string& tarPath);
  static void MoveFile(const std::string& orgPath, const std::string& tarPath);
  static void MoveFolder(const std::string& orgPath, const std::string& tarPath);
  static void CopyFolder(const std::string& orgPath, const std::string& tarPath);
  static void CopyFolderByExName(const std::string& orgPath, const std::string& tarPath, const std::string& exName);
  static void CopyFolderByExceptExName(const std::string& orgPath, const std::string& tarPath,
                                       const std::string& exName);
};

}  // namespace Tools
