/*
 * Tests the HTTP helper's Post and Get against local servers that answer, refuse, stay silent or
 * use TLS. Each call reports into an Outcome through its callbacks, and Await steps frames until
 * one has run and checks that no second one follows. Post has two forms: with four arguments a
 * failure gives a code, with five it gives a code and a JSON value, so most failures are tested
 * with both. The calls run on one host object named CoHttp, which is made when needed.
 */
#include "net/http_senter.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "net_http_support.h"

using engine::Console;
using engine::GameObject;
using engine::WebRequest;

namespace {

class HttpSenterTest : public NetHttpTest {
 protected:
  // Everything the callbacks of one call reported.
  struct Outcome {
    // Raised by success and failure callbacks alike, so a value of 1 means that exactly one of
    // them ran.
    int calls = 0;
    bool succeeded = false;
    ScriptJson json;
    std::string text;
    int code = 0;
  };
  static HttpSenter::JsonCallback OnJson(Outcome& o) {
    // The callback keeps a reference, so the Outcome has to live until the request has ended or
    // been stopped.
    return [&o](const ScriptJson& j) {
      ++o.calls;
      o.succeeded = true;
      o.json = j;
    };
  }
  static HttpSenter::CodeCallback OnCode(Outcome& o) {
    return [&o](int c) {
      ++o.calls;
      o.code = c;
    };
  }
  static HttpSenter::CodeJsonCallback OnCodeJson(Outcome& o) {
    return [&o](int c, const ScriptJson& j) {
      ++o.calls;
      o.code = c;
      o.json = j;
    };
  }
  static void Await(const Outcome& o, double seconds = 10.0) {
    ASSERT_TRUE(loopback::StepUntil([&] { return o.calls > 0; }, seconds));
    loopback::StepFrames(2);  // a second callback would show up here
    EXPECT_EQ(o.calls, 1);
  }
  void ReplyWith(std::string body, int status = 200) {
    // The body and status are copied into the reply function, because it runs after ReplyWith has
    // returned.
    server.SetReply([body, status](const httplib::Request&, httplib::Response& rs) {
      rs.status = status;
      rs.set_content(body, "application/json");
    });
  }
  loopback::RecordingServer server;
};

TEST_F(HttpSenterTest, PostReplyWithTheSuccessCodeGoesToSuccessOnly) {
  // The value 5000000000 is above 2147483647 and must be kept as a Long, while the code fits an
  // Int. The reply has to come out of ToJson unchanged, with its null, fraction and key order.
  const std::string reply = R"({"code":10000000,"data":{"list":[1,2.5,"x",null,true],"big":5000000000}})";
  ReplyWith(reply);
  Console::Capture cap;
  Outcome four, five;
  // In a raw string the escape stays as six characters, so the later check shows that the body is
  // sent as given and not encoded anew.
  HttpSenter::Post(server.url("/api/a"), R"({"q":"\u4f60"})", OnJson(four), OnCode(four));
  HttpSenter::Post(server.url("/api/b"), "{}", OnJson(five), OnCodeJson(five), 5);
  Await(four);
  Await(five);
  for (Outcome* o : {&four, &five}) {
    EXPECT_TRUE(o->succeeded);
    EXPECT_EQ(o->json.ToJson(), reply);
    EXPECT_EQ(o->json.Find("data")->Find("big")->kind(), ScriptJson::Kind::Long);
    EXPECT_EQ(o->json.Find("code")->kind(), ScriptJson::Kind::Int);
  }
  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  for (auto& s : seen) {
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.contentType, "application/json;charset=utf-8");
  }
  // Both posts are under way together and may arrive in either order.
  EXPECT_TRUE(seen[0].body == R"({"q":"\u4f60"})" || seen[1].body == R"({"q":"\u4f60"})");
  const auto lines = cap.texts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "successCallback10000000"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "received: " + reply), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "http post: " + server.url("/api/a") + "  " + R"({"q":"\u4f60"})"), 1);
  // One host object carries every call.
  int hosts = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (auto* root : engine::SceneManager::GetRootGameObjects()) hosts += root->name() == "CoHttp";
  EXPECT_EQ(hosts, 1);
}

