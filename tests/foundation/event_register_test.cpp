#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/event_register.h"
#include "test_support.h"

namespace {

// Each test uses event names of its own: the bus is process-wide.
std::vector<std::string> calls;

struct Listener {
  std::string name;
  void OnEvent(EventData& e) { calls.push_back(name + ":" + e.Name); }
  void Other(EventData&) { calls.push_back(name + ":other"); }
  void Peek(EventData&) const { calls.push_back(name + ":peek"); }
};

void FreeHandler(EventData&) { calls.push_back("free"); }
void OtherFreeHandler(EventData&) { calls.push_back("free2"); }

struct Base {
  virtual ~Base() = default;
  virtual void Handle(EventData&) { calls.push_back("base"); }
};
struct Derived : Base {
  void Handle(EventData&) override { calls.push_back("derived"); }
};
// Unrelated class whose virtual method sits in the same slot as Base::Handle.
struct Unrelated {
  virtual ~Unrelated() = default;
  virtual void Handle(EventData&) { calls.push_back("unrelated"); }
};

EventCallback Named(const std::string& key, const void* target = nullptr) {
  return EventCallback::Keyed(target, key, [key](EventData&) { calls.push_back(key); });
}

class EventRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
};

TEST_F(EventRegisterTest, DispatchWithoutListenersDoesNothing) {
  std::size_t names = EventRegister::EventCount();
  EventRegister::Dispatch("ev.nobody");
  EventRegister::Dispatch("ev.nobody", std::any(5));
  EventData e("ev.nobody");
  EventRegister::Dispatch(e);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(EventRegister::EventCount(), names);  // a dispatch does not create a list
  EXPECT_EQ(EventRegister::ListonerCount("ev.nobody"), 0u);
}

TEST_F(EventRegisterTest, CallbacksRunInAddedOrderWithTheSameRecord) {
  Listener a{"a"}, b{"b"};
  std::vector<const EventData*> seen;
  auto record = EventCallback::Keyed(nullptr, "record", [&](EventData& e) {
    seen.push_back(&e);
    e.Data = std::string("changed");  // later callbacks see the same, changed record
  });
  auto check = EventCallback::Keyed(nullptr, "check", [&](EventData& e) {
    seen.push_back(&e);
    calls.push_back(std::any_cast<std::string>(e.Data));
  });
  EventRegister::AddEventListoner("ev.order", EventCallback(&b, &Listener::OnEvent));
  EventRegister::AddEventListoner("ev.order", record);
  EventRegister::AddEventListoner("ev.order", EventCallback(&a, &Listener::OnEvent));
  EventRegister::AddEventListoner("ev.order", check);

  EventData e("ev.order", std::string("payload"));
  EventRegister::Dispatch(e);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:ev.order", "a:ev.order", "changed"}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], &e);
  EXPECT_EQ(seen[1], &e);

  EventRegister::RemoveEventListoner("ev.order", EventCallback(&b, &Listener::OnEvent));
  EventRegister::RemoveEventListoner("ev.order", record);
  EventRegister::RemoveEventListoner("ev.order", EventCallback(&a, &Listener::OnEvent));
  EventRegister::RemoveEventListoner("ev.order", check);
  EXPECT_EQ(EventRegister::ListonerCount("ev.order"), 0u);
}

TEST_F(EventRegisterTest, DispatchFormsCarryNameAndPayload) {
  std::vector<std::string> got;
  auto cb = EventCallback::Keyed(nullptr, "payload", [&](EventData& e) {
    std::string data = !e.Data.has_value()                          ? "<none>"
                       : e.Data.type() == typeid(std::string)       ? std::any_cast<std::string>(e.Data)
                       : e.Data.type() == typeid(int)               ? "int " + std::to_string(std::any_cast<int>(e.Data))
                                                                    : "<other>";
    got.push_back(e.Name + "=" + data);
  });
  EventRegister::AddEventListoner(ENUM_EVENT_CORE::LANGUAGE_SWITCH, cb);
  const std::string type = ENUM_EVENT_CORE::LANGUAGE_SWITCH;
  EventRegister::Dispatch(type);
  EventRegister::Dispatch(type, "EN");  // a text literal arrives as std::string
  EventRegister::Dispatch(type, std::any(7));
  EventRegister::Dispatch(type, static_cast<const char*>(nullptr));
  EventData e(type);
  EventRegister::Dispatch(e);
  EventRegister::RemoveEventListoner(ENUM_EVENT_CORE::LANGUAGE_SWITCH, cb);

  EXPECT_EQ(type, "LANGUAGE_SWITCH");
  EXPECT_EQ(got, (std::vector<std::string>{"LANGUAGE_SWITCH=<none>", "LANGUAGE_SWITCH=EN", "LANGUAGE_SWITCH=int 7",
                                           "LANGUAGE_SWITCH=<none>", "LANGUAGE_SWITCH=<none>"}));
}

