// The mobile analytics service, as the boot uses it: start it with the application key and the
// channel name, switch its own log, record events (with or without text attributes) and record the
// user's privacy consent. The service itself lives outside the shell; on the desktop a stand-in
// keeps every call in memory so that tests can read them. The application key is a secret: it is
// handed to the service and never written to the console.
//
//   Analytics::Ins().Event("hotfix_update", {{"state", "ask"}});
//   auto& desk = Analytics::Desktop();   // tests: desk.calls()
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class Analytics {
 public:
  using Attributes = std::map<std::string, std::string>;

  virtual ~Analytics() = default;

  virtual void Start(const std::string& appKey, const std::string& channel) = 0;
  virtual void SetLogEnabled(bool enabled) = 0;
  virtual void Event(const std::string& name) = 0;
  virtual void Event(const std::string& name, const Attributes& attributes) = 0;
  virtual void SubmitPolicyGrantResult(bool granted) = 0;

  // The service in use: the desktop stand-in unless Use has put another in its place.
  static Analytics& Ins();
  static void Use(std::unique_ptr<Analytics> service);
};

// One call the desktop stand-in received. `op` names the operation ("Start", "SetLogEnabled",
// "Event", "SubmitPolicyGrantResult"); `name` is the event name, the channel of a start, or
// "true"/"false" for the switches.
struct AnalyticsCall {
  std::string op;
  std::string name;
  Analytics::Attributes attributes;
  bool operator==(const AnalyticsCall&) const = default;
};

// The desktop's service: records every call; the key of a start is kept apart from the record.
class DesktopAnalytics : public Analytics {
 public:
  void Start(const std::string& appKey, const std::string& channel) override;
  void SetLogEnabled(bool enabled) override;
  void Event(const std::string& name) override;
  void Event(const std::string& name, const Attributes& attributes) override;
  void SubmitPolicyGrantResult(bool granted) override;

  const std::vector<AnalyticsCall>& calls() const { return calls_; }
  // The key of the last start (empty before one).
  const std::string& appKey() const { return appKey_; }
  void Clear() { calls_.clear(); }

 private:
  std::vector<AnalyticsCall> calls_;
  std::string appKey_;
};

// The stand-in in use, or null when another service has been put in its place.
DesktopAnalytics* DesktopAnalyticsInUse();
