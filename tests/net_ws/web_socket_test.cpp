// The WebSocket channel against a server written by others (python3-websockets on loopback):
// messages both ways, close codes, errors, reconnecting, the command dump and the channel's log
// lines. Events come from the engine's frame update, so every wait steps the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "net/socket_data_convertor.h"
#include "net/web_socket_for_vexa.h"
#include "net/web_socket_manager.h"
#include "tests/net_codec/codec_test_util.h"
#include "ws_test_support.h"

using codec_test::ExampleValues;
using engine::Console;
using engine::LogType;
using namespace ws_test;

namespace {

// Handlers of one command run in the order they were registered, and both see the one echoed
// message. Nothing is raised until the engine steps, so the calls happen inside StepUntil and need
// no locking here.
TEST_F(WebSocketChannelTest, MessagesBothWaysWithHandlersInOrder) {
  WebSocketManager m;
  Counts c(m);
  std::vector<std::string> calls;
  m.RegisterHandler(kExample, [&](const SocketValueList* v) {
    // A fatal assertion in a lambda leaves the lambda, not the test. "first" would then be missing
    // from calls and the wait below would time out.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, ExampleValues());
    calls.push_back("first");
  });
  m.RegisterHandler(kExample, [&](const SocketValueList*) { calls.push_back("second"); });
  // Starts before the connect because the whole log is compared below, connection lines included.
  Console::Capture cap;
  ConnectAndOpen(m, c, "/echo");
  EXPECT_TRUE(m.SendData(kExample, ExampleValues()));
  ASSERT_TRUE(StepUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"websocket connect: " + peer_->Url("/echo"), "websocket opened",
                                                   "SendData: 513", "sent :513", "---------------------p: 513",
                                                   "Recieve: 513"}));
  EXPECT_EQ(c.disconnected, 0);
}

// The quiet commands differ by direction: 1201 and 3009 leave out the lines about sending, 3010
// those about receiving. Command 600 is the control that logs everything.
TEST_F(WebSocketChannelTest, QuietCommandsLeaveTheirLinesOut) {
  engine::PlayerPrefs::SetInt("PRINT_CMD", 1);
  WebSocketManager m;
  Counts c(m);
  std::vector<int> got;
  // p is captured by value because the handlers run long after the loop variable is gone.
  for (int p : {1201, 3009, 3010, kInt})
    m.RegisterHandler(p, [&got, p](const SocketValueList*) { got.push_back(p); });
  ConnectAndOpen(m, c, "/echo");
  Console::Capture cap;
  for (int p : {1201, 3009, 3010}) EXPECT_TRUE(m.SendData(p, {int32_t(p)}));
  EXPECT_TRUE(m.SendData(kInt, {int32_t(1)}));  // echoed last: all others are in by then
  ASSERT_TRUE(StepUntil([&] { return got.size() == 4; }));
  EXPECT_EQ(got, (std::vector<int>{1201, 3009, 3010, kInt}));
  auto lines = cap.texts();
  // All four sends returned true, yet 1201 and 3009 left no trace here. The "sent :" line follows
  // the same rule.
  EXPECT_EQ(Matching(lines, "SendData: "), (std::vector<std::string>{"SendData: 3010", "SendData: 600"}));
  EXPECT_EQ(Matching(lines, "sent :"), (std::vector<std::string>{"sent :3010", "sent :600"}));
  // The other way round from sending: 3010 reached its handler, as got shows, but has no line.
  EXPECT_EQ(Matching(lines, "Recieve: "), (std::vector<std::string>{"Recieve: 1201", "Recieve: 3009", "Recieve: 600"}));
  EXPECT_EQ(Matching(lines, "---------------------p: "),
            (std::vector<std::string>{"---------------------p: 1201", "---------------------p: 3009",
                                      "---------------------p: 600"}));
  // Only command 600 is dumped, once sent and once received.
  auto dumps = Matching(lines, "<color=");
  // Eight messages pass, four out and four back, with the preference on. Two dumps therefore mean
  // that the three quiet commands are dumped in neither direction. Fatal, because the entries are
  // indexed next.
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_NE(dumps[0].find("ReceiveCMD:600-"), std::string::npos);
  EXPECT_NE(dumps[1].find("ReceiveCMD:600-"), std::string::npos);
}