TEST_F(HttpSenterTest, OtherCodesGoToFailureWithTheReply) {
  const std::string reply = R"({"code":20001,"msg":"no"})";
  ReplyWith(reply);
  Outcome four, five;
  HttpSenter::Post(server.url("/p"), "{}", OnJson(four), OnCode(four));
  HttpSenter::Post(server.url("/p"), "{}", OnJson(five), OnCodeJson(five), 3);
  Await(four);
  Await(five);
  EXPECT_FALSE(four.succeeded);
  // The four-argument form passes on the code alone; the five-argument form below also hands over
  // the whole reply.
  EXPECT_EQ(four.code, 20001);
  EXPECT_FALSE(five.succeeded);
  EXPECT_EQ(five.code, 20001);
  EXPECT_EQ(five.json.ToJson(), reply);
}

TEST_F(HttpSenterTest, TransportFailuresCarryTheirCodes) {
  loopback::SilentServer silent;
  // The body carries the success code on purpose of the check: if it were read despite status 500,
  // the post would count as a success.
  ReplyWith("{\"code\":10000000}", 500);
  const std::string refused = "http://127.0.0.1:" + std::to_string(loopback::RefusedPort()) + "/p";
  struct Case {
    std::string url;
    int kind;  // result kind the five-argument form reports
  };
  const std::vector<Case> cases = {
      {silent.url("/never"), 2},  // time-out
      {refused, 2},
      {server.url("/p"), 3},  // HTTP error status: its body is not read
  };
  Console::Capture cap;
  for (auto& c : cases) {
    Outcome four, five;
    HttpSenter::Post(c.url, "{}", OnJson(four), OnCode(four));
    HttpSenter::Post(c.url, "{}", OnJson(five), OnCodeJson(five), 1);
    Await(four, 10);
    Await(five, 10);
    EXPECT_FALSE(four.succeeded || five.succeeded) << c.url;
    // The four-argument form gives -1 for each of these failures. The five-argument form gives one
    // fixed code as well, but its JSON value is an integer that tells a failed connection or
    // time-out (2) from an HTTP error (3).
    EXPECT_EQ(four.code, -1) << c.url;
    EXPECT_EQ(five.code, -44444444) << c.url;
    EXPECT_EQ(five.json, ScriptJson::Int(c.kind)) << c.url;
  }
  const auto lines = cap.texts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Request timeout"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "HTTP/1.1 500 Internal Server Error"), 2);
}

TEST_F(HttpSenterTest, ReplyWithoutAnIntegerCodeIsReportedAsAFailure) {
  // The code must be an integer within int range: the text "10000000", the float 10000000.0 and
  // 4294967296 (2^32) are refused, although the first two look like the success code. Broken JSON,
  // an array and an empty body end the same way, with kind 4.
  const std::vector<std::string> replies = {
      "not json", "[1,2]", R"({"msg":"no code"})", R"({"code":"10000000"})", R"({"code":10000000.0})",
      R"({"code":4294967296})", "",
  };
  for (auto& body : replies) {
    ReplyWith(body);
    // A new capture for each body keeps the count of 2 below to the two posts of this round.
    Console::Capture cap;
    Outcome four, five;
    HttpSenter::Post(server.url("/p"), "{}", OnJson(four), OnCode(four));
    HttpSenter::Post(server.url("/p"), "{}", OnJson(five), OnCodeJson(five), 3);
    Await(four);
    Await(five);
    EXPECT_FALSE(four.succeeded || five.succeeded) << body;
    EXPECT_EQ(four.code, -1) << body;
    EXPECT_EQ(five.code, -44444444) << body;
    EXPECT_EQ(five.json, ScriptJson::Int(4)) << body;
    const auto lines = cap.texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "http post: the reply is not a JSON object with an integer \"code\""), 2);
  }
}

