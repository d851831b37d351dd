// Code the engine runs but does not own may throw anything: each boundary turns it into one error
// line and leaves the frame, the scene and the routines sound.
#include <stdexcept>

#include "tests/engine_core/core_fixture.h"

using namespace engine;
using core_test::CoreFixture;
using core_test::Probe;

namespace {

struct NotAnException {};  // what a careless callback might throw

class ThrowsOnClone : public Component {
 public:
  void OnCloned(const CloneMap&) override { throw NotAnException{}; }
};

class Listener : public Component {
 public:
  int got = 0;
  bool ReceiveMessage(const std::string& method, const std::string&) override {
    if (method != "OnCommonMsg") return false;
    ++got;
    return true;
  }
};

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
  const char* name;
  std::function<void()> arrange;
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
    Engine::ResetForTests();
    Time::UseManualClock(true);
    c.arrange();
    Console::Capture cap;
    EXPECT_NO_THROW(Engine::Step(0.1f));
    EXPECT_FALSE(Engine::inFrame());
    EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{c.line});
    // The next frame is an ordinary frame: a scene loaded inside it is built at its end.
    SceneManager::RegisterScene("Next", [] { GameObject::Create("Next"); });
    Engine::PostToMainThread([] { SceneManager::LoadScene("Next"); });
    Engine::Step(0.1f);
    EXPECT_NE(GameObject::Find("Next"), nullptr);
  }
}

TEST_F(BoundaryTest, AThrowingReceiverDoesNotKeepTheMessageFromTheOthers) {
  GameObject* go = GameObject::Create("Launcher");
  go->AddComponent<ThrowingListener>();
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
  journal.Take();
  Console::Capture cap;
  GameObject* clone = nullptr;
  EXPECT_NO_THROW(clone = Instantiate(original));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"Exception in OnCloned of Item(Clone): unknown exception"});
  EXPECT_EQ(journal.Of("clone"), (std::vector<std::string>{"Awake", "OnEnable"}));
}

class FailsToCopy : public Component {
 public:
  FailsToCopy() = default;
  FailsToCopy(const FailsToCopy&) : Component() { throw std::runtime_error("no copy"); }
};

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
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
  EXPECT_TRUE(journal.Of("half").empty());
  // Asked for between frames: the failure passes to the caller, with nothing left behind either.
  EXPECT_THROW(SceneManager::LoadScene("Broken"), NotAnException);
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
  EXPECT_TRUE(journal.Of("half").empty());
}

TEST_F(BoundaryTest, AFailingTemplateBuilderLeavesNoHalfBuiltObjectAwake) {
  Resources::Register("UI/Broken", []() -> GameObject* {
    GameObject::Create("Half")->AddComponent<Probe>("half");
    throw std::runtime_error("bad template");
  });
  EXPECT_THROW(Resources::Load("UI/Broken"), std::runtime_error);
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
  EXPECT_TRUE(journal.Of("half").empty());
}

Routine WaitOn(std::function<bool()> condition, std::string* seen) {
  try {
    co_await WaitUntil{std::move(condition)};
    *seen = "resumed";
  } catch (const std::exception& e) {
    *seen = std::string("caught: ") + e.what();
  }
}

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
  EXPECT_EQ(cap.texts(LogType::Error), std::vector<std::string>{"Exception in a routine: lost"});
}

}  // namespace
