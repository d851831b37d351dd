/*
 * Pins the exact order of lifecycle calls on one component, from creation through two frames,
 * pause and quit to destruction. Probe turns each hook into a "tag:Hook" line in the list that
 * g_log points at; the fixture owns that list and lends it out between SetUp and TearDown. Take
 * empties the list, so each check sees just the calls made since the one before.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

std::vector<std::string>* g_log = nullptr;

class Probe : public Component {
 public:
  std::string tag = "p";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void Note(const std::string& what) {
    if (g_log) g_log->push_back(tag + ":" + what);
  }
};

class EngineTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    test_support::EngineTest::SetUp();
    g_log = &log;
  }
  // The base goes first, while g_log still points at the log, so a hook that runs during its
  // teardown has somewhere to write. The pointer is cleared before the log itself dies.
  void TearDown() override {
    test_support::EngineTest::TearDown();
    g_log = nullptr;
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

TEST_F(EngineTest, LifecycleRunsInEngineOrder) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Probe>();
  EXPECT_EQ(Take(), (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  Engine::Step(0.1f);
  // Start waits for the first frame after the component wakes; the second Step shows that it does
  // not run again.
  EXPECT_EQ(Take(), (std::vector<std::string>{"p:Start", "p:Update", "p:LateUpdate"}));
  Engine::Step(0.1f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"p:Update", "p:LateUpdate"}));
  Engine::SetPaused(true);
  Engine::NotifyQuit();
  EXPECT_EQ(Take(), (std::vector<std::string>{"p:Pause(true)", "p:Quit"}));
  Object::DestroyImmediate(go);
  EXPECT_EQ(Take(), (std::vector<std::string>{"p:OnDisable", "p:OnDestroy"}));
}

}  // namespace
