// A load that fails closes: one clear line with the interpreter's message, no entry call, the
// failure hook raised once on the main thread, and the messages kept in their queue.
#include "tests/boot_host/host_fixture.h"

#include <lua.hpp>

#include <functional>
#include <thread>

#include "engine/script/engine_bindings.h"

namespace host_test {
namespace {

constexpr const char* kDllAsset = HotFixManager::kDllAsset;

// A valid chunk in the interpreter's precompiled form.
std::string Bytecode(const char* source) {
  lua_State* L = luaL_newstate();
  std::string out;
  EXPECT_EQ(luaL_loadstring(L, source), LUA_OK);
  lua_dump(
      L,
      [](lua_State*, const void* p, size_t n, void* ud) {
        static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
        return 0;
      },
      &out, 0);
  lua_close(L);
  return out;
}

TEST_F(HostTest, ABrokenAssemblyStartsNothingReportsOnceAndKeepsTheQueue) {
  struct Case {
    const char* name;
    std::string dll;
    std::optional<std::string> pdb;
    const char* message;  // part of the interpreter's message
  };
  const Case cases[] = {
      {"syntax error", "HotFix_Project = { Main = { }\nfunction (", std::nullopt, "expected"},
      {"bytecode", Bytecode(kRecorder), std::nullopt, "precompiled"},
      {"top level fails", std::string(kRecorder) + "\nerror('no config here')", std::nullopt, "no config here"},
      {"bad symbol image", kRecorder, "not json", "symbol image"},
      {"no entry type", "Other = { Main = { Start = function() end } }", std::nullopt, "HotFix_Project.Main"},
      {"entry type not a table", "HotFix_Project = { Main = 3 }", std::nullopt, "HotFix_Project.Main"},
      {"entry type lookup fails", "HotFix_Project = setmetatable({}, {__index = function() error('no Main yet') end})",
       std::nullopt, "no Main yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    WriteAssembly(c.dll, c.pdb);
    ExpectFailedClosed("hot-update assembly failed to load: ", c.message);
  }
}

// Every way a load can fail, on either route, closes the same way: one error line, the hook, no
// entry call, the queue kept.
TEST_F(HostTest, EveryFailedLoadClosesTheSameWay) {
  const std::string bundleLine = "hot-update bundle failed to load: ";
  const std::string assemblyLine = "hot-update assembly failed to load: ";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const std::string& linePrefix;
    std::string fragment;
  };
  const Case cases[] = {
      {"damaged zip",
       [this] {
         KeyPair keys = WriteTrustedBundle({{kDllAsset, kRecorder}});
         // Cut before the end of the central directory: no zip reader finds the entries.
         std::string bytes = ReadFile(BundlePath());
         WriteFile(BundlePath(), bytes.substr(0, bytes.size() - 30));
         Sign(keys, BundlePath());
         UseBundleRoute();
       },
       bundleLine, "hotfix/hotfix cannot be used"},
      {"no assembly asset",
       [this] {
         WriteTrustedBundle({{"HotFix_Project_pdb_res", "{}"}});
         UseBundleRoute();
       },
       bundleLine, "has no asset \"HotFix_Project_dll_res\""},
      {"syntax error",
       [this] {
         WriteTrustedBundle({{kDllAsset, "HotFix_Project = { Main = { }\nfunction ("}});
         UseBundleRoute();
       },
       assemblyLine, "expected"},
      {"bytecode chunk",
       [this] {
         WriteTrustedBundle({{kDllAsset, Bytecode(kRecorder)}});
         UseBundleRoute();
       },
       assemblyLine, "precompiled"},
      {"unsigned package",
       [this] {
         WriteBundle({{kDllAsset, kRecorder}});
         engine::Settings::Set("hotfix_public_key", MakeKeys("trusted").publicKey);
         UseBundleRoute();
       },
       bundleLine, "hotfix/hotfix.sig cannot be loaded: there is no such file"},
      {"signed by another key",
       [this] {
         WriteTrustedBundle({{kDllAsset, kRecorder}});
         Sign(MakeKeys("stranger"), BundlePath());
         UseBundleRoute();
       },
       bundleLine, "the package signature does not match"},
      {"no assembly file", [] { AppConfig::ResouceType = 0; }, assemblyLine,
       std::string(HotFixManager::kDllUrl) + " cannot be fetched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange();
    ExpectFailedClosed(c.linePrefix, c.fragment);
  }
}

// A registration that fails (here: a shape the shell's types already took) leaves the domain
// without its delegate shapes: the logic is not started on it, and the failure is reported.
TEST_F(HostTest, AFailedRegistrationIsReportedAndStartsNothing) {
  WriteAssembly(kRecorder);
  HotFixManager::RegisterTypes = [](engine::AppDomain& d) {
    engine::RegisterEngineTypes(d);
    d.shapes().RegisterMethod<bool>("Toggle");
  };
  std::vector<std::string> reports;
  HotFixManager::OnLoadFailed = [&](const std::string& message) { reports.push_back(message); };
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("registrations failed"), std::string::npos) << reports[0];
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace host_test
