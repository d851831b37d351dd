// The hot-update package check before the logic is loaded: compares the package path recorded in
// the bundle folder's "ver.txt" with the one the remote configuration names, downloads the package
// when they differ, and calls back the launcher. Acts only when bundles come from the device's data
// folder (AppConfig.ResouceType 2); otherwise it calls back at once.
//
// A download is stored only when the reply is whole and its detached signature ("<package URL>.sig",
// fetched beside it) checks out against the setting "hotfix_public_key": the package, then its
// ".sig", then "ver.txt" are each written to a temporary file in their folder and renamed into
// place. A failed download, a bad signature, or storage that cannot be read or written keeps the
// old files and opens the reconnect dialog ("重连" tries again, "退出" quits the app). A stored
// package whose signature no longer checks out is downloaded again. Main thread only.
//
//   TestHotfixVersion::Instance().Test([] { HotFixManager::Start(); });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/sub_manager_core.h"

namespace engine {
class WebRequest;
}  // namespace engine

class TestHotfixVersion : public SubManagerCore<TestHotfixVersion> {
 public:
  using Action = std::function<void()>;

  void Test(Action callback);

  // The time-out, in seconds, for connecting and for a stalled transfer of the package.
  static constexpr int kTimeoutSeconds = 5;

 private:
  friend class SubManagerCore<TestHotfixVersion>;
  TestHotfixVersion() = default;

  void TestVer();
  void LoadHotFix();
  void OnHotfixComplete(const std::shared_ptr<engine::WebRequest>& req);
  void OnSignatureComplete(const std::shared_ptr<engine::WebRequest>& req, const std::string& package);
  // Writes the package, its signature and "ver.txt"; throws when the storage refuses one.
  void Store(const std::string& package, const std::string& signature) const;
  void Updated();
  // Opens the reconnect dialog; "重连" runs `retry`.
  void ShowFailMsg(Action retry);
  // Whether the stored package verifies against its stored signature.
  bool StoredPackageVerifies() const;
  std::string PackagePath() const;
  std::string VersionFilePath() const;

  std::string localVerHotfix;
  std::string localVerAsset;
  std::string curVerHotfix;
  std::string curVerAsset;
  Action OnTestOver;

  std::string packageUrl;
  static Action QuitCallback;
};

// A version record of the hot-update sources; nothing in the shell fills or reads it.
struct VoSourceVer {
  std::string Ver;
  int p = 0;
  bool Pkg = false;
};
