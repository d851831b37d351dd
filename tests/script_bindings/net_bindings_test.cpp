#include "bindings_fixture.h"

#include "engine/core/console.h"

#include "foundation/app_config.h"
#include "foundation/log_utils.h"
#include "foundation/protocol_form.h"
#include "net/back_end_manager.h"
#include "net/socket_data_convertor_pkg.h"
#include "net/socket_manager.h"
#include "net/web_socket_manager.h"
#include "tests/net_tcp/tcp_peer.h"
#include "tests/net_ws/ws_peer.h"
#include "tests/web_support/loopback.h"

using bindings_test::BindingsTest;

namespace {

class NetBindingsTest : public BindingsTest {
 protected:
  void SetUp() override {
    BindingsTest::SetUp();
    AppConfig::ResetToDefaults();
    LogUtils::SetLogLevel(mLogLevel::ALL);
    ProtocolForm::ResetForTests();
    ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{{kExample, "S-U-[I-F]-B"}, {kInt, "I"}});
  }
  void TearDown() override {
    SocketManager::ResetForTests();
    WebSocketManager::ResetForTests();
    tcp_test::SettleNetworkThread();
    ProtocolForm::ResetForTests();
    AppConfig::ResetToDefaults();
    BindingsTest::TearDown();
  }
  static constexpr int kExample = 513;
  static constexpr int kInt = 600;
  // Lines come from the network thread too; the capture keeps them off the shared stdout.
  engine::Console::Capture quiet;
};

TEST_F(NetBindingsTest, HttpGetAndPostFromTheScriptCallTheScriptCallbacksWithTheReply) {
  loopback::Server server;
  server.http().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("hello from loopback", "text/plain");
  });
  server.http().Post("/ok", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(R"({"code": 10000000, "echo": ")" + req.body + R"(", "list": [1, 2]})", "application/json");
  });
  server.http().Post("/refused", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"code": 7, "msg": "no"})", "application/json");
  });
  server.Start();
  Run("base = '" + server.url("") + "'");
  // One request at a time: the test server's worker threads are not what is under test.
  Run(R"(
    got, failed, echo, second, code, msg = nil, nil, nil, nil, nil, nil
    HttpSenter.Get(base .. "/hello", function(text) got = text end, function(c) failed = c end)
  )");
  ASSERT_TRUE(loopback::StepUntil([&] { return Eval("got ~= nil") == "true"; }));
  Run(R"(HttpSenter.Post(base .. "/ok", "ping", function(j) echo, second = j.echo, j.list[2] end,
                         function(c) failed = c end))");
  ASSERT_TRUE(loopback::StepUntil([&] { return Eval("echo ~= nil") == "true"; }));
  Run(R"(HttpSenter.Post(base .. "/refused", "x", function() error("not a success") end,
                         function(c, j) code, msg = c, j.msg end, 5))");
  ASSERT_TRUE(loopback::StepUntil([&] { return Eval("code ~= nil") == "true"; }));
  EXPECT_EQ(Eval("got"), "hello from loopback");
  EXPECT_EQ(Eval("echo"), "ping");
  EXPECT_EQ(Eval("second"), "2");
  EXPECT_EQ(Eval("code"), "7");
  EXPECT_EQ(Eval("msg"), "no");
  EXPECT_EQ(Eval("failed"), "nil");

  // A GET that fails reaches the failure callback with its code.
  Run("HttpSenter.Get(base .. '/missing', function() error('no page') end, function(c) failed = c end)");
  ASSERT_TRUE(loopback::StepUntil([&] { return Eval("failed") != "nil"; }));
}

TEST_F(NetBindingsTest, ScriptJsonCrossesAsPlainScriptValues) {
  Run(R"(
    local v = ScriptJson.Parse('{"b": 1, "a": [true, "x", 2.5]}')
    kind, first, text = type(v), v.a[2], ScriptJson.ToJson(v)
  )");
  EXPECT_EQ(Eval("kind"), "table");
  EXPECT_EQ(Eval("first"), "x");
  EXPECT_EQ(Eval("text"), R"({"b":1,"a":[true,"x",2.5]})");
  EXPECT_NE(ErrorOf("ScriptJson.Parse('{broken')"), "");
  EXPECT_NE(ErrorOf("ScriptJson.ToJson(function() end)"), "");
}

