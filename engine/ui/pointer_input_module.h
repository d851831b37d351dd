// What both UI input modules share: the frame's pass over keys and pointer, with the key bindings
// left to each module. Process, in this order (a handler that uses an event stops the pass; so does
// a handler that disables or destroys the module or its event system):
//   1. update-selected to the selection (a text field being edited reads its keys and uses the
//      event, so that its arrows and Return do not navigate);
//   2. when the event system sends navigation events: the move keys to a move event on the
//      selection (once on the press, then repeated while held: after repeatDelay, then
//      inputActionsPerSecond times a second); if unused, submit, then cancel, to the selection;
//   3. the pointer: a raycast at its position, then for each button (left, right, middle) press,
//      release and click, hover enter and exit (left only) and drag. A press on something that is not
//      the selection (or on nothing) clears the selection first; a click goes to the click handler
//      that took the press when the release is over it too.
#pragma once

#include <array>
#include <memory>

#include "engine/ui/base_input_module.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class PointerInputModule : public BaseInputModule {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  void Process() override;
  void ActivateModule() override;
  // Sends exits to what the pointer is over, forgets the pointer state and clears the selection.
  void DeactivateModule() override;
  bool IsPointerOverGameObject(int pointerId) const override;
  // The pointer state as the last pass left it; null before the first pass.
  const PointerEventData* GetLastPointerEventData(int pointerId) const;
  // Whether one of the module's submit keys went down this frame (components that answer keys of
  // their own ask it, so that one press is not submitted twice).
  virtual bool SubmitDown() const = 0;

 protected:
  PointerInputModule() = default;
  PointerInputModule(const PointerInputModule&) = default;

  // The module's bindings: the move keys as a vector (x right, y up), whether one of them went down
  // this frame, and the cancel keys.
  virtual Vector2 GetRawMoveVector() const = 0;
  virtual bool MoveKeyDown() const = 0;
  virtual bool CancelDown() const = 0;
  // Seconds before a held move key repeats, and between repeats.
  virtual float RepeatDelay() const = 0;
  virtual float RepeatInterval() const = 0;

 private:
  using Data = std::shared_ptr<PointerEventData>;
  bool SendUpdateEventToSelectedObject();
  bool SendMoveEventToSelectedObject();
  bool SendSubmitEventToSelectedObject();
  void ProcessMouseEvent();
  void ProcessPress(const Data& data, bool pressed, bool released);
  void ProcessMove(const Data& data);
  void ProcessDrag(const Data& data);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
  // The module and its event system are still there and enabled (a handler may have changed that).
  static bool Live(const Ref<PointerInputModule>& self);

  std::array<Data, 3> buttons_;  // left, right, middle; shared so that a pass keeps them when cleared
  Vector2 lastPosition_;
  bool hasLastPosition_ = false;
  int consecutiveMoves_ = 0;
  float prevActionTime_ = 0;
  Vector2 lastMoveVector_;
};

}  // namespace engine
