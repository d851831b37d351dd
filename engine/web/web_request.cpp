#include "engine/web/web_request.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/guarded_call.h"
#include "engine/core/settings.h"
#include "engine/web/trust_anchors.h"

namespace engine {

const char* ToString(WebResult r) {
  switch (r) {
    case WebResult::InProgress: return "InProgress";
    case WebResult::Success: return "Success";
    case WebResult::ConnectionError: return "ConnectionError";
    case WebResult::ProtocolError: return "ProtocolError";
    case WebResult::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

bool CertificateHandler::ValidateCertificate(const std::vector<uint8_t>& /*certificateData*/) { return false; }

// The pieces of a request that libcurl's C callbacks reach.
struct WebRequestAccess {
  static void SetVerdict(CertificateHandler& h, bool ok) { h.ordinaryVerdict_ = ok; }
  static size_t OnBody(WebRequest& r, const char* data, size_t n);
  static void OnHeaderLine(WebRequest& r, std::string line);
  static void Finish(WebRequest& r, int code) { r.Finish(code); }
  static void ReadFileChunk(WebRequest& r) { r.ReadFileChunk(); }
  static void Cancel(WebRequest& r);
  static bool OwnerGone(const WebRequest& r) { return r.hasOwner_ && !(r.owner_ && r.owner_->alive); }
  static std::string& TlsHost(WebRequest& r) { return r.tlsHost_; }
  static const std::shared_ptr<CertificateHandler>& Handler(WebRequest& r) { return r.certificateHandler_; }
};

namespace {

// The one multi handle and the requests on it. Never destroyed: requests held in statics may
// outlive any destructor order at exit.
struct Pump {
  CURLM* multi = nullptr;
  Engine::ServiceId service = 0;
  std::unordered_map<CURL*, WebRequest*> active;
  // file:// requests being read, in the order they were sent.
  std::vector<WebRequest*> files;
  // Requests sent with a completion callback hold themselves here until they complete.
  std::unordered_map<WebRequest*, std::shared_ptr<WebRequest>> kept;
  // While libcurl works (curl_multi_perform), a certificate handler may end or drop requests; libcurl
  // cannot let go of a transfer then. Their handles wait here, already out of `active`, and are
  // released once libcurl returns.
  bool performing = false;
  std::vector<std::pair<CURL*, curl_slist*>> retired;
};

Pump& P() {
  static Pump* pump = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    auto* p = new Pump;
    p->multi = curl_multi_init();
    // Ended transfers leave their connections for reuse; beyond this many the oldest is closed.
    curl_multi_setopt(p->multi, CURLMOPT_MAXCONNECTS, WebRequest::kMaxConnections);
    return p;
  }();
  return *pump;
}

void Tick();

// Whether a callback of this frame reset the engine: what is left of the frame's completions
// belongs to the world before, and the next request sent cancels it (see EnsureService).
bool WorldEnded() { return !Engine::HasFrameService(P().service); }

// The request a transfer belongs to; null once the request has let go of it (see Pump::retired).
WebRequest* RequestOf(void* easy) {
  auto it = P().active.find(static_cast<CURL*>(easy));
  return it == P().active.end() ? nullptr : it->second;
}

// Work on the pump is not locked: requests are sent and ended on the main thread only.
void RequireMainThread(const char* what) {
  if (!Engine::isMainThread()) throw std::logic_error(std::string(what) + " is only allowed on the main thread");
}

// The frame service is registered on first use and again after an engine reset cleared it. A reset
// also forgets the transfers of the world before it: their callbacks belong to objects that are gone.
void EnsureService() {
  Pump& p = P();
  if (p.service && Engine::HasFrameService(p.service)) return;
  if (p.service) {
    std::vector<std::weak_ptr<WebRequest>> old;
    for (auto& [easy, req] : p.active) old.push_back(req->weak_from_this());
    for (WebRequest* req : p.files) old.push_back(req->weak_from_this());
    for (auto& w : old)
      if (auto r = w.lock()) WebRequestAccess::Cancel(*r);
    p.kept.clear();
  }
  p.service = Engine::AddFrameService(&Tick);
}

void Tick() {
  Pump& p = P();
  // Requests whose owner has been destroyed are cancelled before anything of theirs runs.
  std::vector<std::weak_ptr<WebRequest>> orphans;
  for (auto& [easy, req] : p.active)
    if (WebRequestAccess::OwnerGone(*req)) orphans.push_back(req->weak_from_this());
  for (auto& w : orphans)
    if (auto r = w.lock()) WebRequestAccess::Cancel(*r);

  // Each file request reads one chunk per frame. A completion callback may end or destroy any
  // other request, or destroy its owner, so each is looked at again right before its turn.
  std::vector<std::weak_ptr<WebRequest>> files;
  for (WebRequest* req : p.files) files.push_back(req->weak_from_this());
  for (auto& w : files) {
    auto r = w.lock();
    if (!r || r->isDone()) continue;
    if (WorldEnded()) return;
    if (WebRequestAccess::OwnerGone(*r)) WebRequestAccess::Cancel(*r);
    else WebRequestAccess::ReadFileChunk(*r);
  }

  if (p.active.empty()) return;
  // Frames come far more often than network events: look at the sockets once (without waiting)
  // and let libcurl work only when one of them is ready or one of its timers is due.
  long due = -1;
  curl_multi_timeout(p.multi, &due);
  if (due != 0) {
    int ready = 0;
    curl_multi_wait(p.multi, nullptr, 0, 0, &ready);
    if (ready == 0) {
      curl_multi_timeout(p.multi, &due);
      if (due != 0) return;
    }
  }
  int running = 0;
  p.performing = true;
  curl_multi_perform(p.multi, &running);
  p.performing = false;
  for (auto [easy, headers] : std::exchange(p.retired, {})) {
    curl_multi_remove_handle(p.multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }

  // Messages are read out first: completion callbacks may add, remove or destroy transfers.
  std::vector<std::pair<std::weak_ptr<WebRequest>, CURLcode>> finished;
  int queued = 0;
  while (CURLMsg* m = curl_multi_info_read(p.multi, &queued)) {
    if (m->msg != CURLMSG_DONE) continue;
    auto it = p.active.find(m->easy_handle);
    if (it != p.active.end()) finished.emplace_back(it->second->weak_from_this(), m->data.result);
  }
  for (auto& [w, code] : finished) {
    auto r = w.lock();
    if (!r || r->isDone()) continue;
    if (WorldEnded()) return;
    if (WebRequestAccess::OwnerGone(*r)) WebRequestAccess::Cancel(*r);
    else WebRequestAccess::Finish(*r, code);
  }
}

size_t OnBody(char* data, size_t size, size_t n, void* easy) {
  WebRequest* r = RequestOf(easy);
  return r ? WebRequestAccess::OnBody(*r, data, size * n) : 0;
}

size_t OnHeader(char* data, size_t size, size_t n, void* easy) {
  WebRequest* r = RequestOf(easy);
  if (!r) return 0;
  try {
    WebRequestAccess::OnHeaderLine(*r, std::string(data, size * n));
    return size * n;
  } catch (...) {
    return 0;
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The host a URL connects to, without IPv6 brackets.
std::string HostOf(const char* url) {
  std::string host;
  if (!url) return host;
  CURLU* u = curl_url();
  if (curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK) {
    char* h = nullptr;
    if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) {
      host = h;
      curl_free(h);
    }
  }
  curl_url_cleanup(u);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

bool IsIpLiteral(const std::string& host) {
  ASN1_OCTET_STRING* ip = a2i_IPADDRESS(host.c_str());
  if (!ip) return false;
  ASN1_OCTET_STRING_free(ip);
  return true;
}

// Replaces OpenSSL's chain check while a certificate handler is attached: the ordinary validation
// (chain, validity, host name) runs first, then the handler has its say; either can reject.
int VerifyWithHandler(X509_STORE_CTX* ctx, void* easy) {
  WebRequest* r = RequestOf(easy);
  if (!r) return 0;
  WebRequest& req = *r;
  const std::string& host = WebRequestAccess::TlsHost(req);
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
  if (!host.empty()) {
    if (IsIpLiteral(host)) X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    else X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
  }
  const bool ordinary = X509_verify_cert(ctx) == 1;
  bool accepted = false;
  // Held here: the handler may end its own request, and with it the request's hold on the handler.
  if (const auto handler = WebRequestAccess::Handler(req)) {
    std::vector<uint8_t> der;
    if (X509* leaf = X509_STORE_CTX_get0_cert(ctx)) {
      int len = i2d_X509(leaf, nullptr);
      if (len > 0) {
        der.resize(static_cast<size_t>(len));
        unsigned char* out = der.data();
        i2d_X509(leaf, &out);
      }
    }
    WebRequestAccess::SetVerdict(*handler, ordinary);
    try {
      accepted = handler->ValidateCertificate(der);
    } catch (...) {
      accepted = false;
    }
  }
  // A handler that ended its own request ends its handshake too.
  if (!RequestOf(easy)) accepted = false;
  if (ordinary && !accepted) X509_STORE_CTX_set_error(ctx, X509_V_ERR_APPLICATION_VERIFICATION);
  return ordinary && accepted ? 1 : 0;
}

CURLcode OnSslContext(CURL* easy, void* sslctx, void* /*user*/) {
  WebRequest* r = RequestOf(easy);
  if (!r) return CURLE_ABORTED_BY_CALLBACK;
  WebRequest& req = *r;
  if (WebRequestAccess::Handler(req)) {
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    WebRequestAccess::TlsHost(req) = HostOf(effective);
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslctx), &VerifyWithHandler, easy);
  }
  return CURLE_OK;
}

// "file:///./dir/file" names a file relative to the current directory.
std::string ResolveUrl(const std::string& url) {
  static const std::string relative = "file:///./";
  if (url.size() < relative.size() || Lower(url.substr(0, relative.size())) != relative) return url;
  std::string cwd = std::filesystem::current_path().string();
  std::string encoded;
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : cwd) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  if (encoded.empty() || encoded.back() != '/') encoded += '/';
  return "file://" + encoded + url.substr(relative.size());
}

// The system's trust anchors followed by those of `extraFile`, as one PEM text; null when the extra
// file cannot be read. Handed to libcurl as an in-memory bundle: libcurl then keeps connections and
// TLS sessions made with it apart from those made with the system anchors alone.
const std::string* TrustBundleWith(const std::string& extraFile) {
  struct Cached {
    std::string path;
    std::filesystem::file_time_type stamp;
    std::string pem;
  };
  static Cached cache;
  std::error_code ec;
  auto stamp = std::filesystem::last_write_time(extraFile, ec);
  if (ec) return nullptr;
  if (cache.path == extraFile && cache.stamp == stamp) return &cache.pem;
  std::ifstream extra(extraFile, std::ios::binary);
  if (!extra) return nullptr;
  std::string pem;
  if (const char* system = curl_version_info(CURLVERSION_NOW)->cainfo) {
    std::ifstream in(system, std::ios::binary);
    pem.assign(std::istreambuf_iterator<char>(in), {});
    pem += "\n";
  }
  pem.append(std::istreambuf_iterator<char>(extra), {});
  cache = {extraFile, stamp, std::move(pem)};
  return &cache.pem;
}


// A positive whole number from the settings, or `fallback` when the key is absent. A value that is
// not one is reported and the fallback used: a typing slip must not lift a bound.
int64_t PositiveSetting(const char* key, int64_t fallback) {
  auto v = Settings::Find(key);
  if (!v || v->empty()) return fallback;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  if (ec == std::errc() && end == v->data() + v->size() && n > 0) return n;
  Debug::LogWarning(std::string("The setting \"") + key + "\" is not a positive whole number (" + *v + "); using " +
                    std::to_string(fallback));
  return fallback;
}

std::string TooLarge(size_t bound) { return "Reply too large: more than " + std::to_string(bound) + " bytes"; }

// The deadline of a request that only its stall time-out bounds.
constexpr int64_t kNoDeadline = INT64_MAX;

int64_t SteadyNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The scheme of a URL in lower case ("" when it does not parse).
std::string SchemeOf(const std::string& url) {
  std::string scheme;
  CURLU* u = curl_url();
  char* part = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) {
    scheme = Lower(part);
    curl_free(part);
  }
  curl_url_cleanup(u);
  return scheme;
}

// Scheme, host and port of a URL, the port filled in from the scheme when the URL names none; ""
// when it does not parse.
std::string OriginOf(const std::string& url) {
  std::string origin;
  CURLU* u = curl_url();
  char *scheme = nullptr, *host = nullptr, *port = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin = Lower(scheme) + "://" + Lower(host) + ":" + port;
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(u);
  return origin;
}

// The local path a file:// URL names ("" when it names none on this machine).
std::string FilePathOf(const std::string& url) {
  std::string path;
  CURLU* u = curl_url();
  char* host = nullptr;
  char* part = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    const bool local = curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host ||
                       Lower(host) == "localhost";
    if (local && curl_url_get(u, CURLUPART_PATH, &part, CURLU_URLDECODE) == CURLUE_OK && part) path = part;
  }
  curl_free(host);
  curl_free(part);
  curl_url_cleanup(u);
  // A decoded NUL would cut the path short at the system call: such a URL names no file.
  if (path.find('\0') != std::string::npos) path.clear();
  return path;
}

}  // namespace