// The hand-built message starts with its command id in big-endian order: 0, 0, 2, 0xBC is 2 * 256
// + 188 = 700. The 9 after it is a body that no field list describes.
TEST_F(WebSocketChannelTest, ReceivedMessagesWithoutHandlerOrValues) {
  // Pushed by the server: a command without a handler, one without a field list, one with an empty
  // field list, an empty binary message and a text message (both ignored), then the echo.
  std::string path = "/push/" + Hex(Encode(kPair, {int32_t(7), "x"})) + "," + Hex(Bytes{0, 0, 2, 0xBC, 9}) + "," +
                     Hex(Encode(kEmptyForm, {})) + ",";
  engine::PlayerPrefs::SetInt("PRINT_CMD", 1);
  WebSocketManager m;
  Counts c(m);
  std::vector<std::string> calls;
  // A handler gets a null pointer, not an empty list, when there are no values to decode. That
  // holds both for a missing field list (700) and for an empty one (800), so handlers of such
  // commands must not dereference it.
  m.RegisterHandler(kNoForm, [&](const SocketValueList* v) { calls.push_back(v ? "values" : "null 700"); });
  m.RegisterHandler(kEmptyForm, [&](const SocketValueList* v) { calls.push_back(v ? "values" : "null 800"); });
  m.RegisterHandler(kInt, [&](const SocketValueList*) { calls.push_back("600"); });
  Console::Capture cap;
  ConnectAndOpen(m, c, path);
  EXPECT_TRUE(m.SendData(kInt, {int32_t(1)}));
  ASSERT_TRUE(StepUntil([&] { return calls.size() == 3; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"null 700", "null 800", "600"}));
  auto lines = cap.texts();
  // Four lines for everything that came in: the ignored messages leave none, and 520 has one
  // although no handler takes it.
  EXPECT_EQ(Matching(lines, "Recieve: "),
            (std::vector<std::string>{"Recieve: 520", "Recieve: 700", "Recieve: 800", "Recieve: 600"}));
  // The command without a handler is decoded, logged and dumped all the same.
  const std::string dump520 =
      "<color=\"#00ddff\"><size=16>----SHOWCMD-------ReceiveCMD:520---------------</size></color>\r\n"
      "接收内容:\r\n<size=14>7\r\nx</size>";
  // Compares the whole log entry, so the line breaks count too: the values 7 and x are joined by
  // "\r\n" inside one size tag. Received commands use the colour 00ddff, sent ones 00dd00.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), dump520), 1);
  // Without values the dump ends after the header; the undecoded byte 9 is not shown.
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "<color=\"#00ddff\"><size=16>----SHOWCMD-------ReceiveCMD:700---------------</size></color>"),
            1);
}

