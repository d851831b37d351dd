// Code the engine runs but does not own may throw anything: each boundary turns it into one error
// line and leaves the frame, the scene and the routines sound.
#include <stdexcept>

#include "tests/engine_core/core_fixture.h"

using namespace engine;
using core_test::CoreFixture;
using core_test::Probe;

namespace {

// It has no std::exception base, so a handler for std::exception would let it pass, and there is
// no what() to print: the expected lines therefore say "unknown exception".
struct NotAnException {};  // what a careless callback might throw

class ThrowsOnClone : public Component {
 public:
  void OnCloned(const CloneMap&) override { throw NotAnException{}; }
};

// The return value tells the sender whether the message was taken: true for OnCommonMsg, false for
// other names, which also leave the count alone.
class Listener : public Component {
 public:
  int got = 0;
  bool ReceiveMessage(const std::string& method, const std::string&) override {
    if (method != "OnCommonMsg") return false;
    ++got;
    return true;
  }
};

// For OnCommonMsg it leaves by the throw and so never answers whether it took the message; for
// other names it answers false like a component that does not know them.
class ThrowingListener : public Component {
 public:
  bool ReceiveMessage(const std::string& method, const std::string&) override {
    if (method == "OnCommonMsg") throw NotAnException{};
    return false;
  }
};

using BoundaryTest = CoreFixture;

// Each case makes one boundary throw something that is not a std::exception during a frame; the
// frame must end normally, the engine must be between frames afterwards, and the line must name
// the boundary in the one format.
struct ThrowCase {
  // Shown by SCOPED_TRACE when a check fails, so that the failing row of the table can be told
  // apart.
  const char* name;
  // Sets up the throw. The first test calls it between frames and the throw comes in the next
  // Step; the second posts it, so it runs inside the frame.
  std::function<void()> arrange;
  // The whole text of the one error line expected, compared exactly.
  const char* line;
};

TEST_F(BoundaryTest, AnyThrowAtAFrameBoundaryIsOneLineAndTheFrameEnds) {
  const ThrowCase cases[] = {
      {"posted function", [] { Engine::PostToMainThread([] { throw NotAnException{}; }); },
       "Exception in main-thread work: unknown exception"},
      {"frame service",
       [] {
         Engine::AddFrameService([] { throw 42; });
       },
       "Exception in a frame service: unknown exception"},
      {"queued message",
       [] {
         GameObject::Create("Launcher")->AddComponent<ThrowingListener>();
         Engine::SendMessage("Launcher", "OnCommonMsg", "x");
       },
       "Exception in OnCommonMsg of Launcher: unknown exception"},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The check below wants exactly one error line, so a case must not inherit objects or queued
    // work from the one before it.
    test_support::FreshEngine();
    c.arrange();
    Console::Capture cap;
    EXPECT_NO_THROW(Engine::Step(0.1f));
    EXPECT_FALSE(Engine::inFrame());
    // Read before the second Step, so anything logged in that frame does not count towards this
    // case.
    EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{c.line});
    // The next frame is an ordinary frame: a scene loaded inside it is built at its end.
    SceneManager::RegisterScene("Next", [] { GameObject::Create("Next"); });
    Engine::PostToMainThread([] { SceneManager::LoadScene("Next"); });
    Engine::Step(0.1f);
    EXPECT_NE(GameObject::Find("Next"), nullptr);
  }
}

// Throws 42 from the one hook it is given, the first time it is called.
class ThrowsIn : public Component {
 public:
  explicit ThrowsIn(std::string hook) : hook_(std::move(hook)) {}
  // Instantiate copies components through the copy constructor, as FailsToCopy relies on. In the
  // OnCloned case the copy thus keeps hook_ and a thrown_ that is still false, and the throw comes
  // from the clone.
  ThrowsIn(const ThrowsIn&) = default;

 protected:
  void Awake() override { Maybe("Awake"); }
  void OnEnable() override { Maybe("OnEnable"); }
  void Start() override { Maybe("Start"); }
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }
  void OnDisable() override { Maybe("OnDisable"); }
  void OnDestroy() override { Maybe("OnDestroy"); }
  void OnApplicationPause(bool) override { Maybe("OnApplicationPause"); }
  void OnCloned(const CloneMap&) override { Maybe("OnCloned"); }

 private:
  // hook_ is a std::string, so the names are compared by their characters, not by address. A hook
  // other than the chosen one does nothing.
  void Maybe(const char* hook) {
    if (hook_ != hook || thrown_) return;
    // Set before the throw, since nothing after it would run. With "Update" and three frames, the
    // first call throws and the next two return at the check above, which leaves one line.
    thrown_ = true;
    throw 42;
  }
  std::string hook_;
  bool thrown_ = false;
};

