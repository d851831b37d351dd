#include "boot/update_manager.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "boot/boot_flow_readers.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/s_view_update.h"
#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/json_text.h"
#include "foundation/path_join.h"
#include "foundation/time_manager.h"
#include "native/native_algorithm_api.h"
#include "net/back_end_manager.h"

UpdateManager::Action UpdateManager::QuitCallback = [] { NativeAlgorithmAPI::QuitApp(); };

namespace {

// Only an unanswered request and an HTTP error status are transport failures; anything else that
// finished is read as a reply.
bool IsTransportFailure(const engine::WebRequest& req) {
  return req.result() == engine::WebResult::ConnectionError || req.result() == engine::WebResult::ProtocolError;
}

}  // namespace

UpdateManager::UpdateManager() : reconnectOk([this] { OnReconnect(); }) {}

void UpdateManager::TestApp(engine::Transform* uiTrans, Action callback) {
  UiTrans = uiTrans;
  Callback = std::move(callback);
  LoadAppConfigFile();
}

void UpdateManager::LoadAppConfigFile() {
  const bool needBackend = AppConfig::NeedBackend();
  engine::Debug::Log("---[UpdateManager]---LoadAppConfigFile---LoadAppConfigFile:" +
                     std::string(needBackend ? "True" : "False") + "---" +
                     std::to_string(AppConfig::PACKAGE_VERSION_CODE));
  if (needBackend) {
    RequestBackEndPlatformInfo();
  } else {
    LoadAppConfigByTxt();
  }
}

// ---- platform information

void UpdateManager::RequestBackEndPlatformInfo() {
  BackEndManager::Instance()->AskPlatformInfo(
      [this](const std::shared_ptr<engine::WebRequest>& req) { OnPlatformInfoLoaded(req); });
}

void UpdateManager::OnPlatformInfoLoaded(const std::shared_ptr<engine::WebRequest>& req) {
  if (IsTransportFailure(*req)) {
    engine::Debug::LogError(engine::ToString(req->result()));
    ShowFailMsg();
    return;
  }
  nlohmann::ordered_json jd;
  try {
    jd = ReadOrderedJson(req->text());
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("---[UpdateManager]---platform information is not JSON: ") + e.what());
    OnGetInfoFail();
    return;
  }
  const int code = BackEndManager::Instance()->GetErrorCode(jd);
  if (code < 0) {
    engine::Debug::LogError("后台返回错误，错误码：" + std::to_string(code));
    OnGetInfoFail();
    return;
  }
  try {
    ApplyPlatformInfo(jd);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("---[UpdateManager]---platform information unusable: ") + e.what());
    OnGetInfoFail();
    return;
  }
  AppConfig::UpdateAssetUrlByBackend();
  CheckNeedDownCDN();
}

void UpdateManager::ApplyPlatformInfo(const nlohmann::ordered_json& jd) {
  const PlatformInfo info = ReadPlatformInfo(jd);
  AppConfig::APP_CHANNEL_NAME = info.channelName;
  AppConfig::appMinCode = info.apkMinVersionCode;
  AppConfig::appMaxCode = info.apkLatestVersionCode;
  AppConfig::VerAssets = info.verAssets;
  AppConfig::VerHotfix = info.verCode;
  AppConfig::APP_ASSETS_URL_HEAD = info.upgrade;
  AppConfig::APP_SERVER_URL = info.urlServer;
  AppConfig::APP_LOG_URL = info.urlLog;
  AppConfig::APP_SERVICE_URL = info.urlService;
  AppConfig::APP_API_USER_URL = info.urlService;
  AppConfig::SYSTEM_PLATFORM = info.platformSign;
  AppConfig::CODE_SHITINGBEI = info.gdTvNum;
  AppConfig::cdn = info.cdn;
  AppConfig::abPlatform = info.abPlatform;
  if (!info.algorithmUrl.empty()) NativeAlgorithmAPI::SetAlgorithmUpateUrl(info.algorithmUrl);
}

// ---- CDN version file

void UpdateManager::CheckNeedDownCDN() {
  if (AppConfig::GetCDN() <= 0) {
    OnGetPlatformInfoComplete();
  } else {
    DownloadCdnFile();
  }
}

void UpdateManager::DownloadCdnFile() {
  const std::string url = UrlJoin({AppConfig::APP_ASSETS_URL, "cdn", std::to_string(AppConfig::GetCDN()) + ".txt"});
  BackEndManager::Instance()->DownloadFile(url,
                                           [this](const std::shared_ptr<engine::WebRequest>& req) { OnCDNFile(req); });
}

void UpdateManager::OnCDNFile(const std::shared_ptr<engine::WebRequest>& req) {
  if (IsTransportFailure(*req)) {
    engine::Debug::LogError("下载cdn文件错误:" + req->url());
    OnCDNDownloadFail();
    return;
  }
  CdnVersions versions;
  try {
    versions = ReadCdnFile(req->text());
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("---[UpdateManager]---CDN file unusable: ") + e.what() + " " + req->url());
    OnCDNDownloadFail();
    return;
  }
  downloadCdnFailCount = 0;
  AppConfig::VerHotfix = versions.verHotfix;
  AppConfig::VerAssets = versions.verAssets;
  OnGetPlatformInfoComplete();
}

