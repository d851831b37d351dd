#include "boot/update_manager.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "boot/s_view_second_confirm_core.h"
#include "boot/s_view_update.h"
#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/json_text.h"
#include "foundation/path_join.h"
#include "foundation/string_tools.h"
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

// The lines of a text, each ended by LF, CR LF or CR (the last one may lack its end).
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(std::move(line));
    line.clear();
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Line `n` (1-based) as an integer; throws when it is missing or not one.
int IntegerLine(const std::vector<std::string>& lines, size_t n) {
  if (lines.size() < n) throw std::runtime_error("line " + std::to_string(n) + " is missing");
  std::optional<int32_t> value = StringTools::ParseInt32(lines[n - 1]);
  if (!value) throw std::runtime_error("line " + std::to_string(n) + " is not an integer");
  return *value;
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
  if (!jd.is_object()) throw std::runtime_error("the reply is not an object");
  auto channel = jd.find("channelName");
  if (channel == jd.end() || channel->is_null()) throw std::runtime_error("the reply has no \"channelName\"");
  using B = BackEndManager;
  AppConfig::APP_CHANNEL_NAME = JsonTextForm(*channel);
  AppConfig::appMinCode = B::GetIntValue(jd, "apkMinVersionCode");
  AppConfig::appMaxCode = B::GetIntValue(jd, "apkLatestVersionCode");
  AppConfig::VerAssets = B::GetStringValue(jd, "verAssets");
  AppConfig::VerHotfix = B::GetStringValue(jd, "verCode");
  AppConfig::APP_ASSETS_URL_HEAD = B::GetStringValue(jd, "upgrade");
  AppConfig::APP_SERVER_URL = B::GetStringValue(jd, "urlServer");
  AppConfig::APP_LOG_URL = B::GetStringValue(jd, "urlLog");
  AppConfig::APP_SERVICE_URL = B::GetStringValue(jd, "urlService");
  AppConfig::APP_API_USER_URL = AppConfig::APP_SERVICE_URL;
  AppConfig::SYSTEM_PLATFORM = B::GetIntValue(jd, "platformSign");
  AppConfig::CODE_SHITINGBEI = B::GetStringValue(jd, "gdTvNum");
  AppConfig::cdn = B::GetIntValue(jd, "cdn");
  AppConfig::abPlatform = B::GetStringValue(jd, "abPlatform");
  const std::string algorithmUrl = B::GetStringValue(jd, "algorithmUrl");
  if (!algorithmUrl.empty()) NativeAlgorithmAPI::SetAlgorithmUpateUrl(algorithmUrl);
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
  std::vector<std::string> lines;
  size_t start = 0;
  const std::string& text = req->text();
  for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  lines.push_back(text.substr(start));
  if (lines.size() < 2) {
    engine::Debug::LogError("---[UpdateManager]---the CDN file has no second line: " + req->url());
    OnCDNDownloadFail();
    return;
  }
  downloadCdnFailCount = 0;
  AppConfig::VerHotfix = StringTools::GetFirstMatch(lines[0], "v[0-9]+").value_or("");
  AppConfig::VerAssets = StringTools::GetFirstMatch(lines[1], "[0-9]+").value_or("");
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
  std::string text = bytes;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a UTF-8 byte-order mark is no text
  const std::vector<std::string> lines = SplitLines(text);
  // The three integers are checked first, so that a file that cannot be used changes nothing.
  const int newestCode = IntegerLine(lines, 3);
  IntegerLine(lines, 4);
  const int platform = IntegerLine(lines, 14);
  AppConfig::AppConfigBytes = std::vector<uint8_t>(bytes.begin(), bytes.end());
  const auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
  AppConfig::APP_CHANNEL_NAME = line(1);
  AppConfig::VerAssets = line(5);
  AppConfig::VerHotfix = line(6);
  AppConfig::APP_ASSETS_URL_HEAD = line(7);
  AppConfig::APP_SERVER_URL = line(8);
  AppConfig::APP_LOG_URL = line(9);
  AppConfig::APP_SERVICE_URL = line(10);
  AppConfig::APP_API_USER_URL = AppConfig::APP_SERVICE_URL;
  AppConfig::SYSTEM_PLATFORM = platform;
  AppConfig::CODE_SHITINGBEI = line(16);
  AppConfig::UpdateAssetsUrl();
  engine::Debug::Log("SYSTEM_PLATFORM   " + std::to_string(AppConfig::SYSTEM_PLATFORM) + "    CODE_SHITINGBEI  " +
                     AppConfig::CODE_SHITINGBEI);
  return newestCode;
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
