// Lifecycle hooks that change what the engine is walking: the hierarchy and the component lists
// change under destruction and activation passes. Run under AddressSanitizer, a fault here is a
// use after free; without it, a crash or a component left in the wrong state.
#include "tests/engine_core/core_fixture.h"

using namespace engine;
using core_test::CoreFixture;
using core_test::Probe;
using core_test::WellFormed;

namespace {

// Object "A" with probes "a" and "b", and its child "C" with probe "c".
struct Scene {
  GameObject* A;
  Probe* a;
  Probe* b;
  GameObject* C;
  Probe* c;
  Ref<GameObject> rA, rC;
  Ref<Probe> ra, rb, rc;
  Ref<Probe> added;  // a component a hook added
  Ref<GameObject> made;  // an object a hook made
};

struct Case {
  const char* name;
  const char* hook;  // the hook of "a" that acts
  std::function<void(Scene&, Probe*)> act;
  std::function<void(Scene&)> operation;
  std::function<void(Scene&, const core_test::Journal&)> check;
};

void DestroyA(Scene& s) { Object::DestroyImmediate(s.A); }

void AllGone(Scene& s) {
  EXPECT_FALSE(s.rA);
  EXPECT_FALSE(s.rC);
  EXPECT_FALSE(s.ra);
  EXPECT_FALSE(s.rb);
  EXPECT_FALSE(s.rc);
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
}

void EachOnce(const core_test::Journal& j, const std::string& tag, const std::vector<std::string>& hooks) {
  EXPECT_EQ(j.Of(tag), hooks) << tag;
}

const std::vector<std::string> kLast = {"Awake", "OnEnable", "OnDisable", "OnDestroy"};

using ReentrancyTest = CoreFixture;

TEST_F(ReentrancyTest, HooksThatChangeWhatIsBeingWalked) {
  const Case cases[] = {
      {"OnDisable destroys a sibling component", "OnDisable", [](Scene& s, Probe*) { Object::DestroyImmediate(s.b); },
       DestroyA,
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);
         EachOnce(j, "b", kLast);
       }},
      {"OnDestroy destroys a sibling component", "OnDestroy", [](Scene& s, Probe*) { Object::DestroyImmediate(s.b); },
       DestroyA,
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);
         EachOnce(j, "b", kLast);
       }},
      {"OnDisable adds a component", "OnDisable", [](Scene& s, Probe*) { s.added = s.A->AddComponent<Probe>("n"); },
       DestroyA,
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);
         EXPECT_FALSE(s.added);
         EXPECT_TRUE(j.Of("n").empty());  // it goes with its object and never wakes
       }},
      {"OnDestroy adds a component", "OnDestroy", [](Scene& s, Probe*) { s.added = s.A->AddComponent<Probe>("n"); },
       DestroyA,
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);
         EXPECT_FALSE(s.added);
         EXPECT_TRUE(j.Of("n").empty());
       }},
      {"OnDisable moves a child out to the root", "OnDisable",
       [](Scene& s, Probe*) { s.C->transform()->SetParent(nullptr); }, DestroyA,
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);  // the subtree is fixed while it is destroyed
         EachOnce(j, "c", kLast);
       }},
      {"OnDestroy makes a child under its object", "OnDestroy",
       [](Scene& s, Probe*) {
         GameObject* late = GameObject::Create("late", s.A->transform());
         s.made = late;
         s.added = late->AddComponent<Probe>("n");
       },
       DestroyA,
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);
         EXPECT_FALSE(s.made);
         EXPECT_TRUE(j.Of("n").empty());
       }},
      {"a child's OnDisable destroys its parent while the child alone is destroyed", "",
       nullptr,
       [](Scene& s) {
         s.c->on["OnDisable"] = [&s](Probe*) { Object::DestroyImmediate(s.A); };
         Object::DestroyImmediate(s.C);
       },
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);
         for (const char* tag : {"a", "b", "c"}) EachOnce(j, tag, kLast);
       }},
      {"a component's OnDisable destroys its object while the component alone is destroyed", "OnDisable",
       [](Scene& s, Probe*) { Object::DestroyImmediate(s.A); }, [](Scene& s) { Object::DestroyImmediate(s.a); },
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);
         for (const char* tag : {"a", "b", "c"}) EachOnce(j, tag, kLast);
       }},
      {"OnDisable reactivates its object during SetActive(false)", "OnDisable",
       [](Scene& s, Probe*) { s.A->SetActive(true); }, [](Scene& s) { s.A->SetActive(false); },
       [](Scene& s, const core_test::Journal& j) {
         EXPECT_TRUE(s.A->activeInHierarchy());
         for (Probe* p : {s.a, s.b, s.c}) EXPECT_TRUE(p->isActiveAndEnabled()) << p->tag;
         EachOnce(j, "b", {"Awake", "OnEnable"});
         EachOnce(j, "c", {"Awake", "OnEnable"});
       }},
      {"a sibling re-enabled during OnDestroy", "OnDestroy", [](Scene& s, Probe*) { s.b->set_enabled(true); },
       [](Scene& s) {
         s.b->set_enabled(false);
         DestroyA(s);
       },
       [](Scene& s, const core_test::Journal& j) {
         AllGone(s);
         EachOnce(j, "b", kLast);  // enabled once at the start, disabled before the destruction
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test_support::FreshEngine();
    journal.Take();
    Scene s{};
    s.A = GameObject::Create("A");
    s.a = s.A->AddComponent<Probe>("a");
    s.b = s.A->AddComponent<Probe>("b");
    s.C = GameObject::Create("C", s.A->transform());
    s.c = s.C->AddComponent<Probe>("c");
    s.rA = s.A;
    s.rC = s.C;
    s.ra = s.a;
    s.rb = s.b;
    s.rc = s.c;
    if (k.act) s.a->on[k.hook] = [&s, &k](Probe* self) { k.act(s, self); };
    k.operation(s);
    for (const char* tag : {"a", "b", "c", "n"}) EXPECT_TRUE(WellFormed(journal.Of(tag))) << tag;
    k.check(s, journal);
    Engine::ResetForTests();  // what is left goes while the actions' captures are alive
  }
}

