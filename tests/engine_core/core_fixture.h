// Shared by the engine core suites: a clean engine on the manual clock for each test, and a probe
// component that notes its lifecycle calls in a journal and can run an action inside any of them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "tests/support/engine_test.h"

namespace core_test {

// Lifecycle calls as "tag:Hook", in the order they ran.
struct Journal {
  std::vector<std::string> lines;
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  // The hooks of one tag, in order.
  std::vector<std::string> Of(const std::string& tag) const {
    std::vector<std::string> out;
    for (auto& l : lines)
      if (l.rfind(tag + ":", 0) == 0) out.push_back(l.substr(tag.size() + 1));
    return out;
  }
};
inline Journal* g_journal = nullptr;

class Probe : public engine::Component {
 public:
  using Action = std::function<void(Probe*)>;
  using Actions = std::map<std::string, Action>;  // hook name -> action run inside it
  explicit Probe(std::string tag = "p", Actions on = {}) : tag(std::move(tag)), on(std::move(on)) {}
  std::string tag;
  Actions on;

 protected:
  void Awake() override { Hook("Awake"); }
  void OnEnable() override { Hook("OnEnable"); }
  void Start() override { Hook("Start"); }
  void OnDisable() override { Hook("OnDisable"); }
  void OnDestroy() override { Hook("OnDestroy"); }

 private:
  void Hook(const char* name) {
    if (g_journal) g_journal->lines.push_back(tag + ":" + name);
    auto it = on.find(name);
    if (it == on.end()) return;
    Action act = it->second;  // the action may destroy this component
    act(this);
  }
};

// The hooks of one component in the engine's order: Awake first, then OnEnable and OnDisable in
// turn, OnDestroy last and never while enabled. Start is left out.
inline ::testing::AssertionResult WellFormed(const std::vector<std::string>& hooks) {
  bool awake = false, enabled = false, destroyed = false;
  for (size_t i = 0; i < hooks.size(); ++i) {
    const std::string& h = hooks[i];
    auto fail = [&] { return ::testing::AssertionFailure() << "call " << i << " (" << h << ") out of order"; };
    if (h == "Start") continue;
    if (destroyed) return fail();
    if (h == "Awake") {
      if (awake) return fail();
      awake = true;
    } else if (h == "OnEnable") {
      if (!awake || enabled) return fail();
      enabled = true;
    } else if (h == "OnDisable") {
      if (!enabled) return fail();
      enabled = false;
    } else if (h == "OnDestroy") {
      if (!awake || enabled) return fail();
      destroyed = true;
    }
  }
  return ::testing::AssertionSuccess();
}

class CoreFixture : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_journal = &journal;
  }
  void TearDown() override {
    EngineTest::TearDown();
    g_journal = nullptr;
  }
  Journal journal;
};

}  // namespace core_test
