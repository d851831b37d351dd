// Scene and template loads asked for from inside other loads and builds, as hot-updated scripts
// do: one load never runs inside another, and a builder that registers itself again keeps running.
#include <string>

#include "tests/engine_core/core_fixture.h"

using namespace engine;
using core_test::CoreFixture;
using core_test::Probe;

namespace {

using SceneTest = CoreFixture;

std::vector<std::string> RootNames() {
  std::vector<std::string> out;
  for (GameObject* go : SceneManager::GetRootGameObjects()) out.push_back(go->name());
  return out;
}

// "A" asks for "C" from a hook while it is unloaded, or "B" asks for it as it wakes: the later
// request is loaded after the one that is running, at the end of the next frame, alone.
TEST_F(SceneTest, ALoadAskedForDuringALoadFollowsIt) {
  const struct {
    const char* name;
    const char* hookOfA;
    const char* hookOfB;
  } cases[] = {
      {"OnDisable of the scene being unloaded", "OnDisable", nullptr},
      {"OnDestroy of the scene being unloaded", "OnDestroy", nullptr},
      {"Awake of the scene being built", nullptr, "Awake"},
      {"OnEnable of the scene being built", nullptr, "OnEnable"},
  };
  for (auto& k : cases) {
    for (bool inFrame : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (inFrame ? ", loaded inside a frame" : ", loaded between frames"));
      test_support::FreshEngine();
      auto scene = [](const char* name, const char* hook) {
        return [name, hook] {
          Probe::Actions on;
          if (hook) on[hook] = [](Probe*) { SceneManager::LoadScene("C"); };
          GameObject::Create(name)->AddComponent<Probe>(name, on);
        };
      };
      SceneManager::RegisterScene("A", scene("A", k.hookOfA));
      SceneManager::RegisterScene("B", scene("B", k.hookOfB));
      SceneManager::RegisterScene("C", scene("C", nullptr));
      SceneManager::LoadScene("A");
      if (inFrame) {
        Engine::PostToMainThread([] { SceneManager::LoadScene("B"); });
        Engine::Step(0.1f);
      } else {
        SceneManager::LoadScene("B");
      }
      EXPECT_EQ(RootNames(), std::vector<std::string>{"B"});
      EXPECT_EQ(SceneManager::activeSceneName(), "B");
      Engine::Step(0.1f);
      EXPECT_EQ(RootNames(), std::vector<std::string>{"C"});
      EXPECT_EQ(SceneManager::activeSceneName(), "C");
    }
  }
}

// A builder that registers its own name again (a script reloaded by the scene it builds) runs to
// its end on what it captured; the next load uses the new one.
TEST_F(SceneTest, ABuilderThatRegistersItselfAgainRunsToItsEnd) {
  const std::string name(64, 'n');  // long enough to live on the heap, in the builder's captures
  SceneManager::RegisterScene("Boot", [name] {
    SceneManager::RegisterScene("Boot", [] { GameObject::Create("Reloaded"); });
    GameObject::Create(name);
  });
  SceneManager::LoadScene("Boot");
  EXPECT_EQ(RootNames(), std::vector<std::string>{name});
  SceneManager::LoadScene("Boot");
  EXPECT_EQ(RootNames(), std::vector<std::string>{"Reloaded"});

  Resources::Register("UI/Panel", [name]() -> GameObject* {
    Resources::Register("UI/Panel", [] { return GameObject::Create("Reloaded"); });
    return GameObject::Create(name);
  });
  GameObject* panel = Resources::Load("UI/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name(), name);
}

}  // namespace
