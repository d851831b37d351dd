/*
 * Tests the usage log against a local server on a hand-set clock, so that whole record texts can
 * be compared. While the manager is locked, ordinary records wait with the time of their sending,
 * and unlocking builds and posts them in order; immediate and access records do not wait. Building
 * the visit record fixes the mac and timestamp that later records carry. Event records go to
 * ServerAdress and access records to a second URL, so the path seen by the server shows which way
 * a record took. Later tests cover parameters that do not fit, rounding, time-outs and TLS.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/data_log_manager_for_core.h"
#include "foundation/web_request_skip_certificate.h"
#include "net_http_support.h"

using engine::Console;
using engine::WebRequest;
using nlohmann::ordered_json;
using K = DATALOG_MSM_FOR_CORE;

namespace {

constexpr int64_t kT1 = 1700000000123;  // 2023-11-15 06:13:20 local
constexpr int64_t kT2 = 1700000005600;  // 2023-11-15 06:13:25 local
// The visit stamp counts local milliseconds from the start of year 1: 62135596800000 up to 1970,
// plus 1700000042000, plus 28800000 for the eight hours of UTC+8, gives 63835625642000.
constexpr int64_t kT3 = 1700000042000;  // 2023-11-15 06:14:02 local; visit stamp 63835625642000

class DataLogTest : public NetHttpTest {
 protected:
  // The base set-up has to run first: it restores the default configuration, which would overwrite
  // the log URL set here.
  void SetUp() override {
    NetHttpTest::SetUp();
    AppConfig::APP_LOG_SERVICE_URL = server.url("/logServer/log/point");
    DataLogManagerForCore::Ins()->ServerAdress = server.url("/logServer/log/ai/pirelmostan");
    // The operating system and screen size are pinned because the visit record contains them.
    // Other device values are read from SystemInfo when the expected text is built.
    engine::SystemInfo::OverrideOperatingSystem("Android OS 9 / API-28 (PPR1/180610.011)");
    engine::Screen::SetResolution(1920, 1080);
  }
  void TearDown() override {
    // An empty optional lifts the override, so that it does not reach the next test.
    engine::SystemInfo::OverrideOperatingSystem(std::nullopt);
    NetHttpTest::TearDown();
  }
  // Steps frames until the server has seen `n` requests, then lets every transfer end.
  void Deliver(size_t n) {
    // The count runs from the start of the test, not from the last call. Waiting for the transfers
    // as well matters because the server sees a request before the client has finished with it.
    ASSERT_TRUE(loopback::StepUntil([&] { return server.count() >= n && WebRequest::InFlightCount() == 0; }));
    EXPECT_EQ(server.count(), n);
  }
  // The JSON texts of the "Http Post Send: " lines, in the order the records were sent.
  static std::vector<std::string> SentTexts(const Console::Capture& cap, const std::string& address) {
    std::vector<std::string> out;
    // Two spaces separate the address from the record, so the text after this head is exactly the
    // JSON.
    const std::string head = "Http Post Send: " + address + "  ";
    for (auto& t : cap.texts(engine::LogType::Log))
      if (t.rfind(head, 0) == 0) out.push_back(t.substr(head.size()));
    return out;
  }
  // Posts that are under way together may arrive in any order. A multiset ignores that order but
  // still notices a record sent twice.
  std::multiset<std::string> Bodies() const {
    std::multiset<std::string> out;
    for (auto& s : server.seen()) out.insert(s.body);
    return out;
  }
  std::string VisitText(const std::string& mac, const std::string& stamp, const std::string& time) const {
    using engine::SystemInfo;
    // ordered_json keeps the order of insertion, so the order of these assignments is part of the
    // expected text. Sizes and counts are written as text, not as numbers.
    ordered_json v;
    v["log_type"] = "visite";
    v["channel"] = "ch-name";
    v["project"] = "pirelmostan";
    v["tvType"] = "Android OS 9 / API-28 (PPR1/180610.011)";
    v["version"] = "140";
    v["appVersion"] = "1.0.0";
    v["deviceModel"] = SystemInfo::deviceModel();
    v["deviceName"] = SystemInfo::deviceName();
    v["deviceType"] = "Desktop";
    v["systemMemorySize"] = std::to_string(SystemInfo::systemMemorySize());
    v["processorCount"] = std::to_string(SystemInfo::processorCount());
    v["processorType"] = SystemInfo::processorType();
    v["processorFrequency"] = std::to_string(SystemInfo::processorFrequency());
    v["graphicsMemorySize"] = std::to_string(SystemInfo::graphicsMemorySize());
    v["graphicsDeviceName"] = SystemInfo::graphicsDeviceName();
    v["screenWH"] = "1920*1080";
    v["mac"] = mac;
    v["timestamp"] = stamp;
    v["time"] = time;
    v["userId"] = "u-7";
    return v.dump();
  }
  loopback::RecordingServer server;
};

TEST_F(DataLogTest, LockedRecordsWaitAndGoOutInOrderOnUnlock) {
  AppConfig::APP_CHANNEL_NAME = "ch-name";
  AppConfig::UserID = "u-7";
  auto* log = DataLogManagerForCore::Ins();
  EXPECT_TRUE(log->IsLock());
  Console::Capture cap;

  engine::Time::SetManualUnixMs(kT1);
  // The record only waits here. Its time is taken now, but its mac and timestamp are not known
  // until unlocking.
  log->SendMsm(K::APP_VISIT, {});
  engine::Time::SetManualUnixMs(kT2);
  log->SendMsm(K::EVENT, {LOG_EVENT_ID_FOR_CORE::START});
  // This one passes the lock. No visit record has been built yet, so its mac and timestamp are
  // empty.
  log->SendMsmImme(K::EVENT_IMME, {LOG_EVENT_ID_FOR_CORE::LOGE_START_N});
  EXPECT_EQ(log->WaitingCount(), 2u);
  const std::string imme =
      R"({"log_type":"event_imme","eventId":"vexa_start","module":"","info":"","channel":"1000","project":"pirelmostan",)"
      R"("version":"140","appVersion":"1.0.0","mac":"","timestamp":"","time":"2023-11-15 06:13:25","userId":"u-7"})";
  // One request after three sends shows that the two waiting records stayed behind.
  Deliver(1);
  EXPECT_EQ(server.seen()[0].body, imme);
  EXPECT_EQ(server.seen()[0].path, "/logServer/log/ai/pirelmostan");
  EXPECT_EQ(server.seen()[0].method, "POST");
  EXPECT_EQ(server.seen()[0].contentType, "application/json; charset=utf-8");

  // The clock moves on before unlocking to separate the two times in the visit record: its time
  // stays 06:13:20, when it was handed in, while its timestamp comes from 06:14:02, when it is
  // built.
  engine::Time::SetManualUnixMs(kT3);
  log->set_IsLock(false);
  EXPECT_EQ(log->WaitingCount(), 0u);
  const std::string visit = VisitText("0A1B2C3D4E5F", "63835625642000", "2023-11-15 06:13:20");
  // The event follows the visit record in the queue, so it already carries the mac and timestamp
  // which that record fixed. Built the other way round, both would be empty.
  const std::string event = R"({"log_type":"event","eventId":"app_start","mac":"0A1B2C3D4E5F",)"
                            R"("timestamp":"63835625642000","time":"2023-11-15 06:13:25","userId":"u-7"})";
  const std::string address = log->ServerAdress;
  // The console lines are written in sending order, so the order is checked here and not by
  // arrival at the server.
  EXPECT_EQ(SentTexts(cap, address), (std::vector<std::string>{imme, visit, event}));
  Deliver(3);
  EXPECT_EQ(Bodies(), (std::multiset<std::string>{imme, visit, event}));
  // The address comes from the eth0 interface supplied by the fixture, written as upper-case
  // digits without separators.
  EXPECT_EQ(log->mac, "0A1B2C3D4E5F");
  EXPECT_EQ(log->timestamp, "63835625642000");

  // Unlocked now: records go out at once, with the time of sending.
  engine::Time::SetManualUnixMs(kT2);
  // The clock goes back to 06:13:25, yet the timestamp keeps the value of the visit record. The
  // second parameter "ask" does not appear in the record.
  log->SendMsm(K::EVENT, {LOG_EVENT_ID_FOR_CORE::HOTFIX_UPDATE, "ask"});
  Deliver(4);
  EXPECT_EQ(server.seen()[3].body, R"({"log_type":"event","eventId":"hotfix_update","mac":"0A1B2C3D4E5F",)"
                                   R"("timestamp":"63835625642000","time":"2023-11-15 06:13:25","userId":"u-7"})");
  // Unlocking again with nothing waiting sends nothing.
  log->set_IsLock(false);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

TEST_F(DataLogTest, RecordLayoutsByKindAndParameters) {
  auto* log = DataLogManagerForCore::Ins();
  log->set_IsLock(false);
  engine::Time::SetManualUnixMs(kT1);
  // No visit record is sent in this test, so mac and timestamp stay empty in each case.
  const std::string tail = R"("mac":"","timestamp":"","time":"2023-11-15 06:13:20","userId":""})";
  struct Case {
    K kind;
    std::vector<ordered_json> para;
    std::string expected;
  };
  // An event takes its map only from the form with three parameters; the map's entries then come
  // before log_type and the third value is left out. An immediate event uses the second and third
  // parameters as module and info, turned into text (true becomes "True"), with empty text for one
  // that is not given.
  const std::vector<Case> cases = {
      {K::EVENT, {"app_start"}, R"({"log_type":"event","eventId":"app_start",)" + tail},
      {K::EVENT, {"hotfix_update", "ask"}, R"({"log_type":"event","eventId":"hotfix_update",)" + tail},
      {K::EVENT, {"check_version", {{"from", "a"}, {"to", "b"}}, 3},
       R"({"from":"a","to":"b","log_type":"event","eventId":"check_version",)" + tail},
      {K::EVENT, {42}, R"({"log_type":"event","eventId":"42",)" + tail},
      {K::EVENT_IMME, {"prevacy", "view", true},
       R"({"log_type":"event_imme","eventId":"prevacy","module":"view","info":"True","channel":"1000",)"
       R"("project":"pirelmostan","version":"140","appVersion":"1.0.0",)" + tail},
      {K::EVENT_IMME, {"prevacy", 2.5},
       R"({"log_type":"event_imme","eventId":"prevacy","module":"2.5","info":"","channel":"1000",)"
       R"("project":"pirelmostan","version":"140","appVersion":"1.0.0",)" + tail},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    log->SendMsm(cases[i].kind, cases[i].para);
    // Each record is delivered before the next is sent, so that seen()[i] belongs to case i.
    Deliver(i + 1);
    EXPECT_EQ(server.seen()[i].body, cases[i].expected);
  }
  // A kind without a builder sends nothing.
  log->SendMsm(static_cast<K>(7), {"x"});
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

TEST_F(DataLogTest, ParametersThatDoNotFitFailToTheCaller) {
  auto* log = DataLogManagerForCore::Ins();
  log->set_IsLock(false);
  // The braces {{"n", 1}} make a JSON object, because the inner list is a pair that starts with
  // text. The reserved keys are refused since the record appends fields of the same name.
  const std::vector<std::pair<K, std::vector<ordered_json>>> bad = {
      {K::EVENT, {}},
      {K::EVENT_IMME, {}},
      {K::EVENT, {"e", "not a map", 1}},
      {K::EVENT, {"e", {{"n", 1}}, 1}},      // a map, but not of texts
      {K::EVENT, {"e", {{"mac", "x"}}, 1}},  // a key the record appends itself
      {K::EVENT, {"e", {{"eventId", "x"}}, 1}},
  };
  // Unlocked, a record is built inside the call, so the exception reaches the caller and no
  // transfer is started.
  for (auto& [kind, para] : bad) EXPECT_THROW(log->SendMsm(kind, para), std::invalid_argument) << ordered_json(para).dump();
  EXPECT_THROW(log->SendAccess({{"logType", "mine"}}), std::invalid_argument);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

TEST_F(DataLogTest, WaitingRecordThatCannotBeBuiltIsDroppedAloneOnUnlock) {
  auto* log = DataLogManagerForCore::Ins();
  engine::Time::SetManualUnixMs(kT1);
  log->SendMsm(K::EVENT, {"first"});
  // While locked this call does not throw, although the same parameters would when unlocked. The
  // failure comes up at unlocking, where it is logged instead of thrown, so that the third record
  // still goes out.
  log->SendMsm(K::EVENT, {"broken", {{"mac", "x"}}, 1});
  log->SendMsm(K::EVENT, {"third"});
  Console::Capture cap;
  log->set_IsLock(false);
  EXPECT_EQ(log->WaitingCount(), 0u);
  Deliver(2);
  const std::string tail = R"(,"mac":"","timestamp":"","time":"2023-11-15 06:13:20","userId":""})";
  EXPECT_EQ(SentTexts(cap, log->ServerAdress), (std::vector<std::string>{R"({"log_type":"event","eventId":"first")" + tail,
                                                                         R"({"log_type":"event","eventId":"third")" + tail}));
  auto errors = cap.texts(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // reason after it open.
  EXPECT_EQ(errors[0].rfind("DataLogManagerForCore: dropped a waiting record that could not be built: ", 0), 0u) << errors[0];
  // Nothing is left to block a later unlocking.
  log->set_IsLock(true);
  log->SendMsm(K::EVENT, {"later"});
  log->set_IsLock(false);
  Deliver(3);
}

TEST_F(DataLogTest, AccessRecordsAndPlainMapsGoToTheAccessEndpoint) {
  AppConfig::SessionID = "5eed";
  auto* log = DataLogManagerForCore::Ins();  // locked: access records do not wait
  engine::Time::SetManualUnixMs(kT1);
  log->SendAccess({{"eveType", 0}, {"pageid", 1}});
  Deliver(1);
  EXPECT_EQ(server.seen()[0].path, "/logServer/log/point");
  // The caller's own fields come first, then the appended ones. Here chanel and version are
  // numbers, while ctime is text in whole seconds: 1700000000123 ms gives "1700000000".
  EXPECT_EQ(server.seen()[0].body, R"({"eveType":0,"pageid":1,"logType":"access","sessionId":"5eed","chanel":1000,)"
                                   R"("project":"tevrak","version":140,"ctime":"1700000000"})");
  // A plain map is sent unchanged, with no appended fields and its keys in the given order.
  log->SendMsm(ordered_json{{"z", "as is"}, {"a", 2}});
  Deliver(2);
  EXPECT_EQ(server.seen()[1].path, "/logServer/log/point");
  EXPECT_EQ(server.seen()[1].body, R"({"z":"as is","a":2})");
}

TEST_F(DataLogTest, TimeStampRoundsHalfToEven) {
  // A plain half goes to the even second: 1700000000.5 falls to 1700000000, while 1700000001.5
  // rises to 1700000002. One millisecond more or less than the half rounds to the nearer second.
  const std::vector<std::pair<int64_t, std::string>> cases = {
      {1700000000499, "1700000000"}, {1700000000500, "1700000000"}, {1700000000501, "1700000001"},
      {1700000001500, "1700000002"}, {1700000001499, "1700000001"}, {1700000001000, "1700000001"},
  };
  for (auto& [ms, text] : cases) {
    engine::Time::SetManualUnixMs(ms);
    EXPECT_EQ(DataLogManagerForCore::GetTimeStamp(), text) << ms;
  }
}

TEST_F(DataLogTest, AddressComesFromTheLogUrlAndFailuresAreLogged) {
  // The set-up has already created a manager and given it an address. It must be dropped, and the
  // URL set, before Ins() makes a new one that derives its address from APP_LOG_URL.
  DataLogManagerForCore::ResetForTests();
  AppConfig::APP_LOG_URL = "http://127.0.0.1:" + std::to_string(loopback::RefusedPort());
  auto* log = DataLogManagerForCore::Ins();
  EXPECT_EQ(log->ServerAdress, AppConfig::APP_LOG_URL + "/logServer/log/ai/pirelmostan");
  AppConfig::BUILD_TYPE = "release";  // no "Http Post Send: " line outside debug builds
  Console::Capture cap;
  log->SendMsmImme(K::EVENT_IMME, {"x"});
  ASSERT_TRUE(loopback::StepUntil([&] { return WebRequest::InFlightCount() == 0; }));
  EXPECT_EQ(cap.texts(), std::vector<std::string>{"End Http Post Error: Cannot connect to destination host"});
}

// The records' posts set no time-out of their own: a server that never answers holds each only
// for the default one, and the record then ends through the logged failure.
TEST_F(DataLogTest, RecordsToASilentServerEndAfterTheDefaultTimeOut) {
  loopback::SilentServer silent;
  engine::Settings::Set("http_default_timeout", "1");
  auto* log = DataLogManagerForCore::Ins();
  log->ServerAdress = silent.url("/logServer/log/ai/pirelmostan");
  AppConfig::BUILD_TYPE = "release";
  Console::Capture cap;
  // The posts start without a frame between them, so the server holds them together and each must
  // time out by itself.
  for (int i = 0; i < 20; ++i) log->SendMsmImme(K::EVENT_IMME, {"x" + std::to_string(i)});
  ASSERT_TRUE(loopback::StepUntil([&] { return WebRequest::InFlightCount() == 0; }, 10.0));
  EXPECT_EQ(cap.texts(), std::vector<std::string>(20, "End Http Post Error: Request timeout"));
  // The server must see each connection closed, so a timed-out record leaves none open.
  EXPECT_TRUE(loopback::StepUntil([&] { return silent.hungUp() == 20; }));
}

TEST_F(DataLogTest, RecordsOverTlsNeedAServerTheOrdinaryValidationAccepts) {
  loopback::SelfSignedCert cert;
  loopback::RecordingServer tls(cert);
  auto* log = DataLogManagerForCore::Ins();
  log->ServerAdress = tls.url("/logServer/log/ai/pirelmostan");
  Console::Capture cap;
  log->SendMsmImme(K::EVENT_IMME, {"x"});
  ASSERT_TRUE(loopback::StepUntil([&] { return WebRequest::InFlightCount() == 0; }));
  // The log also holds the line about the sending, so the failure is the last one. The handshake
  // fails before any HTTP request, which is why the server counts nothing.
  EXPECT_EQ(cap.texts(engine::LogType::Log).back(), "End Http Post Error: Unable to complete SSL connection");
  EXPECT_EQ(tls.count(), 0u);

  // Accepting the certificate as an extra authority is enough for the same manager and server; the
  // next post goes through.
  engine::Settings::Set("extra_ca_file", cert.certPath);
  log->SendMsmImme(K::EVENT_IMME, {"y"});
  ASSERT_TRUE(loopback::StepUntil([&] { return tls.count() == 1 && WebRequest::InFlightCount() == 0; }));
  EXPECT_NE(tls.seen()[0].body.find(R"("eventId":"y")"), std::string::npos);
}

}  // namespace