// The bytes 0, 0, 2, 0x58 are command 600 (2 * 256 + 88). Only two body bytes follow, too few for
// the int, so decoding throws. The error must end up in the log and leave the connection able to
// deliver the next message.
TEST_F(WebSocketChannelTest, MessageThatFailsToDecodeIsContainedByTheClient) {
  // Command 600 with two bytes where an int stands, then a good one.
  std::string path = "/push/" + Hex(Bytes{0, 0, 2, 0x58, 1, 2}) + "," + Hex(Encode(kInt, {int32_t(5)}));
  engine::PlayerPrefs::SetInt("PRINT_CMD", 1);
  WebSocketManager m;
  Counts c(m);
  std::vector<int> got;
  m.RegisterHandler(kInt, [&](const SocketValueList* v) { got.push_back((*v)[0].AsInt()); });
  Console::Capture cap;
  ConnectAndOpen(m, c, path);
  // One call is enough: the broken message comes first and never reaches the handler, so the 5 is
  // the first value seen.
  ASSERT_TRUE(StepUntil([&] { return got.size() == 1; }));
  EXPECT_EQ(got, std::vector<int>{5});
  auto lines = cap.texts();
  // Two messages arrived but one line was written, so the line comes after a successful decode.
  // The dump below behaves alike.
  EXPECT_EQ(Matching(lines, "Recieve: "), std::vector<std::string>{"Recieve: 600"});
  EXPECT_EQ(Matching(lines, "<color="), std::vector<std::string>{
                                            "<color=\"#00ddff\"><size=16>----SHOWCMD-------ReceiveCMD:600-------------"
                                            "--</size></color>\r\n接收内容:\r\n<size=14>5</size>"});
  auto errors = cap.texts(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 tests for a prefix. The rest of the text comes from the exception and is
  // left open.
  EXPECT_EQ(errors[0].rfind("WebSocket event handler failed: ", 0), 0u) << errors[0];
  // A decode that stops halfway must not leave bytes behind for the next message to read.
  EXPECT_TRUE(SocketDataConvertor::StreamsEmpty());
  EXPECT_EQ(c.disconnected, 0);
}

// One way for the server to close, and the code the channel must report for it.
struct CloseCase {
  const char* name;
  std::string code;    // as the peer sends it; "none" for a close frame without one
  std::string reason;  // as the peer sends it
  // Equals the sent code except for "none": a close frame without a code is reported as 1005,
  // which the WebSocket standard reserves for that and which is never sent on the wire.
  std::uint16_t reported;
};
// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of as raw
// bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ServerCloseTest : public WebSocketChannelTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ServerCloseTest, ServerCloseGivesCodeAndMessage) {
  const CloseCase& cc = GetParam();
  WebSocketManager m;
  Counts c(m);
  Console::Capture cap;
  std::string reason;
  // Unsigned, because a negative char would be widened to an int with leading ones and print as
  // more than two hex digits.
  for (unsigned char ch : cc.reason) {
    // Room for the percent sign, two hex digits and the terminating null.
    char escaped[4];
    // Every byte is escaped, so a reason can hold a slash, a space or a null without disturbing
    // the path: "a\0b" becomes %61%00%62.
    std::snprintf(escaped, sizeof escaped, "%%%02X", ch);
    reason += escaped;
  }
  std::string path = "/close/" + cc.code + "/" + reason;
  m.ConnectSocket(peer_->Url(path));
  ASSERT_TRUE(StepUntil([&] { return c.disconnected == 1; }));
  auto lines = cap.texts();
  // Keeps size() - 2 below from wrapping around when too few lines were logged.
  ASSERT_GE(lines.size(), 3u);
  // The space before the reason is written even when the reason is empty, so the first case ends
  // in "1000 ". The client's own line comes before the channel's.
  EXPECT_EQ(lines[lines.size() - 2], "websocket close: " + std::to_string(cc.reported) + " " + cc.reason);
  EXPECT_EQ(lines.back(), "--  OnSocketClosed  --");
  // The wrapper stays current: sends are accepted and go nowhere.
  cap.clear();
  // True means that a wrapper exists, not that bytes left: the "sent :" line is missing. After an
  // error the same call returns false.
  EXPECT_TRUE(m.SendData(kInt, {int32_t(1)}));
  EXPECT_EQ(cap.texts(), std::vector<std::string>{"SendData: 600"});
}

// The reason with a null in it is built with an explicit length, since a plain literal would end
// at "a". The last argument turns the name field into the test's suffix, so names must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Codes, ServerCloseTest,
                         ::testing::Values(CloseCase{"Normal", "1000", "", 1000},
                                           CloseCase{"Away", "1001", "going away", 1001},
                                           CloseCase{"Application", "4001", "bye", 4001},
                                           CloseCase{"NulInReason", "4000", std::string("a\0b", 3), 4000},
                                           CloseCase{"NoStatus", "none", "", 1005}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebSocketChannelTest, CloseThenSendSendsNothing) {
  WebSocketManager m;
  Counts c(m);
  int echoed = 0;
  m.RegisterHandler(kInt, [&](const SocketValueList*) { ++echoed; });
  ConnectAndOpen(m, c, "/echo");
  Console::Capture cap;
  // Only starts the close; the disconnect is counted in a later engine step. That leaves a closing
  // phase for the first send and a closed one for the second.
  m.Close();
  EXPECT_TRUE(m.SendData(kInt, {int32_t(1)}));  // at once: the connection is closing
  ASSERT_TRUE(StepUntil([&] { return c.disconnected == 1; }));
  EXPECT_TRUE(m.SendData(kInt, {int32_t(2)}));  // closed
  // Gives a wrongly sent message time to come back; without the wait, a zero count would prove
  // little.
  StepFor(std::chrono::milliseconds(100));
  EXPECT_EQ(echoed, 0);
  auto lines = cap.texts();
  EXPECT_TRUE(Matching(lines, "sent :").empty());
  // A close from this side is reported as 1000 with an empty reason, hence the space at the end.
  EXPECT_EQ(Matching(lines, "websocket close: "), std::vector<std::string>{"websocket close: 1000 "});
  m.Close();  // closed already: nothing more
  StepFor(std::chrono::milliseconds(50));
  EXPECT_EQ(c.disconnected, 1);
}