// Serves as a plain host for routines and, through its count, as proof that ordinary frames still
// reach components.
class Ticks : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// The wait comes first so that the throw happens when the engine resumes the routine, not during
// the call that starts it.
Routine Throws42() {
  co_await NextFrame{};
  throw 42;
}
// Here the throw comes from the condition while it is being tested, not from a statement of the
// routine's own.
Routine WaitsOnThrow42() { co_await WaitUntil{[]() -> bool { throw 42; }}; }
// The child's exception passes through this co_await and is not caught here, yet the table expects
// one line for the pair, not one for each routine.
Routine WaitsOnChild() { co_await Throws42(); }

// Every boundary, reached from inside a frame, throws something that is not a std::exception: one
// line in the one format, the frame ends, and the frames after it are ordinary frames.
TEST_F(BoundaryTest, EveryBoundaryTakesAThrowOf42AndTheEngineStepsOn) {
  auto hook = [](const char* h) {
    return [h] { GameObject::Create("T")->AddComponent<ThrowsIn>(h); };
  };
  // Takes the function rather than a finished Routine: the table is built before FreshEngine runs,
  // so the coroutine must not be created until its case is arranged.
  auto routine = [](Routine (*make)()) {
    return [make] { GameObject::Create("T")->AddComponent<Ticks>()->StartRoutine(make()); };
  };
  const ThrowCase cases[] = {
      {"Awake", hook("Awake"), "Exception in Awake of T: unknown exception"},
      {"OnEnable", hook("OnEnable"), "Exception in OnEnable of T: unknown exception"},
      {"Start", hook("Start"), "Exception in Start of T: unknown exception"},
      {"Update", hook("Update"), "Exception in Update of T: unknown exception"},
      {"LateUpdate", hook("LateUpdate"), "Exception in LateUpdate of T: unknown exception"},
      {"OnDisable", [] { GameObject::Create("T")->AddComponent<ThrowsIn>("OnDisable")->gameObject()->SetActive(false); },
       "Exception in OnDisable of T: unknown exception"},
      {"OnDestroy", [] { Object::Destroy(GameObject::Create("T")->AddComponent<ThrowsIn>("OnDestroy")->gameObject()); },
       "Exception in OnDestroy of T: unknown exception"},
      {"OnCloned",
       [] {
         GameObject* t = GameObject::Create("T");
         t->AddComponent<ThrowsIn>("OnCloned");
         // OnCloned runs on the copy, which is why the expected line names T(Clone) and not T.
         Instantiate(t);
       },
       "Exception in OnCloned of T(Clone): unknown exception"},
      {"pause notification",
       [] {
         GameObject::Create("T")->AddComponent<ThrowsIn>("OnApplicationPause");
         Engine::SetPaused(true);
       },
       "Exception in notification of T: unknown exception"},
      {"routine step", routine(Throws42), "Exception in a routine: unknown exception"},
      {"wait condition", routine(WaitsOnThrow42), "Exception in a routine: unknown exception"},
      {"child routine", routine(WaitsOnChild), "Exception in a routine: unknown exception"},
      {"Update of a component that destroyed its own object",
       [] {
         // Once DestroyImmediate returns, the component and its object are gone, so the line
         // cannot name T and says "a destroyed component" instead. The throw after it touches no
         // member.
         class DestroysItself : public Component {
          public:
           void Update() override {
             Object::DestroyImmediate(gameObject());
             throw 42;
           }
         };
         GameObject::Create("T")->AddComponent<DestroysItself>();
       },
       "Exception in Update of a destroyed component: unknown exception"},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::FreshEngine();
    // Posted so that the hooks are reached from inside a frame. A throw that got out of
    // AddComponent would be logged as "Exception in main-thread work", so the exact line also
    // proves that the inner boundary caught it.
    Engine::PostToMainThread(c.arrange);
    Console::Capture cap;
    // Several frames are needed because some cases throw later than the frame that arranges them:
    // Throws42 first waits for the next frame. They also show that the same throw is not logged
    // again.
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(Engine::Step(0.1f));
    EXPECT_FALSE(Engine::inFrame());
    EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{c.line});
    // Made after the failure, so an exact count of 1 shows that new components are still taken up
    // and updated once per frame.
    Ticks* after = GameObject::Create("After")->AddComponent<Ticks>();
    Engine::Step(0.1f);
    EXPECT_EQ(after->updates, 1);
    SceneManager::RegisterScene("Next", [] { GameObject::Create("Next"); });
    Engine::PostToMainThread([] { SceneManager::LoadScene("Next"); });
    Engine::Step(0.1f);
    EXPECT_NE(GameObject::Find("Next"), nullptr);
  }
}

TEST_F(BoundaryTest, AThrowingReceiverDoesNotKeepTheMessageFromTheOthers) {
  GameObject* go = GameObject::Create("Launcher");
  go->AddComponent<ThrowingListener>();
  // Added after the thrower, so a delivery in the order of adding meets the exception first. The
  // true result of SendMessage comes from this component, the one that returns true.
  auto* listener = go->AddComponent<Listener>();
  Console::Capture cap;
  EXPECT_TRUE(go->SendMessage("OnCommonMsg", "x"));
  EXPECT_EQ(listener->got, 1);
  EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"Exception in OnCommonMsg of Launcher: unknown exception"});
}