TEST_F(EventRegisterTest, EventNamesEqualTheirConstants) {
  EXPECT_STREQ(ENUM_EVENT_CORE::LANGUAGE_SWITCH, "LANGUAGE_SWITCH");
  EXPECT_STREQ(ENUM_EVENT_CORE::MUSIC_PLAY_BG, "MUSIC_PLAY_BG");
  EXPECT_STREQ(ENUM_EVENT_CORE::MUSIC_PLAY_EFFECT, "MUSIC_PLAY_EFFECT");
  EXPECT_STREQ(ENUM_EVENT_CORE::MUSIC_PLAY_DIALOG, "MUSIC_PLAY_DIALOG");
  EXPECT_STREQ(ENUM_EVENT_CORE::TIPS_CLOSE, "TIPS_CLOSE");
}

TEST_F(EventRegisterTest, CallbacksAreEqualForTheSameTargetAndMethod) {
  Listener a{"a"}, b{"b"};
  Derived d;
  Unrelated u;
  struct Case {
    const char* what;
    EventCallback x, y;
    bool equal;
  };
  std::vector<Case> cases = {
      {"same object, same method", {&a, &Listener::OnEvent}, {&a, &Listener::OnEvent}, true},
      {"other object", {&a, &Listener::OnEvent}, {&b, &Listener::OnEvent}, false},
      {"other method", {&a, &Listener::OnEvent}, {&a, &Listener::Other}, false},
      {"const method", {&a, &Listener::Peek}, {static_cast<const Listener*>(&a), &Listener::Peek}, true},
      {"free function", FreeHandler, FreeHandler, true},
      {"other free function", FreeHandler, OtherFreeHandler, false},
      {"virtual, object seen as base or derived", {&d, &Base::Handle}, {static_cast<Base*>(&d), &Base::Handle}, true},
      {"same virtual slot, other class", {&d, &Base::Handle}, {&u, &Unrelated::Handle}, false},
      {"keyed, same target and key", Named("k", &a), Named("k", &a), true},
      {"keyed, other key", Named("k", &a), Named("j", &a), false},
      {"keyed, other target", Named("k", &a), Named("k", &b), false},
      {"keyed vs member of the same object", Named("OnEvent", &a), {&a, &Listener::OnEvent}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;

  // A virtual method bound through the base runs the override.
  EventData e("ev.virtual");
  EventCallback(&d, &Base::Handle)(e);
  EXPECT_EQ(calls, (std::vector<std::string>{"derived"}));
}

TEST_F(EventRegisterTest, AddedTwiceRunsTwiceAndRemovalTakesTheLastOccurrence) {
  Listener a{"a"};
  EventCallback x = Named("x"), y = Named("y");
  EventRegister::AddEventListoner("ev.twice", x);
  EventRegister::AddEventListoner("ev.twice", y);
  EventRegister::AddEventListoner("ev.twice", x);
  EventRegister::Dispatch("ev.twice");
  EXPECT_EQ(calls, (std::vector<std::string>{"x", "y", "x"}));

  // A fresh callback with the same identity removes the last x; the first keeps its place.
  calls.clear();
  EventRegister::RemoveEventListoner("ev.twice", Named("x"));
  EventRegister::Dispatch("ev.twice");
  EXPECT_EQ(calls, (std::vector<std::string>{"x", "y"}));

  // Callbacks that are not in the list, or a name without a list, change nothing.
  calls.clear();
  EventRegister::RemoveEventListoner("ev.twice", Named("z"));
  EventRegister::RemoveEventListoner("ev.twice", EventCallback(&a, &Listener::OnEvent));
  EventRegister::RemoveEventListoner("ev.twice.none", x);
  EventRegister::Dispatch("ev.twice");
  EXPECT_EQ(calls, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(EventRegister::ListonerCount("ev.twice.none"), 0u);

  EventRegister::RemoveEventListoner("ev.twice", x);
  EventRegister::RemoveEventListoner("ev.twice", y);
}

TEST_F(EventRegisterTest, RemovingTheLastCallbackForgetsTheName) {
  std::size_t names = EventRegister::EventCount();
  EventCallback x = Named("x");
  EventRegister::AddEventListoner("ev.forget", x);
  EventRegister::AddEventListoner("ev.forget", x);
  EXPECT_EQ(EventRegister::EventCount(), names + 1);
  EXPECT_EQ(EventRegister::ListonerCount("ev.forget"), 2u);
  EventRegister::RemoveEventListoner("ev.forget", x);
  EXPECT_EQ(EventRegister::EventCount(), names + 1);
  EventRegister::RemoveEventListoner("ev.forget", x);
  EXPECT_EQ(EventRegister::EventCount(), names);
  EXPECT_EQ(EventRegister::ListonerCount("ev.forget"), 0u);

  // A later add starts a fresh list holding only the new callback.
  EventRegister::AddEventListoner("ev.forget", FreeHandler);
  EventRegister::Dispatch("ev.forget");
  EXPECT_EQ(calls, (std::vector<std::string>{"free"}));
  EventRegister::RemoveEventListoner("ev.forget", FreeHandler);
  EXPECT_EQ(EventRegister::EventCount(), names);
}

TEST_F(EventRegisterTest, ChangesDuringADispatchTakeEffectFromTheNextOne) {
  EventCallback late = Named("late");
  EventCallback self;
  self = EventCallback::Keyed(nullptr, "self", [&](EventData&) {
    calls.push_back("self");
    EventRegister::RemoveEventListoner("ev.during", self);  // removes itself
    EventRegister::AddEventListoner("ev.during", late);      // added during the dispatch
  });
  EventCallback last = Named("last");
  EventCallback victim = Named("victim");
  EventCallback remover = EventCallback::Keyed(nullptr, "remover", [&](EventData&) {
    calls.push_back("remover");
    EventRegister::RemoveEventListoner("ev.during", victim);  // a later callback of this dispatch
  });
  EventRegister::AddEventListoner("ev.during", Named("first"));
  EventRegister::AddEventListoner("ev.during", self);
  EventRegister::AddEventListoner("ev.during", remover);
  EventRegister::AddEventListoner("ev.during", victim);
  EventRegister::AddEventListoner("ev.during", last);

  EventRegister::Dispatch("ev.during");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "remover", "victim", "last"}));

  calls.clear();
  EventRegister::Dispatch("ev.during");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "remover", "last", "late"}));

  for (const EventCallback& c : {Named("first"), remover, last, late}) EventRegister::RemoveEventListoner("ev.during", c);
  EXPECT_EQ(EventRegister::ListonerCount("ev.during"), 0u);
}

