// HTTP(S) and file:// requests on libcurl's multi interface. Transfers advance once per frame from a
// frame service, so completion callbacks run on the main thread; any number can be in flight.
//
//   auto req = engine::WebRequest::Get("https://host/api");
//   req->set_timeout(10);
//   req->Send([](const std::shared_ptr<engine::WebRequest>& r) { ... r->text() ... });
//
// or, inside a waiting routine:
//
//   auto req = engine::WebRequest::Post(url, body);
//   co_await req->Send();
//   if (req->result() == engine::WebResult::Success) ...
//
// TLS always verifies the peer and its host name against the system's trust store and, when the
// setting "extra_ca_file" names a PEM file, that file's certificates too (relative paths are taken
// from the settings file's folder). A certificate handler can only reject on top of that.
//
// Bounds that hold for every request:
// - A reply delivers at most "http_max_reply_bytes" bytes after decoding (64 MiB unless set; a
//   request may set its own bound); a larger one ends as a data-processing error.
// - A request that sets no time-out gets "http_default_timeout" seconds (60 unless set). The
//   time-out covers the whole request, redirects included. A request with a stall time-out and
//   no time-out of its own is bounded by the stall time-out alone (connecting, and each wait for
//   bytes), so that a long transfer that keeps moving is not cut off.
// - Redirects (301, 302, 303, 307, 308) are followed at most kMaxRedirects times, each hop on a
//   transfer of its own (so a certificate handler sees the certificate of every https hop), only
//   to http or https, and never from https back to http.
// - No more than kMaxConnections idle connections stay open once their transfers have ended.
// - file:// URLs name regular files; they are read in chunks of kFileChunkBytes, one per frame.
//
// Threads: a request may be made and set up on any thread, but it is sent, aborted and let go of
// (its last reference dropped while in flight) on the main thread only; Send and Abort throw
// std::logic_error elsewhere. A certificate handler runs while libcurl works and may end or drop
// any request, its own too (that request's handshake then fails).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

enum class WebResult {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,      // no answer: refused, unresolved, TLS failure, time-out, aborted,
                            // unreadable file
  ProtocolError = 3,        // the server answered with an HTTP error status (400 and above) or
                            // with a redirect that is not followed
  DataProcessingError = 4,  // the reply arrived but could not be received or decoded, or it
                            // passed the reply bound
};

const char* ToString(WebResult r);

// Looks at the server certificate during the TLS handshake. The handler can reject a certificate
// that the ordinary validation accepted; it can never make the request accept one that the ordinary
// validation rejected.
class CertificateHandler {
 public:
  virtual ~CertificateHandler() = default;
  // The server's certificate in DER form. Returns whether to accept it; rejects by default.
  virtual bool ValidateCertificate(const std::vector<uint8_t>& certificateData);
  // Called once when the request that used the handler is finished with it.
  virtual void Dispose() {}

 protected:
  // What the ordinary validation (chain to a trusted anchor, validity period, host name) said of
  // the certificate now being validated.
  bool ordinaryValidationAccepted() const { return ordinaryVerdict_; }

