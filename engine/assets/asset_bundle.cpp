/*
 * Loads zip bundles on a worker and hands their entries out as shared TextAsset objects. Start
 * takes the byte bounds from the settings, has the worker read, optionally verify and open the
 * file, then posts the new AssetBundle or an error text back to the main thread, where the request
 * completes. Assets come out one at a time through LoadAsset or together through
 * LoadAllAssetsAsync, and both go through Keep, which fills the map of loaded assets. The archive
 * is shared with reads in flight, and a null archive_ marks the bundle as unloaded.
 */
#include "engine/assets/asset_bundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <utility>

#include "engine/assets/bundle_worker.h"
#include "engine/assets/package_signature.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"

namespace engine {

namespace {

constexpr size_t kDefaultMaxBundleBytes = size_t{256} << 20;
constexpr size_t kDefaultMaxAssetBytes = size_t{64} << 20;
constexpr size_t kDefaultMaxTotalBytes = size_t{512} << 20;
// A signature file holds 128 digits; anything much longer is not one.
constexpr size_t kMaxSignatureFileBytes = 4096;

// A byte bound from the settings, or `fallback` when it is not set.
size_t ByteBound(const char* key, size_t fallback) {
  std::optional<std::string> text = Settings::Find(key);
  if (!text) return fallback;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars stops at the first character that is not a digit, so "64MB" parses as 64 and only
  // the `end` test rejects it. A number too large for 64 bits is reported through `ec`.
  if (text->empty() || ec != std::errc() || end != text->data() + text->size() || value == 0) {
    throw AssetBundleError(std::string("the setting \"") + key + "\" is not a whole number of bytes above 0");
  }
  return static_cast<size_t>(value);
}

std::string ErrnoText(int e) { return std::system_category().message(e); }

// Closes a descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The whole of a regular file of at most `maxBytes` bytes. Throws AssetBundleError.
std::vector<uint8_t> ReadWholeFile(const std::string& path, size_t maxBytes, const std::string& what) {
  // Builds the exception without throwing it, so each check below reads as a plain `throw`. `what`
  // tells a bundle from a signature file in the message.
  auto fail = [&](const std::string& why) -> AssetBundleError {
    return AssetBundleError("the " + what + " " + path + " cannot be loaded: " + why);
  };
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) throw fail(errno == ENOENT ? std::string("there is no such file") : ErrnoText(errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) throw fail(ErrnoText(errno));
  // A directory can be opened read-only too, so it has to be turned away here, before its size is
  // used.
  if (!S_ISREG(st.st_mode)) throw fail("it is not a regular file");
  // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
  // exactly `maxBytes` passes.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    throw fail("it holds " + std::to_string(st.st_size) + " bytes, more than the bound of " + std::to_string(maxBytes));
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    // One read may return fewer bytes than asked for, so the loop goes on from `done` until the
    // size taken by fstat is filled.
    ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(ErrnoText(errno));
    // End of file before the expected size. Without this the loop would never finish, as `done`
    // would stop growing.
    if (n == 0) throw fail("it became shorter while it was read");
    done += static_cast<size_t>(n);
  }
  return bytes;
}

// Everything the worker needs for one load, copied up front so that it reads neither the settings
// nor the caller's strings.
struct LoadPlan {
  std::string path;
  // Empty means that no signature is looked for.
  std::optional<std::string> publicKey;
  size_t maxBytes = 0;
  size_t maxAssetBytes = 0;
  size_t maxTotalBytes = 0;
};

// Worker thread: every asset of `archive`, each within `maxAssetBytes` and all together within
// `maxTotalBytes`. An asset is read only into the room the total leaves, so memory never grows past
// the bound before the read fails.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ReadAllAssets(const BundleArchive& archive,
                                                                         const std::string& bundleName,
                                                                         size_t maxAssetBytes, size_t maxTotalBytes) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> read;
  size_t total = 0;
  for (const std::string& name : archive.names()) {
    // Each read is limited to `room`, so `total` stays within `maxTotalBytes` and this subtraction
    // does not wrap.
    const size_t room = maxTotalBytes - total;
    try {
      read.emplace_back(name, archive.Read(name, std::min(maxAssetBytes, room)));
    } catch (const AssetTooLargeError&) {
      // Tells which bound was hit. With 64 MiB per asset and 512 MiB in all, after 470 MiB the
      // room is 42 MiB, so a 50 MiB asset fails on the total and gets the message below. With 64
      // MiB or more of room left, the asset broke its own bound and the archive's error goes on
      // unchanged.
      if (room >= maxAssetBytes) throw;
      throw AssetTooLargeError("the bundle " + bundleName + " cannot be used: its assets hold more than the bound of " +
                               std::to_string(maxTotalBytes) + " bytes in all (the asset \"" + name +
                               "\" does not fit)");
    }
    total += read.back().second.size();
  }
  return read;
}

