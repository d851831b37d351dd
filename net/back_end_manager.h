// The client of the backend's API: signed GET requests, getters for the JSON replies, and plain
// downloads (the CDN version file).
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/web/web_request.h"

class BackEndManager {
 public:
  // Argument maps: text keys, values of any JSON kind (null allowed). Their order does not matter:
  // the query lists them in the key order below.
  using Args = std::map<std::string, nlohmann::ordered_json>;
  // Receives the finished request (result kind, reply text or bytes, URL).
  using Callback = engine::WebRequest::Completed;

  static BackEndManager* Instance();

  // The base URL of the API: the outside configuration's "baseUrl" when it is set, else the
  // deployment's backend root + "/ai_api".
  std::string GetBaseUrl();
  // The request-signing key (a setting; never logged or sent).
  std::string GetKey();

  // A signed GET of the API `apiName` with a 10 s time-out.
  void AskBackEndAPI(const std::string& apiName, const Args& args, Callback callback);
  // The platform information: "platform/info" for this app code and channel.
  void AskPlatformInfo(Callback callback);
  // The reply's "code" as a 32-bit integer; 0 when there is none or it does not parse.
  int GetErrorCode(const nlohmann::ordered_json& jd);

  static nlohmann::ordered_json GetValue(const nlohmann::ordered_json& jd, const std::string& key);
  static std::string GetStringValue(const nlohmann::ordered_json& jd, const std::string& key);
  static int GetIntValue(const nlohmann::ordered_json& jd, const std::string& key);

  // A plain GET (no signature, no log line) with a 15 s time-out.
  void DownloadFile(const std::string& url, Callback callback);

  // The order of argument keys in the signed query: the default culture's order for ASCII (letters
  // alphabetically whatever their case, lower case first only between keys otherwise equal, digits
  // before letters, punctuation before digits).
  static bool KeyLess(const std::string& a, const std::string& b);

  // Forgets the client; the next use makes a new one. Tests call it between cases.
  static void ResetForTests();

 private:
  friend struct BackEndManagerAccess;
  BackEndManager() = default;
  void GetBaseUrlFun();
  void GetKeyFun();
  std::string GetUrlParam(const Args& args);
  std::string GetSign(const Args& args, std::string content);
  std::string GetAPIUrl(const std::string& apiName, const Args& args);

  std::string _baseUrl;
  std::string _key;
  std::string platformKey = "platform/info";
};

// Access to the private URL building for tests.
struct BackEndManagerAccess {
  static std::string GetUrlParam(BackEndManager& m, const BackEndManager::Args& a) { return m.GetUrlParam(a); }
  static std::string GetAPIUrl(BackEndManager& m, const std::string& api, const BackEndManager::Args& a) {
    return m.GetAPIUrl(api, a);
  }
};
