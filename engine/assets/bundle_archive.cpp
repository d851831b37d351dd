/*
 * Opens a zip archive over bytes it owns and indexes its entries by asset name and by entry path.
 * The constructor does all the checking and fills the maps; after that they stay fixed, so Find
 * looks them up without a lock. Read goes from Find to the entry's index in the archive, then
 * takes the mutex for the libzip calls. Failures leave through Fail or FailTooLarge, which put the
 * bundle's label into the message.
 */
#include "engine/assets/bundle_archive.h"

#include <zip.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Closes an entry however the read ends.
struct EntryFile {
  zip_file_t* file;
  ~EntryFile() {
    if (file) zip_fclose(file);
  }
};

}  // namespace

// Walks the path part by part, so "/a", "a//b" and "a/" are all refused for an empty part. Success
// is told by an empty `why`.
std::string BundleArchive::AssetName(const std::string& entryPath, std::string& why) {
  why.clear();
  if (entryPath.empty()) {
    why = "an entry has an empty name";
    return {};
  }
  if (entryPath.find('\\') != std::string::npos) {
    why = "the entry \"" + entryPath + "\" has a \"\\\" in its name";
    return {};
  }
  size_t start = 0;
  for (;;) {
    size_t slash = entryPath.find('/', start);
    std::string part = entryPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") {
      why = "the entry \"" + entryPath + "\" is not a relative path inside the bundle";
      return {};
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // The last extension goes; a leading dot of the file name is no extension.
  size_t fileStart = entryPath.rfind('/');
  fileStart = fileStart == std::string::npos ? 0 : fileStart + 1;
  size_t dot = entryPath.rfind('.');
  // For "ui/logo.png" the file starts at 3 and the dot is at 7, which gives "ui/logo". In "a.b/c"
  // the dot at 1 lies before the file start at 4, so the path stays whole, as does ".cfg", whose
  // dot is the file start.
  if (dot != std::string::npos && dot > fileStart) return entryPath.substr(0, dot);
  return entryPath;
}

BundleArchive::BundleArchive(std::vector<uint8_t> bytes, std::string label)
    : label_(std::move(label)), bytes_(std::move(bytes)) {
  // libzip takes no bytes as an empty archive; a file that holds nothing is no bundle.
  if (bytes_.empty()) Fail("not a usable zip archive (the file is empty)");
  zip_error_t error;
  zip_error_init(&error);
  // The archive reads the bytes in place; this object keeps them for as long as the archive lives.
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  if (!source) {
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    Fail(why);
  }
  zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!zip_) {
    // Only a successful open hands the source over to the archive; after a failed one it is still
    // ours to free.
    zip_source_free(source);
    // libzip refuses an archive with two entries of one name while it opens it.
    std::string why = zip_error_code_zip(&error) == ZIP_ER_EXISTS ? "two entries have the same name"
                                                                 : zip_error_strerror(&error);
    zip_error_fini(&error);
    Fail("not a usable zip archive (" + why + ")");
  }
  zip_error_fini(&error);

  // The destructor does not run when a constructor throws, so the handle has to be released here
  // before the exception goes on.
  try {
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t st;
      if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
        Fail(std::string("entry ") + std::to_string(i) + " is unreadable (" + zip_strerror(zip_) + ")");
      }
      const std::string path = (st.valid & ZIP_STAT_NAME) && st.name ? st.name : "";
      // This has to come before AssetName, which would refuse "ui/" for its empty last part.
      if (!path.empty() && path.back() == '/') continue;  // a folder, not an asset
      std::string why;
      std::string name = AssetName(path, why);
      if (!why.empty()) Fail(why);
      if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        Fail("the entry \"" + path + "\" is encrypted");
      }
      if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE) {
        Fail("the entry \"" + path + "\" uses compression method " + std::to_string(st.comp_method) +
             " (only stored and deflated entries are read)");
      }
      // Distinct paths can still collide here: "ui/logo.png" and "ui/logo.jpg" both become
      // "ui/logo".
      if (entries_.count(name)) {
        Fail("two entries have the asset name \"" + name + "\" (\"" + entries_[name].path + "\" and \"" + path + "\")");
      }
      // A size the archive does not give is kept as 0, so Read then accepts the entry only if it
      // turns out empty. The name is copied into both maps before names_ takes it by move.
      entries_.emplace(name, Entry{static_cast<uint64_t>(i), name, path, (st.valid & ZIP_STAT_SIZE) ? st.size : 0});
      paths_.emplace(path, name);
      names_.push_back(std::move(name));
    }
  } catch (...) {
    zip_discard(zip_);
    throw;
  }
}

BundleArchive::~BundleArchive() { zip_discard(zip_); }

// Asset names win over entry paths. With the entries "a.b.c" and "a.b", looking up "a.b" finds the
// first, whose asset name it is, not the second, whose path it is.
const BundleArchive::Entry* BundleArchive::Find(const std::string& name) const {
  auto it = entries_.find(name);
  if (it != entries_.end()) return &it->second;
  auto path = paths_.find(name);
  if (path != paths_.end()) return &entries_.at(path->second);
  return nullptr;
}

std::vector<uint8_t> BundleArchive::Read(const std::string& name, size_t maxBytes) const {
  const Entry* entry = Find(name);
  if (!entry) Fail("it has no asset \"" + name + "\"");
  const std::string tooLarge = "the asset \"" + entry->path + "\" holds more than the bound of " +
                               std::to_string(maxBytes) + " bytes";
  // Checked before the buffer is allocated, so a huge claimed size costs no memory. A size equal
  // to the bound passes, and the cast to size_t below cannot truncate.
  if (entry->size > maxBytes) FailTooLarge(tooLarge);

  // Declared before the entry file, so the file is closed while the lock is still held.
  std::lock_guard lock(mu_);
  EntryFile file{zip_fopen_index(zip_, entry->index, 0)};
  if (!file.file) Fail("the asset \"" + entry->path + "\" cannot be opened (" + zip_strerror(zip_) + ")");
  // Read straight into the result, then one byte more: data that inflates to more than its header
  // says is caught, and never past the bound.
  std::vector<uint8_t> out(static_cast<size_t>(entry->size));
  size_t done = 0;
  while (done < out.size()) {
    zip_int64_t n = zip_fread(file.file, out.data() + done, out.size() - done);
    if (n < 0) Fail("the asset \"" + entry->path + "\" is damaged (" + zip_file_strerror(file.file) + ")");
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done < out.size()) {
    Fail("the asset \"" + entry->path + "\" holds " + std::to_string(done) + " bytes, its header says " +
         std::to_string(entry->size));
  }
  uint8_t extra;
  // Reading on to the end of the data also lets libzip compare the checksum; for an entry of size
  // 0 this is the only read.
  zip_int64_t more = zip_fread(file.file, &extra, 1);
  if (more < 0) Fail("the asset \"" + entry->path + "\" is damaged (" + zip_file_strerror(file.file) + ")");
  // With a bound of 10, an eleventh byte after a claimed 10 is too large, while a fifth after a
  // claimed 4 only contradicts the header.
  if (more > 0 && out.size() + 1 > maxBytes) FailTooLarge(tooLarge);
  if (more > 0) Fail("the asset \"" + entry->path + "\" holds more bytes than its header says");
  return out;
}

void BundleArchive::Fail(const std::string& why) const {
  throw AssetBundleError("the bundle " + label_ + " cannot be used: " + why);
}

void BundleArchive::FailTooLarge(const std::string& why) const {
  throw AssetTooLargeError("the bundle " + label_ + " cannot be used: " + why);
}

}  // namespace engine
