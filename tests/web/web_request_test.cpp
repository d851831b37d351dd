/*
 * Runs requests against local servers and temporary files and checks the result, error, status and
 * body they end with. The usual path is to build a request, configure it before Send and step
 * frames until its callback has run or isDone holds; Abort is the exception and calls back at
 * once. A silent server gives no answer, which keeps a request in flight until a time-out, an
 * owner or the test ends it. The count of requests in flight is shared by all of them, so many
 * tests check that it returns to 0. The TLS tests use a self-signed certificate that passes only
 * when a setting names it as an anchor.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/core.h"
#include "tests/web/web_request_fixture.h"
#include "tests/web_support/loopback.h"

using engine::WebRequest;
using engine::WebResult;
using loopback::StepUntil;

namespace {

TEST_F(WebRequestTest, GetAndPostCarryHeadersBodyAndReply) {
  loopback::Server server;
  // Written by the handler on a server thread and read only after `Run` has returned, when the
  // reply for that request has been completed.
  std::string seenBody, seenType, seenMethod, seenCustom;
  auto echo = [&](const httplib::Request& rq, httplib::Response& rs) {
    seenMethod = rq.method;
    seenBody = rq.body;
    seenType = rq.get_header_value("Content-Type");
    seenCustom = rq.get_header_value("X-Test");
    rs.set_header("X-Reply", "yes");
    rs.set_content("reply of " + rq.method + " " + rq.path, "text/plain");
  };
  server.http().Get("/a", echo);
  server.http().Post("/a", echo);
  server.Start();

  struct Case {
    std::shared_ptr<WebRequest> req;
    std::string method, body;
  };
  std::vector<Case> cases;
  cases.push_back({WebRequest::Get(server.url("/a")), "GET", ""});
  // The body holds a character of three UTF-8 bytes, which must arrive unchanged.
  cases.push_back({WebRequest::Post(server.url("/a"), "{\"k\":\"\xE4\xBD\xA0\"}"), "POST", "{\"k\":\"\xE4\xBD\xA0\"}"});
  for (auto& c : cases) {
    c.req->SetRequestHeader("X-Test", "1");
    // The name is lower-case on purpose: the server must see this type and not the form type that
    // libcurl gives a POST by default.
    if (c.method == "POST") c.req->SetRequestHeader("content-type", "application/json; charset=utf-8");
    Run(c.req);
    EXPECT_EQ(c.req->result(), WebResult::Success);
    EXPECT_EQ(c.req->error(), "");
    EXPECT_EQ(c.req->responseCode(), 200);
    EXPECT_EQ(c.req->text(), "reply of " + c.method + " /a");
    EXPECT_EQ(std::string(c.req->data().begin(), c.req->data().end()), c.req->text());
    // The server sent "X-Reply", so this lookup must ignore case.
    EXPECT_EQ(c.req->GetResponseHeader("x-reply"), "yes");
    EXPECT_EQ(c.req->url(), server.url("/a"));
    EXPECT_TRUE(c.req->isDone());
    EXPECT_FLOAT_EQ(c.req->progress(), 1.0f);
    EXPECT_EQ(seenMethod, c.method);
    EXPECT_EQ(seenBody, c.body);
    EXPECT_EQ(seenCustom, "1");
    if (c.method == "POST") {
      EXPECT_EQ(seenType, "application/json; charset=utf-8");
    }
  }
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

TEST_F(WebRequestTest, FailuresAreReportedByKind) {
  loopback::Server server;
  server.http().Get("/500", [](const httplib::Request&, httplib::Response& rs) {
    rs.status = 500;
    rs.set_content("broken", "text/plain");
  });
  server.http().Get("/badgzip", [](const httplib::Request&, httplib::Response& rs) {
    rs.set_header("Content-Encoding", "gzip");
    rs.set_content("this is not gzip data at all", "application/octet-stream");
  });
  server.Start();

  struct Case {
    std::string url;
    WebResult result;
    long code;
    std::string error;
  };
  // A code of 0 means that no HTTP status arrived at all. The bad gzip row keeps its 200, because
  // the headers were fine and only decoding the body failed. An empty error text in a row means
  // that any message will do, as long as there is one.
  const std::vector<Case> cases = {
      {server.url("/500"), WebResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error"},
      {"http://127.0.0.1:" + std::to_string(loopback::RefusedPort()) + "/", WebResult::ConnectionError, 0,
       "Cannot connect to destination host"},
      {server.url("/badgzip"), WebResult::DataProcessingError, 200, ""},
      {"gopher://127.0.0.1/", WebResult::ConnectionError, 0, ""},
  };
  for (auto& c : cases) {
    auto req = Run(WebRequest::Get(c.url));
    EXPECT_EQ(req->result(), c.result) << c.url;
    EXPECT_EQ(req->responseCode(), c.code) << c.url;
    EXPECT_FALSE(req->error().empty()) << c.url;
    if (!c.error.empty()) {
      EXPECT_EQ(req->error(), c.error) << c.url;
    }
  }
  // The body of an error status is still buffered.
  EXPECT_EQ(Run(WebRequest::Get(server.url("/500")))->text(), "broken");
}

TEST_F(WebRequestTest, TimeOutIsAConnectionErrorWithinItsSeconds) {
  loopback::SilentServer silent;
  auto req = WebRequest::Get(silent.url("/never"));
  req->set_timeout(1);
  // The waiting limit of 8 seconds lies far above the time-out, so it is the request that ends
  // first.
  Run(req, 8.0);
  EXPECT_EQ(req->result(), WebResult::ConnectionError);
  EXPECT_EQ(req->error(), "Request timeout");
  // The server did accept the connection, so the time ran out while waiting for the reply and not
  // while connecting.
  EXPECT_EQ(silent.accepted(), 1);
}

TEST_F(WebRequestTest, ZeroTimeOutWaitsForASlowReply) {
  loopback::Server server;
  server.http().Get("/slow", [](const httplib::Request&, httplib::Response& rs) {
    // 1.3 seconds lie just above the one-second time-out of `one`, so the same delay lets `none`
    // succeed and makes `one` fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));  // the peer is slow, not the test
    rs.set_content("late", "text/plain");
  });
  server.Start();
  auto none = WebRequest::Get(server.url("/slow"));
  auto one = WebRequest::Get(server.url("/slow"));
  one->set_timeout(1);
  int completed = 0;
  // Both are in flight together, which also shows that the time-out of one request does not end
  // the other.
  none->Send([&](auto&) { ++completed; });
  one->Send([&](auto&) { ++completed; });
  ASSERT_TRUE(StepUntil([&] { return completed == 2; }));
  EXPECT_EQ(none->result(), WebResult::Success);
  EXPECT_EQ(none->text(), "late");
  EXPECT_EQ(one->result(), WebResult::ConnectionError);
  EXPECT_EQ(one->error(), "Request timeout");
}

TEST_F(WebRequestTest, ManyRequestsInFlightCompleteOnTheMainThread) {
  loopback::Server server;
  // The reply repeats the number from the path, so that a reply handed to the wrong request can be
  // recognised.
  server.http().Get(R"(/n/(\d+))", [](const httplib::Request& rq, httplib::Response& rs) {
    rs.set_content("n" + rq.matches[1].str(), "text/plain");
  });
  server.Start();
  const int n = 40;
  std::vector<std::shared_ptr<WebRequest>> reqs;
  int completed = 0;
  for (int i = 0; i < n; ++i) {
    reqs.push_back(WebRequest::Get(server.url("/n/" + std::to_string(i))));
    reqs.back()->Send([&](auto&) {
      EXPECT_TRUE(engine::Engine::isMainThread());
      // Completion has to come from within a frame, where callbacks may use the scene, and not
      // from a network thread.
      EXPECT_TRUE(engine::Engine::inFrame());
      ++completed;
    });
  }
  // No frame has been stepped yet, so none of the requests can have completed and the count is
  // exact.
  EXPECT_EQ(WebRequest::InFlightCount(), n);
  ASSERT_TRUE(StepUntil([&] { return completed == n; }));
  for (int i = 0; i < n; ++i) EXPECT_EQ(reqs[i]->text(), "n" + std::to_string(i));
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

TEST_F(WebRequestTest, FireAndForgetRequestKeepsItselfUntilDone) {
  loopback::Server server;
  server.http().Get("/x", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("x", "text/plain"); });
  server.Start();
  std::string got;
  // The only pointer to the request dies at the end of this statement. The request has to hold
  // itself because a callback is waiting; without one it would be cancelled.
  WebRequest::Get(server.url("/x"))->Send([&](const std::shared_ptr<WebRequest>& r) { got = r->text(); });
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, "x");
}

TEST_F(WebRequestTest, RequestsWhoseOwnerIsGoneAreCancelled) {
  loopback::SilentServer silent;
  // Dropping the last reference of a request sent without a callback cancels it.
  {
    auto held = WebRequest::Get(silent.url("/held"))->Send();
    // The connection must exist before the reference is dropped, or there would be no hang-up to
    // observe.
    ASSERT_TRUE(StepUntil([&] { return silent.accepted() == 1; }));
  }
  // Checked without stepping a frame: the cancellation takes effect when the last reference goes.
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
  ASSERT_TRUE(StepUntil([&] { return silent.hungUp() == 1; }));

  // A request owned by a scene object ends with the object, and its callback never runs.
  auto* go = engine::GameObject::Create("owner");
  bool called = false;
  auto owned = WebRequest::Get(silent.url("/owned"));
  // The test goes on holding `owned`, so it is the loss of the owner that ends the request and not
  // a lost reference.
  owned->set_owner(go);
  owned->Send([&](auto&) { called = true; });
  ASSERT_TRUE(StepUntil([&] { return silent.accepted() == 2; }));
  engine::Object::Destroy(go);
  loopback::StepFrames(2);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
  ASSERT_TRUE(StepUntil([&] { return silent.hungUp() == 2; }));
  EXPECT_FALSE(called);

  // Abort ends it as a connection error and runs the callback.
  auto aborted = WebRequest::Get(silent.url("/abort"));
  aborted->Send([&](auto&) { called = true; });
  // No frame passes between Send and the check of `called`, so Abort itself runs the callback.
  aborted->Abort();
  EXPECT_TRUE(called);
  EXPECT_EQ(aborted->result(), WebResult::ConnectionError);
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

namespace {
// An empty component, needed because a routine is started on a component of a scene object.
struct Host : engine::Component {};

// The URL is taken by value because the coroutine outlives the call, while the log belongs to the
// caller and must outlive the routine. The request is a local of the coroutine, so destroying the
// routine drops its reference to the request.
engine::Routine Fetch(std::string url, std::vector<std::string>* log) {
  auto req = WebRequest::Get(url);
  log->push_back("sent");
  co_await req->Send();
  // The frame number is logged so that a test can tell in which frame the routine went on.
  log->push_back(std::string(engine::ToString(req->result())) + ":" + req->text() + "@" +
                 std::to_string(engine::Time::frameCount()));
}
}  // namespace

TEST_F(WebRequestTest, RoutineAwaitsARequest) {
  loopback::Server server;
  server.http().Get("/r", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("routine", "text/plain"); });
  server.Start();
  auto* go = engine::GameObject::Create("host");
  auto* host = go->AddComponent<Host>();
  std::vector<std::string> log;
  host->StartRoutine(Fetch(server.url("/r"), &log));
  // StartRoutine runs the body up to its first wait at once, so "sent" is logged before any frame.
  ASSERT_EQ(log, std::vector<std::string>{"sent"});
  int doneFrame = -1;
  ASSERT_TRUE(StepUntil([&] {
    // Notes the frame count the first time no request is in flight. A routine that resumed a frame
    // later would log a higher number and fail the comparison below.
    if (doneFrame < 0 && WebRequest::InFlightCount() == 0) doneFrame = engine::Time::frameCount();
    return log.size() == 2;
  }));
  // The routine resumes in the frame in which the request completed.
  EXPECT_EQ(log[1], "Success:routine@" + std::to_string(doneFrame));
}

TEST_F(WebRequestTest, RoutineStoppedWithItsHostCancelsItsRequest) {
  loopback::SilentServer silent;
  auto* go = engine::GameObject::Create("host");
  auto* host = go->AddComponent<Host>();
  std::vector<std::string> log;
  host->StartRoutine(Fetch(silent.url("/r"), &log));
  ASSERT_TRUE(StepUntil([&] { return silent.accepted() == 1; }));
  // Destroying the host destroys its routine, and with it the local request that the routine was
  // waiting for.
  engine::Object::Destroy(go);
  loopback::StepFrames(2);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
  EXPECT_TRUE(StepUntil([&] { return silent.hungUp() == 1; }));
  // The code after the wait never ran, not even with a failed result.
  EXPECT_EQ(log, std::vector<std::string>{"sent"});
}

TEST_F(WebRequestTest, EngineResetForgetsOldTransfersAndServesNewOnes) {
  loopback::SilentServer silent;
  loopback::Server server;
  server.http().Get("/x", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("x", "text/plain"); });
  server.Start();
  bool oldCalled = false;
  // The test keeps no reference, and the callback makes the request hold itself, so the reset
  // alone has to let go of it.
  WebRequest::Get(silent.url("/old"))->Send([&](auto&) { oldCalled = true; });
  ASSERT_TRUE(StepUntil([&] { return silent.accepted() == 1; }));
  test_support::FreshEngine();
  auto fresh = Run(WebRequest::Get(server.url("/x")));
  EXPECT_EQ(fresh->result(), WebResult::Success);
  // Checked after `Run` has stepped frames in the new engine, so a late callback of the old
  // request would have shown.
  EXPECT_FALSE(oldCalled);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

TEST_F(WebRequestTest, FileUrlsAbsoluteAndRelative) {
  loopback::TempFolder tmp;
  std::filesystem::create_directories(tmp.path() / "dir");
  std::ofstream(tmp.path() / "dir" / "file.txt", std::ios::binary) << "local\ndata";
  const auto previous = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back at the end. The checks
  // in between do not leave the test early, which keeps that line reachable.
  std::filesystem::current_path(tmp.path());
  struct Case {
    std::string url;
    WebResult result;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"file://" + (tmp.path() / "dir" / "file.txt").string(), WebResult::Success, "local\ndata"},
      {"file:///./dir/file.txt", WebResult::Success, "local\ndata"},
      {"file:///./dir/missing.txt", WebResult::ConnectionError, ""},
      {"file://" + (tmp.path() / "dir").string(), WebResult::ConnectionError, ""},  // a directory
      {"file:///./dir/", WebResult::ConnectionError, ""},
      {"file://" + (tmp.path() / "dir" / "fil%65.txt").string(), WebResult::Success, "local\ndata"},
  };
  for (auto& c : cases) {
    auto req = Run(WebRequest::Get(c.url));
    EXPECT_EQ(req->result(), c.result) << c.url;
    EXPECT_EQ(req->text(), c.text) << c.url;
    // The request reports the URL as it was given, neither decoded nor made absolute.
    EXPECT_EQ(req->url(), c.url);
    if (c.result != WebResult::Success) {
      EXPECT_NE(req->error().find("Cannot read file"), std::string::npos) << req->error();
    }
  }
  std::filesystem::current_path(previous);
}

TEST_F(WebRequestTest, HeaderTextsThatWouldSplitTheRequestAreRefused) {
  auto req = WebRequest::Get("http://127.0.0.1/");
  // A line break would end this header and let the rest pass as a header of its own.
  EXPECT_THROW(req->SetRequestHeader("X-A", "1\r\nX-Injected: 2"), std::invalid_argument);
  EXPECT_THROW(req->SetRequestHeader("X-A\n", "1"), std::invalid_argument);
  EXPECT_THROW(req->SetRequestHeader("", "1"), std::invalid_argument);
  // The explicit length keeps the NUL in the value; a plain literal would be cut to "1" and be
  // accepted.
  EXPECT_THROW(req->SetRequestHeader("X-A", std::string("1\0X", 3)), std::invalid_argument);
  EXPECT_THROW(req->SetRequestHeader(std::string("X\0A", 3), "1"), std::invalid_argument);
  req->Send();
  // The text is valid this time. The request has already been sent, so the error is about its
  // state and has another type.
  EXPECT_THROW(req->SetRequestHeader("X-A", "1"), std::logic_error);
  EXPECT_THROW(req->Send(), std::logic_error);
}

// ---------------------------------------------------------------- TLS

class RecordingHandler : public engine::CertificateHandler {
 public:
  explicit RecordingHandler(int answer) : answer_(answer) {}
  // Keeps the certificate and the ordinary verdict of every call, so that a test can compare both
  // with what it configured.
  bool ValidateCertificate(const std::vector<uint8_t>& der) override {
    seen.push_back(der);
    verdicts.push_back(ordinaryValidationAccepted());
    // With -1 the ordinary verdict is passed on. With 1 the handler says yes even to a certificate
    // that failed, which is how a test finds out whether that yes counts.
    return answer_ < 0 ? ordinaryValidationAccepted() : answer_ == 1;
  }
  void Dispose() override { ++disposed; }
  std::vector<std::vector<uint8_t>> seen;
  std::vector<bool> verdicts;
  int disposed = 0;

 private:
  int answer_;  // 1 accept, 0 reject, -1 follow the ordinary validation
};

class WebTlsTest : public WebRequestTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it provides the fresh engine and settings.
    WebRequestTest::SetUp();
    server = std::make_unique<loopback::Server>(cert);
    server->http().Get("/tls", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("secret", "text/plain"); });
    server->Start();
  }
  // Declared before the server, so the certificate exists when the server is built from it and is
  // destroyed after it.
  loopback::SelfSignedCert cert;
  std::unique_ptr<loopback::Server> server;
};

TEST_F(WebTlsTest, SelfSignedServerIsRejectedUnlessItIsTheConfiguredAnchor) {
  // No anchor is configured yet, so the self-signed certificate has nothing to vouch for it.
  auto untrusted = Run(WebRequest::Get(server->url("/tls")));
  EXPECT_EQ(untrusted->result(), WebResult::ConnectionError);
  EXPECT_EQ(untrusted->error(), "Unable to complete SSL connection");
  EXPECT_EQ(untrusted->text(), "");

  engine::Settings::Set("extra_ca_file", cert.certPath);
  auto trusted = Run(WebRequest::Get(server->url("/tls")));
  EXPECT_EQ(trusted->result(), WebResult::Success) << trusted->errorDetail();
  EXPECT_EQ(trusted->text(), "secret");

  // A relative path is taken from the settings file's folder.
  ASSERT_FALSE(engine::Settings::Folder().empty());
  // The path is written relative to the settings folder, so it leads to the certificate only when
  // it is resolved from there.
  engine::Settings::Set("extra_ca_file", std::filesystem::relative(cert.certPath, engine::Settings::Folder()).string());
  EXPECT_EQ(Run(WebRequest::Get(server->url("/tls")))->result(), WebResult::Success);

  // The host name is checked too: the certificate names 127.0.0.1, not localhost.
  auto wrongName = Run(WebRequest::Get("https://localhost:" + std::to_string(server->port()) + "/tls"));
  EXPECT_EQ(wrongName->result(), WebResult::ConnectionError);
  EXPECT_EQ(wrongName->error(), "Unable to complete SSL connection") << wrongName->errorDetail();

  // Without the setting the anchor is gone again (no trust store is shared between the two).
  engine::Settings::Set("extra_ca_file", "");
  EXPECT_EQ(Run(WebRequest::Get(server->url("/tls")))->result(), WebResult::ConnectionError);

  engine::Settings::Set("extra_ca_file", "/nonexistent/ca.pem");
  // A configured file that cannot be read makes the request fail and is named in the detail, so a
  // wrong path is not silently ignored.
  auto missing = Run(WebRequest::Get(server->url("/tls")));
  EXPECT_EQ(missing->result(), WebResult::ConnectionError);
  EXPECT_NE(missing->errorDetail().find("/nonexistent/ca.pem"), std::string::npos) << missing->errorDetail();
}

TEST_F(WebTlsTest, CertificateHandlerSeesTheCertificateAndCanOnlyReject) {
  const auto der = cert.Der();
  struct Case {
    bool trusted;
    int answer;
    WebResult result;
  };
  // The connection stands only if both verdicts are yes: trusted with answer 1 succeeds, while
  // untrusted with 1 and trusted with 0 both fail.
  const std::vector<Case> cases = {
      {false, 1, WebResult::ConnectionError},  // a handler cannot accept what validation rejects
      {false, -1, WebResult::ConnectionError},
      {true, 0, WebResult::ConnectionError},  // but it can reject what validation accepts
      {true, -1, WebResult::Success},
      {true, 1, WebResult::Success},
  };
  for (auto& c : cases) {
    engine::Settings::Set("extra_ca_file", c.trusted ? cert.certPath : "");
    auto handler = std::make_shared<RecordingHandler>(c.answer);
    auto req = WebRequest::Get(server->url("/tls"));
    req->set_certificateHandler(handler);
    Run(req);
    EXPECT_EQ(req->result(), c.result) << c.trusted << " " << c.answer << " " << req->errorDetail();
    // The handler is asked exactly once in every row, also when ordinary validation has already
    // failed.
    ASSERT_EQ(handler->seen.size(), 1u);
    EXPECT_EQ(handler->seen[0], der);
    EXPECT_EQ(handler->verdicts[0], c.trusted);
    req.reset();
    // The test still holds the handler here, so Dispose is tied to the end of the request and not
    // to the handler's own destruction.
    EXPECT_EQ(handler->disposed, 1);
  }
  // Every connection of a request with a handler is checked: a second request asks again.
  engine::Settings::Set("extra_ca_file", cert.certPath);
  auto handler = std::make_shared<RecordingHandler>(-1);
  for (int i = 0; i < 2; ++i) {
    auto req = WebRequest::Get(server->url("/tls"));
    req->set_certificateHandler(handler);
    EXPECT_EQ(Run(req)->result(), WebResult::Success);
  }
  // A connection kept open from the first request would need no new handshake and would leave this
  // count at 1.
  EXPECT_EQ(handler->seen.size(), 2u);
}

}  // namespace