TEST_F(EventRegisterTest, ACallbackThatRemovesEverythingStillLetsTheDispatchFinish) {
  // The whole name goes away in the middle of the dispatch; the running dispatch keeps its list.
  EventCallback a = Named("a"), c = Named("c");
  EventCallback wipe = EventCallback::Keyed(nullptr, "wipe", [&](EventData&) {
    calls.push_back("wipe");
    EventRegister::RemoveEventListoner("ev.wipe", c);
    EventRegister::RemoveEventListoner("ev.wipe", wipe);
    EventRegister::RemoveEventListoner("ev.wipe", a);
  });
  EventRegister::AddEventListoner("ev.wipe", a);
  EventRegister::AddEventListoner("ev.wipe", wipe);
  EventRegister::AddEventListoner("ev.wipe", c);
  EventRegister::Dispatch("ev.wipe");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "wipe", "c"}));
  EXPECT_EQ(EventRegister::ListonerCount("ev.wipe"), 0u);
  calls.clear();
  EventRegister::Dispatch("ev.wipe");
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventRegisterTest, AFailingCallbackEndsTheDispatchAndReachesTheCaller) {
  EventCallback before = Named("before"), after = Named("after");
  EventCallback boom = EventCallback::Keyed(nullptr, "boom", [](EventData&) { throw std::runtime_error("boom"); });
  EventRegister::AddEventListoner("ev.fail", before);
  EventRegister::AddEventListoner("ev.fail", boom);
  EventRegister::AddEventListoner("ev.fail", after);
  EXPECT_THROW(EventRegister::Dispatch("ev.fail"), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"before"}));
  // The list is intact for the next dispatch.
  EXPECT_EQ(EventRegister::ListonerCount("ev.fail"), 3u);
  for (const EventCallback& c : {before, boom, after}) EventRegister::RemoveEventListoner("ev.fail", c);
}

