/*
 * Drives the event system with injected pointer and key input and checks which objects hear of it
 * and in what order. Targets carry Recorders that share the fixture's log, so one vector
 * comparison checks the order across several objects. Injected input is acted on when Frame steps
 * the engine, so a test injects, steps and then reads the log or the selection.
 * SetSelectedGameObject instead sends its events before it returns. Tests clear the log wherever
 * events from their own set-up would mix with those under test.
 */
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/input_system_ui_input_module.h"
#include "engine/ui/rect_mask_2d.h"

using namespace engine;
using controls_test::ControlsFixture;
using controls_test::Recorder;
using Log = std::vector<std::string>;

namespace {

class EventSystemTest : public ControlsFixture {};

// No Frame is stepped here: the whole log must come from the SetSelectedGameObject calls
// themselves.
TEST_F(EventSystemTest, SelectionMovesWithTheOldOnesDeselectBeforeTheNewOnesSelect) {
  GameObject* a = Target("A", 500, 500);
  GameObject* b = Target("B", 700, 500);
  eventSystem->SetSelectedGameObject(a);
  eventSystem->SetSelectedGameObject(a);  // already selected: nothing
  eventSystem->SetSelectedGameObject(b);
  // Selecting null is a plain deselect: B gets its event and no object gets a select.
  eventSystem->SetSelectedGameObject(nullptr);
  EXPECT_EQ(log, (Log{"A:select", "A:deselect", "B:select", "B:deselect"}));
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(EventSystem::current(), eventSystem);
}

// Changes the selection from inside its own select or deselect.
class Reselector : public Component, public ISelectHandler, public IDeselectHandler {
 public:
  GameObject* other = nullptr;
  // Takes precedence over other: Move returns before it asks for a selection.
  bool destroySystem = false;
  void OnSelect(BaseEventData*) override { Move(); }
  void OnDeselect(BaseEventData*) override { Move(); }

 private:
  // Runs inside the SetSelectedGameObject call that sent the event, so the request made here is
  // nested in an unfinished change.
  void Move() {
    EventSystem* es = EventSystem::current();
    if (destroySystem) {
      // The caller further up the stack is a method of the very component destroyed here, so es
      // must not be used after this line, hence the return.
      Object::DestroyImmediate(es->gameObject());
      return;
    }
    es->SetSelectedGameObject(other);
  }
};

// Only A carries a Reselector, so there are two nested requests: one from A's select and one from
// A's deselect. Each is refused and logs one error, while the outer change completes.
TEST_F(EventSystemTest, ASelectionChangeInsideSelectOrDeselectIsRefusedWithAnError) {
  GameObject* a = Target("A", 500, 500);
  GameObject* b = Target("B", 700, 500);
  a->AddComponent<Reselector>()->other = b;
  // Has to exist before the first selection, or the error from A's select would be missed.
  Console::Capture capture;
  eventSystem->SetSelectedGameObject(a);  // A's select asks for B
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), a);
  eventSystem->SetSelectedGameObject(b);  // A's deselect asks for B again
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), b);
  EXPECT_EQ(log, (Log{"A:select", "A:deselect", "B:select"}));
  // The message names the object that was asked for, so both say B, even the second, where the
  // outer change is going to B as well.
  EXPECT_EQ(capture.texts(LogType::Error),
            (std::vector<std::string>{"Attempting to select B while already selecting an object.",
                                      "Attempting to select B while already selecting an object."}));
  // B is the one deselected now and has no Reselector, so no nested request interferes. A guard
  // left set would refuse this call and keep B selected.
  eventSystem->SetSelectedGameObject(nullptr);  // the guard is released again
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, ADeselectThatDestroysTheEventSystemEndsTheChangeSafely) {
  GameObject* a = Target("A", 500, 500);
  GameObject* b = Target("B", 700, 500);
  eventSystem->SetSelectedGameObject(a);
  // Added only after A is selected. Added earlier, it would destroy the system on A's select,
  // before the deselect under test.
  a->AddComponent<Reselector>()->destroySystem = true;
  eventSystem->SetSelectedGameObject(b);
  // eventSystem dangles from here on, so the test asks the static current() instead.
  EXPECT_EQ(EventSystem::current(), nullptr);
  // There is no B:select: the change stops once A's deselect has removed the system.
  EXPECT_EQ(log, (Log{"A:select", "A:deselect"}));
  // Stepping once more checks that the engine runs on without an event system.
  Frame();
}