// Worker thread: the file's bytes, checked against their signature when asked, opened as a zip.
std::shared_ptr<BundleArchive> OpenOnWorker(const LoadPlan& plan) {
  std::vector<uint8_t> bytes = ReadWholeFile(plan.path, plan.maxBytes, "bundle");
  if (plan.publicKey) {
    const std::string sigPath = PackageSignature::SignaturePath(plan.path);
    std::vector<uint8_t> sig = ReadWholeFile(sigPath, kMaxSignatureFileBytes, "signature file");
    // A view into `sig`, which must stay alive until Verify returns.
    std::string_view sigText(reinterpret_cast<const char*>(sig.data()), sig.size());
    PackageSignature::Result check = PackageSignature::Verify(bytes, sigText, *plan.publicKey);
    if (!check) throw AssetBundleError("the bundle " + plan.path + " is not loaded: " + check.error);
  }
  // The buffer is moved in only after the check, and the file is not read a second time, so a
  // change on disk after the read cannot reach the archive.
  return std::make_shared<BundleArchive>(std::move(bytes), plan.path);
}

}  // namespace

// The span points into bytes_, so it must not be used once the asset is released or destroyed;
// copyBytes gives a copy that outlives both.
std::span<const uint8_t> TextAsset::bytes() const {
  if (!loaded_) {
    throw AssetBundleError("the asset \"" + name_ + "\" of the bundle " + bundleName_ + " has been unloaded");
  }
  return bytes_;
}