void WebRequestAccess::OnHeaderLine(WebRequest& r, std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    // A new response begins (after a redirect or an interim reply): only the last one counts.
    r.statusLine_ = line;
    r.responseHeaders_.clear();
    return;
  }
  auto colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return;
  r.responseHeaders_[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
}

void WebRequestAccess::Cancel(WebRequest& r) {
  r.ReleaseTransfer();
  r.completed_ = nullptr;
  if (!r.done_) r.Fail(WebResult::ConnectionError, "Request aborted", "");
  P().kept.erase(&r);  // may be the last reference: nothing of r is touched after this
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url), {}));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body) {
  return std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url), std::move(body)));
}

WebRequest::WebRequest(std::string method, std::string url, std::string body)
    : method_(std::move(method)), url_(std::move(url)), requestBody_(std::move(body)) {}

WebRequest::~WebRequest() {
  ReleaseTransfer();
  if (certificateHandler_) certificateHandler_->Dispose();
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  if (sent_) throw std::logic_error("Request headers cannot be set once the request has been sent");
  // A NUL would cut the header short where libcurl reads it.
  static const std::string kNotInName(":\r\n\0", 4), kNotInValue("\r\n\0", 3);
  if (name.empty() || name.find_first_of(kNotInName) != std::string::npos)
    throw std::invalid_argument("Invalid request header name: " + name);
  if (value.find_first_of(kNotInValue) != std::string::npos)
    throw std::invalid_argument("Invalid value for the request header " + name);
  for (auto& [n, v] : requestHeaders_) {
    if (Lower(n) == Lower(name)) {
      v = value;
      return;
    }
  }
  requestHeaders_.emplace_back(name, value);
}

