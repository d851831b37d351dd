// A load that fails closes: one clear line with the interpreter's message, no entry call, the
// failure hook raised once on the main thread, and the messages kept in their queue.
#include "tests/boot_host/host_fixture.h"

#include <lua.hpp>

#include <thread>

#include "engine/script/engine_bindings.h"

namespace host_test {
namespace {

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    WriteAssembly(c.dll, c.pdb);
    std::vector<std::string> reports;
    std::thread::id reportThread;
    HotFixManager::OnLoadFailed = [&](const std::string& message) {
      reports.push_back(message);
      reportThread = std::this_thread::get_id();
    };
    HotFixManager::SentMsg("pay", "1");
    HotFixManager::Start();
    HotFixManager::GameStart();
    ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
    HotFixManager::SentMsg("msg", "2");
    for (int i = 0; i < 5; ++i) Frame();
    HotFixManager::Pause(true);
    HotFixManager::Quit();

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.message), std::string::npos) << reports[0];
    EXPECT_EQ(reportThread, std::this_thread::get_id());
    auto errors = console.texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "hot-update assembly failed to load: " + reports[0]);
    EXPECT_TRUE(Entries().empty());
    const auto& queued = HotFixManager::queuedMessages();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0][0], "pay");
    EXPECT_EQ(queued[1][1], "2");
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