// An error counts as one disconnect, like a close, but it also removes the wrapper, so sends
// return false until the next connect.
TEST_F(WebSocketChannelTest, ErrorDropsTheWrapperUntilTheNextConnect) {
  WebSocketManager m;
  Counts c(m);
  Console::Capture cap;
  m.ConnectSocket(peer_->Url("/drop"));
  ASSERT_TRUE(StepUntil([&] { return c.disconnected == 1; }));
  auto errors = Matching(cap.texts(), "websocket error: ");
  ASSERT_EQ(errors.size(), 1u);
  // The wording depends on the system, so the test asks only for some text that is not the
  // placeholder used when there is no exception.
  EXPECT_GT(errors[0].size(), std::string("websocket error: ").size());
  EXPECT_NE(errors[0], "websocket error: ex null");
  EXPECT_EQ(cap.texts().back(), "--  OnSockeError  --");
  EXPECT_FALSE(m.SendData(kInt, {int32_t(1)}));
  m.Close();  // no wrapper: nothing
  // Reconnecting makes a new wrapper that works.
  int echoed = 0;
  // Handlers belong to the manager, not to the connection, so one added between two connections
  // serves the next.
  m.RegisterHandler(kInt, [&](const SocketValueList*) { ++echoed; });
  ConnectAndOpen(m, c, "/echo");
  EXPECT_TRUE(m.SendData(kInt, {int32_t(1)}));
  ASSERT_TRUE(StepUntil([&] { return echoed == 1; }));
}

TEST_F(WebSocketChannelTest, RefusedConnectionAndRefusedUpgradeAreErrors) {
  WebSocketManager m;
  Counts c(m);
  Console::Capture cap;
  // A port that nobody listens on.
  int port;
  {
    // The inner scope ends this peer before the connect, leaving just its port number.
    WsPeer gone;
    port = gone.port();
  }
  m.ConnectSocket("ws://127.0.0.1:" + std::to_string(port) + "/echo");
  ASSERT_TRUE(StepUntil([&] { return c.disconnected == 1; }));
  auto errors = Matching(cap.texts(), "websocket error: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("refused"), std::string::npos) << errors[0];
  // The server answers the handshake without upgrading: no exception to report.
  cap.clear();
  m.ConnectSocket(peer_->Url("/reject"));
  // The counter runs on over both attempts, so the second failure makes it 2.
  ASSERT_TRUE(StepUntil([&] { return c.disconnected == 2; }));
  EXPECT_EQ(Matching(cap.texts(), "websocket error: "), std::vector<std::string>{"websocket error: ex null"});
  EXPECT_EQ(c.connected, 0);
}

// Replacing an open connection is not a disconnect: listeners see two opens and no close, and the
// log has no close line either.
TEST_F(WebSocketChannelTest, SecondConnectClosesTheFirstSilently) {
  WebSocketManager m;
  Counts c(m);
  std::vector<int> got;
  m.RegisterHandler(kInt, [&](const SocketValueList* v) { got.push_back((*v)[0].AsInt()); });
  ConnectAndOpen(m, c, "/echo");
  Console::Capture cap;
  ConnectAndOpen(m, c, "/echo");
  EXPECT_TRUE(m.SendData(kInt, {int32_t(9)}));
  ASSERT_TRUE(StepUntil([&] { return got.size() == 1; }));
  StepFor(std::chrono::milliseconds(100));  // the first connection's close reaches nobody
  EXPECT_EQ(c.disconnected, 0);
  EXPECT_EQ(c.connected, 2);
  EXPECT_TRUE(Matching(cap.texts(), "websocket close: ").empty());
}

// Both counters add up over the rounds, so each must equal the round number. Waiting for the
// disconnect before the next connect matters: a connection that is replaced while still closing
// would not be counted.
TEST_F(WebSocketChannelTest, ReconnectAfterClose) {
  WebSocketManager m;
  Counts c(m);
  int echoed = 0;
  m.RegisterHandler(kInt, [&](const SocketValueList*) { ++echoed; });
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ConnectAndOpen(m, c, "/echo");
    EXPECT_TRUE(m.SendData(kInt, {int32_t(round)}));
    ASSERT_TRUE(StepUntil([&] { return echoed == round; }));
    m.Close();
    ASSERT_TRUE(StepUntil([&] { return c.disconnected == round; }));
  }
}

