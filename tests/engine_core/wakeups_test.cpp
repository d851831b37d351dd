// Every component that ends up enabled on an active object has had its Awake and OnEnable, however
// it got there: added inside a build, in OnCloned, or as a derived transform.
#include "tests/engine_core/core_fixture.h"

using namespace engine;
using core_test::CoreFixture;
using core_test::Probe;

namespace {

// A transform of a derived kind (as the UI's rect transforms are) that notes its wake-up.
class NotedTransform : public Transform {
 public:
  NotedTransform() = default;
  NotedTransform(const NotedTransform&) = default;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }

 private:
  void Note(const char* hook) {
    if (core_test::g_journal) core_test::g_journal->lines.push_back(std::string("t:") + hook);
  }
};

// Adds a probe to another, existing object when it is cloned.
class AddsOnClone : public Component {
 public:
  Ref<GameObject> target;

 protected:
  void OnCloned(const CloneMap&) override { target->AddComponent<Probe>("late"); }
};

using WakeupTest = CoreFixture;

TEST_F(WakeupTest, ComponentsAddedToExistingObjectsDuringABuildWakeWithIt) {
  const std::vector<std::string> woken = {"Awake", "OnEnable"};
  const struct {
    const char* name;
    std::function<void(GameObject* existing)> build;
  } cases[] = {
      {"scene builder",
       [](GameObject* existing) {
         SceneManager::RegisterScene("S", [existing] { existing->AddComponent<Probe>("late"); });
         SceneManager::LoadScene("S");
       }},
      {"template builder",
       [](GameObject* existing) {
         Resources::Register("T", [existing] {
           existing->AddComponent<Probe>("late");
           return GameObject::Create("Template");
         });
         Resources::Load("T");
       }},
      {"OnCloned",
       [](GameObject* existing) {
         GameObject* original = GameObject::Create("Original");
         original->AddComponent<AddsOnClone>()->target = existing;
         Instantiate(original);
       }},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    test_support::FreshEngine();
    journal.Take();
    GameObject* existing = GameObject::Create("Kept");
    DontDestroyOnLoad(existing);
    k.build(existing);
    EXPECT_EQ(journal.Of("late"), woken);
    Engine::Step(0.1f);
    EXPECT_EQ(journal.Of("late"), (std::vector<std::string>{"Awake", "OnEnable", "Start"}));
  }
}

TEST_F(WakeupTest, ADerivedTransformWakesLikeAnyComponent) {
  GameObject* go = GameObject::CreateWith<NotedTransform>("Rect");
  EXPECT_NE(dynamic_cast<NotedTransform*>(go->transform()), nullptr);
  EXPECT_EQ(journal.Of("t"), (std::vector<std::string>{"Awake", "OnEnable"}));
  // Inside a builder it wakes with the build; made under an inactive parent, on activation.
  journal.Take();
  GameObject* parent = GameObject::Create("Hidden");
  parent->SetActive(false);
  GameObject::CreateWith<NotedTransform>("Child", parent->transform());
  EXPECT_TRUE(journal.Of("t").empty());
  parent->SetActive(true);
  EXPECT_EQ(journal.Of("t"), (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST_F(WakeupTest, AnExistingObjectDeactivatedDuringABuildIsDisabledAtOnce) {
  GameObject* existing = GameObject::Create("Kept");
  DontDestroyOnLoad(existing);
  Probe* p = existing->AddComponent<Probe>("kept");
  SceneManager::RegisterScene("S", [existing] { existing->SetActive(false); });
  SceneManager::LoadScene("S");
  EXPECT_FALSE(p->isActiveAndEnabled());
  EXPECT_EQ(journal.Of("kept"), (std::vector<std::string>{"Awake", "OnEnable", "OnDisable"}));
}

}  // namespace
