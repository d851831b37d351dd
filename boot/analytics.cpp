/*
 * Holds the process's one analytics service in a function-local slot that Ins, Use and the test
 * reset share. Ins fills an empty slot with a DesktopAnalytics, which appends each call to a list
 * in call order. Use and the reset destroy the service held before, so a reference from Ins must
 * not be kept across them.
 */
#include "boot/analytics.h"

#include "engine/core/engine.h"

namespace {

std::unique_ptr<Analytics>& Service() {
  static std::unique_ptr<Analytics> service;
  return service;
}

// Every test starts with a fresh stand-in.
[[maybe_unused]] const bool resetAdded =
    (engine::Engine::AddTestReset(3, "Analytics", [] { Service().reset(); }), true);

}  // namespace

Analytics& Analytics::Ins() {
  if (!Service()) Service() = std::make_unique<DesktopAnalytics>();
  return *Service();
}

// Passing null empties the slot, and the next Ins then makes a new desktop service.
void Analytics::Use(std::unique_ptr<Analytics> service) { Service() = std::move(service); }

DesktopAnalytics* DesktopAnalyticsInUse() { return dynamic_cast<DesktopAnalytics*>(&Analytics::Ins()); }

void DesktopAnalytics::Start(const std::string& appKey, const std::string& channel) {
  appKey_ = appKey;
  calls_.push_back({"Start", channel, {}});
}

void DesktopAnalytics::SetLogEnabled(bool enabled) { calls_.push_back({"SetLogEnabled", enabled ? "true" : "false", {}}); }

void DesktopAnalytics::Event(const std::string& name) { calls_.push_back({"Event", name, {}}); }

void DesktopAnalytics::Event(const std::string& name, const Attributes& attributes) {
  calls_.push_back({"Event", name, attributes});
}

void DesktopAnalytics::SubmitPolicyGrantResult(bool granted) {
  calls_.push_back({"SubmitPolicyGrantResult", granted ? "true" : "false", {}});
}
