// Values that cross between C++ and the script: ScriptRef keeps a script value (a table, a
// function, a coroutine) alive from C++; ScriptValue is any value, as entry-method arguments and
// "object" parameters take it.
//
//   domain.Invoke("HotFix_Project.Main", "Msg", {std::string("pay"), std::string("{}")});
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/object.h"

struct lua_State;

namespace engine {

namespace script_detail {
// Shared by a domain and every reference into it; `L` is cleared when the domain closes, so that
// references that outlive it let go of nothing and call nothing.
struct StateBox {
  lua_State* L = nullptr;
};
struct RefHolder;
}  // namespace script_detail

class ScriptRef {
 public:
  ScriptRef() = default;
  // References the value at `index` of the domain's stack (nil references nothing).
  static ScriptRef FromStack(lua_State* L, int index);
  // Pushes the value; nil when there is none or its domain has closed.
  void Push(lua_State* L) const;
  bool valid() const;
  // The domain's main state; null when the reference is empty or its domain has closed.
  lua_State* state() const;
  bool operator==(const ScriptRef& o) const { return h_ == o.h_; }

 private:
  std::shared_ptr<script_detail::RefHolder> h_;
};

// nil, boolean, integer, number, string, scene object (weak), or any other script value.
using ScriptValue = std::variant<std::monostate, bool, int64_t, double, std::string, Ref<Object>, ScriptRef>;

}  // namespace engine
