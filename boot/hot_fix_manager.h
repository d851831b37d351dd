// The host of the hot-update logic: fetches the assembly image (from the hot-update bundle, from
// plain files beside the program, or not at all when an entry type compiled into the shell is
// used), loads it into the interpreter on a worker thread, takes the result over on the main
// thread through one flag polled each frame, and from then on forwards the launcher's frame,
// late-frame, pause, quit and message calls to the entry type "HotFix_Project.Main".
//
//   HotFixManager::Start();       // when the package check has ended
//   HotFixManager::GameStart();
//   // every frame: HotFixManager::Update(); ... HotFixManager::LateUpdate();
//   HotFixManager::SentMsg("pay", text);   // queued until the logic runs
//
// Threads: only the loader task runs off the main thread (the domain is made, loaded and given its
// registrations there). `IsDomainTaskOver` is its one hand-over: written last with release, read
// and cleared by the main thread with acquire. Everything else is main-thread state.
//
// The bundle route opens the hot-update bundle only when its detached signature "<bundle>.sig"
// (package_signature.h) checks out against the setting "hotfix_public_key".
//
// A failed load is not a running logic: a bundle that is missing, unsigned, badly signed, damaged
// or without the assembly asset, an assembly file that cannot be fetched, or an assembly the
// interpreter refuses, is logged in one error line, the entry type is never called, the queued
// messages stay queued and `OnLoadFailed` runs on the main thread, so the launcher can offer to
// reconnect. (A symbol file that cannot be fetched is no failure: the assembly loads without it.)
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/script_entry_type.h"
#include "engine/script/app_domain.h"

class CompiledEntryType;

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleRequest;
class WebRequest;
}  // namespace engine

class HotFixManager {
 public:
  HotFixManager() = delete;

  static constexpr const char* kEntryType = "HotFix_Project.Main";
  static constexpr const char* kDllAsset = "HotFix_Project_dll_res";
  static constexpr const char* kDllUrl = "file:///./HotFix_Project/StreamingAssets/HotFix_Project.dll";
  static constexpr const char* kPdbUrl = "file:///./HotFix_Project/StreamingAssets/HotFix_Project.pdb";
  static constexpr const char* kLocalEntryType = "sthnouse.Main";
  // The debugger's port: the setting "script_debugger_port", 56000 without it (or, with a warning,
  // when it is not a port).
  static int DebuggerPort();

  // The interpreter's domain, made on first use.
  static engine::AppDomain& Appdomain();
  // Fetches and loads the logic; refused with a warning while a load is in flight or once the logic
  // runs. After a failed load (also from OnLoadFailed) it starts over in a fresh domain.
  static void Start();
  static void OnHotFixLoaded();
  static void GameStart();
  static void Update();
  static void LateUpdate();
  static void Quit();
  static void Pause(bool boo);
  static void SentMsg(const std::string& type, const std::string& msg);

  // The game start has been asked for.
  static bool IsGameStart;

  // ---- hooks (empty means none)
  // Runs on the main thread when the loaded assembly turns out unusable, with the failure's text.
  static std::function<void(const std::string& message)> OnLoadFailed;
  // Starts the interpreter's debugger service for a domain loaded with symbols; runs on the
  // loader thread, before the hand-over. StartScriptDebugger (listening on 127.0.0.1 only) unless
  // replaced; the test reset leaves it empty.
  static std::function<void(engine::AppDomain& domain, int port)> StartDebugService;
  static void StartScriptDebugger(engine::AppDomain& domain, int port);
  // Registers the shell's types with a new domain (the logic reaches the shell through them);
  // the engine's types unless replaced.
  static std::function<void(engine::AppDomain& domain)> RegisterTypes;

  // Puts every field and hook back to its default after waiting for a loader task in flight; the
  // domain is closed. Tests call it between cases.
  static void ResetForTests();
  // The messages waiting for the logic, in arrival order (tests, diagnostics).
  static const std::vector<std::array<std::string, 2>>& queuedMessages() { return ListMsg; }

 private:
  static void LoadAssemblyForAB(const std::string& path);
  static void OnCompleted(engine::AssetBundleCreateRequest& request);
  static void OnObjCompleted(engine::AssetBundleRequest& request);
  static void LoadAssemblyForDLL();
  static void OnDllLoaded(const std::shared_ptr<engine::WebRequest>& request);
  static void OnPdbLoaded(const std::shared_ptr<engine::WebRequest>& request);
  static void OnLoaded();
  static void LoaderTask();
  static void InitializeTorvane();
  static void Dispose();
  // A load has failed (`what`: "bundle" or "assembly"): one error line and the failure hook;
  // nothing is started.
  static void LoadFailed(const char* what, const std::string& message);
  static void Call(EntryMethod method, const std::vector<engine::ScriptValue>& args);
  // Without arguments: the frame calls, kept lean.
  static void Call(EntryMethod method);
  static ScriptEntryType& EntryType();

  static std::unique_ptr<engine::AppDomain> _appDomain;
  static bool IsDomainLoaded;
  static std::atomic<bool> IsDomainTaskOver;
  static const CompiledEntryType* main;
  static std::optional<std::string> Dll;
  static std::optional<std::string> Pdb;
  // What the domain was loaded from; kept while the domain lives, released by Dispose.
  static std::unique_ptr<const std::string> SDll;
  static std::unique_ptr<const std::string> SPdb;
  // The hot-update bundle while its asset is read.
  static std::shared_ptr<engine::AssetBundle> abHotfix;
  static std::vector<std::array<std::string, 2>> ListMsg;
  // Written by the loader task before the hand-over: why the load failed, empty when it did not.
  static std::string loadFailure_;
  // A load has been asked for and has neither started the logic nor failed: Start again is refused.
  static bool loading_;
  // A loader task has run in the domain: the next one gets a fresh domain, so a refused assembly
  // leaves nothing behind for the next.
  static bool domainUsed_;
};
