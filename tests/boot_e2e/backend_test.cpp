// The local backend against the shell's own clients: the backend client's signed GET accepted and a
// wrong or missing signature refused, trust through the backend's own authority, the files of the
// asset server byte for byte and in each failure mode, the usage-log posts kept in their order, and
// the WebSocket service speaking the command format.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/data_log_manager_for_core.h"
#include "foundation/protocol_form.h"
#include "backend_fixture.h"
#include "net/back_end_manager.h"
#include "net/web_socket_manager.h"
#include "tests/support/engine_test.h"
#include "tests/support/step_until.h"

using engine::WebRequest;
using engine::WebResult;
using nlohmann::json;

namespace {

using namespace boot_e2e;

// The ports are ephemeral, so the expected URLs are built from the ones this backend reported at
// start-up and can't be written as constants.
TEST_F(LocalBackendTest, PlatformInfoAnswersASignedRequestWithTheBackendsOwnUrls) {
  auto r = PlatformInfo();
  ASSERT_EQ(r->result(), WebResult::Success) << r->error();
  const json reply = json::parse(r->text());
  EXPECT_EQ(reply["code"], 0);
  for (const char* key : {"channelName", "apkMinVersionCode", "apkLatestVersionCode", "verAssets", "verCode", "upgrade",
                          "urlServer", "urlLog", "urlService", "platformSign", "gdTvNum", "cdn", "abPlatform",
                          "algorithmUrl"})
    EXPECT_TRUE(reply.contains(key)) << key;
  EXPECT_EQ(reply["verCode"], PackageVersion());
  // The asset address arrives in two parts that the shell joins with a slash, so only the joined
  // form is compared. AssetUrl() ends in /PoolABAssets/Android.
  EXPECT_EQ(reply["upgrade"].get<std::string>() + "/" + reply["abPlatform"].get<std::string>(), backend().AssetUrl());
  EXPECT_EQ(reply["urlServer"], "ws://127.0.0.1:" + std::to_string(backend().Port("ws")) + "/ai_server_test/ws/connect");
  EXPECT_EQ(reply["urlLog"], backend().HttpsRoot());
  EXPECT_EQ(reply["cdn"], 0);
  // SetUp resets the backend before each test, so this one request is the only record.
  const json api = backend().Records("api");
  ASSERT_EQ(api.size(), 1u);
  EXPECT_EQ(api[0]["path"], "/ai_api/platform/info");
  EXPECT_TRUE(api[0]["accepted"].get<bool>());
}

TEST_F(LocalBackendTest, AWrongOrMissingSignatureGetsANegativeCode) {
  // The request the client makes, then the same request taken apart by hand.
  auto good = PlatformInfo();
  // The URL is taken from a request that was really sent, so its arguments and signature belong
  // together. The cut relies on the signature being the last argument; 6 is the length of
  // "&sign=".
  const std::string url = good->url();
  const std::string base = url.substr(0, url.find("&sign="));
  const std::string sign = url.substr(url.find("&sign=") + 6);
  std::string upper = sign;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Each entry breaks one thing and keeps the rest as the client sent it. In the last, the two
  // bytes C3 A9 replace the first two of the signature, so its length stays right and only the
  // content is off.
  const std::vector<std::string> refused = {
      base,                                           // no signature
      base + "&sign=" + upper,                        // not the client's lower-case form
      base + "&sign=" + sign + "&sign=" + sign,       // two signatures
      base + "&userId=7&sign=" + sign,                // an argument the signature does not cover
      base.substr(0, base.size() - 1) + "1&sign=" + sign,  // a changed argument
      base + "&sign=\xC3\xA9" + sign.substr(2),     // bytes outside ASCII in the signature
  };
  for (auto& u : refused) {
    // Download sends the URL as it stands, whereas AskPlatformInfo would sign a fresh request.
    auto r = Download(u);
    // A refusal is still a successful HTTP exchange; it shows only as a negative code in the JSON
    // body.
    ASSERT_EQ(r->result(), WebResult::Success) << u;
    EXPECT_LT(BackEndManager::Instance()->GetErrorCode(json::parse(r->text())), 0) << u;
  }
  // A client holding another key is refused too.
  BackEndManager::ResetForTests();
  // The backend runs in its own process with the settings file it was started on, so this changes
  // the key on the client's side alone.
  engine::Settings::Set("request_sign_key", "another-key-0000");
  auto wrongKey = PlatformInfo();
  EXPECT_LT(BackEndManager::Instance()->GetErrorCode(json::parse(wrongKey->text())), 0);
  const json api = backend().Records("api");
  // One good request, six altered ones and one with the other key make 8 records. Each was awaited
  // before the next was sent, so record 0 is the good one and 1 to 7 are the refused.
  ASSERT_EQ(api.size(), refused.size() + 2);
  EXPECT_TRUE(api[0]["accepted"].get<bool>());
  for (size_t i = 1; i < api.size(); ++i) EXPECT_FALSE(api[i]["accepted"].get<bool>()) << api[i]["query"];
}

TEST_F(LocalBackendTest, TrustComesOnlyFromTheBackendsOwnAuthority) {
  // Replaces the authority file that SetUp took from the backend; the address stays the same, so
  // trust is the only thing that changes.
  engine::Settings::Set("extra_ca_file", "");
  auto r = PlatformInfo();
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  // The connection fails before a request gets through, so the backend has nothing to record.
  EXPECT_TRUE(backend().Records("api").empty());
}

TEST_F(LocalBackendTest, PlatformFaultsAreTakenOnePerRequest) {
  // The list is a queue, and each PlatformInfo() call below uses up one entry, so the calls must
  // stay in this order and number.
  ASSERT_EQ(backend().SetBehaviour({{"platform_faults", {"code", "status", "not_json", "no_channel"}}}), 200);
  auto code = PlatformInfo();
  EXPECT_EQ(BackEndManager::Instance()->GetErrorCode(json::parse(code->text())), -2);
  EXPECT_EQ(PlatformInfo()->result(), WebResult::ProtocolError);
  // json::accept only tests whether the text parses; json::parse would throw here.
  EXPECT_FALSE(json::accept(PlatformInfo()->text()));
  const json noChannel = json::parse(PlatformInfo()->text());
  EXPECT_FALSE(noChannel.contains("channelName"));
  EXPECT_EQ(noChannel["code"], 0);
  // The fifth request finds the queue empty and gets the normal answer again.
  EXPECT_TRUE(json::parse(PlatformInfo()->text()).contains("channelName"));
  // Changes it cannot make are refused whole.
  EXPECT_EQ(backend().SetBehaviour({{"package", "sideways"}}), 400);
  // The first key is valid by itself. Had it been applied despite the 400, the next request would
  // get code -2 and not 0.
  EXPECT_EQ(backend().SetBehaviour({{"platform_faults", {"code"}}, {"no_such_key", 1}}), 400);
  EXPECT_EQ(BackEndManager::Instance()->GetErrorCode(json::parse(PlatformInfo()->text())), 0);
}

TEST_F(LocalBackendTest, AssetFilesAreServedByteForByte) {
  const std::string zip = loopback::ReadAll(PackageFile()), sig = loopback::ReadAll(PackageFile(".sig"));
  // Without these guards an empty package file would match an empty reply, and the comparisons
  // would prove nothing.
  ASSERT_FALSE(zip.empty());
  ASSERT_FALSE(sig.empty());
  const std::string packageUrl = backend().AssetUrl() + "/hotfix/hotfix_" + PackageVersion() + ".zip";
  auto r = Download(packageUrl);
  ASSERT_EQ(r->result(), WebResult::Success);
  EXPECT_EQ(r->text(), zip);
  EXPECT_EQ(Download(packageUrl + ".sig")->text(), sig);
  EXPECT_EQ(Download(backend().AssetUrl() + "/hotfix/hotfix_v99.zip")->result(), WebResult::ProtocolError);
  EXPECT_EQ(Download(backend().AssetUrl() + "/cdn/3.txt")->text(), "hotfix_" + PackageVersion() + "\nassets-1\n");

  auto text = Download(AppConfig::APP_ASSETS_URL_HEAD + "/ver/KQ003/1000/KQ0031000119.txt");
  ASSERT_EQ(text->result(), WebResult::Success) << text->url();
  std::vector<std::string> lines;
  std::istringstream in(text->text());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Must hold before the lines are indexed. A newline at the very end adds no entry, because
  // getline then finds nothing more to read.
  ASSERT_EQ(lines.size(), 16u);
  // 119 is also the end of the file name asked for, KQ0031000119.
  EXPECT_EQ(lines[2], "119");  // the asking version is the newest: no notice
  EXPECT_EQ(lines[5], PackageVersion());
  // The head without the platform folder, unlike AssetUrl(), which adds /Android.
  EXPECT_EQ(lines[6], backend().AssetRoot() + "/tevrak/local/PoolABAssets");
  EXPECT_EQ(Download(AppConfig::APP_ASSETS_URL_HEAD + "/ver/KQ003/1000/KQ0039999119.txt")->result(), WebResult::ProtocolError);
}

TEST_F(LocalBackendTest, EachPackageModeServesItsFault) {
  const std::string zip = loopback::ReadAll(PackageFile()), sig = loopback::ReadAll(PackageFile(".sig"));
  const std::string packageUrl = backend().AssetUrl() + "/hotfix/hotfix_" + PackageVersion() + ".zip";
  struct Case {
    const char* mode;
    bool zipWhole;  // the package arrives complete and unchanged
    // The download ends in Success, whatever its bytes are.
    bool zipArrives;
    WebResult sigResult;
    bool sigUnchanged;
  };
  // A truncated package counts as not arriving, since the client reports a failure; a corrupt one
  // arrives and only its bytes differ. So just the corrupt, unsigned and wrong_signature modes
  // leave something for a check after the download to find.
  const std::vector<Case> cases = {
      {"ok", true, true, WebResult::Success, true},
      {"truncated", false, false, WebResult::Success, true},
      {"corrupt", false, true, WebResult::Success, true},
      {"unsigned", true, true, WebResult::ProtocolError, false},
      {"wrong_signature", true, true, WebResult::Success, false},
      {"status", false, false, WebResult::ProtocolError, false},
  };
  for (auto& c : cases) {
    // Each pass overwrites the mode of the one before, so no reset is needed between cases.
    ASSERT_EQ(backend().SetBehaviour({{"package", c.mode}}), 200);
    auto z = Download(packageUrl);
    EXPECT_EQ(z->result() == WebResult::Success, c.zipArrives) << c.mode;
    // A failed transfer counts as not whole, and its text is not compared.
    EXPECT_EQ(z->result() == WebResult::Success && z->text() == zip, c.zipWhole) << c.mode;
    if (std::string(c.mode) == "corrupt") {
      // The size is unchanged, so a length check alone would not notice the damage.
      EXPECT_EQ(z->text().size(), zip.size());
    }
    auto s = Download(packageUrl + ".sig");
    EXPECT_EQ(s->result(), c.sigResult) << c.mode;
    EXPECT_EQ(s->result() == WebResult::Success && s->text() == sig, c.sigUnchanged) << c.mode;
  }
}

TEST_F(LocalBackendTest, UsageAndAccessPostsAreKeptInTheirOrder) {
  auto& log = *DataLogManagerForCore::Ins();
  // Must be set before the first send, as it carries the path that the record is checked for
  // below.
  log.ServerAdress = backend().HttpsRoot() + "/logServer/log/ai/" + AppConfig::PROJECT_NAME_LOG;
  log.SendMsmImme(DATALOG_MSM_FOR_CORE::EVENT_IMME, {"vexa_start"});
  log.SendAccess({{"eveType", 0}, {"pageid", 0}});
  log.SendAccess({{"eveType", 0}, {"pageid", 1}});
  // Waiting for the three records is not enough: the client may still be reading the replies, so
  // the test also waits until no request is in flight.
  ASSERT_TRUE(test_support::StepUntil([&] { return backend().Records().size() == 3 && WebRequest::InFlightCount() == 0; }, net_));
  const json got = backend().Records();
  EXPECT_EQ(got[0]["kind"], "usage");
  EXPECT_EQ(got[0]["path"], "/logServer/log/ai/pirelmostan");
  EXPECT_EQ(got[0]["body"]["eventId"], "vexa_start");
  EXPECT_EQ(got[0]["body"]["log_type"], "event_imme");
  for (int i : {1, 2}) {
    EXPECT_EQ(got[i]["kind"], "access");
    // Record 1 carries pageid 0 and record 2 carries pageid 1, the order of the SendAccess calls.
    EXPECT_EQ(got[i]["body"]["pageid"], i - 1);
    EXPECT_EQ(got[i]["body"]["logType"], "access");
  }
}

TEST_F(LocalBackendTest, WebSocketServiceGreetsAndEchoesCommands) {
  // The formats have to be known before messages flow. They match the values below: I-U the
  // greeting's integer and string, and [I-F] a list of integer and float pairs.
  ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{{1001, "I-U"}, {520, "I-U-[I-F]"}});
  auto& ws = WebSocketManager::Ins();
  std::vector<SocketValueList> hello, echoed;
  // The values are copied to outlast the callback. A null list is stored as an empty one, so the
  // message still counts as received.
  ws.RegisterHandler(1001, [&](const SocketValueList* v) { hello.push_back(v ? *v : SocketValueList{}); });
  ws.RegisterHandler(520, [&](const SocketValueList* v) { echoed.push_back(v ? *v : SocketValueList{}); });
  // Connects only after both handlers are registered, so the greeting cannot arrive unheard.
  ws.ConnectSocket("ws://127.0.0.1:" + std::to_string(backend().Port("ws")) + "/ai_server_test/ws/connect");
  ASSERT_TRUE(test_support::StepUntil([&] { return !hello.empty(); }, net_));
  EXPECT_EQ(hello[0], (SocketValueList{int32_t(1), "quorvella backend"}));
  // 1.5 has an exact binary form, so the echoed float can be compared for equality.
  const SocketValueList sent = {int32_t(7), "你好", SocketValueList{SocketValueList{int32_t(2), 1.5f}}};
  ASSERT_TRUE(ws.SendData(520, sent));
  ASSERT_TRUE(test_support::StepUntil([&] { return !echoed.empty(); }, net_));
  EXPECT_EQ(echoed[0], sent);
  ws.Close();
  const json records = backend().Records("ws");
  // At least two, because closing the socket may add records after the ones checked here.
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0]["event"], "open");
  EXPECT_EQ(records[1]["event"], "message");
  EXPECT_EQ(records[1]["command"], 520);
  // Eight hex digits are the first four bytes: command 520 is 0x208, sent with the high byte
  // first. Low byte first would read 08020000.
  EXPECT_EQ(records[1]["hex"].get<std::string>().substr(0, 8), "00000208");
}

}  // namespace
