/*
 * Drives the engine's public calls under a manual clock and checks the outcome for object
 * lifetime, hierarchy, cloning, scenes, messages, input, time, main-thread posts and stored
 * preferences. Work the engine puts off, such as Destroy, queued messages, injected keys and
 * posts, takes effect in Engine::Step, so checks often stand on both sides of a Step. Ref handles
 * answer whether an object is still there once a raw pointer may dangle. Counter makes engine
 * calls visible through counts, a trace and a label. PrefsTest adds a directory of its own and
 * uses PlayerPrefs::Reload as the restart.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/core/core.h"
#include "tests/support/engine_test.h"

using namespace engine;

namespace {

class Counter : public Component {
 public:
  int updates = 0, lates = 0, starts = 0;
  std::vector<std::string>* trace = nullptr;
  Ref<GameObject> buddy;  // a handle that follows into clones
  std::string label;
  void Start() override { ++starts; }
  void Update() override {
    ++updates;
    if (trace) trace->push_back(label + ".Update");
  }
  void LateUpdate() override { ++lates; }
  // The map leads from originals to their copies. A handle to something inside the cloned subtree
  // moves to the copy, and one to an object outside it stays as it is.
  void OnCloned(const CloneMap& map) override { buddy.Remap(map); }
  // Returning false means the message was not taken, which is what makes the sender log that it
  // has no receiver.
  bool ReceiveMessage(const std::string& method, const std::string& arg) override {
    if (method != "OnCommonMsg") return false;
    label = arg;
    return true;
  }
};

struct Mover {};  // an interface-like base for GetComponent by interface
class IWalker {
 public:
  virtual ~IWalker() = default;
  virtual int Legs() const = 0;
};
class Dog : public Component, public IWalker {
 public:
  int Legs() const override { return 4; }
};

class CoreTest : public test_support::EngineTest {};

TEST_F(CoreTest, DestroyAtEndOfFrameVersusAtOnce) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ca = a->AddComponent<Counter>();
  // The handles are taken while both objects live; after destruction the raw pointers a, b and ca
  // must not be read, but a handle can still be asked.
  Ref<GameObject> ra(a), rb(b);
  Ref<Counter> rca(ca);
  Object::Destroy(a);
  EXPECT_TRUE(ra);  // still there until the frame ends
  Object::DestroyImmediate(b);
  EXPECT_FALSE(rb);
  EXPECT_EQ(rb.get(), nullptr);
  Engine::Step(0.1f);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rca);
  // Going through an empty handle throws instead of reading freed memory. The component's handle
  // empties along with its object's.
  EXPECT_THROW(rca->updates, MissingReferenceException);
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
}

TEST_F(CoreTest, DestroyedInUpdateStillFinishesTheFrameAndSubtreeGoesToo) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  auto* cc = child->AddComponent<Counter>();
  Ref<Counter> rc(cc);
  Engine::Step(0.1f);
  EXPECT_EQ(cc->updates, 1);
  Object::Destroy(parent);
  Engine::Step(0.1f);  // child still updates and runs late this frame, then goes
  EXPECT_FALSE(rc);
}

TEST_F(CoreTest, HierarchyPathsAndSiblings) {
  GameObject* launcher = GameObject::Create("Launcher");
  GameObject* logo = GameObject::Create("UI_LOGO", launcher->transform());
  GameObject* bar = GameObject::Create("Bar", logo->transform());
  GameObject* tips = GameObject::Create("Tips", logo->transform());
  EXPECT_EQ(GameObject::Find("Launcher/UI_LOGO"), logo);
  EXPECT_EQ(GameObject::Find("Launcher/UI_LOGO/Tips"), tips);
  // A name without a slash is matched at any depth: Bar is two levels below the root here.
  EXPECT_EQ(GameObject::Find("Bar"), bar);
  EXPECT_EQ(launcher->transform()->Find("UI_LOGO/Bar"), bar->transform());
  EXPECT_EQ(launcher->transform()->Find("UI_LOGO/Nope"), nullptr);
  tips->transform()->SetAsFirstSibling();
  EXPECT_EQ(logo->transform()->GetChild(0), tips->transform());
  // Moving Tips to the front pushes Bar from index 0 to 1.
  EXPECT_EQ(bar->transform()->GetSiblingIndex(), 1);
  tips->transform()->SetAsLastSibling();
  EXPECT_EQ(logo->transform()->GetChild(1), tips->transform());
  logo->SetActive(false);
  EXPECT_EQ(GameObject::Find("Launcher/UI_LOGO"), nullptr);  // only active objects are found
  EXPECT_EQ(GameObject::Find("Bar"), nullptr);
  // Switching off an ancestor leaves the object's own flag alone, so the two queries differ: Bar
  // is still active by itself but not in the hierarchy.
  EXPECT_FALSE(bar->activeInHierarchy());
  EXPECT_TRUE(bar->activeSelf());
}

TEST_F(CoreTest, ComponentsByTypeInterfaceAndSubtree) {
  GameObject* root = GameObject::Create("root");
  GameObject* kid = GameObject::Create("kid", root->transform());
  auto* dog = kid->AddComponent<Dog>();
  EXPECT_EQ(root->GetComponent<Dog>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Dog>(), dog);
  EXPECT_EQ(root->GetComponentInChildren<IWalker>()->Legs(), 4);
  // The search upwards begins with the object itself, so kid's own transform is the answer and not
  // root's.
  EXPECT_EQ(kid->GetComponentInParent<Transform>(), kid->transform());
  kid->SetActive(false);
  // Searches of a subtree pass over inactive objects unless the argument is true.
  EXPECT_EQ(root->GetComponentInChildren<Dog>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Dog>(true), dog);
  // Every object has a Transform, so root and kid give two.
  EXPECT_EQ(root->GetComponentsInChildren<Transform>(true).size(), 2u);
}

TEST_F(CoreTest, TransformsKeepOrDropWorldPosition) {
  GameObject* p = GameObject::Create("p");
  p->transform()->set_localPosition({10, 0, 0});
  p->transform()->set_localEulerAngles({0, 0, 90});
  p->transform()->set_localScale({2, 2, 2});
  GameObject* c = GameObject::Create("c");
  c->transform()->set_localPosition({1, 0, 0});
  // With true the world position is kept and the local one is worked out again from the parent's
  // position, rotation and scale.
  c->transform()->SetParent(p->transform(), true);
  Vector3 w = c->transform()->position();
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 0, 1e-4);
  Vector3 l = c->transform()->localPosition();
  EXPECT_NEAR(l.x, 0, 1e-4);
  EXPECT_NEAR(l.y, 4.5, 1e-4);  // (1 - 10) / 2 rotated by -90 degrees
  GameObject* d = GameObject::Create("d");
  d->transform()->set_localPosition({1, 0, 0});
  d->transform()->SetParent(p->transform(), false);
  EXPECT_EQ(d->transform()->localPosition(), (Vector3{1, 0, 0}));
  Vector3 dw = d->transform()->position();
  // With false the local position is kept and the world one changes: (1, 0, 0) scaled by 2 is (2,
  // 0, 0), turned 90 degrees about z is (0, 2, 0), and moved by the parent's (10, 0, 0) is (10, 2,
  // 0).
  EXPECT_NEAR(dw.x, 10, 1e-4);
  EXPECT_NEAR(dw.y, 2, 1e-4);
  Vector3 e = Quaternion::Euler(30, 45, 60).EulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3);
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 60, 1e-3);
}

TEST_F(CoreTest, CloneCopiesSubtreeComponentsAndInnerHandles) {
  GameObject* src = GameObject::Create("Item");
  GameObject* inner = GameObject::Create("Inner", src->transform());
  GameObject* outside = GameObject::Create("Outside");
  // Made inactive before it gets its Counter, so the copy can show two things: the inactive flag
  // is cloned, and Start does not run on a component whose object is inactive.
  inner->SetActive(false);
  src->transform()->set_localPosition({3, 4, 5});
  auto* c = src->AddComponent<Counter>();
  c->label = "original";
  c->buddy = inner;
  auto* c2 = inner->AddComponent<Counter>();
  c2->buddy = outside;
  GameObject* copy = Instantiate(src);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Item(Clone)");
  EXPECT_EQ(copy->transform()->localPosition(), (Vector3{3, 4, 5}));
  auto* cc = copy->GetComponent<Counter>();
  ASSERT_NE(cc, nullptr);
  EXPECT_NE(cc, c);
  EXPECT_EQ(cc->label, "original");
  ASSERT_EQ(copy->transform()->childCount(), 1);
  GameObject* innerCopy = copy->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(innerCopy->name(), "Inner");
  EXPECT_FALSE(innerCopy->activeSelf());
  EXPECT_EQ(cc->buddy.get(), innerCopy);                                // inside: follows
  EXPECT_EQ(innerCopy->GetComponent<Counter>()->buddy.get(), outside);  // outside: kept
  Engine::Step(0.1f);
  EXPECT_EQ(cc->starts, 1);
  EXPECT_EQ(innerCopy->GetComponent<Counter>()->starts, 0);  // inactive
  GameObject* under = Instantiate(src, outside->transform());
  EXPECT_EQ(under->transform()->parent(), outside->transform());
}

TEST_F(CoreTest, TemplatesInstantiateAndAreNeverDriven) {
  // Counts the runs of the factory. Two loads of one path must give the same template and run it
  // once, since the result is kept.
  int built = 0;
  Resources::Register("UI/Cursor", [&] {
    ++built;
    GameObject* root = GameObject::Create("CursorRoot");
    GameObject* cursor = GameObject::Create("Cursor", root->transform());
    cursor->AddComponent<Counter>();
    return root;
  });
  GameObject* tpl = Resources::Load("UI/Cursor");
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(tpl->isAsset());
  EXPECT_EQ(Resources::Load("UI/Cursor"), tpl);
  EXPECT_EQ(built, 1);
  // Objects the factory creates belong to the template and not to the scene, so they are not
  // listed as roots and Step does not update them.
  EXPECT_TRUE(SceneManager::GetRootGameObjects().empty());
  Engine::Step(0.1f);
  EXPECT_EQ(tpl->transform()->Find("Cursor")->gameObject()->GetComponent<Counter>()->updates, 0);
  GameObject* live = Instantiate(tpl);
  Engine::Step(0.1f);
  // The copy is an ordinary scene object: one Step since it was made, one Update.
  EXPECT_EQ(live->transform()->Find("Cursor")->gameObject()->GetComponent<Counter>()->updates, 1);
  EXPECT_EQ(Resources::Load("UI/Missing"), nullptr);
}

TEST_F(CoreTest, SceneLoadKeepsOnlyMarkedRoots) {
  SceneManager::RegisterScene("Boot", [] { GameObject::Create("Launcher"); });
  SceneManager::RegisterScene("Game", [] { GameObject::Create("World"); });
  SceneManager::LoadScene("Boot");
  GameObject* kept = GameObject::Create("Keep");
  DontDestroyOnLoad(kept);
  // Held as a handle because the next LoadScene destroys the object, after which a raw pointer
  // could not be checked.
  Ref<GameObject> launcher(GameObject::Find("Launcher"));
  ASSERT_TRUE(launcher);
  // Loading a scene destroys the roots of the last one before the new ones are looked at: Launcher
  // goes, Keep stays because it was marked, and World comes from the builder registered for Game.
  SceneManager::LoadScene("Game");
  EXPECT_FALSE(launcher);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_NE(GameObject::Find("World"), nullptr);
  EXPECT_EQ(SceneManager::activeSceneName(), "Game");
  EXPECT_THROW(SceneManager::LoadScene("Nope"), std::runtime_error);
}

TEST_F(CoreTest, MessagesByNameFromAnyThread) {
  GameObject* launcher = GameObject::Create("Launcher");
  auto* c = launcher->AddComponent<Counter>();
  // The thread is joined before the check, so the empty label shows that the message was queued
  // and is not just a matter of timing.
  std::thread t([] { Engine::SendMessage("Launcher", "OnCommonMsg", "hello"); });
  t.join();
  EXPECT_EQ(c->label, "");  // delivered on the main thread at the next frame
  Engine::Step(0.02f);
  EXPECT_EQ(c->label, "hello");
  Console::Capture cap;
  Engine::SendMessage("Nobody", "OnCommonMsg", "x");
  // A message sent straight to an object is answered at once by its return value, while the one to
  // Nobody waits in the queue and is looked up by name during the Step.
  EXPECT_FALSE(launcher->SendMessage("OnUnknown", "y"));
  Engine::Step(0.02f);
  EXPECT_EQ(cap.texts(LogType::Warning), (std::vector<std::string>{"SendMessage: object Nobody not found!"}));
  EXPECT_EQ(cap.texts(LogType::Error), (std::vector<std::string>{"SendMessage OnUnknown has no receiver!"}));
}

TEST_F(CoreTest, ComponentsAddedByRegisteredName) {
  ComponentTypes::Register<Counter>("Counter");
  GameObject* go = GameObject::Create("n");
  Component* c = go->AddComponent("Counter");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(go->GetComponent("Counter"), c);
  EXPECT_EQ(c->TypeName(), "Counter");
  Console::Capture cap;
  // An unregistered name gives null and one logged error, not an exception.
  EXPECT_EQ(go->AddComponent("NoSuchType"), nullptr);
  EXPECT_EQ(cap.texts(LogType::Error).size(), 1u);
}

TEST_F(CoreTest, KeysDownForOneFrameHeldUntilUp) {
  // Injected input is taken up by the next Step. The key counts as pressed for that one frame, as
  // held until the release is taken up, and as released in the frame that does so.
  Input::InjectKeyDown(KeyCode::UpArrow);
  Engine::Step(0.02f);
  // Keys can be asked for by number as well as by KeyCode; 273 has to be the value of UpArrow, and
  // 370 further down that of Joystick2Button0.
  EXPECT_TRUE(Input::GetKeyDown(273));
  EXPECT_TRUE(Input::GetKey(273));
  Engine::Step(0.02f);
  EXPECT_FALSE(Input::GetKeyDown(273));
  EXPECT_TRUE(Input::GetKey(273));
  Input::InjectKeyUp(KeyCode::UpArrow);
  Engine::Step(0.02f);
  EXPECT_TRUE(Input::GetKeyUp(273));
  EXPECT_FALSE(Input::GetKey(273));
  // A press is a down and an up in one call: the down is still seen for a full frame, and the key
  // is no longer held in the next.
  Input::InjectKeyPress(KeyCode::Joystick2Button0);
  Engine::Step(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(370));
  Engine::Step(0.02f);
  EXPECT_FALSE(Input::GetKey(370));
}

TEST_F(CoreTest, ClocksUnderTheManualClock) {
  Time::SetManualUnixMs(1'700'000'000'000);
  Time::set_timeScale(0.5f);
  Engine::Step(0.1f);
  Engine::Step(0.1f);
  EXPECT_EQ(Time::frameCount(), 2);
  // The scale of 0.5 applies to game time alone: two steps of 0.1 s give 2 x 0.05 = 0.1 s of it,
  // but 0.2 s of real time and 200 ms on the Unix clock.
  EXPECT_FLOAT_EQ(Time::time(), 0.1f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.2f);
  EXPECT_EQ(Time::UnixMs(), 1'700'000'000'200);
}

TEST_F(CoreTest, FrameServicesAndPostsRunBeforeFrameCalls) {
  std::vector<std::string> trace;
  GameObject* go = GameObject::Create("go");
  auto* c = go->AddComponent<Counter>();
  c->trace = &trace;
  c->label = "c";
  auto id = Engine::AddFrameService([&] { trace.push_back("service"); });
  // Posted after the service was added and yet expected first, so the order comes from the stages
  // of a frame and not from the order of these calls.
  Engine::PostToMainThread([&] { trace.push_back("post"); });
  Engine::Step(0.02f);
  EXPECT_EQ(trace, (std::vector<std::string>{"post", "service", "c.Update"}));
  Engine::RemoveFrameService(id);
  EXPECT_FALSE(Engine::HasFrameService(id));
}

// ---------------------------------------------------------------- preferences

class PrefsTest : public CoreTest {
 protected:
  // The process id keeps test processes running side by side out of each other's files. Tests
  // within one process share the name, so the directory is wiped before and after each. The path
  // has to be set before Reload, which then drops values held from an earlier test.
  void SetUp() override {
    CoreTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("qv-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Application::OverridePersistentDataPath(dir.string());
    PlayerPrefs::Reload();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    CoreTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(PrefsTest, SurviveARestartOnlyWhenSaved) {
  PlayerPrefs::SetInt("privacy", 1);
  PlayerPrefs::SetInt("PRINT_CMD", -5);
  EXPECT_TRUE(PlayerPrefs::HasKey("privacy"));
  PlayerPrefs::Save();
  // Set after Save, so it exists in memory alone; Reload drops it, and GetInt falls back to the
  // default it is given.
  PlayerPrefs::SetInt("unsaved", 3);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("PRINT_CMD"), -5);
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
  EXPECT_EQ(PlayerPrefs::GetInt("unsaved", 9), 9);
}

TEST_F(PrefsTest, DamagedFileReadsAsEmptyWithOneWarning) {
  // SetUp removed the directory, and an ofstream does not create one.
  std::filesystem::create_directories(dir);
  std::ofstream(PlayerPrefs::FilePath()) << "{\"privacy\": 1, garbage";
  // The file is read at the first lookup after a Reload, not in Reload itself. That is why text
  // written after SetUp still counts, and why a capture opened here sees the warning.
  Console::Capture cap;
  EXPECT_FALSE(PlayerPrefs::HasKey("privacy"));
  EXPECT_EQ(PlayerPrefs::GetInt("privacy", 7), 7);
  // Two lookups, one warning: the failed read is not tried again for the second.
  EXPECT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].type, LogType::Warning);
  PlayerPrefs::SetInt("privacy", 1);
  PlayerPrefs::Save();
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
}

TEST_F(PrefsTest, ANumberBeyondTheIntegerRangeIsNeitherTruncatedNorLost) {
  std::filesystem::create_directories(dir);
  // The values lie just outside and on the edge of a 32-bit int: 4294967297 is 2^32 + 1,
  // -2147483649 is one below the minimum, and 2147483647 is the maximum, which must still read.
  std::ofstream(PlayerPrefs::FilePath()) << R"({"big": 4294967297, "low": -2147483649, "ok": 2147483647})";
  Console::Capture cap;
  EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);  // 2^32 + 1 would read as 1
  EXPECT_EQ(PlayerPrefs::GetInt("low", -1), -1);
  EXPECT_FALSE(PlayerPrefs::HasKey("big"));
  EXPECT_EQ(PlayerPrefs::GetInt("ok"), 2147483647);
  EXPECT_EQ(cap.texts(LogType::Warning).size(), 2u);
  PlayerPrefs::SetInt("privacy", 1);
  PlayerPrefs::Save();  // what it could not read goes back as it was
  std::ifstream in(PlayerPrefs::FilePath());
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("\"big\":4294967297"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"low\":-2147483649"), std::string::npos) << saved;
}

// Keys come from scripts and may hold any bytes; one that is not valid UTF-8 must not cost the
// other preferences their save.
TEST_F(PrefsTest, AKeyOfAnyBytesDoesNotKeepTheOthersFromBeingSaved) {
  PlayerPrefs::SetInt("privacy", 1);
  // The length is passed so that the string does not depend on a terminator. It matters for the
  // next key, where 3 + 1 + 3 = 7 bytes keep the zero byte in the middle; without it the key would
  // end at "nul".
  PlayerPrefs::SetInt(std::string("bad\xff\xfe", 5), 2);
  PlayerPrefs::SetInt(std::string("nul\0key", 7), 3);
  EXPECT_NO_THROW(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(std::string("nul\0key", 7)), 3);
}

// A hostile file nested far deeper than any preference: reading it, and saving over it, must not
// overflow the stack, and the entries beside it are kept.
TEST_F(PrefsTest, AnEntryNestedTooDeeplyIsDroppedAndTheRestKept) {
  std::filesystem::create_directories(dir);
  // Code that called itself once per bracket, whether to parse, print or free the value, would
  // need 200000 nested calls.
  const size_t depth = 200000;
  std::ofstream(PlayerPrefs::FilePath()) << "{\"deep\": " << std::string(depth, '[') << std::string(depth, ']')
                                         << ", \"shallow\": [[1]], \"privacy\": 1}";
  Console::Capture cap;
  EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("deep"));
  PlayerPrefs::Save();
  std::ifstream in(PlayerPrefs::FilePath());
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole text is compared: deep is gone, while shallow, which is no integer either, goes back
  // as it was read.
  EXPECT_EQ(saved, R"({"privacy":1,"shallow":[[1]]})");
  EXPECT_EQ(cap.texts(LogType::Warning).size(), 2u);  // one for each entry that is no integer
}

// A save that cannot be written whole (the disk is full; here the process may write no more than
// 4 KiB to a file) keeps the last good file rather than putting a short one in its place.
TEST_F(PrefsTest, ASaveThatCannotBeWrittenWholeKeepsTheLastGoodFile) {
  PlayerPrefs::SetInt("privacy", 1);
  PlayerPrefs::Save();
  // Even the shortest entry, "key0":0 with its comma, takes 9 bytes, so 2000 of them need at least
  // 18000, far over the 4096 allowed below.
  for (int i = 0; i < 2000; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a short write fails instead of ending the process
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Lowering the soft limit alone lets the process raise it again afterwards; a lowered hard limit
  // could not be raised without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Console::Capture cap;
  PlayerPrefs::Save();
  // Put back before the checks, so that the limit does not touch files written by the test runner
  // or by later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(cap.texts(LogType::Warning), std::vector<std::string>{"Cannot write the preference file " +
                                                                  PlayerPrefs::FilePath()});
  // A failed save also leaves no temporary file behind next to the real one.
  EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath() + ".tmp"));
  // Drops the 2000 keys still held in memory, so the answers below come from the file of the first
  // Save.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("privacy"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("key0"));
}

TEST_F(CoreTest, APostThatResetsTheEngineDropsTheRestOfItsBatch) {
  int ran = 0;
  Engine::PostToMainThread([] {
    test_support::FreshEngine();
    Engine::PostToMainThread([] {});  // posted after the reset: kept
  });
  // In the same batch as the post that resets the engine. It must be dropped, because it was
  // queued for the state that the reset threw away.
  Engine::PostToMainThread([&ran] { ++ran; });
  Engine::Step(0.1f);
  EXPECT_EQ(ran, 0);
  // Posts that post more: each runs in the frame after the one that posted it.
  std::vector<int> frames;
  // The function captures itself by reference so that it can post itself again, and therefore has
  // to outlive the Steps below. A post made while posts are running waits for the next frame; if
  // it joined the current batch, all three entries would hold the same frame number.
  std::function<void()> again = [&] {
    frames.push_back(Time::frameCount());
    if (frames.size() < 3) Engine::PostToMainThread(again);
  };
  Engine::PostToMainThread(again);
  // One Step more than the three runs need, to show that the chain has ended.
  for (int i = 0; i < 4; ++i) Engine::Step(0.1f);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[1] + 1);
}

TEST_F(CoreTest, FindByPathTakesTheActiveChildOfAName) {
  GameObject* root = GameObject::Create("Launcher");
  // Created before the active one of the same name, so a search that settled for the first match
  // would stop here and find nothing.
  GameObject* hidden = GameObject::Create("UI_LOGO", root->transform());
  GameObject::Create("Bar", hidden->transform());
  GameObject* shown = GameObject::Create("UI_LOGO", root->transform());
  GameObject* bar = GameObject::Create("Bar", shown->transform());
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::Find("Launcher/UI_LOGO"), shown);
  EXPECT_EQ(GameObject::Find("Launcher/UI_LOGO/Bar"), bar);
  EXPECT_EQ(GameObject::Find("/Launcher/UI_LOGO/Bar"), bar);
  // Of two roots of one name, likewise.
  GameObject* other = GameObject::Create("Launcher");
  root->SetActive(false);
  // The active Launcher has no UI_LOGO yet, and the one under the inactive root does not count.
  // Once the active root gets its own, the same path finds it.
  EXPECT_EQ(GameObject::Find("Launcher/UI_LOGO"), nullptr);
  GameObject* logo = GameObject::Create("UI_LOGO", other->transform());
  EXPECT_EQ(GameObject::Find("Launcher/UI_LOGO"), logo);
}

TEST_F(CoreTest, InactiveObjectsTakeNoMessagesWhicheverWayTheyAreSent) {
  GameObject* launcher = GameObject::Create("Launcher");
  auto* c = launcher->AddComponent<Counter>();
  launcher->SetActive(false);
  Console::Capture cap;
  EXPECT_FALSE(launcher->SendMessage("OnCommonMsg", "direct"));
  Engine::SendMessage("Launcher", "OnCommonMsg", "queued");
  Engine::Step(0.02f);
  EXPECT_EQ(c->label, "");
  // The two routes fail differently. The direct call already has the object and reports it
  // inactive; the queued one looks it up by name during the Step, where inactive objects are not
  // found.
  EXPECT_EQ(cap.texts(LogType::Warning), (std::vector<std::string>{"SendMessage: object Launcher is inactive!",
                                                                    "SendMessage: object Launcher not found!"}));
  launcher->SetActive(true);
  EXPECT_TRUE(launcher->SendMessage("OnCommonMsg", "direct"));
  EXPECT_EQ(c->label, "direct");
}

}  // namespace
