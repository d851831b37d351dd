#include "foundation/file_manager.h"

#include <stdio.h>  // renameat2
#include <fcntl.h>
#include <limits.h>  // NAME_MAX
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_set>

#include "foundation/file_path_helper.h"
#include "foundation/string_tools.h"

namespace Tools {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowErrno(const std::string& what, const std::string& path, int err) {
  throw fs::filesystem_error(what, fs::path(path), std::error_code(err, std::generic_category()));
}

// A name with a NUL in it would reach another file: the system call reads it only up to the NUL
// ("important\0.tmp" names "important").
bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

void RefuseNul(const std::string& path) {
  if (HoldsNul(path)) ThrowErrno("the file name holds a NUL character", path, EINVAL);
}

void AppendBytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) ThrowErrno("cannot open the file for writing", path, errno);
  int err = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) err = errno ? errno : EIO;
  if (std::fclose(f) != 0 && !err) err = errno ? errno : EIO;
  if (err) ThrowErrno("cannot write the file", path, err);
}

// The file that a write to `path` replaces: the end of a chain of symbolic links (also one that
// points nowhere yet), so that the links stay links, as they do for a write in place.
// A chain that does not end (a loop) is refused as a write in place would refuse it, instead of
// replacing one of its links by a file.
std::string ReplacedFile(const std::string& path) {
  fs::path p = path;
  std::error_code ec;
  for (int hops = 0; fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    if (hops == 40) ThrowErrno("cannot open the file for writing", path, ELOOP);
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) break;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p.string();
}

// A new temporary file beside `target`, made with the permissions a plain new file would get. Its
// name is the target's with a suffix, the target's part cut short where the whole would pass the
// file system's limit for one name (a target name of 250 bytes is still saved).
int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
  static std::atomic<uint64_t> counter{0};
  const uint64_t stamp = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string suffix = ".~" + std::to_string(getpid()) + "-" + std::to_string(stamp) + "-" +
                               std::to_string(counter.fetch_add(1)) + ".tmp";
    const size_t room = NAME_MAX - suffix.size();
    tempPath = target.substr(0, nameStart + std::min(room, target.size() - nameStart)) + suffix;
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes a file's whole new content to an open descriptor; 0, or the errno that stopped it.
using ContentWriter = std::function<int(int fd)>;

// Whether an existing file at the name is replaced or the write is refused (EEXIST) without touching it.
enum class Existing { Replace, Refuse };

// The whole content written over the file itself, for where no temporary file can be made beside it.
// A new file that could not be written whole is removed again.
void Overwrite(const std::string& target, const std::string& path, const ContentWriter& write, Existing existing) {
  const int mode = existing == Existing::Replace ? O_TRUNC : O_EXCL;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | mode | O_CLOEXEC, 0666);
  if (fd < 0) ThrowErrno("cannot open the file for writing", path, errno);
  int err = write(fd);
  if (::close(fd) != 0 && !err) err = errno;
  if (err && existing == Existing::Refuse) ::unlink(target.c_str());
  if (err) ThrowErrno("cannot write the file", path, err);
}

// Gives the temporary file its final name; 0 or the errno. Where the file system cannot refuse an
// existing name in the rename, a hard link (which never replaces) takes its place.
int MoveIntoPlace(const std::string& temp, const std::string& target, Existing existing) {
  if (existing == Existing::Replace) return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(temp.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

// Replaces the file's content as a whole: the content goes to a temporary file beside it, which
// then takes the file's name. A write that fails (a full disk, a size limit) leaves the old file
// as it was, and of two writers at once one wins whole. An existing file keeps its permissions,
// and one that may not be written (a read-only mark) is refused as a write in place would refuse
// it: the rename needs only the folder's permission. A folder that lets its files be written but
// takes no new name gets the content written over the file instead, without that protection.
void ReplaceContent(const std::string& path, const ContentWriter& write, Existing existing = Existing::Replace) {
  const std::string target = ReplacedFile(path);
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    ThrowErrno("cannot open the file for writing", path, errno);
  }
  std::string temp;
  const int fd = CreateTemporaryBeside(target, temp);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == ENAMETOOLONG)) return Overwrite(target, path, write, existing);
  if (fd < 0) ThrowErrno("cannot open the file for writing", path, errno);
  int err = 0;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  if (!err) err = write(fd);
  // The data is on the disk before the name moves, so that a crash never leaves an empty file.
  if (!err && ::fdatasync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err) err = MoveIntoPlace(temp, target, existing);
  if (err) {
    ::unlink(temp.c_str());
    ThrowErrno("cannot write the file", path, err);
  }
}