TEST_F(NetBindingsTest, TcpCommandHandlerFromTheScriptGetsTheDecodedValuesAndSendDataEncodesATable) {
  tcp_test::TcpPeer peer;
  Run("port = " + std::to_string(peer.port()));
  Run(R"(
    seen = {}
    local s = SocketManager.Ins
    s:RegisterHandler(513, function(v) seen[#seen + 1] = v[1] .. "/" .. v[2] .. "/" .. v[3][1][1] .. "/" .. v[3][2][2] .. "/" .. tostring(v[4]) end)
    s:ConnectSocket("127.0.0.1", port)
  )");
  ASSERT_TRUE(peer.Accept());
  // The connection event is raised on the network thread; the script hears of it on the main one.
  Run("connected = 0; token = SocketManager.Ins:add_OnConnected(function() connected = connected + 1 end)");
  ASSERT_TRUE(tcp_test::WaitUntil([] {
    return SocketManager::Ins().SendData(kInt, {int32_t(0)});
  }));
  const SocketValueList values{int16_t(3), std::string("hi"), SocketValueList{SocketValueList{int32_t(9), 1.5f}, SocketValueList{int32_t(4), 0.5f}}, true};
  peer.Write(*SocketDataConvertorPkg::DataToByte(kExample, values));
  ASSERT_TRUE(tcp_test::WaitUntil([] { return SocketManager::Ins().PacketsWaiting() >= 1; }));
  Run("SocketManager.Ins:TestReceive()");
  EXPECT_EQ(Eval("table.concat(seen, ',')"), "3/hi/9/0.5/true");

  // A table sent from the script arrives encoded as the compiled call would send it.
  peer.Read(SocketDataConvertorPkg::DataToByte(kInt, {int32_t(0)})->size());
  Run("sent = SocketManager.Ins:SendData(513, {3, 'hi', {{9, 1.5}, {4, 0.5}}, true})");
  EXPECT_EQ(Eval("sent"), "true");
  auto expected = *SocketDataConvertorPkg::DataToByte(kExample, values);
  EXPECT_EQ(peer.Read(expected.size()), expected);

  EXPECT_NE(ErrorOf("SocketManager.Ins:RegisterHandler('513', function() end)"), "");
  EXPECT_NE(ErrorOf("SocketManager.Ins:RegisterHandler(513, nil)"), "");
  EXPECT_NE(ErrorOf("SocketManager.Ins:SendData(513, {function() end})"), "");
  Run("SocketManager.Ins:remove_OnConnected(token)");
}

TEST_F(NetBindingsTest, ConnectionEventHandlersRunOnTheMainThread) {
  tcp_test::TcpPeer peer;
  Run("connected = 0; token = SocketManager.Ins:add_OnConnected(function() connected = connected + 1 end)");
  std::atomic<int> raised{0};
  auto cpp = SocketManager::Ins().OnConnected.Add([&] { ++raised; });  // after the script's handler
  Run("SocketManager.Ins:ConnectSocket('127.0.0.1', " + std::to_string(peer.port()) + ")");
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(tcp_test::WaitUntil([&] { return raised == 1; }));
  EXPECT_EQ(Eval("connected"), "0");  // posted, not run on the network thread
  engine::Engine::Step(0.02f);
  EXPECT_EQ(Eval("connected"), "1");
  SocketManager::Ins().OnConnected.Remove(cpp);
  Run("SocketManager.Ins:remove_OnConnected(token); SocketManager.Ins:DisConnect()");
}

TEST_F(NetBindingsTest, WebSocketCommandHandlerFromTheScriptGetsTheEchoedCommand) {
  Run("WebSocketManager.Ins:RegisterHandler(3001, function(v) end)");
  EXPECT_EQ(Eval("WebSocketManager.Ins:SendData(3001, {1})"), "false");  // not connected
  EXPECT_NE(ErrorOf("WebSocketManager.Ins:RegisterHandler(3001, 'x')"), "");

  ws_test::WsPeer peer;
  Run("url = '" + peer.Url("/echo") + "'");
  Run(R"(
    seen, opened = nil, 0
    local w = WebSocketManager.Ins
    w:RegisterHandler(513, function(v) seen = v[1] .. "/" .. v[2] .. "/" .. v[3][1][1] .. "/" .. tostring(v[4]) end)
    token = w:add_OnConnected(function() opened = opened + 1 end)
    w:ConnectSocket(url)
  )");
  ASSERT_TRUE(loopback::StepUntil([&] { return Eval("opened") == "1"; }));
  EXPECT_EQ(Eval("WebSocketManager.Ins:SendData(513, {3, 'hi', {{9, 1.5}}, true})"), "true");
  ASSERT_TRUE(loopback::StepUntil([&] { return Eval("seen") != "nil"; }));
  EXPECT_EQ(Eval("seen"), "3/hi/9/true");
  Run("WebSocketManager.Ins:remove_OnConnected(token); WebSocketManager.Ins:Close()");
}

TEST_F(NetBindingsTest, BackendRequestsFromTheScriptHandTheFinishedRequestToTheCallback) {
  BackEndManager::ResetForTests();
  loopback::Server server;
  server.http().Get("/cdn/ver.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("12", "text/plain");
  });
  server.http().Get(R"(/api/.*)", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(R"({"code":0,"path":")" + req.path + R"("})", "application/json");
  });
  server.Start();
  AppConfig::testBaseUrl = server.url("/api");
  Run("base = '" + server.url("") + "'");
  Run(R"(
    file, api = nil, nil
    BackEndManager.Instance:DownloadFile(base .. "/cdn/ver.txt", function(r) file = r end)
  )");
  ASSERT_TRUE(loopback::StepUntil([&] { return Eval("file ~= nil") == "true"; }));
  Run(R"(BackEndManager.Instance:AskBackEndAPI("user/get", {id = 5}, function(r) api = r end))");
  ASSERT_TRUE(loopback::StepUntil([&] { return Eval("api ~= nil") == "true"; }));
  EXPECT_EQ(Eval("file.text"), "12");
  EXPECT_EQ(Eval("file.responseCode"), "200");
  EXPECT_EQ(Eval("file.error"), "");
  EXPECT_EQ(Eval("JsonMapper.ToObject(api.text).path:sub(1, 13)"), "/api/user/get");
  EXPECT_NE(ErrorOf("BackEndManager.Instance:AskBackEndAPI('x', 5, nil)"), "");
  BackEndManager::ResetForTests();
}

TEST_F(NetBindingsTest, ShapesRegisteredAgainOrBeforeAreKept) {
  const size_t count = domain->shapes().size();
  EXPECT_NO_THROW(RegisterFoundationShapes(domain->shapes()));
  EXPECT_NO_THROW(RegisterNetShapes(domain->shapes()));
  EXPECT_EQ(domain->shapes().size(), count);
  EXPECT_NE(domain->shapes().FindByName("Action<List<object>>"), nullptr);
}

TEST_F(NetBindingsTest, BackendHelpersReadJsonValues) {
  BackEndManager::ResetForTests();
  Run(R"(
    code = BackEndManager.Instance:GetErrorCode({code = 12})
    text = BackEndManager.GetStringValue({name = "n"}, "name")
    less = BackEndManager.KeyLess("a", "b")
  )");
  EXPECT_EQ(Eval("code"), "12");
  EXPECT_EQ(Eval("text"), "n");
  EXPECT_EQ(Eval("less"), "true");
  BackEndManager::ResetForTests();
}

}  // namespace