void WebRequest::set_owner(const Object* owner) {
  hasOwner_ = owner != nullptr;
  owner_ = owner ? owner->life() : nullptr;
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
  auto it = responseHeaders_.find(Lower(name));
  return it == responseHeaders_.end() ? std::string() : it->second;
}

float WebRequest::progress() const {
  if (done_) return 1.0f;
  if (isFile_) return fileSize_ > 0 ? std::min(0.99f, static_cast<float>(body_.size()) / static_cast<float>(fileSize_)) : 0.0f;
  if (!easy_) return 0.0f;
  curl_off_t got = 0, total = -1;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_SIZE_DOWNLOAD_T, &got);
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  if (total <= 0) return 0.0f;
  return std::min(0.99f, static_cast<float>(got) / static_cast<float>(total));
}

std::shared_ptr<WebRequest> WebRequest::Send() {
  Start();
  return shared_from_this();
}

void WebRequest::Send(Completed completed) {
  auto self = shared_from_this();
  CheckSendable();
  completed_ = std::move(completed);
  Start();
  if (!done_) P().kept[this] = self;
}

void WebRequest::CheckSendable() const {
  RequireMainThread("Sending a request");
  if (sent_) throw std::logic_error("A request can be sent only once: " + url_);
}

void WebRequest::Start() {
  CheckSendable();
  sent_ = true;
  if (done_) {  // aborted before it was sent: nothing goes out
    Complete();
    return;
  }
  EnsureService();
  extraCaFile_ = ExtraCaFile();
  replyBound_ = static_cast<size_t>(maxReplyBytes_ > 0 ? maxReplyBytes_
                                                       : PositiveSetting("http_max_reply_bytes", int64_t{64} << 20));
  if (stallTimeout_ > 0 && timeout_ <= 0) {
    deadlineMs_ = kNoDeadline;  // bounded by the stall time-out alone
  } else {
    const int64_t seconds = timeout_ > 0 ? timeout_ : PositiveSetting("http_default_timeout", 60);
    deadlineMs_ = SteadyNowMs() + std::min<int64_t>(seconds, int64_t{1} << 31) * 1000;
  }
  hopMethod_ = method_;

  if (url_.find('\0') != std::string::npos) {  // libcurl would see the URL cut short at the NUL
    Fail(WebResult::ConnectionError, "Invalid URL: it holds a NUL byte", "");
    Complete();
    return;
  }
  const std::string target = ResolveUrl(url_);
  if (SchemeOf(target) == "file") {
    // Read by the frame service: the first chunk opens the file.
    isFile_ = true;
    filePath_ = FilePathOf(target);
    P().files.push_back(this);
    return;
  }
  Open(target);
}