TEST_F(EventSystemTest, ReturnSubmitsTheSelection) {
  GameObject* a = Target("A", 500, 500);
  // B is never selected but records too, so a submit sent to anything other than the selection
  // would show in the log.
  Target("B", 700, 500);
  eventSystem->SetSelectedGameObject(a);
  log.clear();
  PressKey(KeyCode::Return);
  PressKey(KeyCode::Escape);  // cancel only: no submit
  EXPECT_EQ(log, (Log{"A:submit"}));
}

TEST_F(EventSystemTest, AClickNeedsThePressAndTheReleaseOnTheSameGraphic) {
  Target("A", 500, 500);
  Target("B", 700, 500);
  ClickAt(500, 500);  // a move and a press in one frame: the press goes first
  EXPECT_EQ(log, (Log{"A:down", "A:enter", "A:up", "A:click"}));
  log.clear();
  // Pressed on A, released over B.
  PointerTo(500, 500);
  // The button is held with Down, not Press, because the release has to come in a later frame at
  // another place.
  Input::InjectMouseButtonDown(0);
  Frame();
  PointerTo(700, 500);
  Input::InjectMouseButtonUp(0);
  Frame();
  // The log also holds enter and exit events from the move, so this counts the clicks rather than
  // comparing the whole log.
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:click"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:click"), 0);
  // The release is reported to A, which took the press, although the pointer is over B by then.
  EXPECT_NE(std::find(log.begin(), log.end(), "A:up"), log.end());
}

TEST_F(EventSystemTest, TheRaycastPicksTheTopmostGraphicAndSkipsThoseThatAreNoTarget) {
  GameObject* under = Target("Under", 500, 500, 200, 200);
  GameObject* over = Target("Over", 500, 500, 100, 100);  // later sibling: drawn on top
  GameObject* glass = Box("Glass", 500, 500, 300, 300)->gameObject();
  // Being the last sibling and 300 wide, it covers both click points inside Under, so it would
  // take those clicks if it were a target.
  glass->AddComponent<Image>()->raycastTarget = false;  // on top of both, but no target
  ClickAt(500, 500);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Over:click"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Under:click"), 0);

  PointerEventData probe(eventSystem);
  probe.position = {500, 500};
  std::vector<RaycastResult> hits;
  eventSystem->RaycastAll(probe, hits);
  // An assert, not an expect, because the next lines index into hits. Glass is not counted.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.get(), over);
  EXPECT_EQ(hits[1].gameObject.get(), under);

  log.clear();
  // 80 from the common centre on both axes: Over reaches 50, Under reaches 100.
  ClickAt(580, 580);  // outside Over, inside Under
  EXPECT_EQ(std::count(log.begin(), log.end(), "Under:click"), 1);
  log.clear();
  ClickAt(900, 900);  // over nothing
  EXPECT_EQ(std::count(log.begin(), log.end(), "Under:click") + std::count(log.begin(), log.end(), "Over:click"), 0);
}

// Content scrolled out of a masked viewport takes no clicks where it is hidden; a disabled mask
// hides nothing.
TEST_F(EventSystemTest, AMaskedViewportTakesNoHitsForItsContentOutsideIt) {
  RectTransform* viewport = Box("Viewport", 500, 500, 200, 100);
  RectMask2D* mask = viewport->gameObject()->AddComponent<RectMask2D>();
  // Row spans y 520 to 600 and the viewport 450 to 550, so y 530 lies in both and y 580 in Row
  // alone.
  Target("Row", 500, 560, 200, 80, viewport);  // its upper half lies above the viewport
  struct Case {
    float y;
    bool maskOn;
    int clicks;
  };
  // The third case repeats the point of the second with the mask off, which shows that the mask,
  // not the position, blocked the click.
  for (const Case& c : {Case{530, true, 1}, Case{580, true, 0}, Case{580, false, 1}}) {
    SCOPED_TRACE(::testing::Message() << "y " << c.y << (c.maskOn ? " masked" : " unmasked"));
    mask->set_enabled(c.maskOn);
    log.clear();
    ClickAt(500, c.y);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Row:click"), c.clicks);
  }
}

