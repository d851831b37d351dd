// The remote configuration, fetched once at start-up and written into AppConfig before the launcher
// goes on. From version code 120 on it reads the backend's platform information and then, when a
// CDN index is set, the CDN version file; below 120 it reads the 16-line version text file on the
// asset server (which may open the too-low notice). Failed attempts are retried on 1 s countdowns;
// after the tenth the reconnect dialog opens ("重连" starts ten more, "退出" quits the app). A reply
// that cannot be read counts as a failed attempt of its road. Main thread only.
//
//   UpdateManager::Instance().TestApp(uiTrans, [] { GoOnWithPrivacy(); });
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "foundation/sub_manager_core.h"

namespace engine {
class WebRequest;
}  // namespace engine

class UpdateManager : public SubManagerCore<UpdateManager> {
 public:
  using Action = std::function<void()>;

  // Fetches the configuration; `callback` runs once when it is in AppConfig. The too-low notice,
  // when the version text file asks for it, is placed under `uiTrans`.
  void TestApp(engine::Transform* uiTrans, Action callback);

  static constexpr const char* kFailMsg = "无法连接到服务器，请检查您的网络！";

 protected:
  void Init() override {}

 private:
  friend class SubManagerCore<UpdateManager>;
  UpdateManager();

  void LoadAppConfigFile();
  void RequestBackEndPlatformInfo();
  void OnPlatformInfoLoaded(const std::shared_ptr<engine::WebRequest>& req);
  // Copies the platform information into AppConfig; throws for a reply it cannot read.
  void ApplyPlatformInfo(const nlohmann::ordered_json& jd);
  void CheckNeedDownCDN();
  void DownloadCdnFile();
  void OnCDNFile(const std::shared_ptr<engine::WebRequest>& req);
  void OnCDNDownloadFail();
  void SetCoundownCDN();
  void RemoveCountdownCDN();
  void OnGetPlatformInfoComplete();
  void LoadAppConfigByTxt();
  void OnFileComplete(const std::shared_ptr<engine::WebRequest>& req);
  // Copies the version text file into AppConfig; returns its line 3 (the newest version code), or
  // throws for a file it cannot read.
  int ApplyVersionText(const std::string& bytes);
  void OnGetInfoFail();
  void SetCountDownReconnect();
  void RemoveCountDown();
  void ShowFailMsg();
  void StartRetryCountdown(std::string& key, Action retry);
  void RemoveRetryCountdown(std::string& key);
  void OnReconnect();

  engine::Ref<engine::Transform> UiTrans;
  Action Callback;
  int downloadCdnFailCount = 0;
  std::string cdnCountdownKey;
  int failCount = 0;
  int maxFailCount = 10;
  std::string countdownKey;

  Action reconnectOk;
  static Action QuitCallback;
};
