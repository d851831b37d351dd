#include "boot/hot_fix_manager.h"

#include <stdexcept>
#include <thread>

#include "boot/compiled_entry_types.h"
#include "boot/shell_types.h"
#include "engine/assets/asset_bundle.h"
#include "engine/core/console.h"
#include "engine/core/settings.h"
#include "engine/script/debugger_service.h"
#include "engine/script/engine_bindings.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/path_join.h"

namespace {

// The loader task's thread. Joined before another starts, on reset and at exit, so a task never
// outlives the state it writes.
struct LoaderThread {
  std::thread thread;
  void Join() {
    if (thread.joinable()) thread.join();
  }
  ~LoaderThread() { Join(); }
};

ScriptEntryType gEntryType(HotFixManager::kEntryType);

LoaderThread& Loader() {
  static LoaderThread loader;
  return loader;
}

bool RequestFailed(const engine::WebRequest& r) { return r.result() != engine::WebResult::Success; }

}  // namespace

std::unique_ptr<engine::AppDomain> HotFixManager::_appDomain;
bool HotFixManager::IsDomainLoaded = false;
std::atomic<bool> HotFixManager::IsDomainTaskOver{false};
const CompiledEntryType* HotFixManager::main = nullptr;
std::optional<std::string> HotFixManager::Dll;
std::optional<std::string> HotFixManager::Pdb;
std::unique_ptr<const std::string> HotFixManager::SDll;
std::unique_ptr<const std::string> HotFixManager::SPdb;
std::shared_ptr<engine::AssetBundle> HotFixManager::abHotfix;
bool HotFixManager::IsGameStart = false;
std::vector<std::array<std::string, 2>> HotFixManager::ListMsg;
std::string HotFixManager::loadFailure_;
bool HotFixManager::loading_ = false;
bool HotFixManager::domainUsed_ = false;

std::function<void(const std::string&)> HotFixManager::OnLoadFailed;
std::function<void(engine::AppDomain&, int)> HotFixManager::StartDebugService = HotFixManager::StartScriptDebugger;

int HotFixManager::DebuggerPort() {
  try {
    return engine::DebuggerService::ConfiguredPort();
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("script debugger port: ") + e.what());
    return engine::DebuggerService::kDefaultPort;
  }
}

void HotFixManager::StartScriptDebugger(engine::AppDomain& domain, int port) {
  // The game runs on without a debugger when the port cannot be had.
  try {
    domain.debugger().Start(port);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("script debugger not started: ") + e.what());
  }
}
std::function<void(engine::AppDomain&)> HotFixManager::RegisterTypes = RegisterShellTypes;

engine::AppDomain& HotFixManager::Appdomain() {
  if (!_appDomain) {
    _appDomain = std::make_unique<engine::AppDomain>();
    if (RegisterTypes) RegisterTypes(*_appDomain);
  }
  return *_appDomain;
}

void HotFixManager::Start() {
  if (loading_ || IsDomainLoaded) {
    engine::Debug::LogWarning(loading_ ? "hot-update start refused: a load is in flight"
                                       : "hot-update start refused: the logic runs");
    return;
  }
  if (AppConfig::IsLocalScript) {
    main = &CompiledEntryTypes::Find(kLocalEntryType);
    OnHotFixLoaded();
    return;
  }
  switch (AppConfig::ResouceType) {
    case 0:
      loading_ = true;
      LoadAssemblyForDLL();
      break;
    case 1:
    case 2:
      loading_ = true;
      LoadAssemblyForAB(PathJoin(AppConfig::AB_PATH_HEAD.value_or(""), AppConfig::HotfixAbName));
      break;
    default:
      break;
  }
}

// ---- bundle route

// The bundle is opened only when its detached signature "<path>.sig" checks out against the
// setting "hotfix_public_key"; downloaded code never runs unchecked.
void HotFixManager::LoadAssemblyForAB(const std::string& path) {
  engine::Debug::Log(path);
  std::string publicKey;
  try {
    publicKey = engine::Settings::GetOr("hotfix_public_key", "");
  } catch (const std::exception& e) {
    LoadFailed("bundle", e.what());
    return;
  }
  engine::AssetBundle::LoadSignedFromFileAsync(path, publicKey)->OnCompleted(OnCompleted);
}

// A bundle that did not load (missing, badly signed or damaged) is a failed load.
void HotFixManager::OnCompleted(engine::AssetBundleCreateRequest& request) {
  request.OnCompleted(nullptr);
  abHotfix = request.assetBundle();
  if (!abHotfix) {
    LoadFailed("bundle", request.error());
    return;
  }
  abHotfix->LoadAllAssetsAsync()->OnCompleted(OnObjCompleted);
}

// So is one whose assets cannot be read, or that lacks the assembly asset: the launcher must hear
// of it, or the boot waits on the loading view for a logic that never comes.
void HotFixManager::OnObjCompleted(engine::AssetBundleRequest& request) {
  request.OnCompleted(nullptr);
  if (!abHotfix) return;
  std::string failure = request.error();
  if (failure.empty()) {
    try {
      Dll = std::string(abHotfix->LoadAsset(kDllAsset)->text());
    } catch (const engine::AssetBundleError& e) {
      failure = e.what();
    }
  }
  if (Dll) OnLoaded();
  abHotfix->Unload(true);
  abHotfix.reset();
  // Reported once the bundle is closed, so a hook that starts over finds none open.
  if (!failure.empty()) LoadFailed("bundle", failure);
}

// ---- plain-file route

void HotFixManager::LoadAssemblyForDLL() { engine::WebRequest::Get(kDllUrl)->Send(OnDllLoaded); }

