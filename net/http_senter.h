// Fire-and-forget JSON HTTP helpers for the hot-update logic. Each call runs a waiting routine on
// the host object "CoHttp" and reports through the caller's callbacks (either may be empty). A POST
// counts as a success only when its reply is a JSON object whose "code" is 10000000.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "net/script_json.h"

class SMono;

class HttpSenter {
 public:
  using JsonCallback = std::function<void(const ScriptJson&)>;
  using CodeCallback = std::function<void(int)>;
  using CodeJsonCallback = std::function<void(int, const ScriptJson&)>;
  using TextCallback = std::function<void(const std::string&)>;

  // The code of a successful reply.
  static constexpr int SuccessCode = 10000000;
  // What the four-argument POST and the GET report for a failed request, and the four-argument
  // POST also for a reply that is not a JSON object with a 32-bit integer "code".
  static constexpr int TransportFailureCode = -1;

  HttpSenter() = default;

  // JSON POST with a 3 s time-out. failCallback: the reply's own code, or -1.
  static void Post(const std::string& url, const std::string& data, JsonCallback successCallback, CodeCallback failCallback);
  // JSON POST with a time-out in whole seconds. failCallback: the reply's own code with the reply,
  // or AppConfig::CodeForHttpIOError with the result kind as a JSON number (2 connection error,
  // 3 HTTP error status, 4 data-processing error, also for a reply without an integer "code").
  static void Post(const std::string& url, const std::string& data, JsonCallback successCallback,
                   CodeJsonCallback failCallback, int timeout);
  // Plain GET with a 3 s time-out; the reply text reaches successCallback without its line breaks.
  static void Get(const std::string& url, TextCallback successCallback, CodeCallback failCallback);

 private:
  static engine::Routine DoPost(std::string url, std::string data, JsonCallback successCallback, CodeCallback failCallback);
  static engine::Routine DoPost(std::string url, std::string data, JsonCallback successCallback,
                                CodeJsonCallback failCallback, int timeout);
  static engine::Routine DoGet(std::string url, TextCallback successCallback, CodeCallback failCallback);
  static SMono* Host();

  static inline engine::Ref<SMono> sCoroutine;
};
