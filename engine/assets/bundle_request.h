// The asynchronous operations of asset bundles: loading a bundle file and loading all of a bundle's
// assets. The work runs on the bundle worker thread; the operation finishes on the main thread at
// the start of a later frame, where its completion handler runs. A waiting routine can co_await it.
//
//   auto load = engine::AssetBundle::LoadFromFileAsync(path);
//   load->OnCompleted([](engine::AssetBundleCreateRequest& r) {
//     if (!r.assetBundle()) { engine::Debug::LogError(r.error()); return; }
//     ...
//   });
//
// An operation stays alive until it has finished, whether or not its caller keeps it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class AssetBundle;
class TextAsset;

template <class Self>
class BundleOperation : public AsyncOperation {
 public:
  using Completed = std::function<void(Self&)>;

  bool isDone() const override { return done_; }
  // What went wrong, "" when the operation succeeded (or has not finished).
  const std::string& error() const { return error_; }

  // Main thread. `completed` runs once the operation has finished, at once when it already has.
  // It replaces an earlier handler; an empty one detaches the handler.
  void OnCompleted(Completed completed) {
    completed_ = std::move(completed);
    if (done_) RunCompleted();
  }

 protected:
  // Main thread: the operation has ended, with `error` "" on success.
  void Finish(std::string error) {
    error_ = std::move(error);
    done_ = true;
    RunCompleted();
  }

 private:
  // The handler is taken out first: it may detach itself or set another handler.
  void RunCompleted() {
    if (!completed_) return;
    Completed run = std::exchange(completed_, nullptr);
    run(static_cast<Self&>(*this));
  }

  bool done_ = false;
  std::string error_;
  Completed completed_;
};

// Loading a bundle file (AssetBundle::LoadFromFileAsync).
class AssetBundleCreateRequest : public BundleOperation<AssetBundleCreateRequest> {
 public:
  // The loaded bundle; null until done and when the load failed.
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

 private:
  friend class AssetBundle;
  void Complete(std::shared_ptr<AssetBundle> bundle, std::string error) {
    bundle_ = std::move(bundle);
    Finish(std::move(error));
  }
  std::shared_ptr<AssetBundle> bundle_;
};

// Loading every asset of a bundle (AssetBundle::LoadAllAssetsAsync).
class AssetBundleRequest : public BundleOperation<AssetBundleRequest> {
 public:
  // The bundle's assets in archive order; empty until done and when the load failed.
  const std::vector<std::shared_ptr<TextAsset>>& allAssets() const { return assets_; }
  // The first of them, or null.
  std::shared_ptr<TextAsset> asset() const { return assets_.empty() ? nullptr : assets_.front(); }

 private:
  friend class AssetBundle;
  void Complete(std::vector<std::shared_ptr<TextAsset>> assets, std::string error) {
    assets_ = std::move(assets);
    Finish(std::move(error));
  }
  std::vector<std::shared_ptr<TextAsset>> assets_;
};

}  // namespace engine
