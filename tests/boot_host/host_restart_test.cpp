// Start asked for again: while a load is in flight, once the logic runs, and from the failure hook
// (the launcher's reconnect).
#include "tests/boot_host/host_fixture.h"

namespace host_test {
namespace {

// A second Start while the first load is in flight or after the logic runs starts nothing more: the
// domain the main thread calls into is never loaded again behind its back.
TEST_F(HostTest, StartAgainLoadsTheLogicOnce) {
  WriteAssembly(kRecorder);
  HotFixManager::Start();
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());
  for (int i = 0; i < 3; ++i) Frame();
  HotFixManager::Start();
  for (int i = 0; i < 20; ++i) {
    engine::WebRequest::WaitForActivity(1);
    Frame();
  }
  int starts = 0;
  for (const std::string& e : Entries()) starts += e == "Start";
  EXPECT_EQ(starts, 1);
}

// The failure hook may start over; the next load gets a fresh domain, not the refused one.
TEST_F(HostTest, StartFromTheFailureHookLoadsAFreshDomain) {
  int failures = 0;
  HotFixManager::OnLoadFailed = [&](const std::string&) {
    if (++failures > 1) return;
    WriteAssembly("HotFix_Project = { Main = {} }\n"
                  "function HotFix_Project.Main.Start() Debug.Log('entry Start ' .. tostring(leftover)) end\n");
    HotFixManager::Start();
  };
  // The refused assembly leaves a global behind it before it fails.
  WriteAssembly("leftover = 'stale'\nerror('half loaded')");
  HotFixManager::Start();
  ASSERT_TRUE(FramesUntil([&] { return Has("entry Start nil") || Has("entry Start stale"); }));
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Has("entry Start nil"));
}

}  // namespace
}  // namespace host_test