// A component whose own Awake or OnEnable destroys its object (or itself) must not be read after.
TEST_F(ReentrancyTest, DestroyedInsideItsOwnWakeUp) {
  const struct {
    const char* hook;
    bool wholeObject;
  } cases[] = {{"Awake", true}, {"OnEnable", true}, {"Awake", false}, {"OnEnable", false}};
  for (auto& k : cases) {
    SCOPED_TRACE(std::string(k.hook) + (k.wholeObject ? " destroys its object" : " destroys itself"));
    test_support::FreshEngine();
    journal.Take();
    GameObject* go = GameObject::Create("A");
    Ref<GameObject> rgo(go);
    bool whole = k.wholeObject;
    Probe* p = go->AddComponent<Probe>("x", Probe::Actions{{k.hook, [whole](Probe* self) {
                                                              if (whole) {
                                                                Object::DestroyImmediate(self->gameObject());
                                                              } else {
                                                                Object::DestroyImmediate(self);
                                                              }
                                                            }}});
    EXPECT_EQ(p, nullptr);  // not a pointer to what is gone
    EXPECT_EQ(static_cast<bool>(rgo), !k.wholeObject);
    EXPECT_TRUE(WellFormed(journal.Of("x")));
    Engine::Step(0.1f);  // no Start for what is gone
    EXPECT_EQ(journal.Of("x").back(), "OnDestroy");
  }
}

// Handles to an object read none as soon as its destruction begins, in its own last calls too.
TEST_F(ReentrancyTest, HandlesReadNoneDuringTheLastCalls) {
  GameObject* go = GameObject::Create("A");
  Ref<GameObject> rgo(go);
  std::vector<bool> seen;
  auto look = [&](Probe* self) {
    seen.push_back(static_cast<bool>(rgo));
    seen.push_back(self->alive());
  };
  go->AddComponent<Probe>("x", Probe::Actions{{"OnDisable", look}, {"OnDestroy", look}});
  Object::DestroyImmediate(go);
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false, false}));
}

// Runs an action in OnCloned, once per clone; the original's own copy is made with it unset.
class OnClone : public Component {
 public:
  std::function<void(OnClone*)> act;
  int clonedCalls = 0;

 protected:
  void OnCloned(const CloneMap&) override {
    ++clonedCalls;
    if (act) act(this);
  }
};

