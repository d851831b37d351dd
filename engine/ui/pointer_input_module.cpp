/*
 * Turns the mouse and the navigation keys into UI events once per Process call. Keyboard events go
 * to the selected object first, then one raycast at the pointer feeds press, hover and drag
 * handling for three buttons. State that must last between frames, such as the pressed object, the
 * drag and the hover chain, lives in the PointerEventData of each button in buttons_. Handlers may
 * destroy, disable or replace the module, so the code holds a Ref to itself and checks Live after
 * sending events, before going on.
 */
#include "engine/ui/pointer_input_module.h"

#include <vector>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

namespace engine {

namespace {
constexpr float kMoveDeadZone = 0.6f;
constexpr float kDoubleClickTime = 0.3f;

// Finds the deepest object that is an ancestor of both, where an object counts as its own
// ancestor. Gives null when the two are in separate trees.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* ta = a->transform(); ta; ta = ta->parent())
    for (Transform* tb = b->transform(); tb; tb = tb->parent())
      if (ta == tb) return ta->gameObject();
  return nullptr;
}

bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
  if (!useDragThreshold) return true;
  Vector2 d = pressPos - currentPos;
  // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64 = 100
  // and just starts the drag.
  return d.x * d.x + d.y * d.y >= threshold * threshold;
}
}  // namespace

// True while the module exists, is enabled and is still the current one of an enabled event
// system. A false result means that the caller must return at once without touching members.
bool PointerInputModule::Live(const Ref<PointerInputModule>& self) {
  PointerInputModule* m = self.get();
  if (!m || !m->isActiveAndEnabled()) return false;
  EventSystem* es = m->eventSystem();
  return es && es->isActiveAndEnabled() && es->currentInputModule() == m;
}

// An existing selection is set again rather than replaced; the event system's first choice is used
// only when nothing is selected.
void PointerInputModule::ActivateModule() {
  EventSystem* es = eventSystem();
  if (!es) return;
  GameObject* toSelect = es->currentSelectedGameObject();
  if (!toSelect) toSelect = es->firstSelectedGameObject();
  BaseEventData data = GetBaseEventData();
  es->SetSelectedGameObject(toSelect, &data);
}

void PointerInputModule::DeactivateModule() {
  Ref<PointerInputModule> self(this);
  std::array<Data, 3> buttons;
  // Empties the member before any handler runs, so code called from the exit events finds no
  // pointer state left. The local array keeps the data alive until the end.
  buttons.swap(buttons_);
  hasLastPosition_ = false;
  // Only the left button's data carries hover state, so it alone needs the exits.
  if (buttons[0]) HandlePointerExitAndEnter(*buttons[0], nullptr);
  if (!self) return;
  if (EventSystem* es = eventSystem()) {
    BaseEventData data = GetBaseEventData();
    es->SetSelectedGameObject(nullptr, &data);
  }
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = GetLastPointerEventData(pointerId);
  return d && d->pointerEnter.get() != nullptr;
}

const PointerEventData* PointerInputModule::GetLastPointerEventData(int pointerId) const {
  // Maps the ids -1, -2 and -3 to the indices 0, 1 and 2; other ids have no data.
  int i = -pointerId - 1;
  if (i < 0 || i >= 3) return nullptr;
  return buttons_[i].get();
}

void PointerInputModule::Process() {
  Ref<PointerInputModule> self(this);
  if (!Live(self)) return;
  // Once a handler marks its event as used, the later navigation steps are skipped: a used update
  // suppresses move and submit, a used move suppresses submit. The mouse is handled either way.
  bool used = SendUpdateEventToSelectedObject();
  if (!Live(self)) return;
  if (eventSystem()->sendNavigationEvents) {
    if (!used) used = SendMoveEventToSelectedObject();
    if (!Live(self)) return;
    if (!used) SendSubmitEventToSelectedObject();
    if (!Live(self)) return;
  }
  ProcessMouseEvent();
}

bool PointerInputModule::SendUpdateEventToSelectedObject() {
  EventSystem* es = eventSystem();
  GameObject* selected = es->currentSelectedGameObject();
  if (!selected) return false;
  BaseEventData data = GetBaseEventData();
  ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, [&](IUpdateSelectedHandler* h) { h->OnUpdateSelected(&data); });
  return data.used();
}