// Sets up and starts the transfer of one hop.
void WebRequest::Open(const std::string& hopUrl) {
  hopUrl_ = hopUrl;
  const int64_t leftMs = deadlineMs_ - SteadyNowMs();
  if (leftMs <= 0) {
    Fail(WebResult::ConnectionError, "Request timeout", "");
    Complete();
    return;
  }
  CURL* e = curl_easy_init();
  if (!e) {
    Fail(WebResult::ConnectionError, "Cannot create the request", "curl_easy_init failed");
    Complete();
    return;
  }
  easy_ = e;
  curlError_[0] = 0;
  curl_easy_setopt(e, CURLOPT_URL, hopUrl_.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, curlError_);
  // file:// is read by the frame service, and redirects are followed here, hop by hop.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // replies may come compressed; decoded here
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  // libcurl's callbacks find the request through its transfer, which it lets go of when it ends.
  curl_easy_setopt(e, CURLOPT_WRITEDATA, e);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, e);
  if (deadlineMs_ != kNoDeadline)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min<int64_t>(leftMs, LONG_MAX)));
  if (stallTimeout_ > 0) {
    const long stall = std::min<long>(stallTimeout_, 1L << 30);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, stall * 1000);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, stall);
  }

  // TLS: the peer and its host name are always verified.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, e);
  if (!extraCaFile_.empty()) {
    if (const std::string* bundle = TrustBundleWith(extraCaFile_)) {
      curl_blob blob{const_cast<char*>(bundle->data()), bundle->size(), CURL_BLOB_COPY};
      curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    } else {
      curl_easy_setopt(e, CURLOPT_CAINFO, extraCaFile_.c_str());  // libcurl names the unreadable file
    }
  }
  if (certificateHandler_) {
    // The handler sees every certificate: no resumed session or reused connection skips it. Its
    // connection is closed afterwards, since no later request with a handler may reuse it.
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  }

  if (hopMethod_ == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
    // Copied: a transfer let go of while libcurl works may outlive the request (see Pump::retired).
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, requestBody_.data());
  }
  curl_slist* headers = nullptr;
  bool hasExpect = false;
  for (auto& [name, value] : requestHeaders_) {
    hasExpect = hasExpect || Lower(name) == "expect";
    // "Name;" is how libcurl sends a header with an empty value.
    headers = curl_slist_append(headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
  }
  if (!hasExpect) headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
  headerList_ = headers;
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);

  P().active[e] = this;
  if (CURLMcode mc = curl_multi_add_handle(P().multi, e); mc != CURLM_OK) {
    ReleaseTransfer();
    Fail(WebResult::ConnectionError, "Cannot start the request", curl_multi_strerror(mc));
    Complete();
  }
}

