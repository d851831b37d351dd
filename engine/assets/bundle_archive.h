// The zip archive behind an asset bundle, read from bytes held in memory with libzip. Opening checks
// the whole entry table, so a bundle that opens has only usable entries:
// - every entry name is a relative path of "/"-separated parts, none empty, "." or "..", without
//   "\"; folder entries (names ending in "/") are skipped;
// - an asset's name is its entry's path without the last extension ("ui/logo.png" is "ui/logo",
//   "HotFix_Project_dll_res.bytes" is "HotFix_Project_dll_res"); two entries with one name make the
//   archive unusable;
// - only stored and deflated entries, unencrypted.
// Reading an asset is bounded: an entry that holds (or inflates to) more than the bound fails, what
// its header claims notwithstanding.
//
//   engine::BundleArchive archive(std::move(fileBytes), "hotfix/hotfix");   // throws AssetBundleError
//   std::vector<uint8_t> code = archive.Read("HotFix_Project_dll_res", 64 << 20);
//
// Thread-safe: reads from several threads take turns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct zip;

namespace engine {

// A bundle or one of its assets cannot be used; the message says which and why.
class AssetBundleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An asset holds more bytes than the bound it was read with.
class AssetTooLargeError : public AssetBundleError {
 public:
  using AssetBundleError::AssetBundleError;
};

class BundleArchive {
 public:
  // Opens the archive in `bytes`; `label` names it in error messages. Throws AssetBundleError when
  // the bytes are no zip archive or an entry breaks the rules above.
  BundleArchive(std::vector<uint8_t> bytes, std::string label);
  ~BundleArchive();
  BundleArchive(const BundleArchive&) = delete;
  BundleArchive& operator=(const BundleArchive&) = delete;

  // The asset names, in archive order.
  const std::vector<std::string>& names() const { return names_; }
  // The asset name of an asset given by name or by entry path ("ui/logo" or "ui/logo.png"); ""
  // when there is no such asset.
  std::string Resolve(const std::string& nameOrPath) const {
    const Entry* entry = Find(nameOrPath);
    return entry ? entry->name : std::string();
  }
  // The asset's bytes; throws AssetBundleError when there is no such asset or when its data is
  // damaged (bad compressed data, wrong checksum), AssetTooLargeError when it holds more than
  // `maxBytes`.
  std::vector<uint8_t> Read(const std::string& name, size_t maxBytes) const;

  // The asset name of an entry path, or "" with `why` set when the path breaks the rules.
  static std::string AssetName(const std::string& entryPath, std::string& why);

 private:
  struct Entry {
    uint64_t index;
    std::string name;
    std::string path;
    uint64_t size;  // as the entry's header claims
  };
  const Entry* Find(const std::string& name) const;
  [[noreturn]] void Fail(const std::string& why) const;
  [[noreturn]] void FailTooLarge(const std::string& why) const;

  std::string label_;
  std::vector<uint8_t> bytes_;
  mutable std::mutex mu_;  // libzip's archive handle is not thread-safe
  zip* zip_ = nullptr;
  std::vector<std::string> names_;
  std::map<std::string, Entry> entries_;       // by asset name
  std::map<std::string, std::string> paths_;   // entry path -> asset name
};

}  // namespace engine