bool PointerInputModule::SendMoveEventToSelectedObject() {
  const float now = Time::unscaledTime();
  const Vector2 move = GetRawMoveVector();
  if (move.x == 0 && move.y == 0) {
    // With the count at zero, the next move sent becomes number one and is followed by the longer
    // first wait.
    consecutiveMoves_ = 0;
    return false;
  }
  // A press moves at once; a held key repeats, first after the delay, then at the interval. A change
  // of direction counts as a new press.
  const bool similarDir = move.x * lastMoveVector_.x + move.y * lastMoveVector_.y > 0;
  bool allow = MoveKeyDown() || !similarDir;
  if (!allow) {
    // The count is 1 after the first move, so the delay applies once; from the second move on, the
    // interval applies. With a delay of 0.5 and an interval of 0.1, a key held from time 0 moves
    // at about 0, 0.5, 0.6 and 0.7.
    const float wait = consecutiveMoves_ == 1 ? RepeatDelay() : RepeatInterval();
    allow = now >= prevActionTime_ + wait;
  }
  if (!allow) return false;
  AxisEventData axis = GetAxisEventData(move.x, move.y, kMoveDeadZone);
  if (axis.moveDir != MoveDirection::None) {
    GameObject* selected = eventSystem()->currentSelectedGameObject();
    ExecuteEvents::Execute<IMoveHandler>(selected, [&](IMoveHandler* h) { h->OnMove(&axis); });
    // A new press or direction restarts the count, so the delay applies again before repeating.
    if (!similarDir || MoveKeyDown()) consecutiveMoves_ = 0;
    ++consecutiveMoves_;
    prevActionTime_ = now;
    lastMoveVector_ = move;
  } else {
    consecutiveMoves_ = 0;
  }
  return axis.used();
}

bool PointerInputModule::SendSubmitEventToSelectedObject() {
  GameObject* selected = eventSystem()->currentSelectedGameObject();
  if (!selected) return false;
  BaseEventData data = GetBaseEventData();
  Ref<PointerInputModule> self(this);
  if (SubmitDown()) ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler* h) { h->OnSubmit(&data); });
  if (!Live(self) || data.used()) return data.used();
  // Submit may have changed the selection, so it is read again and cancel goes to the object
  // selected now. Both share one event, and a used submit has already returned above.
  selected = eventSystem()->currentSelectedGameObject();
  if (CancelDown() && selected)
    ExecuteEvents::Execute<ICancelHandler>(selected, [&](ICancelHandler* h) { h->OnCancel(&data); });
  return data.used();
}

void PointerInputModule::ProcessMouseEvent() {
  Ref<PointerInputModule> self(this);
  EventSystem* es = eventSystem();
  const Vector3 p = Input::mousePosition();
  const Vector2 position{p.x, p.y};
  // The first pass after activation has no earlier position; a zero delta keeps it from looking
  // like a jump.
  const Vector2 delta = hasLastPosition_ ? position - lastPosition_ : Vector2{};
  lastPosition_ = position;
  hasLastPosition_ = true;

  PointerEventData probe(es);
  probe.position = position;
  std::vector<RaycastResult> hits;
  es->RaycastAll(probe, hits);
  // One raycast serves all three buttons; no hit leaves an empty result, which counts as being
  // over nothing.
  const RaycastResult top = hits.empty() ? RaycastResult{} : hits.front();

  // Local copies: a handler that deactivates the module clears buttons_, and this pass must not lose
  // the data it is working on.
  std::array<Data, 3> buttons;
  for (int b = 0; b < 3; ++b) {
    if (!buttons_[b]) {
      buttons_[b] = std::make_shared<PointerEventData>(es);
      buttons_[b]->pointerId = -b - 1;
      buttons_[b]->button = static_cast<PointerEventData::InputButton>(b);
    }
    // Shares ownership with buttons_, so press and drag fields written here are still there next
    // frame. Position, delta and raycast are refreshed each time.
    buttons[b] = buttons_[b];
    PointerEventData& d = *buttons[b];
    d.Reset();
    d.position = position;
    d.delta = delta;
    d.scrollDelta = {};
    d.pointerCurrentRaycast = top;
  }
  for (int b = 0; b < 3; ++b) {
    // The press comes before the drag step, and it clears the delta, so a button can't start
    // dragging in the frame it goes down.
    ProcessPress(buttons[b], Input::GetMouseButtonDown(b), Input::GetMouseButtonUp(b));
    if (!Live(self)) return;
    // Hover is tracked once, with the left button's data, so objects don't get an enter and an
    // exit for each button.
    if (b == 0) {
      ProcessMove(buttons[b]);
      if (!Live(self)) return;
    }
    ProcessDrag(buttons[b]);
    if (!Live(self)) return;
  }
}

