#include "boot/launcher.h"

#include <stdexcept>

#include "boot/analytics.h"
#include "boot/hot_fix_manager.h"
#include "boot/s_view_loading_core.h"
#include "boot/s_view_logo.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/test_hotfix_version.h"
#include "boot/update_manager.h"
#include "boot/view_privacy_protocol.h"
#include "engine/core/application.h"
#include "engine/core/camera.h"
#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/ui/input_system_ui_input_module.h"
#include "engine/ui/standalone_input_module.h"
#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"
#include "foundation/time_manager.h"
#include "native/native_algorithm_api.h"
#include "net/web_socket_manager.h"

using engine::Debug;
using engine::GameObject;
using DLM = DATALOG_MSM_FOR_CORE;
using EventId = LOG_EVENT_ID_FOR_CORE;

namespace {

DataLogManagerForCore& UsageLog() { return *DataLogManagerForCore::Ins(); }

void Access(int eveType, int pageid) { UsageLog().SendAccess({{"eveType", eveType}, {"pageid", pageid}}); }

// Channels whose boxes come with the agreement accepted by the operator.
bool SkipsPrivacy(int channel) { return channel == 167 || channel == 267 || channel == 1033; }

constexpr int kHomeQuitChannel = 104;

void SetActiveIfFound(const char* name, bool active) {
  if (GameObject* go = GameObject::Find(name)) go->SetActive(active);
}

}  // namespace

// ---- start-up

void Launcher::Start() {
  AppConfig::Init();

  engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
  const auto platform = engine::Application::platform();
  const bool windows =
      platform == engine::RuntimePlatform::WindowsEditor || platform == engine::RuntimePlatform::WindowsPlayer;
  engine::Application::set_targetFrameRate(windows ? 30 : 60);

  const bool debug = AppConfig::GetIsDebug();
  SetActiveIfFound("GM", debug);
  SetActiveIfFound("Log", debug);

  UsageLog().SendMsm(DLM::APP_VISIT, {});
  UsageLog().SendMsm(DLM::EVENT, {EventId::START});
  UsageLog().SendMsmImme(DLM::EVENT_IMME, {EventId::LOGE_START_N});
  Access(0, 0);
  Access(0, 1);

  engine::Transform* ui = transform()->Find(kLogoChild);
  if (!ui) throw std::runtime_error(std::string("Launcher: no child \"") + kLogoChild + "\"");
  LauncerUI = ui;
  ui->gameObject()->SetActive(true);

  if (engine::Camera* camera = engine::Camera::main()) camera->clearFlags = engine::CameraClearFlags::Depth;

  AskAppConfig();

  if (GameObject* events = GameObject::Find("EventSystem")) {
    const bool newInput = AppConfig::IsNewInputSystem();
    if (auto* m = events->GetComponent<engine::InputSystemUIInputModule>()) m->set_enabled(newInput);
    if (auto* m = events->GetComponent<engine::StandaloneInputModule>()) m->set_enabled(!newInput);
  }

  GameObject* loading = engine::Instantiate(engine::Resources::Load(kLoadingTemplate), ui);
  loading->transform()->SetAsFirstSibling();

  engine::Ref<Launcher> self(this);
  if (auto* logo = ui->gameObject()->GetComponentInChildren<SViewLogo>())
    logo->ActionVedioEnding.Add([self] {
      if (self) self->OnLogoEnd();
    });
}

void Launcher::AskAppConfig() {
  engine::Ref<Launcher> self(this);
  UpdateManager::Instance().TestApp(LauncerUI.get(), [self] {
    if (self) self->OnAppConfigDone();
  });
}

void Launcher::OnLogoEnd() {
  IsVideoOver = true;
  if (auto* view = LauncerUI ? LauncerUI->gameObject()->GetComponentInChildren<SViewLoadingCore>() : nullptr)
    view->Show(nullptr)->SetLoadingTips("正在检查更新...")->SetProgress(1, 10, 1);
  if (IsAppConfigLoaded) PrivacyStep();
}

void Launcher::OnAppConfigDone() {
  Analytics::Ins().Event(EventId::HOTFIX_UPDATE, {{"state", "ask"}});
  UsageLog().SendMsm(DLM::EVENT, {EventId::HOTFIX_UPDATE, "ask"});
  IsAppConfigLoaded = true;
  if (IsVideoOver) {
    PrivacyStep();
  } else if (auto* logo = LauncerUI ? LauncerUI->gameObject()->GetComponentInChildren<SViewLogo>() : nullptr) {
    logo->UpdateAppConfig();
  }
}

// ---- privacy

void Launcher::PrivacyStep() {
  if (SkipsPrivacy(AppConfig::CHANNEL_CODE)) OnPrevacy();
  else ShowPrevacy();
}

void Launcher::ShowPrevacy() {
  if (engine::PlayerPrefs::HasKey(ViewPrivacyProtocol::kPreferenceKey)) {
    OnPrevacy();
    return;
  }
  UsageLog().SendMsmImme(DLM::EVENT_IMME, {EventId::LOGE_PREVACY, "", "open"});
  Access(0, 2);
  engine::Transform* ui = LauncerUI.get();
  if (!ui) return;
  if (auto* view = ui->gameObject()->GetComponentInChildren<SViewLoadingCore>()) view->SetProgress(1.5f, 10, 1);
  GameObject* privacy = engine::Instantiate(engine::Resources::Load(kPrivacyTemplate), ui);
  engine::Ref<Launcher> self(this);
  if (auto* view = privacy->GetComponent<ViewPrivacyProtocol>())
    view->OnPrivacyEnd = [self] {
      if (self) self->OnConsent();
    };
}