void ReplaceBytes(const std::string& path, std::string_view bytes) {
  ReplaceContent(path, [bytes](int fd) { return WriteAll(fd, bytes) ? 0 : errno; });
}

// A copy replaces its target as a save does, so that a copy that fails half way (a full disk)
// keeps the old target whole (or leaves none); the target takes the source's permissions.
void ReplaceWithCopy(const std::string& source, const std::string& target, Existing existing = Existing::Replace) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) ThrowErrno("cannot open the file for reading", source, errno);
  const auto copy = [in](int out) {
    struct stat st {};
    if (::fstat(in, &st) != 0 || ::fchmod(out, st.st_mode & 07777) != 0) return errno;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(in, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;
      if (!WriteAll(out, std::string_view(buf, static_cast<size_t>(n)))) return errno;
    }
  };
  try {
    ReplaceContent(target, copy, existing);
  } catch (...) {
    ::close(in);
    throw;
  }
  ::close(in);
}

std::string ReadBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) ThrowErrno("cannot open the file for reading", path, errno);
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
  std::fclose(f);
  if (err) ThrowErrno("cannot read the file", path, err);
  return out;
}

// Text of a file: a byte-order mark selects the encoding (and is dropped), otherwise `fallback`.
std::string DecodeText(std::string_view bytes, const TextEncoding& fallback) {
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) return std::string(bytes.substr(3));
  if (starts("\xFF\xFE\0\0"sv)) return TextEncoding::UTF32().Decode(bytes.substr(4));
  if (starts("\xFF\xFE"sv)) return TextEncoding::Unicode().Decode(bytes.substr(2));
  if (starts("\xFE\xFF"sv)) return TextEncoding::BigEndianUnicode().Decode(bytes.substr(2));
  if (starts("\0\0\xFE\xFF"sv)) return TextEncoding::GetEncoding("UTF-32BE").Decode(bytes.substr(4));
  return fallback.Decode(bytes);
}

std::string ToLowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string ReplaceAll(const std::string& text, const std::string& what) {
  if (what.empty()) return text;
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size()) {
    out.append(text, from, at - from);
  }
  out.append(text, from, std::string::npos);
  return out;
}

// A file's extension as the listing filters see it: that of its full path.
using ExtensionTest = std::function<bool(const std::optional<std::string>& extension)>;

struct FolderEntries {
  std::vector<fs::path> files, folders;
};

// The entries directly in a folder, with full paths, each kind in name order (the file system's
// own order depends on the file system, so it is made stable here). A symbolic link to a folder is
// neither: walking it could leave the tree or multiply it (a chain of folders, each linking twice
// to the next, lists 2^n entries). A link to a file, or a broken one, counts as a file.
FolderEntries ReadFolder(const fs::path& dir) {
  FolderEntries e;
  const fs::path base = fs::absolute(dir).lexically_normal();
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    const bool link = entry.is_symlink(ec);
    const bool folder = entry.is_directory(ec);
    if (link && folder) continue;
    (folder ? e.folders : e.files).push_back(base / entry.path().filename());
  }
  const auto byName = [](const fs::path& a, const fs::path& b) { return a.filename().native() < b.filename().native(); };
  std::sort(e.files.begin(), e.files.end(), byName);
  std::sort(e.folders.begin(), e.folders.end(), byName);
  return e;
}

