// The focus model's cases as one table: platform sign, the kinds of the two items A and B, a
// sequence of events, and what is seen afterwards (highlights, group markers, cursor, current
// item, scale, the event system's selection) with the callbacks in the order they ran.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "focus_fixture.h"

namespace focus_test {
namespace {

// One event of a sequence.
//   "selA" "selB" "sel-"   the event system's selection moves to A, to B, to none
//   "callA"                A's OnSelect with event data, called directly (A already selected)
//   "choiceA" "unchoiceA"  A's group operations OnSelect() and OnDeselect()
//   "offA"                 A's focus component disabled
//   "frame" "frame.01"     one engine frame of 0.1 s (or 0.01 s)
//   "key:13"               a key pressed (down in the next frame)
//   "plat:0"               the platform sign changes
struct Case {
  // Put into SCOPED_TRACE, so a failed check names its row; the whole table runs as one test.
  const char* name;
  // The sign when the row starts. Item kinds read it differently: with -1 a selected plain item
  // gets no cursor, while a selected button gets the cursor and grows as it does with 1.
  int platform;
  Kind a, b;
  std::vector<std::string> events;
  // Compared as one whole string with State(). A ~ after the cursor's item stands in rows where no
  // frame ran while that item was selected: selA alone gives on@A~, selA and then frame gives
  // on@A.
  const char* state;
  const char* log;
};

// Rows that look alike differ in one step, and the log tells them apart. In a move from group item
// A to group item B, A's unselect runs once for the event system's deselect and once more when B
// takes over the choice, giving "A:sel A:unsel A:unsel B:sel". If B is plain, the choice stays
// with A and the unselect runs once. With choiceA and then selB it also runs once, because A held
// the choice without ever being selected.
const std::vector<Case>& Cases() {
  // Static, so the table is built on the first call and the returned reference stays valid. In the
  // 0.02 s row, key 370 submits in a 0.1 s frame, key 13 comes 0.01 s later and is dropped, and
  // key 10 comes 0.1 s after that and submits: two submits from three presses.
  static const std::vector<Case> cases = {
      // Remote mode, plain items.
      {"remote select shows highlight and cursor on top", 1, Kind::Plain, Kind::Plain, {"selA"},
       "hl=A mark=- cursor=on@A~ cur=A scale=- es=A", "A:sel"},
      {"remote move A to B", 1, Kind::Plain, Kind::Plain, {"selA", "frame", "selB", "frame"},
       "hl=B mark=- cursor=on@B cur=B scale=- es=B", "A:sel A:unsel B:sel"},
      {"remote deselect hides the cursor and clears current", 1, Kind::Plain, Kind::Plain, {"selA", "frame", "sel-"},
       "hl=- mark=- cursor=off@A cur=- scale=- es=-", "A:sel A:unsel"},
      {"remote OK submits the current item", 1, Kind::Plain, Kind::Plain, {"selA", "key:13", "frame"},
       "hl=A mark=- cursor=on@A cur=A scale=- es=A", "A:sel A:submit"},
      {"every OK key submits", 1, Kind::Plain, Kind::Plain,
       {"selA", "key:370", "frame", "frame", "key:330", "frame", "frame", "key:10", "frame"},
       "hl=A mark=- cursor=on@A cur=A scale=- es=A", "A:sel A:submit A:submit A:submit"},
      {"other keys do not submit", 1, Kind::Plain, Kind::Plain, {"selA", "key:32", "frame", "key:271", "frame"},
       "hl=A mark=- cursor=on@A cur=A scale=- es=A", "A:sel"},
      {"OK presses 0.02 s apart or closer submit once", 1, Kind::Plain, Kind::Plain,
       {"selA", "frame", "key:370", "frame", "key:13", "frame.01", "key:10", "frame"},
       "hl=A mark=- cursor=on@A cur=A scale=- es=A", "A:sel A:submit A:submit"},
      {"a deselected item no longer submits in remote mode", 1, Kind::Plain, Kind::Plain,
       {"selA", "sel-", "key:13", "frame"}, "hl=- mark=- cursor=off@A~ cur=- scale=- es=-", "A:sel A:unsel"},
      {"remote mode is read at every event", 0, Kind::Plain, Kind::Plain, {"selA", "plat:1", "selB"},
       "hl=B mark=- cursor=on@B~ cur=B scale=- es=B", "A:sel A:unsel B:sel"},
      {"disabling the current remote item clears the selection", 1, Kind::Plain, Kind::Plain,
       {"selA", "frame", "offA"}, "hl=- mark=- cursor=off@A cur=- scale=- es=-", "A:sel"},

      // Outside remote mode: current on select, kept over a deselect, the hidden cursor made and moved.
      {"local select: current without a cursor", 0, Kind::Plain, Kind::Plain, {"selA"},
       "hl=A mark=- cursor=none cur=A scale=- es=A", "A:sel"},
      {"local: the hidden cursor is made and follows", 0, Kind::Plain, Kind::Plain, {"selA", "frame"},
       "hl=A mark=- cursor=off@A cur=A scale=- es=A", "A:sel"},
      {"local: a deselected item keeps submitting", 0, Kind::Plain, Kind::Plain,
       {"selA", "frame", "sel-", "key:13", "frame"}, "hl=- mark=- cursor=off@A cur=A scale=- es=-",
       "A:sel A:unsel A:submit"},
      {"local: another item takes over", 0, Kind::Plain, Kind::Plain,
       {"selA", "sel-", "selB", "key:13", "frame"}, "hl=B mark=- cursor=off@B cur=B scale=- es=B",
       "A:sel A:unsel B:sel B:submit"},
      {"local: disabling the current item clears it and the selection", 0, Kind::Plain, Kind::Plain,
       {"selA", "frame", "offA", "key:13", "frame"}, "hl=- mark=- cursor=off@A cur=- scale=- es=-", "A:sel"},
      {"sign -1 is not remote for a plain item", -1, Kind::Plain, Kind::Plain, {"selA"},
       "hl=A mark=- cursor=none cur=A scale=- es=A", "A:sel"},

      // Buttons.
      {"remote button grows and becomes current", 1, Kind::Button, Kind::Button, {"selA", "frame"},
       "hl=A mark=- cursor=on@A cur=A scale=A*1.2 es=A", "A:sel"},
      {"remote button move shrinks the old one", 1, Kind::Button, Kind::Button, {"selA", "selB", "frame"},
       "hl=B mark=- cursor=on@B cur=B scale=B*1.2 es=B", "A:sel A:unsel B:sel"},
      {"remote button submits on OK", 1, Kind::Button, Kind::Button, {"selA", "key:330", "frame"},
       "hl=A mark=- cursor=on@A cur=A scale=A*1.2 es=A", "A:sel A:submit"},
      {"a button that keeps its size", 1, Kind::ButtonNoScale, Kind::Button, {"selA", "frame"},
       "hl=A mark=- cursor=on@A cur=A scale=- es=A", "A:sel"},
      {"sign 0: a button never becomes current", 0, Kind::Button, Kind::Button, {"selA", "key:13", "frame"},
       "hl=A mark=- cursor=none cur=- scale=- es=A", "A:sel"},
      {"sign 2: a button never becomes current", 2, Kind::Button, Kind::Button, {"selA", "frame", "key:13", "frame"},
       "hl=A mark=- cursor=none cur=- scale=- es=A", "A:sel"},
      {"sign -1: the button takes focus as remote", -1, Kind::Button, Kind::Button, {"selA", "frame"},
       "hl=A mark=- cursor=on@A cur=A scale=A*1.2 es=A", "A:sel"},
      {"sign -1: the deselected button stays big and current", -1, Kind::Button, Kind::Button,
       {"selA", "frame", "sel-", "key:13", "frame"}, "hl=- mark=- cursor=on@A cur=A scale=A*1.2 es=-",
       "A:sel A:unsel A:submit"},
      {"sign -1: both buttons stay big after a move", -1, Kind::Button, Kind::Button, {"selA", "selB", "frame"},
       "hl=B mark=- cursor=on@B cur=B scale=A*1.2B*1.2 es=B", "A:sel A:unsel B:sel"},
      {"remote: disabling the selected button", 1, Kind::Button, Kind::Button, {"selA", "frame", "offA"},
       "hl=- mark=- cursor=off@A cur=- scale=- es=-", "A:sel"},
      {"sign 0: disabling the selected button keeps the selection", 0, Kind::Button, Kind::Button,
       {"selA", "frame", "offA"}, "hl=- mark=- cursor=none cur=- scale=- es=A", "A:sel"},
      {"sign -1: disabling the current button keeps everything", -1, Kind::Button, Kind::Button,
       {"selA", "frame", "offA"}, "hl=- mark=- cursor=on@A cur=A scale=A*1.2 es=A", "A:sel"},

      // The group.
      {"group select marks the choice", 1, Kind::Group, Kind::Group, {"selA", "frame"},
       "hl=A mark=A cursor=on@A cur=A scale=- es=A", "A:sel"},
      {"group items do not submit on OK", 1, Kind::Group, Kind::Group, {"selA", "key:13", "frame"},
       "hl=A mark=A cursor=on@A cur=A scale=- es=A", "A:sel"},
      {"selecting the choice again blinks it", 1, Kind::Group, Kind::Group, {"selA", "callA"},
       "hl=A mark=A cursor=on@A~ cur=A scale=- es=A", "A:sel A:unsel A:sel"},
      {"group move: the old item's unselect runs twice", 1, Kind::Group, Kind::Group, {"selA", "selB", "frame"},
       "hl=B mark=B cursor=on@B cur=B scale=- es=B", "A:sel A:unsel A:unsel B:sel"},
      {"the marker stays while focus leaves the group", 1, Kind::Group, Kind::Plain, {"selA", "selB", "frame"},
       "hl=B mark=A cursor=on@B cur=B scale=- es=B", "A:sel A:unsel B:sel"},
      {"the marker stays while nothing is selected", 0, Kind::Group, Kind::Group, {"selA", "sel-", "frame"},
       "hl=- mark=A cursor=off@A cur=A scale=- es=-", "A:sel A:unsel"},
      {"the logic takes the choice off", 1, Kind::Group, Kind::Group, {"selA", "frame", "unchoiceA"},
       "hl=- mark=- cursor=off@A cur=- scale=- es=A", "A:sel A:unsel"},
      {"the logic makes a choice without focus", 1, Kind::Group, Kind::Group, {"choiceA", "selB"},
       "hl=B mark=B cursor=on@B~ cur=B scale=- es=B", "A:unsel B:sel"},
      {"a hidden-cursor item makes the cursor hidden", 1, Kind::GroupNoCursor, Kind::Group, {"selA"},
       "hl=A mark=A cursor=off@A~ cur=A scale=- es=A", "A:sel"},
      {"a hidden-cursor item keeps it hidden as it follows", 1, Kind::GroupNoCursor, Kind::Group,
       {"selA", "frame", "frame"}, "hl=A mark=A cursor=off@A cur=A scale=- es=A", "A:sel"},
      {"a hidden-cursor item after a shown one: the deselect hid the cursor", 1, Kind::Group,
       Kind::GroupNoCursor, {"selA", "selB", "frame"}, "hl=B mark=B cursor=off@B cur=B scale=- es=B", "A:sel A:unsel A:unsel B:sel"},
      {"disabling the current group item", 1, Kind::Group, Kind::Group, {"selA", "frame", "offA"},
       "hl=- mark=A cursor=off@A cur=- scale=- es=-", "A:sel"},
      {"local: disabling the current group item", 0, Kind::Group, Kind::Group, {"selA", "frame", "offA"},
       "hl=- mark=A cursor=off@A cur=- scale=- es=-", "A:sel"},
  };
  return cases;
}

// Plays one row against the scene that FocusTest sets up. Run needs a fresh SetUp behind it,
// because it changes shared statics and adds items named A and B without removing them.
class FocusTableTest : public FocusTest {
 protected:
  void Run(const Case& c) {
    // Set before the items are made and started, so code that reads the sign during those steps
    // already sees the row's value.
    AppConfig::SYSTEM_PLATFORM = c.platform;
    // The items differ in position (x 600 and 1200) and in the last argument (1.1 and 0.9), so a
    // value taken from the wrong item does not pass for the right one.
    Item a = MakeItem("A", c.a, 600, 500, 1.1f);
    Item b = MakeItem("B", c.b, 1200, 500, 0.9f);
    Frame();  // everything started
    // Events run back to back. Time moves only where the row lists a frame, so a key needs a frame
    // after it to have an effect.
    for (const std::string& e : c.events) Apply(e, a, b);
  }
  void Apply(const std::string& e, const Item& a, const Item& b) {
    if (e == "selA") return eventSystem->SetSelectedGameObject(a.go);
    if (e == "selB") return eventSystem->SetSelectedGameObject(b.go);
    if (e == "sel-") return eventSystem->SetSelectedGameObject(nullptr);
    // The cast spells out the pointer type, so this is the OnSelect that takes event data and not
    // the one without arguments that choiceA calls.
    if (e == "callA") return a.focus->OnSelect(static_cast<BaseEventData*>(nullptr));
    // The reference cast throws std::bad_cast if A is not a UISelectBase, so a row with choiceA or
    // unchoiceA needs a group kind for A.
    if (e == "choiceA") return dynamic_cast<UISelectBase&>(*a.focus).OnSelect();
    if (e == "unchoiceA") return dynamic_cast<UISelectBase&>(*a.focus).OnDeselect();
    if (e == "offA") return a.focus->set_enabled(false);
    if (e == "frame") return Frame(0.1f);
    if (e == "frame.01") return Frame(0.01f);
    // With a start position of 0, rfind looks at the beginning of the string only, which makes it
    // a prefix test. "key:370" leaves "370" after the four characters are cut; std::stoi throws if
    // no number follows.
    if (e.rfind("key:", 0) == 0) return Input::InjectKeyPress(std::stoi(e.substr(4)));
    if (e.rfind("plat:", 0) == 0) {
      AppConfig::SYSTEM_PLATFORM = std::stoi(e.substr(5));
      return;
    }
    // FAIL() returns from the function it stands in, which therefore has to return void. It leaves
    // Apply alone: Run still goes on to the row's remaining events.
    FAIL() << "unknown event " << e;
  }
};

TEST_F(FocusTableTest, EveryCase) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Run(c);
    // EXPECT and not ASSERT, so a row that fails still reaches the reset below and the later rows
    // run.
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(Log(), c.log);
    // Between cases: a fresh engine and fresh focus statics, as in a new test.
    items.clear();
    // One fixture object serves every row, so without this the callbacks of one row would stand at
    // the front of the next row's log.
    log.clear();
    // The pairing with gtest's own calls stays even: its SetUp served the first row, and its
    // TearDown closes the SetUp made here after the last one.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace focus_test
