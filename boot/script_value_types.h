// How two of the shell's value types cross to the hot-update logic, for the delegate shapes that
// carry them: an event of the bus (EventData) is a table {Name = "...", Data = payload}, and the
// logic's JSON flavour (ScriptJson) is the table JsonMapper makes of the same JSON text. Each is
// defined beside its type, with the rest of its folder's script bindings.
#pragma once

#include "foundation/script_bindings.h"
#include "net/script_bindings.h"