TEST_F(EventSystemTest, ADragBeginsPastTheThresholdFollowsThePointerAndEndsOnRelease) {
  Target("A", 500, 500, 200, 200);
  PointerTo(500, 500);
  Input::InjectMouseButtonDown(0);
  Frame();
  PointerTo(505, 500);  // within 10 pixels: not yet a drag
  Frame();
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:begindrag"), 0);
  // 30 pixels from the press, so this frame sends both the begin and the first drag; the move to
  // (560, 510) sends the second.
  PointerTo(530, 500);
  Frame();
  PointerTo(560, 510);
  Frame();
  Frame();  // no move: no drag event
  Input::InjectMouseButtonUp(0);
  Frame();
  Log drags;
  // Keeps begindrag, drag and enddrag, since all three contain "drag", and drops the enter, down,
  // up and click entries.
  for (auto& e : log)
    if (e.find("drag") != std::string::npos) drags.push_back(e);
  EXPECT_EQ(drags, (Log{"A:begindrag", "A:drag", "A:drag", "A:enddrag"}));
  // The object that took the press took the drag too, so the release over it still clicks.
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:click"), 1);
  auto* rec = GameObject::Find("A")->GetComponent<Recorder>();
  // Written last by the end of the drag, which therefore carries the position of the release.
  EXPECT_EQ(rec->lastPosition, (Vector2{560, 510}));
}

TEST_F(EventSystemTest, ArrowsMoveTheSelectionToTheNearestSelectableInTheDirection) {
  // These have no Recorder: the test reads the current selection instead of the log.
  auto make = [&](const char* name, float x, float y) {
    GameObject* go = Box(name, x, y, 100, 40)->gameObject();
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    return go;
  };
  GameObject* centre = make("Centre", 960, 540);
  GameObject* right = make("Right", 1200, 540);
  GameObject* farRight = make("FarRight", 1500, 540);
  GameObject* up = make("Up", 960, 800);
  GameObject* upRight = make("UpRight", 1300, 820);
  (void)farRight;
  eventSystem->SetSelectedGameObject(centre);
  PressKey(KeyCode::RightArrow);
  // FarRight lies on the same row but further away.
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), right);
  PressKey(KeyCode::LeftArrow);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), centre);
  PressKey(KeyCode::UpArrow);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), up);
  PressKey(KeyCode::RightArrow);
  // From Up, UpRight is 340 to the right and 20 higher, while Right is only 240 to the right but
  // 260 lower. The smaller horizontal gap alone does not decide.
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), upRight);
  PressKey(KeyCode::UpArrow);  // nothing above: the selection stays
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), upRight);

  // A held arrow repeats after the delay, then at the module's rate.
  eventSystem->SetSelectedGameObject(centre);
  // Stays down across frames, unlike PressKey, which also releases.
  Input::InjectKeyDown(KeyCode::RightArrow);
  Frame();
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), right);
  for (int i = 0; i < 20; ++i) Frame();  // 0.33 s: no repeat yet
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), right);
  // 20 + 12 frames after the first move make 0.53 s. Nothing lies to the right of FarRight, so a
  // further repeat could not move the selection on.
  for (int i = 0; i < 12; ++i) Frame();  // past 0.5 s
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), farRight);
  Input::InjectKeyUp(KeyCode::RightArrow);
  Frame();
}

TEST_F(EventSystemTest, ExplicitAndNoneNavigation) {
  GameObject* a = Box("A", 960, 540, 100, 40)->gameObject();
  auto* sa = a->AddComponent<Button>();
  // B is the nearest one to the right of A, so it is what a search by direction would find. It is
  // there to be passed over.
  GameObject* b = Box("B", 1200, 540, 100, 40)->gameObject();
  auto* sb = b->AddComponent<Button>();
  GameObject* c = Box("C", 400, 540, 100, 40)->gameObject();
  auto* sc = c->AddComponent<Button>();
  Navigation nav;
  nav.mode = Navigation::Mode::Explicit;
  nav.selectOnRight = sc;  // right goes to the one on the left
  sa->set_navigation(nav);
  eventSystem->SetSelectedGameObject(a);
  PressKey(KeyCode::RightArrow);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), c);
  Navigation none;
  none.mode = Navigation::Mode::None;
  // A and B both lie to the right of C, so only the mode keeps the selection where it is.
  sc->set_navigation(none);
  PressKey(KeyCode::RightArrow);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), c);
  (void)sb;
}

TEST_F(EventSystemTest, ADisabledEventSystemSendsNothing) {
  GameObject* a = Target("A", 500, 500);
  eventSystem->SetSelectedGameObject(a);
  eventSystem->set_enabled(false);
  EXPECT_EQ(EventSystem::current(), nullptr);
  EXPECT_EQ(log, (Log{"A:select", "A:deselect"}));  // disabling clears the selection
  log.clear();
  ClickAt(500, 500);
  PressKey(KeyCode::Return);
  EXPECT_TRUE(log.empty());
  // Enabled again it works as before.
  eventSystem->set_enabled(true);
  // Lets the system take its module again, as in SetUp, before the click is injected.
  Frame();
  ClickAt(500, 500);
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:click"), 1);
}

