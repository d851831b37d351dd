#include "bindings_fixture.h"

#include "engine/core/console.h"
#include "foundation/app_config.h"
#include "native/native_nsd_api.h"
#include "tests/native_android/android_part.h"

using bindings_test::BindingsTest;
using engine::Console;

namespace {

class NativeBindingsTest : public BindingsTest {
 protected:
  void SetUp() override {
    BindingsTest::SetUp();
    AppConfig::ResetToDefaults();
    UnbindAllBridges();
  }
  void TearDown() override {
    UnbindAllBridges();
    BindingsTest::TearDown();
  }
  bool Logged(const Console::Capture& cap, const std::string& text) {
    for (const std::string& t : cap.texts())
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(NativeBindingsTest, BridgeCallsWithoutAJavaVmTakeTheirFailurePathsFromTheScript) {
  ASSERT_FALSE(engine::AndroidJNI::HasVM());
  Console::Capture cap;
  Run(R"(
    device = NativeAlgorithmAPI.CheckDevice()
    perm, perms = NativeAlgorithmAPI.CheckPermission("android.permission.CAMERA"), NativeAlgorithmAPI.CheckPermission()
    udp = NativeAlgorithmAPI.GetUDPServerInfo()
    started = NativeAlgorithmAPI.StartCamera()
    schedule = NativeAlgorithmAPI.CheckDLSchedule(1)
    datas = NativeAlgorithmAPI.GetDatas()
    NativeShare.Share("hello")
    login = NativePayAPI.IsShareLogin()
    NativePayAPI.AskPayUrl("{}")
    installed = NativeAppToolkit.IsAppInstalled("com.example.game")
  )");
  EXPECT_EQ(Eval("device"), "0");
  EXPECT_EQ(Eval("perm"), "true");  // the named overload's fallback
  EXPECT_EQ(Eval("perms"), "3");     // the other overload's fixed answer
  EXPECT_EQ(Eval("udp"), "nil");
  EXPECT_EQ(Eval("started"), "false");
  EXPECT_EQ(Eval("#schedule"), "3");
  EXPECT_EQ(Eval("type(datas)"), "table");
  EXPECT_EQ(Eval("login"), "false");
  EXPECT_EQ(Eval("installed"), "false");
  EXPECT_TRUE(Logged(cap, "Exception during CheckDeviceAndroid"));
  EXPECT_TRUE(Logged(cap, "no Java VM is running in this process"));
  EXPECT_NE(ErrorOf("NativeAlgorithmAPI.SetACSwitch('on')"), "");
}

TEST_F(NativeBindingsTest, PoseRecordsReachTheScriptAsTablesWithTheirJointLookUp) {
  VelMetaData value(true);
  value.isNull = false;
  value.playerId = 4;
  value.index = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{7, 3});
  value.x = std::make_shared<std::vector<float>>(std::vector<float>{1, 2});
  value.y = std::make_shared<std::vector<float>>(std::vector<float>{10, 20});
  value.z = std::make_shared<std::vector<float>>(std::vector<float>{100, 200});
  VoVelMetaData record(value);
  lua_State* L = domain->state();
  engine::LuaValue<VoVelMetaData>::Push(L, record);
  lua_setglobal(L, "p");
  Run("pos = p:GetPosForIndex(3); none = p:GetPosForIndex(99)");
  EXPECT_EQ(Eval("p.playerId"), "4");
  EXPECT_EQ(Eval("pos.x .. ',' .. pos.y .. ',' .. pos.z"), "2.0,20.0,200.0");
  EXPECT_EQ(Eval("none.x"), "0.0");
  EXPECT_NE(ErrorOf("VoVelMetaData.GetPosForIndex({index = {'a'}}, 1)"), "");
}

TEST_F(NativeBindingsTest, DiscoveryHooksSetFromTheScriptHearTheEvents) {
  NativeNsdAPI nsd;
  lua_State* L = domain->state();
  engine::LuaValue<NativeNsdAPI*>::Push(L, &nsd);
  lua_setglobal(L, "nsd");
  Run("got = nil; nsd.OnServiceResolved = function(s) got = s end");
  nsd.onServiceResolved("svc");
  EXPECT_EQ(Eval("got"), "svc");
  Run("nsd:onServiceResolved('again')");
  EXPECT_EQ(Eval("got"), "again");
  EXPECT_NE(ErrorOf("nsd:discoverServices('_wear._tcp')"), "");  // no Java VM: a script error
}

}  // namespace
