// The loader thread's hand-over: everything the worker wrote (the domain, the loaded chunk, the
// registrations, the symbols) is seen whole by the main thread once it has taken the flag over.
// Run under ThreadSanitizer with the rest of the suite.
#include "tests/boot_host/host_fixture.h"

namespace host_test {
namespace {

TEST_F(HostTest, TheMainThreadSeesTheWorkersDomainWholeAfterEachHandOver) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    TearDown();
    SetUp();
    // A chunk with some weight, so that the worker is still busy during the first frames.
    std::string dll = std::string(kRecorder) + "big = {}\nfor i = 1, 20000 do big[i] = tostring(i) end\n" +
                      "function HotFix_Project.Main.Start() Debug.Log('entry Start ' .. #big .. ' ' .. tostring(JsonMapper ~= nil)) end\n";
    WriteAssembly(dll, kSymbols);
    int debugger = 0;
    HotFixManager::StartDebugService = [&](engine::AppDomain&, int) { ++debugger; };
    HotFixManager::SentMsg("msg", std::to_string(round));
    HotFixManager::Start();
    HotFixManager::GameStart();
    ASSERT_TRUE(FramesUntil([&] { return !Entries().empty(); }));
    EXPECT_EQ(Entries()[0], "Start 20000 true");
    EXPECT_EQ(HotFixManager::Appdomain().symbols().chunk, "@HotFix_Project/Main.lua");
    EXPECT_EQ(debugger, 1);
    EXPECT_EQ(Entries()[2], "Msg msg " + std::to_string(round));
  }
}

}  // namespace
}  // namespace host_test