TEST_F(EventSystemTest, TheSecondModuleTakesOverWhenTheFirstIsDisabled) {
  auto* next = esObject->AddComponent<InputSystemUIInputModule>();
  // Disabled before any frame runs, so the standalone module stays the current one.
  next->set_enabled(false);
  Frame();
  EXPECT_EQ(eventSystem->currentInputModule(), module);
  GameObject* first = Target("First", 500, 500);
  eventSystem->set_firstSelectedGameObject(first);
  next->set_enabled(true);
  module->set_enabled(false);
  // Disabling the current module leaves none at once; the enabled one is picked up only in the
  // next Frame.
  EXPECT_EQ(eventSystem->currentInputModule(), nullptr);
  Frame();  // the change: the first selected object is taken
  EXPECT_EQ(eventSystem->currentInputModule(), next);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), first);
  // Drops the select that First got when the module changed.
  log.clear();
  PressKey(KeyCode::Space);  // the new module's submit keys do not include Space
  EXPECT_TRUE(log.empty());
  PressKey(KeyCode::KeypadEnter);
  EXPECT_EQ(log, (Log{"First:submit"}));
}

TEST_F(EventSystemTest, WASDNavigatesOnlyWithTheNewInputSystemsModule) {
  GameObject* a = Box("A", 960, 540, 100, 40)->gameObject();
  a->AddComponent<Button>();
  GameObject* b = Box("B", 1200, 540, 100, 40)->gameObject();
  b->AddComponent<Button>();
  eventSystem->SetSelectedGameObject(a);
  // With the standalone module D is no navigation key, although B lies to the right.
  PressKey(KeyCode::D);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), a);
  module->set_enabled(false);
  esObject->AddComponent<InputSystemUIInputModule>();
  Frame();
  // Fixes the starting point again after the change of module, so that the move to B can only come
  // from the key.
  eventSystem->SetSelectedGameObject(a);
  PressKey(KeyCode::D);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), b);
}

// A click handler that destroys its own button at once, or turns the event system off.
TEST_F(EventSystemTest, AClickHandlerMayDestroyTheButtonOrDisableTheEventSystem) {
  // Built without a Recorder: the clicks are counted by the button's own handlers.
  GameObject* a = Box("A", 500, 500, 100, 40)->gameObject();
  a->AddComponent<Image>();
  auto* button = a->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] {
    ++clicks;
    Object::DestroyImmediate(a);
  });
  button->onClick.Add([&] { ++clicks; });  // runs after the destruction, from the snapshot
  ClickAt(500, 500);
  // One click, counted once by each of the two handlers.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
  Frame();

  GameObject* b = Box("B", 700, 500, 100, 40)->gameObject();
  b->AddComponent<Image>();
  auto* off = b->AddComponent<Button>();
  off->onClick.Add([&] { eventSystem->set_enabled(false); });
  // Added after the Button and still expected to hear the click, although the button's handler has
  // turned the system off.
  b->AddComponent<Recorder>(&log);
  ClickAt(700, 500);
  EXPECT_EQ(EventSystem::current(), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:click"), 1);
  Frame();

  // And one that destroys the whole event system object.
  eventSystem->set_enabled(true);
  Frame();
  // Without this the earlier handler would disable the system first, and the click would no longer
  // test destruction alone.
  off->onClick.Clear();
  off->onClick.Add([&] { Object::DestroyImmediate(esObject); });
  ClickAt(700, 500);
  // eventSystem, module and esObject all dangle now, so only the static current() is asked.
  EXPECT_EQ(EventSystem::current(), nullptr);
  Frame();
}

TEST_F(EventSystemTest, APressOnNothingClearsTheSelection) {
  GameObject* a = Target("A", 500, 500);
  eventSystem->SetSelectedGameObject(a);
  // Far outside A, which spans x 450 to 550 and y 480 to 520.
  ClickAt(1500, 900);
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, HoverSendsEnterAndExitUpAndDownTheHierarchy) {
  GameObject* panel = Target("Panel", 600, 600, 400, 400);
  // Both are centred at (600, 600). Panel spans 400 to 800 and Child 550 to 650, so 750 is in
  // Panel only.
  Target("Child", 600, 600, 100, 100, panel->transform());
  PointerTo(750, 750);  // the panel only
  Frame();
  // Panel gets no exit here: the pointer is still inside its hierarchy while it is over its child.
  PointerTo(600, 600);  // the child, inside the panel
  Frame();
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
  PointerTo(1500, 100);  // nothing
  Frame();
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
  // The single move away leaves both, the child before its parent.
  EXPECT_EQ(log, (Log{"Panel:enter", "Child:enter", "Child:exit", "Panel:exit"}));
}

}  // namespace