void WebRequest::ReleaseTransfer() {
  auto* headers = static_cast<curl_slist*>(std::exchange(headerList_, nullptr));
  if (easy_) {
    CURL* e = static_cast<CURL*>(std::exchange(easy_, nullptr));
    P().active.erase(e);
    if (P().performing) {
      curl_easy_setopt(e, CURLOPT_ERRORBUFFER, nullptr);  // the buffer is the request's
      P().retired.emplace_back(e, headers);
      headers = nullptr;
    } else {
      curl_multi_remove_handle(P().multi, e);
      curl_easy_cleanup(e);
    }
  }
  curl_slist_free_all(headers);
  if (isFile_) {
    std::erase(P().files, this);
    if (fileFd_ >= 0) close(fileFd_);
    fileFd_ = -1;
  }
}

void WebRequest::Fail(WebResult kind, std::string error, std::string detail) {
  done_ = true;
  result_ = kind;
  error_ = std::move(error);
  errorDetail_ = std::move(detail);
}

size_t WebRequestAccess::OnBody(WebRequest& r, const char* data, size_t n) {
  // The bound holds for the decoded bytes: a small compressed reply may unpack to any size.
  if (n > r.replyBound_ - r.body_.size()) {
    r.replyTooLarge_ = true;
    return 0;  // the transfer ends with a write error
  }
  try {
    r.body_.append(data, n);
    return n;
  } catch (...) {
    return 0;
  }
}