void AppendFiles(const std::vector<fs::path>& files, const ExtensionTest& test, std::vector<std::string>& out) {
  for (const fs::path& f : files) {
    if (test(FilePathHelper::GetExName(f.native()))) out.push_back(StringTools::ChangePathFormat(f.native()));
  }
}

// Depth first: a folder's own files, then each sub-folder's listing.
void CollectTree(const fs::path& dir, const ExtensionTest& test, std::vector<std::string>& out) {
  FolderEntries e = ReadFolder(dir);
  AppendFiles(e.files, test, out);
  for (const fs::path& sub : e.folders) CollectTree(sub, test, out);
}

std::optional<std::vector<std::string>> ListTree(const std::string& path, const ExtensionTest& test) {
  std::vector<std::string> out;
  CollectTree(path, test, out);
  return out;
}

std::vector<std::string> ListFolder(const std::string& path, const ExtensionTest& test) {
  std::vector<std::string> out;
  if (!FileManager::IsDirectoryExists(path)) return out;
  AppendFiles(ReadFolder(path).files, test, out);
  return out;
}

void LowerInPlace(std::vector<std::string>& list) {
  for (std::string& s : list) s = ToLowerAscii(std::move(s));
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Folder copy: nothing when the source folder is missing; otherwise the target folder is made and
// every listed file f goes to tarPath + (f with every occurrence of orgPath cut out).
void CopyTree(const std::string& orgPath, const std::string& tarPath,
              const std::function<std::optional<std::vector<std::string>>()>& list) {
  RefuseNul(orgPath);
  RefuseNul(tarPath);
  if (!FileManager::IsDirectoryExists(orgPath)) return;
  FileManager::CheckDirection(tarPath);
  const auto files = list();
  if (!files) return;
  for (const std::string& f : *files) FileManager::CopyFile(f, tarPath + ReplaceAll(f, orgPath));
}

// The entry a path names, with the trailing "/" dropped: "cache/" names the entry "cache", which
// may be a link (the system would follow a link named with a "/" after it).
std::string EntryNamed(const std::string& path) {
  const size_t end = path.find_last_not_of('/');
  return end == std::string::npos ? path : path.substr(0, end + 1);
}

bool NamesALink(const std::string& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(EntryNamed(path), ec));
}

// Removes one entry of a tree without following symbolic links.
void DeleteTree(const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    const bool link = entry.is_symlink(ec);
    if (!link && entry.is_directory(ec)) continue;
    if (!link) {
      const fs::perms p = entry.status().permissions();
      if ((p & fs::perms::owner_write) == fs::perms::none) {
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
      }
    }
    fs::remove(entry.path());
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::error_code ec;
    if (!entry.is_symlink(ec) && entry.is_directory(ec)) DeleteTree(entry.path());
  }
  fs::remove(dir);
}

}  // namespace

// ----- saving -----

void FileManager::CheckFileSavePath(const std::string& path) {
  RefuseNul(path);
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) cut = path.rfind('\\');
  if (cut == std::string::npos || cut == 0) return;
  CheckDirection(path.substr(0, cut));
}

void FileManager::SaveFile(const std::string& path, const std::string& content, bool needUtf8) {
  CheckFileSavePath(path);  // refuses a NUL in the name first
  const TextEncoding& enc = needUtf8 ? TextEncoding::UTF8NoBOM() : TextEncoding::Default();
  ReplaceBytes(path, enc.Encode(content));
}

void FileManager::SaveFileUTF8NoBom(const std::string& path, const std::string& content) {
  CheckFileSavePath(path);
  ReplaceBytes(path, content);
}

void FileManager::SaveFileByCode(const std::string& path, const std::string& content, const TextEncoding& code) {
  CheckFileSavePath(path);
  ReplaceBytes(path, code.Preamble + code.Encode(content));
}

void FileManager::SaveLine(const std::string& path, const std::string& content) {
  CheckFileSavePath(path);
  AppendBytes(path, content + "\n");
}

void FileManager::SaveAllLines(const std::string& path, const std::vector<std::string>& lines) {
  CheckFileSavePath(path);
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  ReplaceBytes(path, text);
}

