#include "boot/test_hotfix_version.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "boot/boot_flow_readers.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/update_manager.h"
#include "engine/assets/package_signature.h"
#include "engine/core/console.h"
#include "engine/core/settings.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/file_manager.h"
#include "foundation/path_join.h"
#include "native/native_algorithm_api.h"

TestHotfixVersion::Action TestHotfixVersion::QuitCallback = [] { NativeAlgorithmAPI::QuitApp(); };

using Tools::FileManager;

namespace {

std::string PublicKey() { return engine::Settings::GetOr("hotfix_public_key", ""); }

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::string TestHotfixVersion::PackagePath() const {
  return PathJoin(AppConfig::AB_PATH_HEAD.value_or(""), AppConfig::HotfixAbName);
}

std::string TestHotfixVersion::VersionFilePath() const {
  return PathJoin(AppConfig::AB_PATH_HEAD.value_or(""), AppConfig::VersionLocalFile);
}

void TestHotfixVersion::Test(Action callback) {
  if (AppConfig::ResouceType != 2) {
    if (callback) callback();
    return;
  }
  OnTestOver = std::move(callback);
  curVerHotfix = "hotfix/hotfix_" + AppConfig::VerHotfix + ".zip";
  curVerAsset = "ab/assets_" + AppConfig::VerAssets + ".txt";
  std::optional<LocalVersion> local;
  try {
    local = ReadLocalVersion(VersionFilePath());
  } catch (const std::exception& e) {
    // Storage that cannot be read is offered again like a failed download.
    engine::Debug::LogError(std::string("VerHotFix: cannot read ") + VersionFilePath() + ": " + e.what());
    ShowFailMsg([this] { Test(std::exchange(OnTestOver, nullptr)); });
    return;
  }
  if (local) {
    localVerHotfix = local->hotfix;
    localVerAsset = local->asset;
    AppConfig::AssetVersion = localVerAsset;
  }
  AppConfig::IsLocalScript = AppConfig::VerHotfix == "local";
  engine::Debug::Log("VerHotFix: " + curVerHotfix + "  VerAsset: " + curVerAsset);
  TestVer();
}

void TestHotfixVersion::TestVer() {
  if (!AppConfig::IsLocalScript && localVerHotfix != curVerHotfix) {
    LoadHotFix();
    return;
  }
  if (!AppConfig::IsLocalScript && !StoredPackageVerifies()) {
    engine::Debug::LogWarning("VerHotFix: the stored package does not verify; downloading it again");
    LoadHotFix();
    return;
  }
  engine::Debug::Log("VerHotFix: No Update");
  AppConfig::AssetVersion = curVerAsset;
  Updated();
}

bool TestHotfixVersion::StoredPackageVerifies() const {
  try {
    const std::string package = PackagePath();
    if (!FileManager::IsFileExists(package)) return false;
    const std::string signaturePath = engine::PackageSignature::SignaturePath(package);
    if (!FileManager::IsFileExists(signaturePath)) return false;
    const std::optional<std::vector<uint8_t>> bytes = FileManager::ReadFileBytes(package);
    const std::optional<std::vector<uint8_t>> signature = FileManager::ReadFileBytes(signaturePath);
    if (!bytes || !signature) return false;
    const std::string sigText(signature->begin(), signature->end());
    return static_cast<bool>(engine::PackageSignature::Verify(*bytes, sigText, PublicKey()));
  } catch (const std::exception&) {
    return false;  // unreadable counts as not verified: the download and its store say what is wrong
  }
}

void TestHotfixVersion::LoadHotFix() {
  packageUrl = UrlJoin({AppConfig::APP_ASSETS_URL, curVerHotfix});
  engine::Debug::Log("LoadHotFix: " + packageUrl);
  auto req = engine::WebRequest::Get(packageUrl);
  // A large package on a slow link may take long as a whole; only connecting and stalls are bounded.
  req->set_stallTimeout(kTimeoutSeconds);
  req->Send([this](const std::shared_ptr<engine::WebRequest>& r) { OnHotfixComplete(r); });
}

void TestHotfixVersion::OnHotfixComplete(const std::shared_ptr<engine::WebRequest>& req) {
  // Only a whole reply is stored: a data-processing error may have cut the package short.
  if (req->result() != engine::WebResult::Success) {
    engine::Debug::Log(std::string("LoadHotFix: Error ") + engine::ToString(req->result()));
    ShowFailMsg([this] { LoadHotFix(); });
    return;
  }
  engine::Debug::Log("LoadHotFix: Loaded");
  // The bytes travel with their own signature request: a check asked for while this one is in
  // flight downloads beside it and must not take these bytes, nor leave this one without them.
  auto sig = engine::WebRequest::Get(engine::PackageSignature::SignaturePath(req->url()));
  sig->set_stallTimeout(kTimeoutSeconds);
  sig->Send([this, package = req->text()](const std::shared_ptr<engine::WebRequest>& r) {
    OnSignatureComplete(r, package);
  });
}

void TestHotfixVersion::OnSignatureComplete(const std::shared_ptr<engine::WebRequest>& req,
                                            const std::string& package) {
  if (req->result() != engine::WebResult::Success) {
    engine::Debug::LogError(std::string("LoadHotFix: no signature: ") + engine::ToString(req->result()) + " " +
                            req->url());
    ShowFailMsg([this] { LoadHotFix(); });
    return;
  }
  if (auto check = engine::PackageSignature::Verify(Bytes(package), req->text(), PublicKey()); !check) {
    engine::Debug::LogError("LoadHotFix: the package is refused: " + check.error);
    ShowFailMsg([this] { LoadHotFix(); });
    return;
  }
  try {
    Store(package, req->text());
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("LoadHotFix: cannot store the package: ") + e.what());
    ShowFailMsg([this] { LoadHotFix(); });
    return;
  }
  AppConfig::AssetVersion = curVerAsset;
  Updated();
}

// Each file replaces the old one whole (a temporary file renamed into place), the record of the
// installed version last, so that "ver.txt" never names a package that is not stored.
void TestHotfixVersion::Store(const std::string& package, const std::string& signature) const {
  FileManager::SaveFileUTF8NoBom(PackagePath(), package);
  FileManager::SaveFileUTF8NoBom(engine::PackageSignature::SignaturePath(PackagePath()), signature);
  FileManager::SaveFileUTF8NoBom(VersionFilePath(), LocalVersionText({curVerHotfix, curVerAsset}));
}

void TestHotfixVersion::Updated() {
  Action done = std::exchange(OnTestOver, nullptr);
  if (done) done();
}

void TestHotfixVersion::ShowFailMsg(Action retry) {
  SViewSecondConfirmCore::ShowTips(UpdateManager::kFailMsg, std::move(retry), QuitCallback,
                                   SECOND_CONFIRM_TYPE_CORE::OK_CANCEL, "提示", "重连", "退出", true);
}