void UpdateManager::OnCDNDownloadFail() {
  ++downloadCdnFailCount;
  if (downloadCdnFailCount <= 9) {
    SetCoundownCDN();
    return;
  }
  downloadCdnFailCount = 0;
  OnGetPlatformInfoComplete();
}

void UpdateManager::SetCoundownCDN() { StartRetryCountdown(cdnCountdownKey, [this] { DownloadCdnFile(); }); }

void UpdateManager::RemoveCountdownCDN() { RemoveRetryCountdown(cdnCountdownKey); }

void UpdateManager::OnGetPlatformInfoComplete() {
  Action callback = std::exchange(Callback, nullptr);
  UiTrans = nullptr;
  if (callback) callback();
}

// ---- version text file

void UpdateManager::LoadAppConfigByTxt() {
  const std::string code = std::to_string(AppConfig::CHANNEL_CODE);
  const std::string url =
      UrlJoin({AppConfig::APP_ASSETS_URL_HEAD, "ver", AppConfig::APP_CODE, code,
               AppConfig::APP_CODE + code + std::to_string(AppConfig::PACKAGE_VERSION_CODE) + ".txt"});
  engine::Debug::Log("---[UpdateManager]---LoadAppConfigByTxt: " + url);
  auto req = engine::WebRequest::Get(url);
  req->set_timeout(5);
  req->Send([this](const std::shared_ptr<engine::WebRequest>& r) { OnFileComplete(r); });
}

void UpdateManager::OnFileComplete(const std::shared_ptr<engine::WebRequest>& req) {
  if (IsTransportFailure(*req)) {
    engine::Debug::Log("LoadAppConfigFile: Error");
    OnGetInfoFail();
    return;
  }
  engine::Debug::Log("LoadAppConfigFile: Loaded");
  int newestCode = 0;
  try {
    newestCode = ApplyVersionText(req->text());
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("---[UpdateManager]---version file unusable: ") + e.what());
    OnGetInfoFail();
    return;
  }
  if (AppConfig::PACKAGE_VERSION_CODE < newestCode) {
    engine::GameObject* original = engine::Resources::Load("UI/ViewVersionUpdate");
    engine::GameObject* notice = original ? engine::Instantiate(original, UiTrans.get()) : nullptr;
    SViewUpdate* view = notice ? notice->GetComponent<SViewUpdate>() : nullptr;
    if (view) {
      view->Show(true, nullptr);
    } else {
      engine::Debug::LogError("---[UpdateManager]---no update notice template UI/ViewVersionUpdate");
    }
  }
  OnGetPlatformInfoComplete();
}

int UpdateManager::ApplyVersionText(const std::string& bytes) {
  const VersionText v = ReadVersionText(bytes);
  AppConfig::AppConfigBytes = std::vector<uint8_t>(bytes.begin(), bytes.end());
  AppConfig::APP_CHANNEL_NAME = v.channelName;
  AppConfig::VerAssets = v.verAssets;
  AppConfig::VerHotfix = v.verHotfix;
  AppConfig::APP_ASSETS_URL_HEAD = v.assetsUrlHead;
  AppConfig::APP_SERVER_URL = v.serverUrl;
  AppConfig::APP_LOG_URL = v.logUrl;
  AppConfig::APP_SERVICE_URL = v.serviceUrl;
  AppConfig::APP_API_USER_URL = v.serviceUrl;
  AppConfig::SYSTEM_PLATFORM = v.systemPlatform;
  AppConfig::CODE_SHITINGBEI = v.codeShitingbei;
  AppConfig::UpdateAssetsUrl();
  engine::Debug::Log("SYSTEM_PLATFORM   " + std::to_string(AppConfig::SYSTEM_PLATFORM) + "    CODE_SHITINGBEI  " +
                     AppConfig::CODE_SHITINGBEI);
  return v.newestCode;
}

// ---- retries and the reconnect dialog

void UpdateManager::OnGetInfoFail() {
  ++failCount;
  if (failCount < maxFailCount) {
    SetCountDownReconnect();
  } else {
    ShowFailMsg();
  }
}

void UpdateManager::SetCountDownReconnect() { StartRetryCountdown(countdownKey, [this] { LoadAppConfigFile(); }); }

void UpdateManager::RemoveCountDown() { RemoveRetryCountdown(countdownKey); }

// At most one countdown per key is pending: a new one first removes the one before.
void UpdateManager::StartRetryCountdown(std::string& key, Action retry) {
  RemoveRetryCountdown(key);
  key = TimeManager::Instance().SetCountDown(1, [&key, retry = std::move(retry)] {
    key.clear();
    retry();
  });
}

void UpdateManager::RemoveRetryCountdown(std::string& key) {
  if (key.empty()) return;
  TimeManager::Instance().RemoveTime(key);
  key.clear();
}

void UpdateManager::ShowFailMsg() {
  SViewSecondConfirmCore::ShowTips(kFailMsg, reconnectOk, QuitCallback, SECOND_CONFIRM_TYPE_CORE::OK_CANCEL, "提示",
                                   "重连", "退出", true);
}

void UpdateManager::OnReconnect() {
  failCount = 0;
  LoadAppConfigFile();
}