 private:
  friend struct WebRequestAccess;
  bool ordinaryVerdict_ = false;
};

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  using Completed = std::function<void(const std::shared_ptr<WebRequest>&)>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  // A POST whose body is sent unchanged.
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body);

  // Redirects followed at most; idle connections kept open at most; bytes of a file:// URL read
  // per frame.
  static constexpr int kMaxRedirects = 10;
  static constexpr long kMaxConnections = 32;
  static constexpr size_t kFileChunkBytes = size_t{4} << 20;

  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // ---- before sending
  void SetRequestHeader(const std::string& name, const std::string& value);
  // Whole seconds for the whole transfer; 0 (or less) means the setting "http_default_timeout"
  // (60 s unless set): no request waits for ever.
  void set_timeout(int seconds) { timeout_ = seconds; }
  int timeout() const { return timeout_; }
  // Whole seconds the request may take to connect (TLS handshake included), and may then go
  // without receiving a byte; 0 (or less) means no such bound. With this set and no time-out, the
  // transfer as a whole has no time limit: a large reply on a slow link finishes as long as bytes
  // keep coming.
  void set_stallTimeout(int seconds) { stallTimeout_ = seconds; }
  int stallTimeout() const { return stallTimeout_; }
  // The most bytes the reply may deliver after decoding; 0 (or less) means the setting
  // "http_max_reply_bytes" (64 MiB unless set).
  void set_maxReplyBytes(int64_t bytes) { maxReplyBytes_ = bytes; }
  int64_t maxReplyBytes() const { return maxReplyBytes_; }
  void set_certificateHandler(std::shared_ptr<CertificateHandler> handler) { certificateHandler_ = std::move(handler); }
  const std::shared_ptr<CertificateHandler>& certificateHandler() const { return certificateHandler_; }
  // A scene object or component whose destruction cancels the request: its callback is then not
  // called, even when an earlier callback of the same frame destroyed it.
  void set_owner(const Object* owner);

  // Starts the transfer; the caller keeps the request alive (dropping the last reference cancels
  // it). Returns the request itself, so a routine can co_await it.
  std::shared_ptr<WebRequest> Send();
  // Starts the transfer and keeps the request alive until it completes; `completed` then runs on
  // the main thread. What it throws is logged and stops there.
  void Send(Completed completed);
  // Ends a transfer in flight as a connection error "Request aborted"; its callback runs. Before
  // Send it marks the request so: it never goes out, and Send completes it at once (its callback
  // runs inside Send).
  void Abort();

  // ---- state and reply
  bool isDone() const override { return done_; }
  float progress() const override;
  bool isSent() const { return sent_; }
  WebResult result() const { return result_; }
  // Short text of a failure ("" on success).
  const std::string& error() const { return error_; }
  // libcurl's own description of a transport failure ("" when none).
  const std::string& errorDetail() const { return errorDetail_; }
  long responseCode() const { return responseCode_; }
  std::span<const uint8_t> data() const {
    return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
  }
  const std::string& text() const { return body_; }
  // A reply header by name (any letter case); "" when absent.
  std::string GetResponseHeader(const std::string& name) const;
  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }

  // Requests in flight right now (tests and diagnostics).
  static int InFlightCount();
  // Waits until some transfer has something to do, at most `maxMs` milliseconds (also bounded by
  // libcurl's own timers). For loops that step frames while waiting for the network.
  static void WaitForActivity(int maxMs);

 private:
  friend struct WebRequestAccess;
  WebRequest(std::string method, std::string url, std::string body);
  void CheckSendable() const;
  void Start();
  void Open(const std::string& hopUrl);
  void Finish(int curlCode);
  bool FollowRedirect(long status);
  void ReadFileChunk();
  bool OpenFile();
  void Fail(WebResult kind, std::string error, std::string detail);
  void Complete();
  void ReleaseTransfer();

  std::string method_;
  std::string url_;
  std::string requestBody_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  int timeout_ = 0;
  int stallTimeout_ = 0;
  int64_t maxReplyBytes_ = 0;
  std::shared_ptr<CertificateHandler> certificateHandler_;
  std::shared_ptr<detail::Life> owner_;
  bool hasOwner_ = false;
  Completed completed_;

  void* easy_ = nullptr;      // CURL*
  void* headerList_ = nullptr;  // curl_slist*
  bool sent_ = false;
  bool done_ = false;
  WebResult result_ = WebResult::InProgress;
  std::string error_;
  std::string errorDetail_;
  long responseCode_ = 0;
  std::string statusLine_;
  std::map<std::string, std::string> responseHeaders_;  // lower-case names
  std::string body_;
  std::string tlsHost_;        // host of the connection being set up, for the certificate check
  std::string extraCaFile_;    // extra trust anchors (PEM) for this request, "" when none
  size_t replyBound_ = 0;      // the bound in force once sent
  bool replyTooLarge_ = false;
  std::string hopUrl_;         // the URL of the transfer now running (differs after a redirect)
  std::string hopMethod_;      // its method (a redirect may turn a POST into a GET)
  int redirects_ = 0;
  int64_t deadlineMs_ = 0;     // steady-clock milliseconds by which the whole request ends
  bool isFile_ = false;        // a file:// URL, read by the frame service rather than libcurl
  int fileFd_ = -1;            // its open file, -1 until opened
  std::string filePath_;
  int64_t fileSize_ = 0;
  char curlError_[256] = {};
};

}  // namespace engine