TEST_F(HttpSenterTest, GetReturnsTheTextWithoutLineBreaks) {
  server.SetReply([](const httplib::Request& rq, httplib::Response& rs) {
    if (rq.path == "/lines") rs.set_content("one\r\ntwo\r\nthree\r\n", "text/plain");
    else if (rq.path == "/mixed") rs.set_content("a\nb\rc\r\r\nd", "text/plain");
    else rs.status = 404;
  });
  Console::Capture cap;
  std::map<std::string, std::string> texts;
  Outcome missing;
  // The path is captured by value, since the loop variable is gone when the reply arrives.
  for (std::string path : {"/lines", "/mixed"})
    HttpSenter::Get(server.url(path), [&texts, path](const std::string& t) { texts[path] = t; }, nullptr);
  HttpSenter::Get(server.url("/missing"), nullptr, OnCode(missing));
  Await(missing);
  // Await covered only the missing page; the two texts may still be on their way.
  ASSERT_TRUE(loopback::StepUntil([&] { return texts.size() == 2; }));
  EXPECT_EQ(texts["/lines"], "onetwothree");
  // Only CR LF pairs and single LFs are removed. In "c\r\r\nd" the first CR stays and the pair
  // after it goes, which leaves "c\rd".
  EXPECT_EQ(texts["/mixed"], "ab\rc\rd");  // a lone CR stays
  EXPECT_EQ(missing.code, -1);
  const auto lines = cap.texts();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "http get: " + server.url("/lines")), 1);
  // The log shows the text as received, before the line breaks are taken out.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "received: one\r\ntwo\r\nthree\r\n"), 1);
  for (auto& s : server.seen()) {
    EXPECT_EQ(s.method, "GET");
    EXPECT_EQ(s.contentType, "");
  }
}

TEST_F(HttpSenterTest, NothingIsLoggedOutsideDebugButTheSuccessLine) {
  AppConfig::BUILD_TYPE = "release";
  ReplyWith(R"({"code":10000000})");
  Console::Capture cap;
  Outcome o;
  HttpSenter::Post(server.url("/p"), "{}", OnJson(o), OnCode(o));
  Await(o);
  // The Get adds to the same counter, which stood at 1 after the Post, so 2 means that both have
  // ended.
  HttpSenter::Get(server.url("/p"), [&](const std::string&) { ++o.calls; }, nullptr);
  ASSERT_TRUE(loopback::StepUntil([&] { return o.calls == 2; }));
  EXPECT_EQ(cap.texts(), std::vector<std::string>{"successCallback10000000"});
}

TEST_F(HttpSenterTest, DestroyedHostStopsItsCallsAndTheNextCallMakesANewOne) {
  loopback::SilentServer silent;
  Outcome stopped;
  HttpSenter::Post(silent.url("/never"), "{}", OnJson(stopped), OnCode(stopped));
  // The request must have reached the server before the host is destroyed, otherwise there would
  // be no open connection to stop.
  ASSERT_TRUE(loopback::StepUntil([&] { return silent.accepted() == 1; }));
  GameObject* first = GameObject::Find("CoHttp");
  ASSERT_NE(first, nullptr);
  engine::Object::Destroy(first);
  loopback::StepFrames(2);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);  // the request went with its routine
  EXPECT_TRUE(loopback::StepUntil([&] { return silent.hungUp() == 1; }));

  ReplyWith(R"({"code":10000000})");
  Outcome again;
  HttpSenter::Post(server.url("/p"), "{}", OnJson(again), OnCode(again));
  // The new host exists as soon as Post returns, before a frame is stepped. It is looked up again
  // because the first pointer is no longer valid.
  GameObject* second = GameObject::Find("CoHttp");
  ASSERT_NE(second, nullptr);
  Await(again);
  EXPECT_TRUE(again.succeeded);
  // Checked last, so that the frames stepped for the second call would also reveal a late callback
  // of the stopped one.
  EXPECT_EQ(stopped.calls, 0);
}

TEST_F(HttpSenterTest, PostsCheckTheServerCertificate) {
  loopback::SelfSignedCert cert;
  loopback::RecordingServer tls(cert);
  tls.SetReply([](const httplib::Request&, httplib::Response& rs) { rs.set_content(R"({"code":10000000})", "application/json"); });
  Outcome rejected;
  HttpSenter::Post(tls.url("/p"), "{}", OnJson(rejected), OnCodeJson(rejected), 3);
  Await(rejected);
  EXPECT_EQ(rejected.code, -44444444);
  // A refused certificate is reported with the same kind, 2, as a refused connection, and no
  // request reaches the server.
  EXPECT_EQ(rejected.json, ScriptJson::Int(2));
  EXPECT_EQ(tls.count(), 0u);

  // The same server is accepted once its own certificate is named as an extra authority, so the
  // earlier refusal came from the certificate check.
  engine::Settings::Set("extra_ca_file", cert.certPath);
  Outcome accepted;
  HttpSenter::Post(tls.url("/p"), "{}", OnJson(accepted), OnCode(accepted));
  Await(accepted);
  EXPECT_TRUE(accepted.succeeded);
}

}  // namespace
