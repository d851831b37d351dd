// The focus model beyond the table: the OK press that moves focus, the cursor's template and its
// life across scenes, pointer selection through the input module, the hook components, and bad
// set-ups.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/ui/standalone_input_module.h"
#include "focus_fixture.h"
#include "widgets/s_mono_for_selectable.h"
#include "widgets/s_mono_select.h"

namespace focus_test {
namespace {

// Return is still down when B becomes current within the same frame, so B would submit as well if
// nothing held it back. The time of A's submit, kept in PreDoneTime, is what tells B that this
// press is used up.
TEST_F(FocusTest, AnOkPressThatMovesFocusSubmitsOnlyOnce) {
  Item a = MakeItem("A", Kind::Plain, 600, 500);
  Item b = MakeItem("B", Kind::Plain, 1200, 500);
  // A's click moves focus to B, which is stepped later in the same frame.
  a.button->onClick.Add([this, b] { eventSystem->SetSelectedGameObject(b.go); });
  Frame();
  eventSystem->SetSelectedGameObject(a.go);
  Input::InjectKeyPress(KeyCode::Return);
  Frame();
  EXPECT_EQ(Log(), "A:sel A:submit A:unsel B:sel");
  // No frame has passed since the submit, so the stored time must equal the present one.
  EXPECT_FLOAT_EQ(UISelectInterfacce::PreDoneTime, Time::realtimeSinceStartup());
  // This frame moves the time on, so the next press counts as a new one and B submits.
  Frame();
  Input::InjectKeyPress(KeyCode::Return);
  Frame();
  EXPECT_EQ(Log(), "A:sel A:submit A:unsel B:sel B:submit");
}

// Position and scale are taken from the highlight again after the select, not just once: the
// cursor has already settled on A when the highlight is moved and enlarged, and one more frame
// brings it there.
TEST_F(FocusTest, TheCursorFollowsAMovingHighlight) {
  Item a = MakeItem("A", Kind::Button, 600, 500);
  eventSystem->SetSelectedGameObject(a.go);
  Frame();
  a.highlight->set_position({700, 520, 0});
  a.highlight->set_localScale({1.5f, 1.5f, 1});
  Frame();
  Transform* cursor = UISelectInterfacce::CursorTrans();
  EXPECT_TRUE(Near(cursor->position(), {700, 520, 0}));
  EXPECT_TRUE(Near(cursor->localScale(), {1.5f, 1.5f, 1}));
  EXPECT_TRUE(cursor->gameObject()->activeSelf());
}

TEST_F(FocusTest, TheCursorIsTheChildOfOneTemplateInstanceAtTheSceneRoot) {
  Item a = MakeItem("A", Kind::Plain, 600, 500);
  Item b = MakeItem("B", Kind::Plain, 1200, 500);
  EXPECT_EQ(CursorCount(), 0);  // made on first need only
  eventSystem->SetSelectedGameObject(a.go);
  Transform* cursor = UISelectInterfacce::CursorTrans();
  EXPECT_EQ(cursor->gameObject()->name(), "Cursor");
  // ASSERT, because the next line goes through this pointer. A null grandparent then shows that
  // the template instance itself lies at the scene root.
  ASSERT_NE(cursor->parent(), nullptr);
  EXPECT_EQ(cursor->parent()->parent(), nullptr);
  // The test registers no template of its own, yet one is there once the cursor has been made.
  EXPECT_TRUE(engine::Resources::Has(UISelectInterfacce::kCursorTemplate));
  eventSystem->SetSelectedGameObject(b.go);
  Frame();
  // The same pointer as before B was selected: the existing cursor moved over and no second
  // instance was made.
  EXPECT_EQ(UISelectInterfacce::CursorTrans(), cursor);
  EXPECT_EQ(CursorCount(), 1);
}

TEST_F(FocusTest, ANewSceneGetsANewCursor) {
  // The scene's builder is empty, so the test has to make the event system and the canvas itself
  // after the load.
  SceneManager::RegisterScene("Next", [] {});
  Item a = MakeItem("A", Kind::Plain, 600, 500);
  eventSystem->SetSelectedGameObject(a.go);
  // A Ref turns false when its object is destroyed, which a raw pointer could not show. The check
  // after the load relies on that.
  Ref<Transform> first = UISelectInterfacce::CursorTrans();
  SceneManager::LoadScene("Next");
  EXPECT_FALSE(first);
  // The new screen's item finds no cursor and makes one from the template.
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  canvas = GameObject::CreateWith<RectTransform>("Canvas");
  canvas->AddComponent<Canvas>();
  items.clear();
  log.clear();
  // The fixture's members have to point at the new scene's objects before MakeItem and the selects
  // use them, hence the new canvas and this line ahead of item B.
  eventSystem = EventSystem::current();
  Item b = MakeItem("B", Kind::Plain, 1200, 500);
  Frame();
  eventSystem->SetSelectedGameObject(b.go);
  Frame();
  EXPECT_EQ(State(), "hl=B mark=- cursor=on@B cur=B scale=- es=B");
  EXPECT_EQ(CursorCount(), 1);
}

TEST_F(FocusTest, AScreenMayRegisterItsOwnCursorDrawnOnTopOfItsSiblings) {
  // Registered before the first select, since the cursor is instantiated on first need and then
  // kept. Cursor is child 0 here and Glow child 1; index 1 for Cursor at the end means it was
  // moved behind Glow in the list, and later siblings draw on top.
  Resources::Register(UISelectInterfacce::kCursorTemplate, [] {
    GameObject* root = GameObject::CreateWith<RectTransform>("Art");
    GameObject::CreateWith<RectTransform>("Cursor", root->transform());
    GameObject::CreateWith<RectTransform>("Glow", root->transform());
    return root;
  });
  Item a = MakeItem("A", Kind::Group, 600, 500);
  eventSystem->SetSelectedGameObject(a.go);
  Transform* cursor = UISelectInterfacce::CursorTrans();
  EXPECT_EQ(cursor->parent()->gameObject()->name(), "Art(Clone)");
  EXPECT_EQ(cursor->GetSiblingIndex(), 1);
  EXPECT_TRUE(cursor->gameObject()->activeSelf());
}

TEST_F(FocusTest, ATemplateWithoutACursorChildIsAClearErrorAndLeavesNothing) {
  Resources::Register(UISelectInterfacce::kCursorTemplate,
                      [] { return GameObject::CreateWith<RectTransform>("Broken"); });
  EXPECT_THROW(UISelectInterfacce::CursorTrans(), std::runtime_error);
  // Two frames pass before the roots are listed, so a destroy that waits for the end of a frame
  // has been carried out. The search is for the clone's name, as the instance is what must be
  // gone.
  Frame();
  Frame();
  for (GameObject* root : SceneManager::GetRootGameObjects()) EXPECT_NE(root->name(), "Broken(Clone)");
}

TEST_F(FocusTest, AnItemWithoutHighlightLogsAnErrorAndIsNeverCurrent) {
  Item a = MakeItem("A", Kind::Plain, 600, 500);
  a.focus->SelectTrans = nullptr;
  Frame();
  // Opened after the set-up, so it collects only what the select and the following frames print.
  // Exactly one error after two frames means the message comes from the select and is not repeated
  // per frame.
  Console::Capture capture;
  eventSystem->SetSelectedGameObject(a.go);
  Input::InjectKeyPress(KeyCode::Return);
  Frame();
  Frame();
  ASSERT_EQ(capture.texts(LogType::Error).size(), 1u);
  EXPECT_NE(capture.texts(LogType::Error)[0].find("has no SelectTrans"), std::string::npos);
  EXPECT_EQ(FocusProbe::Current(), nullptr);
  // Neither the select callback nor the submit ran, although Return was pressed: an item that
  // never became current has nothing to submit.
  EXPECT_EQ(Log(), "");
}

TEST_F(FocusTest, ASubmitThatDestroysItsItemIsSafe) {
  Item a = MakeItem("A", Kind::Plain, 600, 500);
  // The item is destroyed while its own submit is still on the call stack, so whatever runs after
  // the click must not touch the item. PreDoneTime is static and can still be written, which the
  // check on it confirms.
  a.button->onClick.Add([a] { Object::DestroyImmediate(a.go); });
  Frame();
  eventSystem->SetSelectedGameObject(a.go);
  Input::InjectKeyPress(KeyCode::Return);
  Frame();
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_GT(UISelectInterfacce::PreDoneTime, 0);
  EXPECT_EQ(FocusProbe::Current(), nullptr);
  Frame();
}

// The group's earlier choice is deselected first, and its action may destroy the item being
// selected (the same item when it is reselected): the select stops there.
TEST_F(FocusTest, AGroupSelectWhoseItemGoesInTheEarlierChoicesActionStops) {
  // The first pass destroys B, a different item from the one whose action runs. The second
  // destroys A itself, the owner of the running action.
  for (bool reselect : {false, true}) {
    SCOPED_TRACE(reselect);
    Item a = MakeItem("A", Kind::Group, 600, 500);
    Item b = reselect ? a : MakeItem("B", Kind::Group, 1200, 500);
    Frame();
    // Makes A the choice without selecting it in the event system. The later select therefore runs
    // A's unselect action once, as the earlier choice, and not also for a deselect.
    static_cast<UISelectBase*>(a.focus)->OnSelect();
    Ref<GameObject> target(b.go);
    a.focus->actionUnSelect = [this, target] {
      // Logged before the destroy, because in the second pass the destroy takes away the component
      // that holds this callback.
      log.push_back("A:unsel");
      Object::DestroyImmediate(target.get());
    };
    eventSystem->SetSelectedGameObject(b.go);
    EXPECT_FALSE(target);
    EXPECT_EQ(FocusProbe::Current(), nullptr);
    // No "sel" entry follows, so the select did not carry on with the destroyed item.
    EXPECT_EQ(Log(), "A:unsel");
    Frame();
    items.clear();
    log.clear();
    // A outlives the first pass and has to go before the next one makes another A. In the second
    // pass it is already destroyed and must not be used.
    if (!reselect) Object::DestroyImmediate(a.go);
  }
}

// The statics do not simply mirror the current focus. From P to G, PreSelectedObj becomes P and
// the last selected becomes G. From G to the button, PreSelectedObj becomes G while the last
// selected stays G, although the button now has focus. Clearing the selection changes neither.
TEST_F(FocusTest, WhoWritesTheLastSelectedAndLastDeselectedStatics) {
  Item plain = MakeItem("P", Kind::Plain, 300, 500);
  Item group = MakeItem("G", Kind::Group, 900, 500);
  Item button = MakeItem("B", Kind::Button, 1500, 500);
  Frame();
  eventSystem->SetSelectedGameObject(plain.go);
  EXPECT_EQ(FocusProbe::LastSelected(), plain.focus);
  eventSystem->SetSelectedGameObject(group.go);
  EXPECT_EQ(UISelectInterfacce::PreSelectedObj.get(), plain.go);
  EXPECT_EQ(FocusProbe::LastSelected(), group.focus);
  EXPECT_EQ(GroupProbe::Choice(), group.focus);
  eventSystem->SetSelectedGameObject(button.go);
  EXPECT_EQ(UISelectInterfacce::PreSelectedObj.get(), group.go);  // the group item's inherited deselect
  EXPECT_EQ(FocusProbe::LastSelected(), group.focus);             // a button does not write it
  eventSystem->SetSelectedGameObject(nullptr);
  EXPECT_EQ(UISelectInterfacce::PreSelectedObj.get(), group.go);  // nor this
}

TEST_F(FocusTest, ThePointerSelectsThroughTheInputModule) {
  eventSystem->gameObject()->AddComponent<StandaloneInputModule>();
  Item a = MakeItem("A", Kind::Button, 600, 500);
  Item b = MakeItem("B", Kind::Button, 1200, 500);
  Canvas::ForceUpdateCanvases();
  Frame();
  Input::InjectPointerPosition({600, 500});
  Input::InjectMouseButtonPress(0);
  Frame();
  Frame();
  EXPECT_EQ(State(), "hl=A mark=- cursor=on@A cur=A scale=A*1.2 es=A");
  Input::InjectPointerPosition({1200, 500});
  Input::InjectMouseButtonPress(0);
  Frame();
  Frame();
  EXPECT_EQ(State(), "hl=B mark=- cursor=on@B cur=B scale=B*1.2 es=B");
  // Within each click the select comes before the submit, and the old item's unselect comes before
  // the new item's select.
  EXPECT_EQ(Log(), "A:sel A:submit A:unsel B:sel B:submit");
  ButtonBase* bb = static_cast<ButtonBase*>(b.focus);
  bb->OnPointerClick(nullptr);  // no effect of its own
  EXPECT_EQ(Log(), "A:sel A:submit A:unsel B:sel B:submit");
}

// With an input module beside the event system, an OK key that the module reads as submit reaches
// the selected item through the module alone; the keys only the focus model reads still submit.
// Either way one press is one click, whichever of the two is stepped first in the frame.
TEST_F(FocusTest, WithAnInputModuleOnePressIsOneClick) {
  struct Case {
    Kind kind;
    int key;
    // Whether the event system is created before the items, which sets who is stepped first in a
    // frame.
    bool eventSystemFirst;
    bool submitMovesFocus;
    const char* log;
  };
  const std::vector<Case> cases = {
      {Kind::Button, KeyCode::Return, true, false, "A:sel A:submit"},
      {Kind::Button, KeyCode::Return, false, false, "A:sel A:submit"},
      {Kind::Button, KeyCode::JoystickButton0, true, false, "A:sel A:submit"},
      {Kind::Plain, KeyCode::Return, false, false, "A:sel A:submit"},
      {Kind::Button, KeyCode::Joystick2Button0, true, false, "A:sel A:submit"},
      {Kind::Button, KeyCode::LineFeed, false, false, "A:sel A:submit"},
      {Kind::Button, KeyCode::Return, true, true, "A:sel A:submit A:unsel B:sel"},
      {Kind::Button, KeyCode::Return, false, true, "A:sel A:submit A:unsel B:sel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " event system first " << c.eventSystemFirst
                                    << " moves " << c.submitMovesFocus);
    // Destroyed here and made again only after A and B, so that it comes later in the order of
    // creation. MakeItem runs in between with no event system present.
    if (!c.eventSystemFirst) Object::DestroyImmediate(eventSystem->gameObject());
    Item a = MakeItem("A", c.kind, 600, 500);
    Item b = MakeItem("B", c.kind, 1200, 500);
    if (!c.eventSystemFirst) eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    eventSystem->gameObject()->AddComponent<StandaloneInputModule>();
    // The callback captures this and reads eventSystem when the click happens, so it reaches the
    // event system in use for the row. In these rows a second handling of the press would show up
    // as "B:submit".
    if (c.submitMovesFocus) a.button->onClick.Add([this, b] { eventSystem->SetSelectedGameObject(b.go); });
    Frame();
    eventSystem->SetSelectedGameObject(a.go);
    Frame();
    Input::InjectKeyPress(c.key);
    Frame();
    // A second frame, so that a click arriving one frame late would be in the log as well.
    Frame();
    EXPECT_EQ(Log(), c.log);

    eventSystem->SetSelectedGameObject(nullptr);
    Object::DestroyImmediate(a.go);
    Object::DestroyImmediate(b.go);
    // The input module sits on this object. Removing the two together gives the next row an event
    // system without a module, to which it adds its own.
    Object::DestroyImmediate(eventSystem->gameObject());
    eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    items.clear();
    log.clear();
    Frame();
  }
}

// Shows whether the control's own select handling ran before the hook.
struct SelectableProbe : SMonoForSelectable {
  bool InSelectedState() const { return currentSelectionState() == SelectionState::Selected; }
};

// Each hook notes the control's state at the moment it runs. On select the state is already
// Selected, and on deselect it has already been left.
TEST_F(FocusTest, ASelectableWithHooksRunsItsOwnHandlingFirst) {
  GameObject* go = GameObject::CreateWith<RectTransform>("S", canvas->transform());
  auto* s = go->AddComponent<SelectableProbe>();
  std::vector<std::string> seen;
  s->OnMonoSelect = [&] { seen.push_back(s->InSelectedState() ? "select(selected)" : "select(not yet)"); };
  s->OnMonoDeselect = [&] { seen.push_back(s->InSelectedState() ? "deselect(still)" : "deselect(done)"); };
  Frame();
  eventSystem->SetSelectedGameObject(go);
  eventSystem->SetSelectedGameObject(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"select(selected)", "deselect(done)"}));
  s->OnMonoSelect = nullptr;  // none: nothing to call
  eventSystem->SetSelectedGameObject(go);
}

// The names are crossed: a select runs OoMonoDeselect and a deselect runs OoMonoSelect, hence the
// order expected at the end. The disable hook is not crossed.
TEST_F(FocusTest, SMonoSelectCrossesItsHooksAndKeepsItsLifecycleHooks) {
  GameObject* go = GameObject::CreateWith<RectTransform>("M", canvas->transform());
  auto* m = go->AddComponent<SMonoSelect>();
  std::vector<std::string> seen;
  m->OoMonoSelect = [&] { seen.push_back("OoMonoSelect"); };
  m->OoMonoDeselect = [&] { seen.push_back("OoMonoDeselect"); };
  m->OnMonoDisable = [&] { seen.push_back("disable"); };
  Frame();
  eventSystem->SetSelectedGameObject(go);
  eventSystem->SetSelectedGameObject(nullptr);
  go->SetActive(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"OoMonoDeselect", "OoMonoSelect", "disable"}));
}

}  // namespace
}  // namespace focus_test