// An OnCloned that destroys what is being made (or what it was made from) leaves nothing that the
// copy still calls into, and no handle to what is gone.
TEST_F(ReentrancyTest, OnClonedThatDestroysTheCloneOrTheTemplate) {
  const struct {
    const char* name;
    std::function<void(OnClone*, GameObject* original)> act;
    bool cloneSurvives;
  } cases[] = {
      {"the whole clone", [](OnClone* self, GameObject*) { Object::DestroyImmediate(self->gameObject()); }, false},
      {"a later copy in the clone",
       [](OnClone* self, GameObject*) {
         Object::DestroyImmediate(self->transform()->GetChild(0)->gameObject()->GetComponent<OnClone>());
       },
       true},
      {"the original", [](OnClone*, GameObject* original) { Object::DestroyImmediate(original); }, true},
  };
  for (auto& k : cases) {
    for (bool fromTemplate : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (fromTemplate ? " (template)" : " (live object)"));
      test_support::FreshEngine();
      journal.Take();
      GameObject* original = nullptr;
      auto build = [&] {
        original = GameObject::Create("Item");
        original->AddComponent<OnClone>();
        original->AddComponent<Probe>("root");
        GameObject* child = GameObject::Create("Child", original->transform());
        child->AddComponent<OnClone>();
        child->AddComponent<Probe>("child");
        return original;
      };
      if (fromTemplate) {
        Resources::Register("Items/Item", build);
        original = Resources::Load("Items/Item");
      } else {
        build();
      }
      auto act = k.act;
      GameObject* o = original;
      original->GetComponent<OnClone>()->act = [act, o](OnClone* self) { act(self, o); };
      journal.Take();
      GameObject* clone = Instantiate(original);
      EXPECT_EQ(clone != nullptr, k.cloneSurvives);
      if (!clone) {
        EXPECT_TRUE(journal.Of("root").empty());  // never woke
        EXPECT_EQ(SceneManager::GetRootGameObjects().size(), fromTemplate ? 0u : 1u);
        continue;
      }
      GameObject* childCopy = clone->transform()->GetChild(0)->gameObject();
      EXPECT_TRUE(clone->GetComponent<Probe>()->isActiveAndEnabled());  // the copies woke
      EXPECT_TRUE(childCopy->GetComponent<Probe>()->isActiveAndEnabled());
      if (OnClone* copy = childCopy->GetComponent<OnClone>()) {
        EXPECT_EQ(copy->clonedCalls, 1);
      }
      Engine::Step(0.1f);
      if (fromTemplate) {
        EXPECT_NE(Resources::Load("Items/Item"), nullptr);  // built again when it went
      }
    }
  }
}

class Ticking : public Component {
 public:
  void Update() override { ++updates; }
  int updates = 0;
};

// A hook that reaches an object whose destruction has already ended (inside an outer one, so it is
// not freed yet) and adds a component to it: the component goes with the object and never runs.
TEST_F(ReentrancyTest, AComponentAddedToAnObjectAlreadyDestroyedNeverRuns) {
  GameObject* first = GameObject::Create("first");
  Ref<Ticking> added;
  GameObject::Create("second")->AddComponent<Probe>("s", Probe::Actions{{"OnDestroy", [&](Probe* self) {
    Object::DestroyImmediate(first);
    added = first->AddComponent<Ticking>();
    Object::DestroyImmediate(self->gameObject());
  }}});
  Object::DestroyImmediate(GameObject::Find("second"));
  EXPECT_FALSE(added);
  Engine::Step(0.1f);  // no Update on what has been freed
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
}

// An object whose destruction has begun is gone for Find as for its handles.
TEST_F(ReentrancyTest, FindDoesNotReturnAnObjectBeingDestroyed) {
  GameObject* root = GameObject::Create("Launcher");
  GameObject::Create("UI_LOGO", root->transform());
  std::vector<GameObject*> found;
  root->AddComponent<Probe>("l", Probe::Actions{{"OnDestroy", [&](Probe*) {
    found = {GameObject::Find("Launcher"), GameObject::Find("UI_LOGO"), GameObject::Find("Launcher/UI_LOGO")};
  }}});
  Object::DestroyImmediate(root);
  EXPECT_EQ(found, (std::vector<GameObject*>{nullptr, nullptr, nullptr}));
}

}  // namespace
