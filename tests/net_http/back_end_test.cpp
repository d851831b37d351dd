/*
 * Tests the backend client, from the sorting of query parameters up to real transfers against a
 * local server. The expected URLs are built by hand: the sorted query, then the MD5 of that query
 * with the key appended. The transfer tests start a request, step frames until the callback has
 * stored the finished request, and then compare it with what the server saw. The fixture sets the
 * signing key before each test, because the signatures depend on it.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "foundation/log_utils.h"
#include "net/back_end_manager.h"
#include "net_http_support.h"

using engine::WebRequest;
using nlohmann::ordered_json;

namespace {

const std::string kKey = "Ab3$kL9#qW2!zX7%";  // 16 printable ASCII characters

// Lower-case hexadecimal MD5, computed apart from the code under test.
std::string Md5Lower(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // One call does the whole hash and sets len to 16 for MD5, so the result has 32 digits.
  EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    // The high half comes first and a zero half still gives a digit: byte 0x0A becomes "0a".
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

class BackEndTest : public NetHttpTest {
 protected:
  void SetUp() override {
    NetHttpTest::SetUp();
    // Set after the base set-up, which starts each test with a fresh engine.
    engine::Settings::Set("request_sign_key", kKey);
  }
  BackEndManager& be() { return *BackEndManager::Instance(); }
};

// Keys are compared without regard to case first: userid and userName differ at i against n, so
// userid leads, while byte order would put N (78) before i (105). If two keys differ in case
// alone, the lower-case one leads. The order matters because the signature is taken over the
// sorted query.
TEST_F(BackEndTest, QueryListsKeysInTheCultureAwareOrder) {
  struct Case {
    BackEndManager::Args args;
    std::string query;
  };
  const std::vector<Case> cases = {
      {{{"platformId", 1000}, {"appCode", "KQ003"}}, "appCode=KQ003&platformId=1000"},
      {{{"appCode", "KQ003"}, {"platformId", 1000}}, "appCode=KQ003&platformId=1000"},
      {{{"userName", "n"}, {"userid", "i"}}, "userid=i&userName=n"},         // not byte order
      {{{"Beta", 1}, {"alpha", 2}, {"beta", 3}}, "alpha=2&beta=3&Beta=1"},   // case only breaks ties
      {{{"k2", 1}, {"kA", 2}, {"k", 3}}, "k=3&k2=1&kA=2"},                   // digits before letters
      {{{"a", nullptr}, {"b", -7}}, "a=&b=-7"},                               // null gives nothing
      {{{"s", "x y&z"}}, "s=x y&z"},                                          // not escaped
      {{}, ""},
  };
  for (auto& c : cases) EXPECT_EQ(BackEndManagerAccess::GetUrlParam(be(), c.args), c.query);
}

TEST_F(BackEndTest, SignedUrlCoversTheQueryAndTheKey) {
  AppConfig::testBaseUrl = "http://base.example/ai_api";
  const std::string q = "appCode=KQ003&platformId=1000";
  EXPECT_EQ(BackEndManagerAccess::GetAPIUrl(be(), "platform/info", {{"platformId", 1000}, {"appCode", "KQ003"}}),
            "http://base.example/ai_api/platform/info?" + q + "&sign=" + Md5Lower(q + "&key=" + kKey));
  // A null parameter keeps its name and equals sign, in the URL as well as in the signed text.
  EXPECT_EQ(BackEndManagerAccess::GetAPIUrl(be(), "x", {{"a", nullptr}}),
            "http://base.example/ai_api/x?a=&sign=" + Md5Lower("a=&key=" + kKey));
  // Without parameters the query is empty, but the question mark and "&sign=" stay, and the signed
  // text begins with "&key=".
  EXPECT_EQ(BackEndManagerAccess::GetAPIUrl(be(), "ping", {}), "http://base.example/ai_api/ping?&sign=" + Md5Lower("&key=" + kKey));
  EXPECT_EQ(be().GetKey(), kKey);
}

TEST_F(BackEndTest, BaseUrlIsTheOutsideOneWhenSetElseTheBackendRoot) {
  // The root ends in a slash, which must not be doubled when ai_api is joined to it.
  engine::Settings::Set("backend_root", "https://backend.example:8443/");
  EXPECT_EQ(be().GetBaseUrl(), "https://backend.example:8443/ai_api");
  // An empty outside URL counts as not set, so the backend root is used again.
  AppConfig::testBaseUrl = "";
  EXPECT_EQ(be().GetBaseUrl(), "https://backend.example:8443/ai_api");
  AppConfig::testBaseUrl = "http://other/api";
  EXPECT_EQ(be().GetBaseUrl(), "http://other/api");
}

TEST_F(BackEndTest, PlatformInfoIsASignedGetThatNeverShowsTheKey) {
  loopback::RecordingServer server;
  server.SetReply([](const httplib::Request&, httplib::Response& rs) { rs.set_content(R"({"code":0,"data":{}})", "application/json"); });
  engine::Settings::Set("backend_root", server.url(""));
  LogUtils::SetLogLevel(0);
  engine::Console::Capture cap;
  std::shared_ptr<WebRequest> done;
  // The caller passes no parameters here; AskPlatformInfo supplies platformId and appCode itself.
  be().AskPlatformInfo([&](const std::shared_ptr<WebRequest>& r) { done = r; });
  ASSERT_TRUE(loopback::StepUntil([&] { return done != nullptr; }));
  const std::string q = "appCode=KQ003&platformId=1000";
  const std::string target = "/ai_api/platform/info?" + q + "&sign=" + Md5Lower(q + "&key=" + kKey);
  ASSERT_EQ(server.count(), 1u);
  EXPECT_EQ(server.seen()[0].method, "GET");
  EXPECT_EQ(server.seen()[0].target, target);
  EXPECT_EQ(done->result(), engine::WebResult::Success);
  EXPECT_EQ(done->text(), R"({"code":0,"data":{}})");
  EXPECT_EQ(done->url(), server.url(target));
  // The log must hold exactly one line, the signed URL. The key enters that URL only through the
  // hash.
  EXPECT_EQ(cap.texts(), std::vector<std::string>{server.url(target)});
  for (auto& line : cap.texts()) EXPECT_EQ(line.find(kKey), std::string::npos);

  // With the outside base URL every request goes there instead.
  AppConfig::testBaseUrl = server.url("/elsewhere");
  done.reset();
  // The outside base replaces the /ai_api part as well, so the path becomes /elsewhere/user/get.
  be().AskBackEndAPI("user/get", {{"id", 5}}, [&](const std::shared_ptr<WebRequest>& r) { done = r; });
  ASSERT_TRUE(loopback::StepUntil([&] { return done != nullptr; }));
  EXPECT_EQ(server.seen()[1].target, "/elsewhere/user/get?id=5&sign=" + Md5Lower("id=5&key=" + kKey));
}

TEST_F(BackEndTest, OutcomesReachTheCallbackOnly) {
  loopback::RecordingServer server;
  server.SetReply([](const httplib::Request& rq, httplib::Response& rs) {
    if (rq.path == "/cdn/missing") rs.status = 404;
    else rs.set_content("12\n34", "text/plain");
  });
  std::vector<std::shared_ptr<WebRequest>> done;
  auto keep = [&](const std::shared_ptr<WebRequest>& r) { done.push_back(r); };
  be().DownloadFile(server.url("/cdn/ver.txt"), keep);
  be().DownloadFile(server.url("/cdn/missing"), keep);
  AppConfig::testBaseUrl = "http://127.0.0.1:" + std::to_string(loopback::RefusedPort());
  be().AskBackEndAPI("x", {}, keep);
  // Nothing records the end of this transfer, so done stops at 3 without it and the wait also
  // needs InFlightCount to reach 0.
  be().DownloadFile("http://127.0.0.1:" + std::to_string(loopback::RefusedPort()) + "/f", nullptr);  // no callback
  ASSERT_TRUE(loopback::StepUntil([&] { return done.size() == 3 && WebRequest::InFlightCount() == 0; }));
  std::map<std::string, engine::WebResult> byUrl;
  // Transfers can finish in any order, so the results are looked up by URL. The size is checked
  // after the look-ups because operator[] adds an entry for an unknown URL, which would raise it
  // to 4.
  for (auto& r : done) byUrl[r->url()] = r->result();
  EXPECT_EQ(byUrl[server.url("/cdn/ver.txt")], engine::WebResult::Success);
  EXPECT_EQ(byUrl[server.url("/cdn/missing")], engine::WebResult::ProtocolError);
  EXPECT_EQ(byUrl.size(), 3u);
  for (auto& r : done) {
    if (r->url() == server.url("/cdn/ver.txt")) {
      EXPECT_EQ(r->text(), "12\n34");
    }
  }
}

TEST_F(BackEndTest, GettersNeverFailOnAMissingMember) {
  const ordered_json jd = ordered_json::parse(
      R"({"n":42,"s":"42","b":" 42 ","x":"42abc","f":4.5,"g":42.0,"neg":"-3","big":4294967296,"t":true,"nul":null,"o":{"a":1}})");
  // Blanks around a number in text are accepted, but trailing letters make the whole text give 0.
  // A float counts if it is whole, so 42.0 gives 42 and 4.5 gives 0. The value 4294967296 is 2^32,
  // which does not fit an int, and gives 0 rather than a cut-off number.
  const std::vector<std::pair<std::string, int>> ints = {{"n", 42},  {"s", 42}, {"b", 42},   {"x", 0},   {"f", 0},   {"g", 42},
                                                         {"neg", -3}, {"big", 0}, {"t", 0}, {"nul", 0}, {"none", 0}};
  for (auto& [key, value] : ints) EXPECT_EQ(BackEndManager::GetIntValue(jd, key), value) << key;
  EXPECT_EQ(BackEndManager::GetStringValue(jd, "n"), "42");
  EXPECT_EQ(BackEndManager::GetStringValue(jd, "s"), "42");
  EXPECT_EQ(BackEndManager::GetStringValue(jd, "t"), "True");
  EXPECT_EQ(BackEndManager::GetStringValue(jd, "none"), "");
  EXPECT_EQ(BackEndManager::GetStringValue(jd, "o"), R"({"a":1})");
  EXPECT_TRUE(BackEndManager::GetValue(jd, "none").is_null());
  EXPECT_EQ(BackEndManager::GetValue(jd, "o"), (ordered_json{{"a", 1}}));
  // An array has no named members, so the look-up ends in null just as for a missing key.
  EXPECT_TRUE(BackEndManager::GetValue(ordered_json::array({1}), "a").is_null());

  // A reply without a code reads as 0, so the result does not tell a missing code from a code of
  // 0.
  EXPECT_EQ(be().GetErrorCode(ordered_json::parse(R"({"msg":"ok"})")), 0);
  EXPECT_EQ(be().GetErrorCode(ordered_json::parse(R"({"code":-3})")), -3);
  EXPECT_EQ(be().GetErrorCode(ordered_json::parse(R"({"code":"10000000"})")), 10000000);
  EXPECT_EQ(be().GetErrorCode(ordered_json::parse("[]")), 0);
}

}  // namespace
