// The registry of delegate shapes: the callback signatures that may cross between the script and
// C++. A shape turns a script function into a typed C++ callback (std::function) and a C++
// callback back into a script delegate. A callback whose signature has no registered shape is
// refused, in both directions.
//
//   domain.shapes().RegisterMethod<int, std::string>("Action<int,string>");
//   domain.shapes().RegisterFunction<int, int, int>("Func<int,int,int>");  // result last
//
// A script delegate remembers its shape (Delegate.Create(name, fn), or the shape of a C++ callback
// handed to the script); used as another shape, its callback fails with InvalidCastException when
// it is invoked. A plain script function fits any shape.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/script/lua_call.h"
#include "engine/script/lua_value.h"
#include "engine/script/script_exception.h"

namespace engine {

class DelegateShape;
class DelegateShapes;

namespace script_detail {
DelegateShapes& ShapesOf(lua_State* L);

// The userdata of a C++ callback handed to the script, with its shape.
struct DelegateBox {
  const DelegateShape* shape;
  std::shared_ptr<void> fn;  // a std::function of the shape's signature
};
inline constexpr const char* kDelegateMeta = "engine.Delegate";
// The box at `index`, or null when the value is no delegate.
DelegateBox* ToDelegateBox(lua_State* L, int index);
void PushDelegateBox(lua_State* L, const DelegateShape* shape, std::shared_ptr<void> fn);
[[noreturn]] void ThrowWrongShape(const DelegateShape* kept, const DelegateShape* used);
}  // namespace script_detail

class DelegateShape {
 public:
  virtual ~DelegateShape() = default;
  const std::string& name() const { return name_; }
  std::type_index signature() const { return signature_; }
  // Calls the C++ callback in `box` with the script arguments from index 2 on; the results stay.
  virtual int CallFromScript(lua_State* L, const script_detail::DelegateBox& box) const = 0;
  // Wraps the script function at `index` as this shape, boxed like a C++ callback.
  virtual void PushScriptDelegate(lua_State* L, int index) const = 0;

 protected:
  DelegateShape(std::string name, std::type_index sig) : name_(std::move(name)), signature_(sig) {}

 private:
  std::string name_;
  std::type_index signature_;
};

template <class Sig>
class Shape;

template <class R, class... A>
class Shape<R(A...)> final : public DelegateShape {
 public:
  using Function = std::function<R(A...)>;
  explicit Shape(std::string name) : DelegateShape(std::move(name), typeid(Function)) {}

  // The C++ callback for the script value at `index`: nil gives an empty callback.
  Function FromScript(lua_State* L, int index) const {
    if (lua_isnil(L, index) || lua_isnone(L, index)) return {};
    const DelegateShape* kept = nullptr;
    if (auto* box = script_detail::ToDelegateBox(L, index)) {
      if (box->shape == this) return *static_cast<const Function*>(box->fn.get());
      kept = box->shape;
    } else if (!lua_isfunction(L, index)) {
      script_detail::BadArgument(L, index, "function");
    }
    return [ref = ScriptRef::FromStack(L, index), kept, self = this](A... a) -> R {
      if (kept) script_detail::ThrowWrongShape(kept, self);
      return Invoke(ref, std::forward<A>(a)...);
    };
  }

  int CallFromScript(lua_State* L, const script_detail::DelegateBox& box) const override {
    return script_detail::CallFromStack<R, A...>(L, 2, *static_cast<const Function*>(box.fn.get()));
  }

  void PushScriptDelegate(lua_State* L, int index) const override {
    Function fn = FromScript(L, index);
    script_detail::PushDelegateBox(L, this, std::make_shared<Function>(std::move(fn)));
  }

  // Calls the script function held by `ref` with the arguments; its result converted to R.
  static R Invoke(const ScriptRef& ref, A... a) {
    lua_State* L = ref.state();
    if (!L) throw std::runtime_error("the script domain of this delegate has closed");
    script_detail::CheckStack(L, static_cast<int>(sizeof...(A)) + 3);
    const int top = lua_gettop(L);
    ref.Push(L);
    script_detail::PushOrReset(L, top, [&] { (LuaValueOf<A>::Push(L, a), ...); });
    if constexpr (std::is_void_v<R>) {
      script_detail::ProtectedCall(L, sizeof...(A), 0);
    } else {
      script_detail::ProtectedCall(L, sizeof...(A), 1);
      struct Pop {
        lua_State* L;
        ~Pop() { lua_pop(L, 1); }
      } pop{L};
      return LuaValueOf<R>::Get(L, lua_gettop(L));
    }
  }

};

class DelegateShapes {
 public:
  // A method shape: arguments, no result.
  template <class... A>
  void RegisterMethod(std::string name) {
    Add(std::make_unique<Shape<void(A...)>>(std::move(name)));
  }
  // A function shape: arguments first, result last.
  template <class... T>
  void RegisterFunction(std::string name) {
    AddFunction<T...>(std::move(name), std::make_index_sequence<sizeof...(T) - 1>{});
  }

  const DelegateShape* Find(std::type_index sig) const;
  const DelegateShape* FindByName(const std::string& name) const;
  // The shape of a signature; throws std::invalid_argument when none is registered.
  template <class Sig>
  const Shape<Sig>& Get() const {
    return static_cast<const Shape<Sig>&>(Require(typeid(std::function<Sig>)));
  }
  size_t size() const { return byName_.size(); }

 private:
  template <class... T, size_t... I>
  void AddFunction(std::string name, std::index_sequence<I...>) {
    using Tuple = std::tuple<T...>;
    using R = std::tuple_element_t<sizeof...(T) - 1, Tuple>;
    Add(std::make_unique<Shape<R(std::tuple_element_t<I, Tuple>...)>>(std::move(name)));
  }
  void Add(std::unique_ptr<DelegateShape> shape);
  const DelegateShape& Require(std::type_index sig) const;

  std::unordered_map<std::type_index, std::unique_ptr<DelegateShape>> bySig_;
  std::map<std::string, const DelegateShape*> byName_;
};

namespace script_detail {

template <class Sig>
std::function<Sig> ToFunction(lua_State* L, int index) {
  return ShapesOf(L).template Get<Sig>().FromScript(L, index);
}

template <class Sig>
void PushFunction(lua_State* L, const std::function<Sig>& fn) {
  if (!fn) {
    lua_pushnil(L);
    return;
  }
  const auto& shape = ShapesOf(L).template Get<Sig>();
  PushDelegateBox(L, &shape, std::make_shared<std::function<Sig>>(fn));
}

}  // namespace script_detail
}  // namespace engine
