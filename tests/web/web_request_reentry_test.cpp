// Requests used the way script logic may use them: a second Send, calls from another thread, code
// that ends requests from inside a certificate handler, an engine reset inside a callback, and
// file:// names that are no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/core.h"
#include "engine/web/web_request.h"
#include "tests/web/web_request_fixture.h"
#include "tests/web_support/loopback.h"

using engine::WebRequest;
using engine::WebResult;
using loopback::StepUntil;

namespace {

class WebReentryTest : public WebRequestTest {};

TEST_F(WebReentryTest, ASecondSendLeavesTheFirstCallbackInPlace) {
  loopback::TempFolder tmp;
  std::ofstream(tmp.file("a.txt"), std::ios::binary) << "a";
  auto req = WebRequest::Get("file://" + tmp.file("a.txt"));
  int first = 0, second = 0;
  req->Send([&](auto&) { ++first; });
  // The refusal must come before the new callback is stored, or the first one would be lost
  // although the call threw.
  EXPECT_THROW(req->Send([&](auto&) { ++second; }), std::logic_error);
  ASSERT_TRUE(StepUntil([&] { return req->isDone(); }));
  // Two more frames give a doubled or misplaced callback time to run.
  loopback::StepFrames(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(WebReentryTest, SendAndAbortRefuseOtherThreads) {
  auto req = WebRequest::Get("http://127.0.0.1:1/");
  std::string sendError, abortError;
  // Each call has its own try block, so that the exception from Send does not skip Abort. The
  // immediate join lets the main thread read both strings without a lock.
  std::thread([&] {
    try {
      req->Send([](auto&) {});
    } catch (const std::logic_error& e) {
      sendError = e.what();
    }
    try {
      req->Abort();
    } catch (const std::logic_error& e) {
      abortError = e.what();
    }
  }).join();
  EXPECT_NE(sendError.find("only allowed on the main thread"), std::string::npos) << sendError;
  EXPECT_NE(abortError.find("only allowed on the main thread"), std::string::npos) << abortError;
  // A refused call must leave no trace: the request is neither sent nor finished.
  EXPECT_FALSE(req->isSent());
  EXPECT_FALSE(req->isDone());
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

// Runs `act` (once) while libcurl validates the server certificate, then follows the ordinary
// validation.
class ActingHandler : public engine::CertificateHandler {
 public:
  std::function<void()> act;
  bool ValidateCertificate(const std::vector<uint8_t>&) override {
    // `act` is emptied before it is called, so later validations do not repeat it, and the local
    // copy keeps the function alive while it runs.
    if (auto a = std::exchange(act, nullptr)) a();
    return ordinaryValidationAccepted();
  }
};

// The handler runs in the middle of libcurl's work on a transfer, where removing a transfer is not
// allowed. Aborting or dropping a request there still has to take effect, for the request being
// validated as well as for another one, without harm to the rest.
TEST_F(WebReentryTest, ACertificateHandlerMayEndTheRequestsInFlight) {
  loopback::SelfSignedCert cert;
  loopback::Server server(cert);
  server.http().Get("/tls", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("secret", "text/plain"); });
  server.http().Post("/tls", [](const httplib::Request& rq, httplib::Response& rs) { rs.set_content(rq.body, "text/plain"); });
  server.Start();
  loopback::SilentServer silent;
  engine::Settings::Set("extra_ca_file", cert.certPath);

  struct Case {
    std::string name;
    bool dropLast;  // the handler drops the last reference instead of aborting
    bool other;     // it ends another request in flight instead of its own
  };
  for (const Case& c : {Case{"aborts its own request", false, false}, Case{"drops its own request", true, false},
                        Case{"aborts another request", false, true}, Case{"drops another request", true, true}}) {
    auto handler = std::make_shared<ActingHandler>();
    auto req = WebRequest::Post(server.url("/tls"), std::string(20000, 'b'));
    req->set_certificateHandler(handler);
    req->SetRequestHeader("Content-Type", "application/octet-stream");
    auto other = WebRequest::Post(silent.url("/slow"), std::string(20000, 'o'));
    int otherCalls = 0;
    other->Send();
    ASSERT_TRUE(StepUntil([&] { return silent.received() > 0; })) << c.name;
    // A reference to the test's own pointer, not a copy: the reset in `act` must empty `req` or
    // `other` itself, or the request would stay referenced.
    std::shared_ptr<WebRequest>& target = c.other ? other : req;
    handler->act = [&] {
      if (c.dropLast) target.reset();
      else target->Abort();
    };
    // Observes the request without keeping it alive, so that the end of the row can tell whether
    // something still holds it.
    std::weak_ptr<WebRequest> watch = req;
    // Sent without a callback on purpose: a request with one keeps itself until it is done, and
    // dropping the last reference would not end it.
    req->Send();
    if (c.other) {
      ASSERT_TRUE(StepUntil([&] { return req->isDone(); })) << c.name;
      EXPECT_EQ(req->result(), WebResult::Success) << c.name << ": " << req->error();
      EXPECT_TRUE(req->text() == std::string(20000, 'b')) << c.name;
      // In the row that dropped it the pointer is empty, so only the aborted request has an error
      // to read.
      if (other) {
        EXPECT_EQ(other->error(), "Request aborted") << c.name;
      }
    } else {
      // The dropped request leaves an empty pointer, the aborted one reports that it is done.
      ASSERT_TRUE(StepUntil([&] { return !req || req->isDone(); })) << c.name;
      if (req) {
        EXPECT_EQ(req->error(), "Request aborted") << c.name;
      }
    }
    EXPECT_EQ(otherCalls, 0);
    // When the handler ended its own request, the silent one is still waiting and the count is 1.
    // When it ended the other one, both are finished and the count is 0.
    ASSERT_TRUE(StepUntil([&] { return WebRequest::InFlightCount() == (c.other || !other ? 0 : 1); })) << c.name;
    if (other) other->Abort();
    req.reset();
    other.reset();
    EXPECT_TRUE(watch.expired()) << c.name;
  }
  // The pump goes on serving.
  auto after = Run(WebRequest::Get(server.url("/tls")));
  EXPECT_EQ(after->text(), "secret");
}

TEST_F(WebReentryTest, AnEngineResetInACallbackEndsTheFrameOfTheOldWorld) {
  loopback::TempFolder tmp;
  std::ofstream(tmp.file("a.txt"), std::ios::binary) << "a";
  int calls = 0;
  std::vector<std::shared_ptr<WebRequest>> old;
  for (int i = 0; i < 2; ++i) {
    old.push_back(WebRequest::Get("file://" + tmp.file("a.txt")));
    old.back()->Send([&](auto&) {
      ++calls;
      // Replaces the engine while the frame that runs this callback is still under way.
      test_support::FreshEngine();
    });
  }
  loopback::StepFrames(3);
  EXPECT_EQ(calls, 1);  // the second callback belonged to the world the first one ended
  auto fresh = Run(WebRequest::Get("file://" + tmp.file("a.txt")));
  EXPECT_EQ(fresh->text(), "a");
  EXPECT_EQ(calls, 1);
  // The second request is finished as well, although its callback never ran, so code that polls
  // isDone does not wait for ever.
  for (auto& r : old) EXPECT_TRUE(r->isDone());
}

TEST_F(WebReentryTest, FileNamesThatAreNoRegularFileAreRefusedWithoutWaiting) {
  loopback::TempFolder tmp;
  std::ofstream(tmp.file("a"), std::ios::binary) << "a";
  ASSERT_EQ(mkfifo(tmp.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directories(tmp.path() / "dir");
  std::filesystem::create_directory_symlink(tmp.path() / "dir", tmp.path() / "link");

  // Reading a FIFO could wait for ever for a writer: a guard opens one when the test takes long,
  // so that a fault fails the test instead of hanging it.
  std::mutex mu;
  std::condition_variable cv;
  bool finished = false;
  std::atomic<bool> unblocked{false};
  // A guard thread that is still joinable when destroyed would end the whole process, so nothing
  // between here and the join may leave the test early; the loop therefore uses EXPECT and not
  // ASSERT.
  std::thread guard([&] {
    std::unique_lock lock(mu);
    // The predicate also covers the case where `finished` was set before the wait began, which a
    // bare wait would miss.
    if (cv.wait_for(lock, std::chrono::seconds(5), [&] { return finished; })) return;
    unblocked = true;
    close(open(tmp.file("fifo").c_str(), O_WRONLY));
  });

  struct Case {
    std::string url, error;
  };
  // The explicit length of 5 keeps the NUL in the string. A C file call would stop at it and open
  // "a", which exists, so the name has to be refused before it gets that far.
  const std::vector<Case> cases = {
      {"file://" + tmp.file("fifo"), "it is not a regular file"},
      {"file:///dev/zero", "it is not a regular file"},
      {"file://" + tmp.file("link"), "it is a directory"},
      {"file://" + tmp.file("a") + std::string("\0.txt", 5), "Invalid URL: it holds a NUL byte"},
  };
  for (auto& c : cases) {
    auto req = Run(WebRequest::Get(c.url));
    EXPECT_EQ(req->result(), WebResult::ConnectionError) << c.url;
    EXPECT_NE(req->error().find(c.error), std::string::npos) << c.url << ": " << req->error();
    EXPECT_EQ(req->text(), "") << c.url;
  }
  {
    // Setting the flag under the lock keeps the guard from checking it, missing the notification
    // and then sleeping on.
    std::lock_guard lock(mu);
    finished = true;
  }
  cv.notify_all();
  guard.join();
  EXPECT_FALSE(unblocked);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

}  // namespace