void HotFixManager::OnDllLoaded(const std::shared_ptr<engine::WebRequest>& request) {
  if (RequestFailed(*request)) {
    engine::Debug::Log("webRequest error");
    LoadFailed("assembly", std::string(kDllUrl) + " cannot be fetched: " + request->error());
    return;
  }
  Dll = request->text();
  engine::WebRequest::Get(kPdbUrl)->Send(OnPdbLoaded);
}

void HotFixManager::OnPdbLoaded(const std::shared_ptr<engine::WebRequest>& request) {
  // Without its symbols the assembly still loads, only without the debugger.
  if (RequestFailed(*request)) engine::Debug::Log("webRequest error");
  else Pdb = request->text();
  OnLoaded();
}

// ---- loader task

void HotFixManager::OnLoaded() {
  Loader().Join();
  if (domainUsed_) {
    EntryType().Reset();
    _appDomain.reset();
  }
  domainUsed_ = true;
  Loader().thread = std::thread(LoaderTask);
}

void HotFixManager::LoaderTask() {
  if (!Dll) return;
  SDll = std::make_unique<const std::string>(std::move(*Dll));
  if (Pdb) SPdb = std::make_unique<const std::string>(std::move(*Pdb));
  Dll.reset();
  Pdb.reset();
  std::string failure;
  try {
    if (SPdb) {
      Appdomain().LoadAssembly(*SDll, *SPdb);
      if (StartDebugService) StartDebugService(Appdomain(), DebuggerPort());
    } else {
      Appdomain().LoadAssembly(*SDll);
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  try {
    InitializeTorvane();
  } catch (const std::exception& e) {
    if (failure.empty()) failure = std::string("registrations failed: ") + e.what();
  }
  loadFailure_ = std::move(failure);
  IsDomainTaskOver.store(true, std::memory_order_release);
}

// ---- main-thread calls

void HotFixManager::Update() {
  if (IsGameStart && IsDomainLoaded) Call(EntryMethod::Update);
  if (IsDomainTaskOver.load(std::memory_order_acquire)) {
    IsDomainTaskOver.store(false, std::memory_order_relaxed);
    // A chunk that runs but defines no entry type is as broken as one that does not load: the
    // domain goes, so nothing of it stays reachable.
    if (loadFailure_.empty() && !AppConfig::IsLocalScript) {
      try {
        if (!EntryType().Found(Appdomain())) loadFailure_ = "it defines no entry type " + EntryType().typeName();
      } catch (const std::exception& e) {
        loadFailure_ = "its entry type " + EntryType().typeName() + " cannot be looked up: " + e.what();
      }
      if (!loadFailure_.empty()) {
        EntryType().Reset();
        _appDomain.reset();
      }
    }
    if (!loadFailure_.empty()) {
      LoadFailed("assembly", loadFailure_);
      return;
    }
    OnHotFixLoaded();
  }
}

void HotFixManager::OnHotFixLoaded() {
  loading_ = false;
  Call(EntryMethod::Start);
  IsDomainLoaded = true;
  if (IsGameStart) GameStart();
}

void HotFixManager::GameStart() {
  IsGameStart = true;
  if (!IsDomainLoaded) return;
  Call(EntryMethod::GameStart);
  // Indexed: each message is delivered at once, as SentMsg does now that the logic runs.
  for (size_t i = 0; i < ListMsg.size(); ++i) SentMsg(ListMsg[i][0], ListMsg[i][1]);
  ListMsg.clear();
}

void HotFixManager::SentMsg(const std::string& type, const std::string& msg) {
  if (IsDomainLoaded) Call(EntryMethod::Msg, {type, msg});
  else ListMsg.push_back({type, msg});
}

void HotFixManager::LateUpdate() {
  if (IsGameStart && IsDomainLoaded) Call(EntryMethod::LateUpdate);
}

void HotFixManager::Pause(bool boo) {
  if (IsDomainLoaded) Call(EntryMethod::Pause, {boo});
}

void HotFixManager::Quit() {
  if (!IsDomainLoaded) return;
  Call(EntryMethod::Quit);
  Dispose();
}

void HotFixManager::Dispose() {
  SDll.reset();
  SPdb.reset();
}

void HotFixManager::Call(EntryMethod method) {
  if (AppConfig::IsLocalScript) return Call(method, {});
  EntryType().Call(Appdomain(), method);
}

void HotFixManager::Call(EntryMethod method, const std::vector<engine::ScriptValue>& args) {
  if (AppConfig::IsLocalScript) {
    if (!main) throw std::logic_error("the compiled entry type has not been looked up; call Start first");
    main->Invoke(ToString(method), args);
  } else {
    EntryType().Call(Appdomain(), method, args);
  }
}

// Every failed load leaves here: one error line, then the launcher's hook.
void HotFixManager::LoadFailed(const char* what, const std::string& message) {
  loading_ = false;
  engine::Debug::LogError(std::string("hot-update ") + what + " failed to load: " + message);
  if (OnLoadFailed) OnLoadFailed(message);
}

ScriptEntryType& HotFixManager::EntryType() { return gEntryType; }

void HotFixManager::ResetForTests() {
  Loader().Join();
  EntryType().Reset();
  _appDomain.reset();
  IsDomainLoaded = false;
  IsDomainTaskOver.store(false);
  main = nullptr;
  Dll.reset();
  Pdb.reset();
  SDll.reset();
  SPdb.reset();
  IsGameStart = false;
  ListMsg.clear();
  loadFailure_.clear();
  loading_ = false;
  domainUsed_ = false;
  OnLoadFailed = nullptr;
  StartDebugService = nullptr;
  RegisterTypes = RegisterShellTypes;
  abHotfix.reset();
}