void Launcher::OnConsent() {
  Analytics::Ins().SubmitPolicyGrantResult(true);
  OnPrevacy();
}

void Launcher::OnPrevacy() {
  UsageLog().set_IsLock(false);

  Analytics& analytics = Analytics::Ins();
  analytics.Start(AppConfig::APP_ID_FOR_QUARNEL, AppConfig::APP_CHANNEL_NAME);
  Debug::Log("Analytics start: " + AppConfig::APP_CHANNEL_NAME);
  analytics.SetLogEnabled(engine::Application::isDebugBuild());

  analytics.Event(EventId::START);
  analytics.Event(EventId::CHECK_VERSION, {{"state", "ask"}});
  UsageLog().SendMsm(DLM::EVENT, {EventId::CHECK_VERSION, "ask"});
  Access(0, 5);

  if (auto* view = LauncerUI ? LauncerUI->gameObject()->GetComponentInChildren<SViewLoadingCore>() : nullptr)
    view->SetLoadingTips("正在下载资源...")->SetProgress(2, 10, 1);

  engine::Ref<Launcher> self(this);
  TestHotfixVersion::Instance().Test([self] {
    if (self) self->OnHotfixTestOver();
  });
}

// ---- hand-over

void Launcher::OnHotfixTestOver() {
  Analytics::Ins().Event(EventId::HOTFIX_UPDATE, {{"state", "updated"}});
  UsageLog().SendMsm(DLM::EVENT, {EventId::HOTFIX_UPDATE, "updated"});
  Access(1, 5);

  engine::Ref<Launcher> self(this);
  HotFixManager::OnLoadFailed = [self](const std::string&) {
    if (self) self->OnHotfixLoadFailed();
  };
  HotFixManager::Start();
  HotFixManager::GameStart();
}

// The host has logged why; the user may load again or quit. The game start stays asked for, so a
// load that succeeds after "重连" goes on into the game.
void Launcher::OnHotfixLoadFailed() {
  SViewSecondConfirmCore::ShowTips(UpdateManager::kFailMsg, [] { HotFixManager::Start(); },
                                   [] { NativeAlgorithmAPI::QuitApp(); }, SECOND_CONFIRM_TYPE_CORE::OK_CANCEL, "提示",
                                   "重连", "退出", true);
}

// ---- main loop

void Launcher::Update() {
  HotFixManager::Update();
  TimeManager::Tick();
  if (AppConfig::CHANNEL_CODE == kHomeQuitChannel && engine::Input::GetKeyDown(engine::KeyCode::Home)) QuitSequence();
}

void Launcher::LateUpdate() { HotFixManager::LateUpdate(); }

void Launcher::OnApplicationPause(bool paused) { HotFixManager::Pause(paused); }

void Launcher::OnApplicationQuit() { QuitSequence(); }

// The shell never ends the process itself: the Android part is asked to quit.
void Launcher::QuitSequence() {
  HotFixManager::Quit();
  NativeAlgorithmAPI::QuitApp();
  WebSocketManager::Ins().Close();
}

// ---- messages of the Android part

bool Launcher::ReceiveMessage(const std::string& method, const std::string& arg) {
  using Handler = void (Launcher::*)(const std::string&);
  static const std::pair<const char*, Handler> kHandlers[] = {
      {"OnWxLogin", &Launcher::OnWxLogin}, {"OnSignIn", &Launcher::OnSignIn},
      {"OnPay", &Launcher::OnPay},         {"SentMsg", &Launcher::SentMsg},
      {"OnRecommendLink", &Launcher::OnRecommendLink}, {"OnCommonMsg", &Launcher::OnCommonMsg},
  };
  for (const auto& [name, handler] : kHandlers) {
    if (method == name) {
      (this->*handler)(arg);
      return true;
    }
  }
  return false;
}

std::string Launcher::CredentialText(const std::string& code) {
  size_t characters = 0;
  for (unsigned char c : code)
    if ((c & 0xC0) != 0x80) ++characters;  // continuation bytes belong to the character before
  return "<" + std::to_string(characters) + (characters == 1 ? " character>" : " characters>");
}

void Launcher::OnWxLogin(const std::string& code) {
  Debug::Log("wx_login: " + CredentialText(code));
  HotFixManager::SentMsg("wx_login", code);
}

void Launcher::OnSignIn(const std::string& code) {
  Debug::Log("ios_login: " + CredentialText(code));
  HotFixManager::SentMsg("ios_login", code);
}

void Launcher::OnPay(const std::string& code) {
  Debug::Log("OnPay: " + code);
  HotFixManager::SentMsg("pay", code);
}

void Launcher::SentMsg(const std::string& code) {
  Debug::Log("SentMsg: " + code);
  HotFixManager::SentMsg("msg", code);
}

void Launcher::OnRecommendLink(const std::string& code) {
  Debug::Log("OnRecommendLink: " + code);
  HotFixManager::SentMsg("recommend_link", code);
}

void Launcher::OnCommonMsg(const std::string& json) {
  Debug::Log("OnCommonMsg: " + json);
  HotFixManager::SentMsg("OnCommonMsg", json);
}