// Clears the selection when the press lands on something other than the selected object. This
// happens before the down event, so a down handler can still select its own object.
void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data) {
  GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
  EventSystem* es = eventSystem();
  if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &data);
}

void PointerInputModule::ProcessPress(const Data& data, bool pressed, bool released) {
  Ref<PointerInputModule> self(this);
  PointerEventData& d = *data;
  // Held by Ref because the handlers called below may destroy the object.
  Ref<GameObject> currentOver = d.pointerCurrentRaycast.gameObject;
  if (pressed) {
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    DeselectIfSelectionChanged(currentOver.get(), d);
    if (!Live(self)) return;
    Ref<GameObject> newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        currentOver.get(), [&](IPointerDownHandler* h) { h->OnPointerDown(&d); });
    if (!Live(self)) return;
    // An object that handles clicks but not presses still becomes the pressed one; without this it
    // could get no click on release.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver.get());
    const float now = Time::unscaledTime();
    // Counts quick repeated presses on one object. Presses at 1.0 and 1.2 give 1 and then 2;
    // another at 1.6 comes 0.4 later and starts again at 1. lastPress is set on release, and is
    // empty if a drag took the press away, which also restarts the count.
    if (newPressed && newPressed == d.lastPress && now - d.clickTime < kDoubleClickTime)
      ++d.clickCount;
    else
      d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = newPressed;
    d.rawPointerPress = currentOver;
    // The drag target is chosen at press time and may differ from the pressed object, for example
    // a scrolling area around a button. It is told now, before any movement, so it can prepare or
    // change useDragThreshold.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOver.get());
    if (GameObject* drag = d.pointerDrag.get())
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(
          drag, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(&d); });
    if (!Live(self)) return;
  }
  if (released) {
    Ref<GameObject> press = d.pointerPress;
    ExecuteEvents::Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler* h) { h->OnPointerUp(&d); });
    if (!Live(self)) return;
    GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver.get());
    // A click needs the release to resolve to the same object as the press, with eligibility
    // intact. The drop is tried only when there was no click, and goes to what lies under the
    // pointer, not to the dragged object.
    if (press && press.get() == upHandler && d.eligibleForClick) {
      d.pointerClick = press;
      ExecuteEvents::Execute<IPointerClickHandler>(press.get(), [&](IPointerClickHandler* h) { h->OnPointerClick(&d); });
    } else if (d.pointerDrag && d.dragging) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOver.get(), [&](IDropHandler* h) { h->OnDrop(&d); });
    }
    if (!Live(self)) return;
    // Cleared after the up, click and drop events, so their handlers can still read the press.
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.lastPress = press;
    if (d.pointerDrag && d.dragging) {
      // The drag is taken out of the data first, so OnEndDrag already sees no drag in progress.
      Ref<GameObject> drag = d.pointerDrag;
      d.dragging = false;
      d.pointerDrag.reset();
      ExecuteEvents::Execute<IEndDragHandler>(drag.get(), [&](IEndDragHandler* h) { h->OnEndDrag(&d); });
      if (!Live(self)) return;
    }
    d.dragging = false;
    d.pointerDrag.reset();
    // What the pointer is over may have changed while it was held (hover follows a press only on
    // release when it left the pressed object).
    if (d.pointerId == kMouseLeftId && currentOver.get() != d.pointerEnter.get()) {
      // Going through null sends an exit to everything hovered, shared ancestors included, before
      // the new chain gets its enters.
      HandlePointerExitAndEnter(d, nullptr);
      if (!Live(self)) return;
      HandlePointerExitAndEnter(d, currentOver.get());
    }
  }
}

