#include "net/http_senter.h"

#include <memory>
#include <optional>

#include "engine/core/console.h"
#include "engine/core/game_object.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/smono.h"
#include "foundation/web_request_skip_certificate.h"

namespace {

bool IsDebugBuild() { return AppConfig::BUILD_TYPE == "debug"; }

std::shared_ptr<engine::WebRequest> JsonPost(const std::string& url, const std::string& data, int timeout) {
  auto req = engine::WebRequest::Post(url, data);
  req->SetRequestHeader("Content-Type", "application/json;charset=utf-8");
  req->set_certificateHandler(std::make_shared<WebRequestSkipCertificate>());
  req->set_timeout(timeout);
  return req;
}

struct Reply {
  int code;
  ScriptJson json;
};

// The reply of a successful POST with its "code"; none when the text is not a JSON object whose
// "code" is a 32-bit integer (such a reply is reported as a failure, never dropped).
std::optional<Reply> ReadReply(const std::string& text) {
  ScriptJson json;
  try {
    json = ScriptJson::Parse(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  const ScriptJson* code = json.Find("code");
  if (!code || code->kind() != ScriptJson::Kind::Int) return std::nullopt;
  return Reply{code->AsInt(), std::move(json)};
}

constexpr const char* kNoCodeLine = "http post: the reply is not a JSON object with an integer \"code\"";

// CR LF pairs first, then the remaining LFs; a lone CR stays.
std::string WithoutLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (text[i] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

SMono* HttpSenter::Host() {
  if (!sCoroutine) sCoroutine = engine::GameObject::Create("CoHttp")->AddComponent<SMono>();
  return sCoroutine.get();
}

void HttpSenter::Post(const std::string& url, const std::string& data, JsonCallback successCallback, CodeCallback failCallback) {
  Host()->StartRoutine(DoPost(url, data, std::move(successCallback), std::move(failCallback)));
}

void HttpSenter::Post(const std::string& url, const std::string& data, JsonCallback successCallback,
                      CodeJsonCallback failCallback, int timeout) {
  Host()->StartRoutine(DoPost(url, data, std::move(successCallback), std::move(failCallback), timeout));
}

void HttpSenter::Get(const std::string& url, TextCallback successCallback, CodeCallback failCallback) {
  Host()->StartRoutine(DoGet(url, std::move(successCallback), std::move(failCallback)));
}

engine::Routine HttpSenter::DoPost(std::string url, std::string data, JsonCallback successCallback, CodeCallback failCallback) {
  if (IsDebugBuild()) engine::Debug::Log("http post: " + url + "  " + data);
  auto req = JsonPost(url, data, 3);
  co_await req->Send();
  if (req->result() != engine::WebResult::Success) {
    engine::Debug::Log(req->error());
    if (failCallback) failCallback(TransportFailureCode);
    co_return;
  }
  if (IsDebugBuild()) engine::Debug::Log("received: " + req->text());
  std::optional<Reply> reply = ReadReply(req->text());
  if (!reply) {
    engine::Debug::Log(kNoCodeLine);
    if (failCallback) failCallback(TransportFailureCode);
  } else if (reply->code == SuccessCode) {
    engine::Debug::Log("successCallback" + std::to_string(reply->code));
    if (successCallback) successCallback(reply->json);
  } else if (failCallback) {
    failCallback(reply->code);
  }
}

engine::Routine HttpSenter::DoPost(std::string url, std::string data, JsonCallback successCallback,
                                   CodeJsonCallback failCallback, int timeout) {
  if (IsDebugBuild()) engine::Debug::Log("http post: " + url + "  " + data);
  auto req = JsonPost(url, data, timeout);
  co_await req->Send();
  if (req->result() != engine::WebResult::Success) {
    engine::Debug::Log(req->error());
    if (failCallback) failCallback(AppConfig::CodeForHttpIOError, ScriptJson::Int(static_cast<int32_t>(req->result())));
    co_return;
  }
  if (IsDebugBuild()) engine::Debug::Log("received: " + req->text());
  std::optional<Reply> reply = ReadReply(req->text());
  if (!reply) {
    engine::Debug::Log(kNoCodeLine);
    if (failCallback)
      failCallback(AppConfig::CodeForHttpIOError, ScriptJson::Int(static_cast<int32_t>(engine::WebResult::DataProcessingError)));
  } else if (reply->code == SuccessCode) {
    engine::Debug::Log("successCallback" + std::to_string(reply->code));
    if (successCallback) successCallback(reply->json);
  } else if (failCallback) {
    failCallback(reply->code, reply->json);
  }
}

engine::Routine HttpSenter::DoGet(std::string url, TextCallback successCallback, CodeCallback failCallback) {
  if (IsDebugBuild()) engine::Debug::Log("http get: " + url);
  auto req = engine::WebRequest::Get(url);
  req->set_timeout(3);
  co_await req->Send();
  if (req->result() != engine::WebResult::Success) {
    engine::Debug::Log(req->error());
    if (failCallback) failCallback(TransportFailureCode);
    co_return;
  }
  if (IsDebugBuild()) engine::Debug::Log("received: " + req->text());
  if (successCallback) successCallback(WithoutLineBreaks(req->text()));
}
