#include "net/back_end_manager.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "foundation/app_config.h"
#include "foundation/json_text.h"
#include "foundation/log_utils.h"
#include "foundation/md5_utils.h"
#include "foundation/string_tools.h"

using nlohmann::ordered_json;

namespace {

std::unique_ptr<BackEndManager>& Slot() {
  static std::unique_ptr<BackEndManager> ins;
  return ins;
}

// Primary weight of an ASCII character: white space and punctuation, then symbols, then digits,
// then letters without regard to case. Other bytes follow, in byte order.
int PrimaryWeight(unsigned char c) {
  static const std::string_view order =
      "\t\n\v\f\r _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$0123456789abcdefghijklmnopqrstuvwxyz";
  auto pos = order.find(static_cast<char>(std::tolower(c)));
  return pos == std::string_view::npos ? 256 + c : static_cast<int>(pos);
}

}  // namespace

BackEndManager* BackEndManager::Instance() {
  auto& ins = Slot();
  if (!ins) {
    engine::Engine::AddTestReset(2, "BackEndManager", &BackEndManager::ResetForTests);
    ins.reset(new BackEndManager());
  }
  return ins.get();
}

void BackEndManager::ResetForTests() { Slot().reset(); }

void BackEndManager::GetBaseUrlFun() {
  std::string root = AppConfig::BackendRoot();
  while (!root.empty() && root.back() == '/') root.pop_back();
  _baseUrl = root + "/ai_api";
}

void BackEndManager::GetKeyFun() { _key = engine::Settings::Get("request_sign_key"); }

std::string BackEndManager::GetBaseUrl() {
  if (_baseUrl.empty()) GetBaseUrlFun();
  if (AppConfig::testBaseUrl && !AppConfig::testBaseUrl->empty()) return *AppConfig::testBaseUrl;
  return _baseUrl;
}

std::string BackEndManager::GetKey() {
  if (_key.empty()) GetKeyFun();
  return _key;
}

bool BackEndManager::KeyLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int wa = PrimaryWeight(static_cast<unsigned char>(a[i]));
    int wb = PrimaryWeight(static_cast<unsigned char>(b[i]));
    if (wa != wb) return wa < wb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  // Equal but for letter case: at the first difference, lower case comes first.
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return std::islower(static_cast<unsigned char>(a[i])) != 0;
  return false;
}

std::string BackEndManager::GetUrlParam(const Args& args) {
  std::vector<std::string> keys;
  for (auto& [k, v] : args) keys.push_back(k);
  std::stable_sort(keys.begin(), keys.end(), &KeyLess);
  std::string query;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i) query += '&';
    query += keys[i] + "=" + JsonTextForm(args.at(keys[i]));
  }
  return query;
}

std::string BackEndManager::GetSign(const Args& args, std::string content) {
  if (content.empty()) content = GetUrlParam(args);
  std::string sign = Md5Utils::GetMD5(content + "&key=" + GetKey());
  std::transform(sign.begin(), sign.end(), sign.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return sign;
}

std::string BackEndManager::GetAPIUrl(const std::string& apiName, const Args& args) {
  const std::string query = GetUrlParam(args);
  return GetBaseUrl() + "/" + apiName + "?" + query + "&sign=" + GetSign(args, query);
}

void BackEndManager::AskBackEndAPI(const std::string& apiName, const Args& args, Callback callback) {
  const std::string url = GetAPIUrl(apiName, args);
  LogUtils::Log(url);
  auto req = engine::WebRequest::Get(url);
  req->set_timeout(10);
  req->Send(std::move(callback));
}

void BackEndManager::AskPlatformInfo(Callback callback) {
  AskBackEndAPI(platformKey, {{"appCode", AppConfig::APP_CODE}, {"platformId", AppConfig::CHANNEL_CODE}}, std::move(callback));
}

int BackEndManager::GetErrorCode(const ordered_json& jd) {
  if (!jd.is_object() || !jd.contains("code")) return 0;
  return StringTools::GetIntVal(JsonTextForm(jd["code"]));
}

ordered_json BackEndManager::GetValue(const ordered_json& jd, const std::string& key) {
  if (!jd.is_object()) return nullptr;
  auto it = jd.find(key);
  return it == jd.end() ? ordered_json(nullptr) : *it;
}

std::string BackEndManager::GetStringValue(const ordered_json& jd, const std::string& key) {
  return JsonTextForm(GetValue(jd, key));
}

int BackEndManager::GetIntValue(const ordered_json& jd, const std::string& key) {
  ordered_json v = GetValue(jd, key);
  return v.is_null() ? 0 : StringTools::GetIntVal(JsonTextForm(v));
}

void BackEndManager::DownloadFile(const std::string& url, Callback callback) {
  auto req = engine::WebRequest::Get(url);
  req->set_timeout(15);
  req->Send(std::move(callback));
}
