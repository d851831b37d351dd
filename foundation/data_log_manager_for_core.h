// The usage-log client: app-visit, event, immediate-event and access records, posted as JSON to the
// maker's log service. Visit and event records wait in a queue while the log is locked (until the
// privacy step has ended); immediate events and access records never wait.
#pragma once

#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

enum class DATALOG_MSM_FOR_CORE : int32_t {
  APP_VISIT = 0,
  EVENT = 1,
  EVENT_IMME = 2,
};

// Event ids of the shell.
struct LOG_EVENT_ID_FOR_CORE {
  static constexpr const char* LOGE_START_N = "vexa_start";
  static constexpr const char* LOGE_PREVACY = "prevacy";
  static constexpr const char* START = "app_start";
  static constexpr const char* CHECK_VERSION = "check_version";
  static constexpr const char* HOTFIX_UPDATE = "hotfix_update";
};

// One waiting request.
struct SendTaskForCore {
  DATALOG_MSM_FOR_CORE msm;
  std::vector<nlohmann::ordered_json> para;
  int64_t time;  // when it was requested: Unix epoch milliseconds, shown in local time
};

class DataLogManagerForCore {
 public:
  // The one client, made (locked) on first use.
  static DataLogManagerForCore* Ins();

  std::string mac;        // device id of every record; set when a visit record is built
  std::string timestamp;  // visit stamp of every record; set when a visit record is built
  std::string ServerAdress;  // where visit, event and immediate-event records are posted

  bool IsLock() const { return isLock; }
  // Unlocking sends the waiting records at once, oldest first.
  void set_IsLock(bool locked);

  // Visit and event records: sent now when unlocked, else queued with the current time.
  void SendMsm(DATALOG_MSM_FOR_CORE msm, std::vector<nlohmann::ordered_json> para);
  // Immediate events: sent now whatever the lock.
  void SendMsmImme(DATALOG_MSM_FOR_CORE msm, std::vector<nlohmann::ordered_json> para);
  // An access record: the map completed with the session, channel, project, version and time.
  void SendAccess(nlohmann::ordered_json map);
  // Any map, posted unchanged to the access endpoint.
  void SendMsm(const nlohmann::ordered_json& map);

  // The current Unix time in whole seconds (a half rounded to the even neighbour), as text.
  static std::string GetTimeStamp();

  // The number of waiting requests.
  size_t WaitingCount() const { return ListTask.size(); }

  // Forgets the client; the next use makes a new, locked one. Tests call it between cases.
  static void ResetForTests();

 private:
  DataLogManagerForCore();
  // Builds the record of one kind; false for a kind that sends nothing. Throws std::invalid_argument
  // for parameters that do not fit the kind.
  bool Build(DATALOG_MSM_FOR_CORE msm, const std::vector<nlohmann::ordered_json>& para, int64_t timeMs,
             nlohmann::ordered_json& record);
  void Send(DATALOG_MSM_FOR_CORE msm, const std::vector<nlohmann::ordered_json>& para, int64_t timeMs);
  static void Post(const std::string& address, const nlohmann::ordered_json& record);

  // Oldest first; unlocking takes them from the front, one at a time.
  std::deque<SendTaskForCore> ListTask;
  bool isLock = true;
};