void PointerInputModule::ProcessMove(const Data& data) { HandlePointerExitAndEnter(*data, data->pointerCurrentObject()); }

void PointerInputModule::ProcessDrag(const Data& data) {
  PointerEventData& d = *data;
  // A pointer that rests sends no drag events, even while the button stays down.
  if (!d.IsPointerMoving() || !d.pointerDrag) return;
  Ref<PointerInputModule> self(this);
  if (!d.dragging && ShouldStartDrag(d.pressPosition, d.position, static_cast<float>(eventSystem()->pixelDragThreshold),
                                     d.useDragThreshold)) {
    // OnBeginDrag runs while dragging is still false. If it ends the module's turn, the flag stays
    // false and no drag event follows.
    ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler* h) { h->OnBeginDrag(&d); });
    if (!Live(self)) return;
    d.dragging = true;
  }
  if (!d.dragging) return;
  // A drag takes the press from a different pressed object: it will get no click.
  if (d.pointerPress.get() != d.pointerDrag.get()) {
    // Copied before the fields are cleared, as the up event must still reach the old object. With
    // pointerPress empty, the later release can't click, but it can drop.
    Ref<GameObject> press = d.pointerPress;
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    ExecuteEvents::Execute<IPointerUpHandler>(press.get(), [&](IPointerUpHandler* h) { h->OnPointerUp(&d); });
    if (!Live(self)) return;
  }
  ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler* h) { h->OnDrag(&d); });
}

// Moves the hover state to a new target, sending exits and enters only where the two ancestor
// chains differ. Going from C to D, both children of B, sends an exit to C and an enter to D,
// while B and its ancestors hear nothing. A null target exits everything.
void PointerInputModule::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnterTarget) {
  Ref<GameObject> newEnter(newEnterTarget);
  auto exitAll = [&] {
    std::vector<Ref<GameObject>> hovered;
    hovered.swap(d.hovered);
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)  // innermost first
      ExecuteEvents::Execute<IPointerExitHandler>(it->get(), [&](IPointerExitHandler* x) { x->OnPointerExit(&d); });
  };
  if (!newEnter || !d.pointerEnter) {
    exitAll();
    if (!newEnter) {
      d.pointerEnter.reset();
      return;
    }
  }
  // The usual case of a pointer staying on one object ends here without events.
  if (d.pointerEnter && d.pointerEnter == newEnter) return;

  Ref<GameObject> commonRoot(FindCommonRoot(d.pointerEnter.get(), newEnter.get()));
  // Exits from the old object up to (not including) the common root.
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = d.pointerEnter ? d.pointerEnter->transform() : nullptr; t; t = t->parent()) {
    if (commonRoot && commonRoot->transform() == t) break;
    chain.emplace_back(t->gameObject());
  }
  for (auto& go : chain) {
    ExecuteEvents::Execute<IPointerExitHandler>(go.get(), [&](IPointerExitHandler* x) { x->OnPointerExit(&d); });
    // Also drops entries whose objects have been destroyed, so the list doesn't keep empty
    // references.
    std::erase_if(d.hovered, [&](const Ref<GameObject>& h) { return !h || h == go; });
  }
  d.pointerEnter = newEnter;
  // An exit handler may have destroyed the new target.
  if (!newEnter) return;
  chain.clear();
  for (Transform* t = newEnter->transform(); t; t = t->parent()) {
    if (commonRoot && commonRoot->transform() == t) break;
    chain.emplace_back(t->gameObject());
  }
  for (auto& go : chain) {
    if (!go) continue;
    ExecuteEvents::Execute<IPointerEnterHandler>(go.get(), [&](IPointerEnterHandler* x) { x->OnPointerEnter(&d); });
    // Recorded so that a later exit reaches each object that was entered.
    d.hovered.push_back(go);
  }
}

}  // namespace engine