// The bad address is found only after the old connection has been given up. What remains is a
// wrapper without a connection: a send returns true and logs its first line, but nothing goes out,
// and the old connection's close is not reported.
TEST_F(WebSocketChannelTest, BadUrlClosesTheOldConnectionAndKeepsAnEmptyWrapper) {
  WebSocketManager m;
  Counts c(m);
  ConnectAndOpen(m, c, "/echo");
  Console::Capture cap;
  EXPECT_THROW(m.ConnectSocket("not a url"), std::invalid_argument);
  EXPECT_TRUE(m.SendData(kInt, {int32_t(1)}));
  StepFor(std::chrono::milliseconds(100));
  EXPECT_EQ(c.disconnected, 0);
  EXPECT_EQ(cap.texts(), std::vector<std::string>{"SendData: 600"});
}

TEST_F(WebSocketChannelTest, FrameServiceComesBackAfterTheEngineDroppedIt) {
  WebSocketManager m;
  Counts c(m);
  int echoed = 0;
  m.RegisterHandler(kInt, [&](const SocketValueList*) { ++echoed; });
  ConnectAndOpen(m, c, "/echo");
  engine::Engine::ResetForTests();  // forgets every frame service, and the command forms
  // Must come before the send, which needs the field list of command 600 to encode its value.
  UseTestForms();
  EXPECT_TRUE(m.SendData(kInt, {int32_t(1)}));
  ASSERT_TRUE(StepUntil([&] { return echoed == 1; }));
}

TEST_F(WebSocketChannelTest, WithoutConnectNothingIsSent) {
  WebSocketManager m;
  Console::Capture cap;
  EXPECT_FALSE(m.SendData(kInt, {int32_t(1)}));
  m.Close();
  EXPECT_TRUE(cap.texts().empty());
  // Repeated calls give the same instance.
  EXPECT_EQ(&WebSocketManager::Ins(), &WebSocketManager::Ins());  // the fixture's reset drops it
}

// Uses the wrapper directly, without the manager, to pin down when it counts as connected and
// which events it raises in what order.
TEST_F(WebSocketChannelTest, WrapperIsConnectedOnlyWhileOpen) {
  WebSocketForVexa w;
  EXPECT_FALSE(w.IsConnect());
  // An address without a host is refused by an exception, and the same wrapper can still be
  // connected afterwards.
  EXPECT_THROW(w.ConnectSocket("ws://"), std::invalid_argument);
  EXPECT_FALSE(w.IsConnect());
  std::vector<std::string> events;
  w.OnSocketConected.Add([&](WebSocketConnection* ws) { events.push_back("open " + ws->Url()); });
  w.OnSocketClosed.Add([&](WebSocketConnection*, std::uint16_t code) { events.push_back("closed " + std::to_string(code)); });
  w.OnSocketRecieve.Add([&](const Bytes& b) { events.push_back("bytes " + Hex(b)); });
  w.ConnectSocket(peer_->Url("/echo"));
  EXPECT_FALSE(w.IsConnect());  // connecting
  w.SendData(1, {1, 2, 3});     // dropped: not open yet
  ASSERT_TRUE(StepUntil([&] { return w.IsConnect(); }));
  // The first argument is not added to the payload: the echo is exactly 0405. Had the earlier send
  // been queued instead of dropped, 010203 would show up in events.
  w.SendData(2, {4, 5});
  ASSERT_TRUE(StepUntil([&] { return events.size() == 2; }));
  w.Close();
  // False at once, before the closed event has been raised.
  EXPECT_FALSE(w.IsConnect());
  ASSERT_TRUE(StepUntil([&] { return events.size() == 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"open " + peer_->Url("/echo"), "bytes 0405", "closed 1000"}));
}