TEST_F(BoundaryTest, OnClonedThatThrowsLeavesAWholeCloneThatWakes) {
  GameObject* original = GameObject::Create("Item");
  original->AddComponent<ThrowsOnClone>();
  original->AddComponent<Probe>("clone");
  // Takes out what the original noted on waking. Its Probe and the copied one share the name
  // "clone", so without this the entries read below would be mixed.
  journal.Take();
  Console::Capture cap;
  GameObject* clone = nullptr;
  EXPECT_NO_THROW(clone = Instantiate(original));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"Exception in OnCloned of Item(Clone): unknown exception"});
  EXPECT_EQ(journal.Of("clone"), (std::vector<std::string>{"Awake", "OnEnable"}));
}

// Stands for a component whose copy cannot be made at all, unlike ThrowsOnClone, which is copied
// whole and fails afterwards. The default constructor has to be declared because declaring a copy
// constructor suppresses the implicit one.
class FailsToCopy : public Component {
 public:
  FailsToCopy() = default;
  FailsToCopy(const FailsToCopy&) : Component() { throw std::runtime_error("no copy"); }
};

// The failing component sits on a child, under a root whose own Probe copies without trouble.
// Unlike a throw from OnCloned, this one reaches the caller of Instantiate, since there is no
// whole clone to return.
TEST_F(BoundaryTest, ACloneThatFailsHalfWayLeavesNothingBehind) {
  GameObject* original = GameObject::Create("Item");
  original->AddComponent<Probe>("copy");
  GameObject::Create("Child", original->transform())->AddComponent<FailsToCopy>();
  journal.Take();
  EXPECT_THROW(Instantiate(original), std::runtime_error);
  EXPECT_EQ(GameObject::Find("Item(Clone)"), nullptr);
  EXPECT_EQ(SceneManager::GetRootGameObjects(), std::vector<GameObject*>{original});
  EXPECT_TRUE(journal.Of("copy").empty());  // the half clone never woke
}

TEST_F(BoundaryTest, AFailingSceneBuilderLeavesNoHalfBuiltObjectAwake) {
  SceneManager::RegisterScene("Broken", [] {
    GameObject::Create("Half")->AddComponent<Probe>("half");
    throw NotAnException{};
  });
  GameObject::Create("Old");
  // Asked for inside a frame: built at its end, the failure logged.
  Engine::PostToMainThread([] { SceneManager::LoadScene("Broken"); });
  Console::Capture cap;
  EXPECT_NO_THROW(Engine::Step(0.1f));
  EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"Exception in the build of scene Broken: unknown exception"});
  // Neither Half nor Old is left: a failed build ends with an empty scene, not with a return to
  // the one before it.
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
  EXPECT_TRUE(journal.Of("half").empty());
  // Asked for between frames: the failure passes to the caller, with nothing left behind either.
  EXPECT_THROW(SceneManager::LoadScene("Broken"), NotAnException);
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
  EXPECT_TRUE(journal.Of("half").empty());
}

TEST_F(BoundaryTest, AFailingTemplateBuilderLeavesNoHalfBuiltObjectAwake) {
  // The return type is written out because the body has no return statement, and the lambda would
  // otherwise be deduced to return void.
  Resources::Register("UI/Broken", []() -> GameObject* {
    GameObject::Create("Half")->AddComponent<Probe>("half");
    throw std::runtime_error("bad template");
  });
  EXPECT_THROW(Resources::Load("UI/Broken"), std::runtime_error);
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
  EXPECT_TRUE(journal.Of("half").empty());
}

// The condition is taken by value, so the coroutine keeps its own copy across the suspension; a
// reference to the caller's temporary would dangle. The string behind seen must outlive the
// routine.
Routine WaitOn(std::function<bool()> condition, std::string* seen) {
  try {
    co_await WaitUntil{std::move(condition)};
    *seen = "resumed";
  } catch (const std::exception& e) {
    *seen = std::string("caught: ") + e.what();
  }
}

// Without a try block the failure ends the routine at the wait, and the flag behind resumed is
// never set.
Routine WaitOnly(std::function<bool()> condition, bool* resumed) {
  co_await WaitUntil{std::move(condition)};
  *resumed = true;
}

TEST_F(BoundaryTest, AThrowingWaitConditionFailsTheWaitInsteadOfEndingIt) {
  auto* host = GameObject::Create("host")->AddComponent<Probe>();
  std::string seen;
  host->StartRoutine(WaitOn([]() -> bool { throw std::runtime_error("no signal"); }, &seen));
  bool resumed = false;
  host->StartRoutine(WaitOnly([]() -> bool { throw std::runtime_error("lost"); }, &resumed));
  Console::Capture cap;
  Engine::Step(0.1f);
  EXPECT_EQ(seen, "caught: no signal");  // the routine sees the failure at its wait
  EXPECT_FALSE(resumed);                 // the other never goes past its wait
  // Two conditions threw but one line is logged: WaitOn caught its own failure, so only "lost"
  // left a routine.
  EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"Exception in a routine: lost"});
}

}  // namespace