void FileManager::SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  CheckFileSavePath(path);
  ReplaceBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// ----- reading and testing -----

std::string FileManager::ReadFileText(const std::string& path, bool isUTF8) {
  RefuseNul(path);
  if (!IsFileExists(path)) return "";
  return DecodeText(ReadBytes(path), isUTF8 ? TextEncoding::UTF8NoBOM() : TextEncoding::Default());
}

std::string FileManager::ReadFileTextByEncode(const std::string& path, const TextEncoding& encode) {
  RefuseNul(path);
  if (!IsFileExists(path)) return "";
  return DecodeText(ReadBytes(path), encode);
}

std::optional<std::vector<std::string>> FileManager::ReadAllLines(const std::string& path) {
  RefuseNul(path);
  if (!IsFileExists(path)) return std::nullopt;
  const std::string text = DecodeText(ReadBytes(path), TextEncoding::UTF8NoBOM());
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::optional<std::vector<uint8_t>> FileManager::ReadFileBytes(const std::string& path) {
  RefuseNul(path);
  if (!IsFileExists(path)) return std::nullopt;
  const std::string bytes = ReadBytes(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

int64_t FileManager::GetFileSize(const std::string& path) {
  RefuseNul(path);
  if (!IsFileExists(path)) return 0;
  return static_cast<int64_t>(fs::file_size(path));
}

bool FileManager::IsFileExists(const std::string& path) {
  if (path.empty() || HoldsNul(path)) return false;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

bool FileManager::IsDirectoryExists(const std::string& path) {
  if (path.empty() || HoldsNul(path)) return false;
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// ----- folders and deletion -----

void FileManager::CheckDirection(const std::string& path) {
  RefuseNul(path);
  if (!IsDirectoryExists(path)) fs::create_directories(path);
}

void FileManager::DelFile(const std::string& path) {
  RefuseNul(path);
  if (IsFileExists(path)) fs::remove(path);
}

void FileManager::DelFolder(const std::string& path) {
  RefuseNul(path);
  if (!IsDirectoryExists(path)) return;
  if (NamesALink(path)) {
    fs::remove(EntryNamed(path));  // the link only, never what it points to
    return;
  }
  fs::remove_all(path);
}

void FileManager::DelDir(const std::string& target_dir) {
  RefuseNul(target_dir);
  if (!IsDirectoryExists(target_dir)) ThrowErrno("cannot delete the folder", target_dir, ENOENT);
  if (NamesALink(target_dir)) {
    fs::remove(EntryNamed(target_dir));  // the link only, never what it points to
    return;
  }
  DeleteTree(target_dir);
}

// ----- listing -----

std::optional<std::vector<std::string>> FileManager::GetAllFiles(const std::string& path, const std::string& exName) {
  RefuseNul(path);
  if (!IsDirectoryExists(path)) return std::nullopt;
  const std::string want = ToLowerAscii(exName);
  return ListTree(path, [&](const std::optional<std::string>& ext) {
    return want.empty() || (ext && ToLowerAscii(*ext) == want);
  });
}

std::optional<std::vector<std::string>> FileManager::GetAllFilesExcept(const std::string& path,
                                                                       const std::string& exName) {
  RefuseNul(path);
  if (!IsDirectoryExists(path)) return std::nullopt;
  return ListTree(path, [&](const std::optional<std::string>& ext) { return !ext || *ext != exName; });
}

std::optional<std::vector<std::string>> FileManager::GetAllFilesIncludeList(const std::string& path,
                                                                            std::vector<std::string>& exName) {
  RefuseNul(path);
  if (!IsDirectoryExists(path)) return std::nullopt;
  LowerInPlace(exName);
  const std::unordered_set<std::string> wanted(exName.begin(), exName.end());
  return ListTree(path, [&](const std::optional<std::string>& ext) {
    return ext && wanted.count(ToLowerAscii(*ext)) > 0;
  });
}

std::optional<std::vector<std::string>> FileManager::GetAllFilesExceptList(const std::string& path,
                                                                           std::vector<std::string>& exName) {
  RefuseNul(path);
  if (!IsDirectoryExists(path)) return std::nullopt;
  LowerInPlace(exName);
  const std::unordered_set<std::string> unwanted(exName.begin(), exName.end());
  return ListTree(path, [&](const std::optional<std::string>& ext) {
    return !ext || unwanted.count(ToLowerAscii(*ext)) == 0;
  });
}

std::vector<std::string> FileManager::GetSubFiles(const std::string& path, const std::string& exName) {
  RefuseNul(path);
  return ListFolder(path, [&](const std::optional<std::string>& ext) { return exName.empty() || (ext && *ext == exName); });
}

std::vector<std::string> FileManager::GetSubFilesExcept(const std::string& path, const std::string& exName) {
  RefuseNul(path);
  return ListFolder(path, [&](const std::optional<std::string>& ext) { return !ext || *ext != exName; });
}

std::vector<std::string> FileManager::GetSubFilesIncude(const std::string& path,
                                                        const std::vector<std::string>& includeList) {
  RefuseNul(path);
  return ListFolder(path, [&](const std::optional<std::string>& ext) { return ext && Contains(includeList, *ext); });
}

std::optional<std::vector<std::string>> FileManager::GetSubFolders(const std::string& path) {
  RefuseNul(path);
  if (!IsDirectoryExists(path)) return std::nullopt;
  std::vector<std::string> out;
  for (const fs::path& sub : ReadFolder(path).folders) out.push_back(StringTools::ChangePathFormat(sub.native()));
  return out;
}

// ----- copying and moving -----

void FileManager::CopyFile(const std::string& path, const std::string& tarPath) {
  RefuseNul(path);
  RefuseNul(tarPath);
  if (!IsFileExists(path)) return;
  CheckFileSavePath(tarPath);
  ReplaceWithCopy(path, tarPath);
}

void FileManager::MoveFile(const std::string& orgPath, const std::string& tarPath) {
  RefuseNul(orgPath);
  RefuseNul(tarPath);
  if (!IsFileExists(orgPath)) return;
  // An existing target is refused atomically where the file system can; elsewhere it is tested
  // first. Across file systems the file is copied and the source removed.
  if (::renameat2(AT_FDCWD, orgPath.c_str(), AT_FDCWD, tarPath.c_str(), RENAME_NOREPLACE) == 0) return;
  const int err = errno;
  if (err != EXDEV && err != EINVAL && err != ENOSYS) ThrowErrno("cannot move the file", orgPath, err);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(tarPath, ec))) ThrowErrno("cannot move the file onto an existing one", tarPath, EEXIST);
  if (err == EXDEV) {
    ReplaceWithCopy(orgPath, tarPath, Existing::Refuse);  // a failed copy leaves no cut file behind
    fs::remove(orgPath);
  } else {
    fs::rename(orgPath, tarPath);
  }
}

void FileManager::MoveFolder(const std::string& orgPath, const std::string& tarPath) {
  RefuseNul(orgPath);
  RefuseNul(tarPath);
  if (!IsDirectoryExists(orgPath)) return;
  CheckDirection(tarPath);
  fs::remove(tarPath);  // refuses a folder that is not empty
  fs::rename(orgPath, tarPath);
}

void FileManager::CopyFolder(const std::string& orgPath, const std::string& tarPath) {
  CopyTree(orgPath, tarPath, [&] { return GetAllFiles(orgPath, ""); });
}

void FileManager::CopyFolderByExName(const std::string& orgPath, const std::string& tarPath,
                                     const std::string& exName) {
  CopyTree(orgPath, tarPath, [&] { return GetAllFiles(orgPath, exName); });
}

void FileManager::CopyFolderByExceptExName(const std::string& orgPath, const std::string& tarPath,
                                           const std::string& exName) {
  CopyTree(orgPath, tarPath, [&] { return GetAllFilesExcept(orgPath, exName); });
}

}  // namespace Tools