void WebRequest::Finish(int curlCode) {
  const auto code = static_cast<CURLcode>(curlCode);
  long status = 0;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
  responseCode_ = status;
  if (code == CURLE_OK && FollowRedirect(status)) return;
  std::string detail;
  if (code != CURLE_OK) detail = curlError_[0] ? curlError_ : curl_easy_strerror(code);
  ReleaseTransfer();

  switch (code) {
    case CURLE_OK:
      if (status >= 400) {
        Fail(WebResult::ProtocolError, statusLine_.empty() ? "HTTP/1.1 " + std::to_string(status) : statusLine_, "");
      } else {
        done_ = true;
        result_ = WebResult::Success;
      }
      break;
    case CURLE_OPERATION_TIMEDOUT:
      Fail(WebResult::ConnectionError, "Request timeout", detail);
      break;
    case CURLE_COULDNT_CONNECT:
      Fail(WebResult::ConnectionError, "Cannot connect to destination host", detail);
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      Fail(WebResult::ConnectionError, "Cannot resolve destination host", detail);
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      Fail(WebResult::ConnectionError, "Unable to complete SSL connection", detail);
      break;
    case CURLE_WRITE_ERROR:
      if (replyTooLarge_) {
        Fail(WebResult::DataProcessingError, TooLarge(replyBound_), detail);
        break;
      }
      [[fallthrough]];
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FILESIZE_EXCEEDED:
      Fail(WebResult::DataProcessingError, "Data Processing Error: " + detail, detail);
      break;
    default:
      Fail(WebResult::ConnectionError, detail, detail);
      break;
  }
  Complete();
}

// When the finished hop is a redirect, starts the next hop, or ends the request when the redirect
// may not be followed. Returns false when the hop is no redirect (the reply is the request's).
bool WebRequest::FollowRedirect(long status) {
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
  char* location = nullptr;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_REDIRECT_URL, &location);
  if (!location || !*location) return false;
  const std::string next = location;  // owned by the handle released below
  const std::string from = SchemeOf(hopUrl_);
  const std::string to = SchemeOf(next);
  ReleaseTransfer();

  if (to != "http" && to != "https") {
    Fail(WebResult::ProtocolError, "Redirect refused: the target is not an http or https URL", next);
  } else if (from == "https" && to == "http") {
    Fail(WebResult::ProtocolError, "Redirect refused: it leaves https for plain http", next);
  } else if (redirects_ >= WebRequest::kMaxRedirects) {
    Fail(WebResult::ProtocolError, "Too many redirects (more than " + std::to_string(kMaxRedirects) + ")", next);
  }
  if (done_) {
    Complete();
    return true;
  }
  ++redirects_;
  // As browsers do: 303 asks for a GET, and a POST answered by 301 or 302 goes on as a GET too;
  // 307 and 308 repeat the request as it was.
  if (status == 303 || ((status == 301 || status == 302) && hopMethod_ == "POST")) hopMethod_ = "GET";
  // Credentials set for one server never go to another one a redirect names.
  if (OriginOf(next) != OriginOf(hopUrl_)) {
    std::erase_if(requestHeaders_, [](const auto& header) {
      const std::string name = Lower(header.first);
      return name == "authorization" || name == "cookie" || name == "proxy-authorization";
    });
  }
  body_.clear();
  statusLine_.clear();
  responseHeaders_.clear();
  responseCode_ = 0;
  Open(next);
  return true;
}

