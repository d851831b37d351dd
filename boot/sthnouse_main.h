// The entry type compiled into the shell, "sthnouse.Main": the hot-update logic's entry methods for
// running without a package (AppConfig::IsLocalScript). It keeps to what every build has: it logs
// each entry call that is not a frame call to the console and counts the frame calls.
//
//   console: "sthnouse.Main.Start", "sthnouse.Main.GameStart", "sthnouse.Main.Msg pay {}",
//            "sthnouse.Main.Pause true", "sthnouse.Main.Quit"
#pragma once

#include "boot/compiled_entry_types.h"

class SthnouseMain {
 public:
  SthnouseMain() = delete;
  static CompiledEntryType Type();

  // Frame calls since start-up (or the last ResetForTests).
  static int updates();
  static int lateUpdates();
  static void ResetForTests();
};
