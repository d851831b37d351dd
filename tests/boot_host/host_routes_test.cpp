// The plain-file route with and without its symbols, a failed fetch, the local-script route, and
// the bundle route's reader on well-signed bundles.
#include "tests/boot_host/host_fixture.h"

#include "boot/compiled_entry_types.h"
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/settings.h"
#include "engine/script/debugger_service.h"

namespace host_test {
namespace {

using Strings = std::vector<std::string>;

// A loopback port nobody listens on.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("no free loopback port");
  ::close(fd);
  return ntohs(a.sin_port);
}

// The shell's own debugger starter, on a free port (returned) set as the port setting.
int UseTheShellsDebugger() {
  const int port = FreePort();
  engine::Settings::Set("script_debugger_port", std::to_string(port));
  HotFixManager::StartDebugService = HotFixManager::StartScriptDebugger;
  return port;
}

TEST_F(HostTest, PlainFilesWithSymbolsLoadUnderTheirChunkNameAndStartTheDebugger) {
  WriteAssembly(kRecorder, kSymbols);
  std::vector<int> ports;
  std::string chunk;
  HotFixManager::StartDebugService = [&](engine::AppDomain& d, int port) {
    ports.push_back(port);
    chunk = d.symbols().chunk;
  };
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntilStarted());
  EXPECT_EQ(ports, (std::vector<int>{56000}));
  EXPECT_EQ(chunk, "@HotFix_Project/Main.lua");
  EXPECT_FALSE(Has("webRequest error"));
}

// The shell's own starter: the debugger listens on the configured port once the logic came with
// symbols.
TEST_F(HostTest, TheScriptDebuggerListensOnTheConfiguredPortWhenSymbolsCame) {
  const int port = UseTheShellsDebugger();
  WriteAssembly(kRecorder, kSymbols);
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntilStarted());
  EXPECT_TRUE(HotFixManager::Appdomain().debugger().running());
  EXPECT_EQ(HotFixManager::Appdomain().debugger().port(), port);
}

// The frame calls take the client's requests, so a client is answered while the game runs.
TEST_F(HostTest, TheRunningGameAnswersAnAttachedDebugClient) {
  const int port = UseTheShellsDebugger();
  WriteAssembly(kRecorder, kSymbols);
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());

  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const std::string body = R"({"seq":1,"type":"request","command":"initialize","arguments":{"adapterID":"t"}})";
  const std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
  std::string received;
  EXPECT_TRUE(FramesUntil([&] {
    char chunk[4096];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) received.append(chunk, static_cast<size_t>(n));
    return received.find(R"("command":"initialize")") != std::string::npos;
  })) << received;
  ::close(fd);
  EXPECT_NE(received.find(R"("success":true)"), std::string::npos) << received;
}

TEST_F(HostTest, PlainFilesWithoutSymbolsLoggedAndLoadedWithoutTheDebugger) {
  WriteAssembly(kRecorder);
  int debuggerStarts = 0;
  HotFixManager::StartDebugService = [&](engine::AppDomain&, int) { ++debuggerStarts; };
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntilStarted());
  EXPECT_TRUE(Has("webRequest error"));
  EXPECT_EQ(debuggerStarts, 0);
  EXPECT_EQ(HotFixManager::Appdomain().symbols().chunk, "");
}

TEST_F(HostTest, AMissingAssemblyLogsAndEndsTheRoute) {
  int failures = 0;
  HotFixManager::OnLoadFailed = [&](const std::string&) { ++failures; };
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntil([&] { return Has("webRequest error"); }));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(engine::WebRequest::InFlightCount(), 0);
  auto texts = console.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "webRequest error"), 1);
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(failures, 1);
}

TEST_F(HostTest, LocalScriptRunsTheCompiledEntryTypeAtOnce) {
  AppConfig::IsLocalScript = true;
  HotFixManager::SentMsg("pay", "early");
  HotFixManager::Start();
  EXPECT_TRUE(Has("sthnouse.Main.Start"));
  HotFixManager::GameStart();
  EXPECT_EQ(console.texts(), (Strings{"sthnouse.Main.Start", "sthnouse.Main.GameStart", "sthnouse.Main.Msg pay early"}));
  Frame();
  Frame();
  EXPECT_EQ(SthnouseMain::updates(), 2);
  EXPECT_EQ(SthnouseMain::lateUpdates(), 2);
  HotFixManager::Pause(true);
  HotFixManager::Quit();
  EXPECT_TRUE(Has("sthnouse.Main.Pause true"));
  EXPECT_TRUE(Has("sthnouse.Main.Quit"));
  EXPECT_EQ(engine::WebRequest::InFlightCount(), 0);
}

TEST_F(HostTest, CompiledEntryTypesAreFoundWithoutRegardToCase) {
  const CompiledEntryType& main = CompiledEntryTypes::Find("sthnouse.Main");
  for (const char* name : {"STHNOUSE.MAIN", "sthnouse.main", "SthNouse.mAIN"}) {
    EXPECT_EQ(&CompiledEntryTypes::Find(name), &main) << name;
  }
  EXPECT_THROW(CompiledEntryTypes::Find("sthnouse.Mai"), std::invalid_argument);
  EXPECT_THROW(CompiledEntryTypes::Add(CompiledEntryType("STHNOUSE.main", {})), std::invalid_argument);
  // Methods are matched exactly, as reflection does; a wrong argument fails the call.
  EXPECT_THROW(main.Invoke("start"), std::invalid_argument);
  EXPECT_THROW(main.Invoke("Msg", {std::string("only one")}), std::invalid_argument);
  EXPECT_THROW(main.Invoke("Pause", {std::string("yes")}), std::invalid_argument);
}

TEST_F(HostTest, BundleRouteLoadsTheDllAssetOfTheHotfixBundleWithoutSymbols) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    TearDown();
    SetUp();
    WriteTrustedBundle({{"readme.txt", "other asset"}, {"HotFix_Project_dll_res", kRecorder}});
    // Symbol files beside the program are not the bundle route's.
    WriteAssembly("error('the plain files are not read')", kSymbols);
    UseBundleRoute(type);
    int debuggerStarts = 0;
    HotFixManager::StartDebugService = [&](engine::AppDomain&, int) { ++debuggerStarts; };
    HotFixManager::Start();
    HotFixManager::GameStart();
    ASSERT_TRUE(FramesUntilStarted());
    EXPECT_EQ(console.texts()[0], BundlePath().string());
    EXPECT_EQ(Entries(), (Strings{"Start", "GameStart", "LateUpdate"}));
    EXPECT_EQ(debuggerStarts, 0);
    EXPECT_EQ(HotFixManager::Appdomain().symbols().chunk, "");
  }
}

// A well-signed bundle without the assembly asset ends the route with a report.
TEST_F(HostTest, ABundleThatLacksTheAssetEndsTheRoute) {
  WriteTrustedBundle({{"HotFix_Project_pdb_res", "{}"}});
  UseBundleRoute();
  int failures = 0;
  HotFixManager::OnLoadFailed = [&](const std::string&) { ++failures; };
  HotFixManager::Start();
  HotFixManager::GameStart();
  for (int i = 0; i < 60; ++i) {
    engine::WebRequest::WaitForActivity(1);
    Frame();
  }
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(console.texts(engine::LogType::Error).size(), 1u);
  EXPECT_FALSE(HotFixManager::Appdomain().loaded());
}

}  // namespace
}  // namespace host_test