bool WebRequest::OpenFile() {
  if (filePath_.empty()) {
    Fail(WebResult::ConnectionError, "Cannot read file: the URL names no local file", url_);
    return false;
  }
  // Not blocking: opening a FIFO for reading would wait for a writer. Only regular files are read.
  fileFd_ = open(filePath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  std::string why;
  if (fileFd_ < 0 || fstat(fileFd_, &st) != 0) why = std::strerror(errno);
  else if (S_ISDIR(st.st_mode)) why = "it is a directory";
  else if (!S_ISREG(st.st_mode)) why = "it is not a regular file";
  if (!why.empty()) {
    Fail(WebResult::ConnectionError, "Cannot read file " + filePath_ + ": " + why, why);
    return false;
  }
  fileSize_ = st.st_size;
  if (static_cast<uint64_t>(fileSize_) > replyBound_) {
    Fail(WebResult::DataProcessingError, TooLarge(replyBound_), filePath_);
    return false;
  }
  body_.reserve(static_cast<size_t>(fileSize_));
  return true;
}

// Reads the next chunk of a file:// request; the last one completes it.
void WebRequest::ReadFileChunk() {
  if (fileFd_ < 0 && !OpenFile()) {
    ReleaseTransfer();
    Complete();
    return;
  }
  char buf[64 * 1024];
  size_t budget = kFileChunkBytes;
  bool atEnd = false;
  while (budget > 0 && !done_) {
    const ssize_t got = read(fileFd_, buf, std::min(budget, sizeof buf));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = std::strerror(errno);
      Fail(WebResult::ConnectionError, "Cannot read file " + filePath_ + ": " + why, why);
    } else if (got == 0) {
      atEnd = true;
      break;
    } else if (static_cast<size_t>(got) > replyBound_ - body_.size()) {  // the file grew past the bound
      Fail(WebResult::DataProcessingError, TooLarge(replyBound_), filePath_);
    } else {
      body_.append(buf, static_cast<size_t>(got));
      budget -= static_cast<size_t>(got);
    }
  }
  if (!done_ && !atEnd) return;
  if (!done_) {
    done_ = true;
    result_ = WebResult::Success;
  }
  ReleaseTransfer();
  Complete();
}

void WebRequest::Complete() {
  auto self = shared_from_this();
  P().kept.erase(this);
  auto cb = std::exchange(completed_, nullptr);
  // An earlier callback of this frame may have destroyed the owner.
  if (!cb || WebRequestAccess::OwnerGone(*this)) return;
  const std::string where = url_.substr(0, url_.find_first_of("?#"));  // a query may carry tokens
  GuardedCall("completion callback of " + method_ + " " + where, [&] { cb(self); });
}

void WebRequest::Abort() {
  RequireMainThread("Aborting a request");
  if (done_) return;
  const bool wasSent = sent_;
  ReleaseTransfer();
  Fail(WebResult::ConnectionError, "Request aborted", "");
  if (wasSent) Complete();
}

int WebRequest::InFlightCount() { return static_cast<int>(P().active.size() + P().files.size()); }

void WebRequest::WaitForActivity(int maxMs) {
  if (maxMs <= 0 || !P().files.empty()) return;  // files are read on the next frame anyway
  curl_multi_poll(P().multi, nullptr, 0, maxMs, nullptr);
}

}  // namespace engine
