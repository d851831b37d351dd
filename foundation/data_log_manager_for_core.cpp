#include "foundation/data_log_manager_for_core.h"

#include <ctime>
#include <memory>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/web/web_request.h"
#include "foundation/app_config.h"
#include "foundation/json_text.h"
#include "foundation/web_request_skip_certificate.h"

using nlohmann::ordered_json;

namespace {

std::unique_ptr<DataLogManagerForCore>& Instance() {
  static std::unique_ptr<DataLogManagerForCore> ins;
  return ins;
}

std::tm LocalTime(int64_t unixMs) {
  std::time_t t = static_cast<std::time_t>(unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// "yyyy-MM-dd HH:mm:ss" in local time.
std::string LocalText(int64_t unixMs) {
  std::tm local = LocalTime(unixMs);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

// Local time in milliseconds since 0001-01-01 00:00:00.
std::string LocalMillisSinceYearOne(int64_t unixMs) {
  const int64_t offsetMs = static_cast<int64_t>(LocalTime(unixMs).tm_gmtoff) * 1000;
  return std::to_string(unixMs + offsetMs + 62135596800000LL);
}

const char* DeviceTypeName(engine::DeviceType t) {
  switch (t) {
    case engine::DeviceType::Handheld: return "Handheld";
    case engine::DeviceType::Console: return "Console";
    case engine::DeviceType::Desktop: return "Desktop";
    default: return "Unknown";
  }
}

// Adds a key that the record must not hold yet.
void Put(ordered_json& record, const std::string& key, ordered_json value) {
  if (record.contains(key)) throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  record[key] = std::move(value);
}

bool IsTextMap(const ordered_json& v) {
  if (!v.is_object()) return false;
  for (auto& [k, item] : v.items())
    if (!item.is_string()) return false;
  return true;
}

std::string Serialise(const ordered_json& record) {
  return record.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

DataLogManagerForCore* DataLogManagerForCore::Ins() {
  auto& ins = Instance();
  if (!ins) {
    engine::Engine::AddTestReset(1, "DataLogManagerForCore", &DataLogManagerForCore::ResetForTests);
    ins.reset(new DataLogManagerForCore());
  }
  return ins.get();
}

void DataLogManagerForCore::ResetForTests() { Instance().reset(); }

DataLogManagerForCore::DataLogManagerForCore()
    : ServerAdress(AppConfig::APP_LOG_URL + "/logServer/log/ai/" + AppConfig::PROJECT_NAME_LOG) {}

void DataLogManagerForCore::set_IsLock(bool locked) {
  isLock = locked;
  if (locked) return;
  // Each waiting request goes out on its own: one that cannot be built is logged and dropped, and
  // the requests behind it still go out.
  while (!ListTask.empty()) {
    SendTaskForCore task = std::move(ListTask.front());
    ListTask.pop_front();
    try {
      Send(task.msm, task.para, task.time);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("DataLogManagerForCore: dropped a waiting record that could not be built: ") +
                              e.what());
    }
  }
}

void DataLogManagerForCore::SendMsm(DATALOG_MSM_FOR_CORE msm, std::vector<ordered_json> para) {
  if (isLock) {
    ListTask.push_back({msm, std::move(para), engine::Time::UnixMs()});
    return;
  }
  Send(msm, para, engine::Time::UnixMs());
}

void DataLogManagerForCore::SendMsmImme(DATALOG_MSM_FOR_CORE msm, std::vector<ordered_json> para) {
  Send(msm, para, engine::Time::UnixMs());
}

bool DataLogManagerForCore::Build(DATALOG_MSM_FOR_CORE msm, const std::vector<ordered_json>& para, int64_t timeMs,
                                  ordered_json& record) {
  record = ordered_json::object();
  switch (msm) {
    case DATALOG_MSM_FOR_CORE::APP_VISIT: {
      timestamp = LocalMillisSinceYearOne(engine::Time::UnixMs());
      mac = AppConfig::UUID();
      using engine::SystemInfo;
      record["log_type"] = "visite";
      record["channel"] = AppConfig::APP_CHANNEL_NAME;
      record["project"] = AppConfig::PROJECT_NAME_LOG;
      record["tvType"] = SystemInfo::operatingSystem();
      record["version"] = std::to_string(AppConfig::PACKAGE_VERSION_CODE);
      record["appVersion"] = AppConfig::APP_VERSION;
      record["deviceModel"] = SystemInfo::deviceModel();
      record["deviceName"] = SystemInfo::deviceName();
      record["deviceType"] = DeviceTypeName(SystemInfo::deviceType());
      record["systemMemorySize"] = std::to_string(SystemInfo::systemMemorySize());
      record["processorCount"] = std::to_string(SystemInfo::processorCount());
      record["processorType"] = SystemInfo::processorType();
      record["processorFrequency"] = std::to_string(SystemInfo::processorFrequency());
      record["graphicsMemorySize"] = std::to_string(SystemInfo::graphicsMemorySize());
      record["graphicsDeviceName"] = SystemInfo::graphicsDeviceName();
      record["screenWH"] = std::to_string(engine::Screen::width()) + "*" + std::to_string(engine::Screen::height());
      break;
    }
    case DATALOG_MSM_FOR_CORE::EVENT: {
      if (para.empty()) throw std::invalid_argument("An event record needs its event id as the first parameter");
      if (para.size() >= 3) {
        if (!IsTextMap(para[1]))
          throw std::invalid_argument("The second parameter of an event record with three or more parameters must map texts to texts");
        record = para[1];
      }
      Put(record, "log_type", "event");
      Put(record, "eventId", JsonTextForm(para[0]));
      break;
    }
    case DATALOG_MSM_FOR_CORE::EVENT_IMME: {
      if (para.empty()) throw std::invalid_argument("An immediate-event record needs its event id as the first parameter");
      record["log_type"] = "event_imme";
      record["eventId"] = JsonTextForm(para[0]);
      record["module"] = para.size() >= 2 ? JsonTextForm(para[1]) : "";
      record["info"] = para.size() >= 3 ? JsonTextForm(para[2]) : "";
      record["channel"] = std::to_string(AppConfig::CHANNEL_CODE);
      record["project"] = AppConfig::PROJECT_NAME_LOG;
      record["version"] = std::to_string(AppConfig::PACKAGE_VERSION_CODE);
      record["appVersion"] = AppConfig::APP_VERSION;
      break;
    }
    default:
      return false;
  }
  Put(record, "mac", mac);
  Put(record, "timestamp", timestamp);
  Put(record, "time", LocalText(timeMs));
  Put(record, "userId", AppConfig::UserID);
  return true;
}

void DataLogManagerForCore::Send(DATALOG_MSM_FOR_CORE msm, const std::vector<ordered_json>& para, int64_t timeMs) {
  ordered_json record;
  if (!Build(msm, para, timeMs, record)) return;
  Post(ServerAdress, record);
}

void DataLogManagerForCore::SendAccess(ordered_json map) {
  if (!map.is_object()) throw std::invalid_argument("An access record is made from a map");
  Put(map, "logType", "access");
  Put(map, "sessionId", AppConfig::SessionID);
  Put(map, "chanel", AppConfig::CHANNEL_CODE);  // the log service reads the channel under this key
  Put(map, "project", AppConfig::ProjectNameForSevice);
  Put(map, "version", AppConfig::PACKAGE_VERSION_CODE);
  Put(map, "ctime", GetTimeStamp());
  Post(AppConfig::APP_LOG_SERVICE_URL, map);
}

void DataLogManagerForCore::SendMsm(const ordered_json& map) { Post(AppConfig::APP_LOG_SERVICE_URL, map); }

std::string DataLogManagerForCore::GetTimeStamp() {
  const int64_t ms = engine::Time::UnixMs();
  int64_t seconds = ms / 1000;
  int64_t rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  if (rest > 500 || (rest == 500 && (seconds % 2 != 0))) ++seconds;
  return std::to_string(seconds);
}

void DataLogManagerForCore::Post(const std::string& address, const ordered_json& record) {
  std::string text = Serialise(record);
  if (AppConfig::BUILD_TYPE == "debug") engine::Debug::Log("Http Post Send: " + address + "  " + text);
  auto req = engine::WebRequest::Post(address, std::move(text));
  req->SetRequestHeader("content-type", "application/json; charset=utf-8");
  req->set_certificateHandler(std::make_shared<WebRequestSkipCertificate>());
  req->Send([](const std::shared_ptr<engine::WebRequest>& r) {
    if (r->result() != engine::WebResult::Success) engine::Debug::Log("End Http Post Error: " + r->error());
  });
}
