// The limits every request keeps: reply size, time, redirects, connections, file reads, and the
// completion callbacks that run in one frame.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/core.h"
#include "engine/web/web_request.h"
#include "tests/web/web_request_fixture.h"
#include "tests/web_support/loopback.h"

using engine::WebRequest;
using engine::WebResult;
using loopback::StepUntil;

namespace {

// This subclass adds nothing of its own: it gives the tests a separate suite name while keeping
// `Run` and the engine set-up, and `SameFrameTest` builds on it further down.
class WebBoundsTest : public WebRequestTest {};

// `zeros` zero bytes as one gzip member: a reply a few hundred times smaller than its content.
std::string GzipOfZeros(size_t zeros) {
  z_stream z{};
  // Window bits of 15 + 16 make zlib write a gzip header and trailer instead of its own wrapper,
  // which is what the `Content-Encoding: gzip` reply below promises.
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  // One block of 1 MiB is fed to zlib again and again, so the unpacked content never exists in
  // memory: 256 MiB take 256 rounds over the same block.
  const std::string in(1 << 20, '\0');
  std::string out;
  char buf[1 << 16];
  // For `zeros` == 0 the body never runs, not even the finishing call, so the result is an empty
  // string and not an empty gzip member.
  for (size_t left = zeros; left > 0 || z.avail_in > 0;) {
    if (z.avail_in == 0) {
      const size_t n = std::min(left, in.size());
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
      z.avail_in = static_cast<uInt>(n);
      left -= n;
    }
    // `left` has already been reduced by the block just handed over, so the last block itself
    // carries Z_FINISH. For 1.5 MiB the first round leaves 0.5 MiB and does not flush; the second
    // leaves 0 and finishes the stream.
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    // A completely filled buffer means that zlib may hold more output, so deflate is called again
    // until it leaves some room. Stopping earlier would lose compressed bytes.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buf);
      z.avail_out = sizeof buf;
      deflate(&z, flush);
      out.append(buf, sizeof buf - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// Joins the captured console texts, one per line, to show the whole log when an expectation on it
// fails.
std::string Lines(const engine::Console::Capture& cap) {
  std::string all;
  for (auto& t : cap.texts()) all += t + "\n";
  return all;
}

TEST_F(WebBoundsTest, ReplyIsBoundedAfterDecoding) {
  // Static for two reasons: the handler below captures nothing and could not use a local string
  // otherwise, and the compression runs once.
  static const std::string bomb = GzipOfZeros(size_t{256} << 20);  // 256 MiB of zeros, ~250 KB
  // The compressed size has to lie well under the 64 MiB default. Otherwise the first row would
  // fail on the bytes transferred and prove nothing about the decoded size.
  ASSERT_LT(bomb.size(), size_t{1} << 20);
  loopback::Server server;
  server.http().Get("/bomb", [](const httplib::Request&, httplib::Response& rs) {
    rs.set_header("Content-Encoding", "gzip");
    rs.set_content(bomb, "application/octet-stream");
  });
  server.http().Get(R"(/plain/(\d+))", [](const httplib::Request& rq, httplib::Response& rs) {
    rs.set_content(std::string(std::stoul(rq.matches[1].str()), 'p'), "text/plain");
  });
  server.Start();
  loopback::TempFolder tmp;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a request reads it.
  std::ofstream(tmp.file("f.bin"), std::ios::binary) << std::string(5000, 'f');

  struct Case {
    std::string name, url;
    const char* setting;   // "http_max_reply_bytes", nullptr for the file's value
    int64_t ownBound;      // the request's own bound, 0 for none
    WebResult result;
    size_t bound;          // the bound the failure names
  };
  // The request's own bound goes before the setting, and the setting before the 64 MiB default:
  // 5000 bytes fail under a setting of 4096 but pass once the request allows 6000. A bound is
  // inclusive, so 1000 bytes pass at 1000 and 1001 do not. A setting that is no number counts as
  // not set. File reads keep the same rules.
  const std::vector<Case> cases = {
      {"bomb, default bound", server.url("/bomb"), nullptr, 0, WebResult::DataProcessingError, size_t{64} << 20},
      {"bomb, own bound", server.url("/bomb"), nullptr, 1000, WebResult::DataProcessingError, 1000},
      {"exactly the own bound", server.url("/plain/1000"), nullptr, 1000, WebResult::Success, 0},
      {"one byte over the own bound", server.url("/plain/1001"), nullptr, 1000, WebResult::DataProcessingError, 1000},
      {"over the set bound", server.url("/plain/5000"), "4096", 0, WebResult::DataProcessingError, 4096},
      {"own bound beats the setting", server.url("/plain/5000"), "4096", 6000, WebResult::Success, 0},
      {"a bad setting keeps the default", server.url("/plain/5000"), "lots", 0, WebResult::Success, 0},
      {"file over the set bound", "file://" + tmp.file("f.bin"), "4096", 0, WebResult::DataProcessingError, 4096},
      {"file within its own bound", "file://" + tmp.file("f.bin"), "4096", 5000, WebResult::Success, 0},
  };
  for (auto& c : cases) {
    // Without the reset, the bound set by one row would still hold in the next row that names no
    // setting.
    engine::Settings::Reset();
    if (c.setting) engine::Settings::Set("http_max_reply_bytes", c.setting);
    auto req = WebRequest::Get(c.url);
    req->set_maxReplyBytes(c.ownBound);
    Run(req);
    EXPECT_EQ(req->result(), c.result) << c.name << ": " << req->error();
    // Successful rows carry a bound of 0, which the two checks below could not use.
    if (c.result == WebResult::Success) continue;
    EXPECT_EQ(req->error(), "Reply too large: more than " + std::to_string(c.bound) + " bytes") << c.name;
    // The failed request may keep what arrived before the limit, but not a byte beyond it, so the
    // bound also limits memory.
    EXPECT_LE(req->data().size(), c.bound) << c.name;
  }
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

// A chain may climb from http to https but not come down again, may not end at a file, and may not
// go on for ever. The rows mix start and target so that each rule is met on its own.
TEST_F(WebBoundsTest, RedirectsStayOnHttpsAndAreBounded) {
  loopback::SelfSignedCert cert;
  engine::Settings::Set("extra_ca_file", cert.certPath);
  // The target of the forbidden downgrade. Its count at the end tells a redirect refused before
  // contact from one whose reply was merely thrown away.
  loopback::RecordingServer plain;
  loopback::Server tls(cert);
  loopback::Server http;
  // Builds a handler that answers with a redirect. Target and status are captured by value because
  // the handler outlives this call.
  auto to = [](std::string target, int status = 302) {
    return [target, status](const httplib::Request&, httplib::Response& rs) { rs.set_redirect(target, status); };
  };
  tls.http().Get("/down", to(plain.url("/landed")));
  tls.http().Get("/file", to("file:///etc/passwd"));
  // The relative target stays on the https server, so this loop meets the limit on the count and
  // not the rule about leaving https.
  tls.http().Get("/loop", to("/loop"));
  tls.http().Get("/end", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("end", "text/plain"); });
  tls.http().Get("/hop", to("/end"));
  tls.Start();
  // Atomic because httplib runs its handlers on worker threads while the test thread reads the
  // count.
  std::atomic<int> loops{0};
  http.http().Get("/loop", [&](const httplib::Request&, httplib::Response& rs) {
    ++loops;
    rs.set_redirect("/loop");
  });
  http.http().Get("/up", to(tls.url("/end")));
  // The downgrade is judged hop by hop: this chain starts on plain http, reaches https and is
  // refused on the way down, although it would end on the scheme it began with.
  http.http().Get("/up-down", to(tls.url("/down")));
  // A 303 turns the POST into a GET without a body, while a 307 repeats method and body. The echo
  // makes that visible as "GET:" and "POST:body".
  http.http().Post("/see-other", to("/echo", 303));
  http.http().Post("/temporary", to("/echo", 307));
  auto echo = [](const httplib::Request& rq, httplib::Response& rs) {
    rs.set_content(rq.method + ":" + rq.body, "text/plain");
  };
  http.http().Get("/echo", echo);
  http.http().Post("/echo", echo);
  http.Start();

  struct Case {
    std::shared_ptr<WebRequest> req;
    WebResult result;
    std::string text;  // the reply, or the start of the error
  };
  const std::vector<Case> cases = {
      {WebRequest::Get(tls.url("/down")), WebResult::ProtocolError, "Redirect refused: it leaves https for plain http"},
      {WebRequest::Get(http.url("/up-down")), WebResult::ProtocolError, "Redirect refused: it leaves https"},
      {WebRequest::Get(tls.url("/file")), WebResult::ProtocolError, "Redirect refused: the target is not"},
      {WebRequest::Get(tls.url("/loop")), WebResult::ProtocolError, "Too many redirects"},
      {WebRequest::Get(http.url("/up")), WebResult::Success, "end"},
      {WebRequest::Post(http.url("/see-other"), "body"), WebResult::Success, "GET:"},
      {WebRequest::Post(http.url("/temporary"), "body"), WebResult::Success, "POST:body"},
  };
  for (auto& c : cases) {
    Run(c.req);
    EXPECT_EQ(c.req->result(), c.result) << c.req->url() << " " << c.req->error();
    if (c.result == WebResult::Success) {
      EXPECT_EQ(c.req->text(), c.text) << c.req->url();
      EXPECT_EQ(c.req->responseCode(), 200);
    } else {
      // Searching backwards from position 0 can match only at the start, so this is a "starts
      // with" test; the messages may go on after the expected part.
      EXPECT_EQ(c.req->error().rfind(c.text, 0), 0u) << c.req->url() << " " << c.req->error();
      EXPECT_EQ(c.req->text(), "") << c.req->url();
    }
  }
  EXPECT_EQ(plain.count(), 0u);  // the plain server was never reached

  auto loop = Run(WebRequest::Get(http.url("/loop")));
  EXPECT_EQ(loop->result(), WebResult::ProtocolError);
  // The first request and kMaxRedirects followed ones reach the server, and the redirect after
  // that is refused. The https loop in the table has its own handler and does not add to this
  // count.
  EXPECT_EQ(loops, WebRequest::kMaxRedirects + 1);

  // The certificate handler sees the certificate of every hop.
  struct Counting : engine::CertificateHandler {
    bool ValidateCertificate(const std::vector<uint8_t>&) override {
      ++seen;
      // Returning the ordinary verdict keeps the handler a pure observer.
      return ordinaryValidationAccepted();
    }
    int seen = 0;
  };
  auto handler = std::make_shared<Counting>();
  auto hop = WebRequest::Get(tls.url("/hop"));
  hop->set_certificateHandler(handler);
  EXPECT_EQ(Run(hop)->text(), "end");
  // Both hops end at the same server, so a count of 2 requires that the second hop is validated
  // again and does not ride on the first connection.
  EXPECT_EQ(handler->seen, 2);
}

// Headers that carry credentials follow a redirect on the same server only; the others follow
// every hop.
TEST_F(WebBoundsTest, CredentialsDoNotFollowARedirectToAnotherServer) {
  loopback::Server other, first;
  auto headersSeen = [](const httplib::Request& rq, httplib::Response& rs) {
    std::string seen;
    // A header that did not arrive has an empty value, which gives "Cookie:;" in the reply. The
    // inner parentheses build a std::string first, since two C strings cannot be added.
    for (const char* name : {"Authorization", "Cookie", "X-Trace"}) seen += name + (":" + rq.get_header_value(name)) + ";";
    rs.set_content(seen, "text/plain");
  };
  other.http().Get("/seen", headersSeen);
  other.Start();
  first.http().Get("/seen", headersSeen);
  first.http().Get("/away", [&](const httplib::Request&, httplib::Response& rs) { rs.set_redirect(other.url("/seen")); });
  first.http().Get("/here", [](const httplib::Request&, httplib::Response& rs) { rs.set_redirect("/seen"); });
  first.Start();

  struct Case {
    std::string path, seen;
  };
  for (const Case& c : {Case{"/away", "Authorization:;Cookie:;X-Trace:7;"},
                        Case{"/here", "Authorization:Bearer t;Cookie:a=1;X-Trace:7;"}}) {
    auto req = WebRequest::Get(first.url(c.path));
    req->SetRequestHeader("Authorization", "Bearer t");
    // The lower-case name checks that credential headers are recognised whatever their case: it
    // must be dropped on "/away" and arrive on "/here".
    req->SetRequestHeader("cookie", "a=1");
    req->SetRequestHeader("X-Trace", "7");
    Run(req);
    EXPECT_EQ(req->result(), WebResult::Success) << c.path << " " << req->error();
    EXPECT_EQ(req->text(), c.seen) << c.path;
  }
}

// One request sets no time-out and the other a negative one; both have to end after the one second
// of the setting.
TEST_F(WebBoundsTest, RequestWithoutATimeOutEndsAfterTheDefaultOne) {
  loopback::SilentServer silent;
  engine::Settings::Set("http_default_timeout", "1");
  std::vector<std::shared_ptr<WebRequest>> reqs = {WebRequest::Get(silent.url("/a")),
                                                    WebRequest::Post(silent.url("/b"), "{}")};
  reqs[1]->set_timeout(-5);
  int done = 0;
  for (auto& r : reqs) r->Send([&](auto&) { ++done; });
  ASSERT_TRUE(StepUntil([&] { return done == 2; }, 8.0));
  for (auto& r : reqs) {
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error(), "Request timeout");
  }
  // The time-out must also close the connection, which the server sees as a hang-up.
  EXPECT_TRUE(StepUntil([&] { return silent.hungUp() == 2; }));
}

// Eight replies that wait in their sockets, so that one frame completes them all.
class SameFrameTest : public WebBoundsTest {
 protected:
  static constexpr int kCount = 8;
  // Sends all requests, waits until the server holds them all, answers them together and runs one
  // frame. `prepare` runs before Send, while the request can still be configured. An ASSERT that
  // fails in here leaves only this helper, not the test that called it.
  void SendAll(const std::function<void(int, const std::shared_ptr<WebRequest>&)>& onDone,
               const std::function<void(int, WebRequest&)>& prepare = nullptr) {
    for (int i = 0; i < kCount; ++i) {
      auto req = WebRequest::Get(silent.url("/" + std::to_string(i)));
      if (prepare) prepare(i, *req);
      req->Send([i, onDone](const std::shared_ptr<WebRequest>& r) { onDone(i, r); });
    }
    // Answering before every request has arrived would spread the completions over several frames,
    // and the tests below would no longer show what one callback does to the others.
    ASSERT_TRUE(StepUntil([&] { return silent.received() == kCount; }));
    silent.AnswerAll("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    engine::Engine::Step(0.02f);
  }
  loopback::SilentServer silent;
};

TEST_F(SameFrameTest, ACallbackThatThrowsStopsAtItsOwnBoundary) {
  engine::Console::Capture cap;
  int ran = 0;
  SendAll([&](int, const std::shared_ptr<WebRequest>& r) {
    EXPECT_EQ(r->text(), "ok");
    // Whichever callback runs first throws. It is counted before the throw, so `ran` reaches
    // kCount only if the other seven still run.
    if (++ran == 1) throw std::runtime_error("callback broke");
  });
  EXPECT_EQ(ran, kCount);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
  const auto errors = cap.texts(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 1u) << Lines(cap);
  // The order of completion is not fixed, so the check stops at the slash before the request's
  // number.
  EXPECT_EQ(errors[0].rfind("Exception in completion callback of GET " + silent.url("/"), 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(": callback broke"), std::string::npos) << errors[0];
}

TEST_F(SameFrameTest, ACallbackThatDestroysTheOwnersOfTheOthersEndsThem) {
  std::vector<engine::GameObject*> owners;
  for (int i = 0; i < kCount; ++i) owners.push_back(engine::GameObject::Create("owner" + std::to_string(i)));
  std::vector<int> ran;
  SendAll(
      [&](int i, const std::shared_ptr<WebRequest>&) {
        ran.push_back(i);
        // The first callback to run destroys the other seven owners and keeps its own. The
        // exchange empties each slot, so that an object could not be destroyed twice if a second
        // callback did run.
        for (int j = 0; j < kCount; ++j)
          if (j != i && owners[j]) engine::Object::DestroyImmediate(std::exchange(owners[j], nullptr));
      },
      [&](int i, WebRequest& r) { r.set_owner(owners[i]); });
  // All eight replies were ready in this frame, so the other seven requests have to be dropped
  // after the frame had begun its work.
  EXPECT_EQ(ran.size(), 1u);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

TEST_F(WebBoundsTest, AbortBeforeSendCompletesWithoutATransfer) {
  loopback::SilentServer silent;
  auto req = WebRequest::Get(silent.url("/never"));
  req->Abort();
  EXPECT_FALSE(req->isSent());
  int called = 0;
  req->Send([&](const std::shared_ptr<WebRequest>& r) {
    ++called;
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
  });
  // No frame has been stepped since Send, so the callback ran inside the call.
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(req->isDone());
  EXPECT_EQ(req->error(), "Request aborted");
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
  // More frames give a repeated callback or a late connection the chance to show up.
  loopback::StepFrames(5);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(silent.accepted(), 0);
  // The aborted request is used up: it cannot be sent again for a real transfer.
  EXPECT_THROW(req->Send(), std::logic_error);
}

TEST_F(WebBoundsTest, IdleConnectionsAreBounded) {
  loopback::Server server;
  server.http().Get("/x", [](const httplib::Request&, httplib::Response& rs) { rs.set_content("x", "text/plain"); });
  server.Start();
  // Taken after the server has started, so that the descriptors it holds for listening are not
  // counted as connections.
  const int before = loopback::OpenDescriptors();
  // Both the server's ends and the client's ends count; the server closes its end when the client
  // closes, or after one idle second.
  const int limit = before + 2 * static_cast<int>(WebRequest::kMaxConnections) + 8;

  struct Case {
    std::string name;
    bool parallel, handler;
  };
  // A hundred requests at once test how many connections are opened and kept. The second case
  // gives each request a new handler and waits for it, so connections left over from finished
  // requests would pile up.
  for (const Case& c : {Case{"in parallel", true, false}, Case{"one by one with a handler", false, true}}) {
    int done = 0;
    const int n = 100;
    for (int i = 0; i < n; ++i) {
      auto req = WebRequest::Get(server.url("/x"));
      if (c.handler) req->set_certificateHandler(std::make_shared<engine::CertificateHandler>());
      req->Send([&](const std::shared_ptr<WebRequest>& r) {
        EXPECT_EQ(r->result(), WebResult::Success) << c.name << ": " << r->error() << " (" << r->errorDetail() << ")";
        ++done;
      });
      if (!c.parallel) {
        ASSERT_TRUE(StepUntil([&] { return done == i + 1; })) << c.name;
      }
    }
    // The callbacks refer to `done` and `c`, so they all have to run before this round of the loop
    // ends.
    ASSERT_TRUE(StepUntil([&] { return done == n; })) << c.name << ": " << done << " of " << n << " done";
    // Both ends take time to close, so the count is polled for up to five seconds and not read
    // once.
    EXPECT_TRUE(StepUntil([&] { return loopback::OpenDescriptors() <= limit; }, 5.0))
        << c.name << ": " << loopback::OpenDescriptors() << " open, at most " << limit << " expected";
  }
}

TEST_F(WebBoundsTest, LargeFileIsReadInChunksAcrossFrames) {
  loopback::TempFolder tmp;
  const size_t size = 3 * WebRequest::kFileChunkBytes + 123;
  std::string content(size, '\0');
  // i * 7 alone repeats every 256 bytes. Adding i / 4096 shifts the pattern from block to block:
  // byte 0 is 0 and byte 4096 is 1, so a neighbouring block read in its place would be noticed.
  for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 + i / 4096);
  std::ofstream(tmp.file("big.bin"), std::ios::binary) << content;

  auto req = WebRequest::Get("file://" + tmp.file("big.bin"));
  int calls = 0;
  req->Send([&](auto&) { ++calls; });
  std::vector<float> progress;
  int frames = 0;
  // The limit of 100 frames turns a read that never ends into a failed assertion.
  while (calls == 0 && frames < 100) {
    engine::Engine::Step(0.02f);
    ++frames;
    // Progress is recorded only while the request is unfinished, so four frames give three values,
    // all of them strictly between 0 and 1.
    if (calls == 0) progress.push_back(req->progress());
  }
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(frames, 4);  // three whole chunks, then the rest and the end of the file
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.front(), 0.0f);
  EXPECT_LT(progress.back(), 1.0f);
  EXPECT_EQ(req->result(), WebResult::Success);
  // Compared through EXPECT_TRUE so that a failure does not print both large strings.
  EXPECT_TRUE(req->text() == content);
  EXPECT_EQ(WebRequest::InFlightCount(), 0);
}

}  // namespace
