// Asset bundles: zip archives whose entries are their assets (see bundle_archive.h for the entry
// rules and asset names). A bundle file is read whole off the main thread, bounded by the setting
// "bundle_max_bytes" (256 MiB unless set); each asset by "bundle_max_asset_bytes" (64 MiB unless
// set), and all the assets one LoadAllAssetsAsync reads together by "bundle_max_total_bytes" (512
// MiB unless set; a small file of many highly compressed entries would otherwise inflate without
// limit). Every asset reads as a text asset: its bytes unchanged.
//
//   engine::Routine LoadCode(const std::string& path) {
//     auto load = engine::AssetBundle::LoadSignedFromFileAsync(path, publicKey);
//     co_await load;
//     if (!load->assetBundle()) { engine::Debug::LogError(load->error()); co_return; }
//     auto bundle = load->assetBundle();
//     co_await bundle->LoadAllAssetsAsync();
//     std::vector<uint8_t> code = bundle->LoadAsset("HotFix_Project_dll_res")->copyBytes();
//     bundle->Unload(true);
//   }
//
// A missing, damaged or badly signed bundle file completes its request with an error; nothing
// throws across the worker. Bundles and assets are used on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle_archive.h"
#include "engine/assets/bundle_request.h"

namespace engine {

// An asset as raw bytes (text, a compiled script, a packed table). Unloading its bundle with its
// assets releases it: from then on reading it throws AssetBundleError.
class TextAsset {
 public:
  TextAsset(std::string name, std::string bundleName, std::vector<uint8_t> bytes)
      : name_(std::move(name)), bundleName_(std::move(bundleName)), bytes_(std::move(bytes)) {}

  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  std::span<const uint8_t> bytes() const;
  std::string_view text() const;
  std::vector<uint8_t> copyBytes() const {
    auto b = bytes();
    return {b.begin(), b.end()};
  }

 private:
  friend class AssetBundle;
  void Release();

  std::string name_;
  std::string bundleName_;
  std::vector<uint8_t> bytes_;
  bool loaded_ = true;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  // Starts loading the bundle file at `path`.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  // Starts loading the bundle file at `path` only if its detached signature "<path>.sig" is good
  // for the file's exact bytes and the public key text `publicKey` (package_signature.h): a
  // missing, malformed or wrong signature, or a malformed key, fails the load before any entry is
  // read. The bytes checked are the bytes the bundle is read from.
  static std::shared_ptr<AssetBundleCreateRequest> LoadSignedFromFileAsync(const std::string& path,
                                                                           const std::string& publicKey);

  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // The path the bundle was loaded from.
  const std::string& name() const { return name_; }
  bool isLoaded() const { return archive_ != nullptr; }
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(const std::string& name) const;

  // The asset of that name or entry path, read now; the same object on every call until the
  // bundle is unloaded. Throws AssetBundleError when the bundle is unloaded, there is no such
  // asset, or its data is damaged or too large.
  std::shared_ptr<TextAsset> LoadAsset(const std::string& name);
  // Reads every asset on the worker thread. Fails when any asset cannot be read, when the assets
  // hold more than the total bound, or when the bundle is unloaded before the assets arrive.
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync();

  // Closes the bundle; later loads from it throw. With `unloadAllLoadedObjects` every asset loaded
  // from it is released too; without, those assets stay readable.
  void Unload(bool unloadAllLoadedObjects);

  // Internal (the loader): a bundle over an opened archive.
  AssetBundle(std::string name, std::shared_ptr<BundleArchive> archive, size_t maxAssetBytes, size_t maxTotalBytes)
      : name_(std::move(name)),
        archive_(std::move(archive)),
        maxAssetBytes_(maxAssetBytes),
        maxTotalBytes_(maxTotalBytes) {}

 private:
  static std::shared_ptr<AssetBundleCreateRequest> Start(const std::string& path, std::optional<std::string> publicKey);
  std::shared_ptr<TextAsset> Keep(const std::string& name, std::vector<uint8_t> bytes);
  void ThrowIfUnloaded() const;

  std::string name_;
  std::shared_ptr<BundleArchive> archive_;  // shared with reads in flight on the worker
  size_t maxAssetBytes_;
  size_t maxTotalBytes_;  // for one LoadAllAssetsAsync
  std::map<std::string, std::shared_ptr<TextAsset>> loaded_;  // by asset name
};

}  // namespace engine
