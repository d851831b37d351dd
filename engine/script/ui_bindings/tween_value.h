// Internal: the tween handle crosses to the script as a value (a handle that never keeps its
// tween alive), declared for every registration that hands one out.
#pragma once

#include "engine/script/ui_bindings/value_type.h"
#include "engine/tween/tween.h"

namespace engine {

template <>
struct IsScriptValueType<Tween> : std::true_type {};

}  // namespace engine