// ---- command dump ----

TEST_F(WebSocketChannelTest, CommandDumpFollowsThePreference) {
  // One connection serves all the cases, so the preference must be looked up at each send for a
  // change to take effect.
  WebSocketManager m;
  Counts c(m);
  ConnectAndOpen(m, c, "/echo");
  const std::string header = "<color=\"#00dd00\"><size=16>----SHOWCMD-------ReceiveCMD:520---------------</size></color>";
  struct Case {
    std::optional<int> pref;
    bool dumped;
  };
  // Only the value 1 turns the dump on; an absent key, 0 and 2 all leave it off.
  for (const Case& k : {Case{std::nullopt, false}, Case{2, false}, Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(k.pref ? std::to_string(*k.pref) : "absent");
    if (k.pref) {
      engine::PlayerPrefs::SetInt("PRINT_CMD", *k.pref);
    } else {
      engine::PlayerPrefs::DeleteKey("PRINT_CMD");
    }
    // A fresh capture for each case, so that dumps of an earlier one are not counted.
    Console::Capture cap;
    EXPECT_TRUE(m.SendData(kPair, {int32_t(-3), "two words"}));
    auto dumps = Matching(cap.texts(), "<color=");
    if (k.dumped) {
      EXPECT_EQ(dumps, std::vector<std::string>{header + "\r\n发送内容:\r\n<size=14>-3\r\ntwo words</size>"});
    } else {
      EXPECT_TRUE(dumps.empty());
    }
  }
}

TEST_F(WebSocketChannelTest, CommandDumpRendersEveryKind) {
  engine::PlayerPrefs::SetInt("PRINT_CMD", 1);
  // Describes the five values sent as command 900 below; it has to be in place before that send
  // encodes them.
  ProtocolForm::DicRaw->emplace(900, "B-L-X-[I-F]-[]");
  WebSocketManager m;
  Counts c(m);
  ConnectAndOpen(m, c, "/echo");
  Console::Capture cap;
  // Sent before encoding: a command without a field list is dumped too, and an empty value shows as
  // nothing.
  EXPECT_FALSE(m.SendData(kNoForm, {int32_t(1), SocketValue()}));
  // Two rows of an int and a float. They print as [[1,1.5],[256,-2]], so a whole float loses its
  // decimal part.
  SocketValueList groups{SocketValueList{int32_t(1), 1.5f}, SocketValueList{int32_t(256), -2.0f}};
  // -9000000000 does not fit in 32 bits, so a dump that narrowed it would show another number.
  EXPECT_TRUE(m.SendData(900, {true, int64_t(-9000000000), SocketValue(), SocketValue(groups),
                               SocketValue(SocketValueList{SocketValue(), SocketValue()})}));
  EXPECT_TRUE(m.SendData(kEmptyForm, {}));
  auto dumps = Matching(cap.texts(), "<color=");
  // Three sends give three dumps, although the first send returned false.
  ASSERT_EQ(dumps.size(), 3u);
  const std::string pre = "<color=\"#00dd00\"><size=16>----SHOWCMD-------ReceiveCMD:";
  const std::string post = "---------------</size></color>";
  // The empty value after the 1 adds only its separator, which is why the text ends in a line
  // break.
  EXPECT_EQ(dumps[0], pre + "700" + post + "\r\n发送内容:\r\n<size=14>1\r\n</size>");
  // Top-level values are separated by line breaks, nested ones by commas in brackets. The empty
  // third value leaves a blank line, and the list of two empty values becomes [,].
  EXPECT_EQ(dumps[1], pre + "900" + post + "\r\n发送内容:\r\n<size=14>True\r\n-9000000000\r\n\r\n[[1,1.5],[256,-2]]\r\n[,]</size>");
  EXPECT_EQ(dumps[2], pre + "800" + post);
}

}  // namespace