TEST_F(EventRegisterTest, AnEmptyCallbackIsRefused) {
  EXPECT_THROW(EventRegister::AddEventListoner("ev.empty", EventCallback()), std::invalid_argument);
  EXPECT_THROW(EventRegister::AddEventListoner("ev.empty", EventCallback::Keyed(nullptr, "k", nullptr)),
               std::invalid_argument);
  EXPECT_EQ(EventRegister::ListonerCount("ev.empty"), 0u);
}

// A component that listens and keeps what it heard in its own memory, so that a call after its
// destruction would read and write freed memory.
class HearingComponent : public engine::Component {
 public:
  std::vector<std::string> heard;
  void OnEvent(EventData& e) {
    heard.push_back(e.Name);
    calls.push_back("component");
  }
};

class EventRegisterSceneTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    calls.clear();
  }
  HearingComponent* MakeListener(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<HearingComponent>();
  }
};

TEST_F(EventRegisterSceneTest, AListenerWhoseObjectIsDestroyedIsNoLongerCalled) {
  HearingComponent* gone = MakeListener("gone");
  HearingComponent* stays = MakeListener("stays");
  EventRegister::AddEventListoner("ev.scene", EventCallback(gone, &HearingComponent::OnEvent));
  EventRegister::AddEventListoner(
      "ev.scene", EventCallback::Keyed(gone, "lambda", [gone](EventData&) { gone->heard.push_back("keyed"); }));
  EventRegister::AddEventListoner("ev.scene", EventCallback(stays, &HearingComponent::OnEvent));
  EventRegister::AddEventListoner("ev.scene", Named("plain"));
  EventRegister::Dispatch("ev.scene");
  EXPECT_EQ(gone->heard, (std::vector<std::string>{"ev.scene", "keyed"}));

  // Destroyed without removing its handlers.
  engine::Object::DestroyImmediate(gone->gameObject());
  calls.clear();
  EventRegister::Dispatch("ev.scene");
  EXPECT_EQ(calls, (std::vector<std::string>{"component", "plain"}));
  EXPECT_EQ(stays->heard, (std::vector<std::string>{"ev.scene", "ev.scene"}));

  // The next change of the list drops the dead callbacks; the live ones are removed as usual.
  EventRegister::RemoveEventListoner("ev.scene", Named("plain"));
  EXPECT_EQ(EventRegister::ListonerCount("ev.scene"), 1u);
  EventRegister::RemoveEventListoner("ev.scene", EventCallback(stays, &HearingComponent::OnEvent));
  EXPECT_EQ(EventRegister::ListonerCount("ev.scene"), 0u);
}

TEST_F(EventRegisterSceneTest, AnObjectDestroyedByAnEarlierCallbackIsPassedOverInTheSameDispatch) {
  const std::size_t names = EventRegister::EventCount();
  HearingComponent* victim = MakeListener("victim");
  EventCallback destroyer = EventCallback::Keyed(nullptr, "destroyer", [&](EventData&) {
    calls.push_back("destroyer");
    engine::Object::DestroyImmediate(victim->gameObject());
  });
  EventRegister::AddEventListoner("ev.scene.kill", destroyer);
  EventRegister::AddEventListoner("ev.scene.kill", EventCallback(victim, &HearingComponent::OnEvent));
  EventRegister::AddEventListoner("ev.scene.kill", Named("after"));
  EventRegister::Dispatch("ev.scene.kill");
  EXPECT_EQ(calls, (std::vector<std::string>{"destroyer", "after"}));

  // Only dead callbacks left after a removal: the name goes with them.
  EventRegister::RemoveEventListoner("ev.scene.kill", destroyer);
  EventRegister::RemoveEventListoner("ev.scene.kill", Named("after"));
  EXPECT_EQ(EventRegister::ListonerCount("ev.scene.kill"), 0u);
  EXPECT_EQ(EventRegister::EventCount(), names);
}

}  // namespace