std::string_view TextAsset::text() const {
  auto b = bytes();
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

void TextAsset::Release() {
  loaded_ = false;
  // Swapping with an empty temporary gives the memory back at once; clear() would keep the
  // capacity allocated.
  std::vector<uint8_t>().swap(bytes_);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  return Start(path, std::nullopt);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadSignedFromFileAsync(const std::string& path,
                                                                               const std::string& publicKey) {
  return Start(path, publicKey);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::Start(const std::string& path,
                                                             std::optional<std::string> publicKey) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  LoadPlan plan{path, std::move(publicKey)};
  try {
    // Read on the calling thread, so a later change of the settings does not affect a load already
    // started.
    plan.maxBytes = ByteBound("bundle_max_bytes", kDefaultMaxBundleBytes);
    plan.maxAssetBytes = ByteBound("bundle_max_asset_bytes", kDefaultMaxAssetBytes);
    plan.maxTotalBytes = ByteBound("bundle_max_total_bytes", kDefaultMaxTotalBytes);
  } catch (const std::exception& e) {
    // Completes like every other failure: on the main thread in a later frame.
    Engine::PostToMainThread([request, error = std::string(e.what())] { request->Complete(nullptr, error); });
    return request;
  }
  BundleWorker::Run([request, plan = std::move(plan)] {
    std::shared_ptr<BundleArchive> archive;
    std::string error;
    try {
      archive = OpenOnWorker(plan);
    } catch (const std::exception& e) {
      // The exception ends here as text; a null `archive` then tells the main thread that the load
      // failed.
      error = e.what();
    }
    // `plan` is copied because captures are const in the enclosing lambda, while `mutable` lets
    // the archive and the error be moved out when the task runs.
    Engine::PostToMainThread([request, archive = std::move(archive), error = std::move(error), plan]() mutable {
      // Owned by a shared_ptr from the start, which shared_from_this in LoadAllAssetsAsync depends
      // on.
      auto bundle = archive ? std::make_shared<AssetBundle>(plan.path, std::move(archive), plan.maxAssetBytes,
                                                            plan.maxTotalBytes)
                            : nullptr;
      request->Complete(std::move(bundle), std::move(error));
    });
  });
  return request;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  ThrowIfUnloaded();
  return archive_->names();
}

// Answers false for an unloaded bundle, where the loading calls report an error.
bool AssetBundle::Contains(const std::string& name) const { return archive_ && !archive_->Resolve(name).empty(); }

std::shared_ptr<TextAsset> AssetBundle::LoadAsset(const std::string& name) {
  ThrowIfUnloaded();
  // Turns an entry path or an asset name into the asset name, the key of loaded_, so both
  // spellings find the same object.
  const std::string assetName = archive_->Resolve(name);
  if (assetName.empty()) throw AssetBundleError("the bundle " + name_ + " has no asset \"" + name + "\"");
  auto it = loaded_.find(assetName);
  if (it != loaded_.end()) return it->second;
  // Read throws before Keep is reached, so a failed asset leaves no entry and the next call tries
  // again. Only the bound for a single asset applies here.
  return Keep(assetName, archive_->Read(assetName, maxAssetBytes_));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync() {
  auto request = std::make_shared<AssetBundleRequest>();
  if (!archive_) {
    Engine::PostToMainThread([request, error = "the bundle " + name_ + " has been unloaded"] {
      request->Complete({}, error);
    });
    return request;
  }
  // The worker uses these copies rather than the members, which the main thread may change
  // meanwhile. `archive` keeps the zip open through an Unload, and `self` keeps the bundle alive
  // until the assets are handed over.
  BundleWorker::Run([request, self = shared_from_this(), archive = archive_, name = name_, maxAsset = maxAssetBytes_,
                     maxTotal = maxTotalBytes_] {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> read;
    std::string error;
    try {
      read = ReadAllAssets(*archive, name, maxAsset, maxTotal);
    } catch (const std::exception& e) {
      error = e.what();
      read.clear();
    }
    Engine::PostToMainThread([request, self, read = std::move(read), error = std::move(error)]() mutable {
      // Unload may have run while the worker was reading. Without this test, Keep would put assets
      // into a bundle that is already closed.
      if (error.empty() && !self->isLoaded()) {
        error = "the bundle " + self->name_ + " was unloaded before its assets were loaded";
      }
      std::vector<std::shared_ptr<TextAsset>> assets;
      if (error.empty()) {
        // An asset that LoadAsset loaded in the meantime keeps its object, and the bytes read here
        // for it are dropped.
        for (auto& [name, bytes] : read) assets.push_back(self->Keep(name, std::move(bytes)));
      }
      request->Complete(std::move(assets), std::move(error));
    });
  });
  return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (unloadAllLoadedObjects) {
    // Must come before the map is cleared, since the map is how the bundle reaches its assets. For
    // the same reason, assets left readable by Unload(false) are not released by a later
    // Unload(true).
    for (auto& [name, asset] : loaded_) asset->Release();
  }
  loaded_.clear();
  // Drops only this bundle's share; a read in flight holds its own and can finish.
  archive_.reset();
}

// Returns the one object for `name`, making it from `bytes` only if there is none yet, so pointers
// handed out earlier stay the current ones.
std::shared_ptr<TextAsset> AssetBundle::Keep(const std::string& name, std::vector<uint8_t> bytes) {
  auto [it, added] = loaded_.try_emplace(name);
  if (added) it->second = std::make_shared<TextAsset>(name, name_, std::move(bytes));
  return it->second;
}

void AssetBundle::ThrowIfUnloaded() const {
  if (!archive_) throw AssetBundleError("the bundle " + name_ + " has been unloaded");
}

}  // namespace engine
