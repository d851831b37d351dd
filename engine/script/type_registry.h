// Reflection for the logic: types by name with their static and instance methods, fields and
// properties, reached from the script by name. Each folder registers its own public classes beside
// their code, through one registration function; arguments and results convert through LuaValue
// (and so through the delegate shapes for callbacks).
//
//   domain.types().Add<engine::GameObject>("GameObject")
//       .Static("Find", &engine::GameObject::Find)
//       .Method("SetActive", &engine::GameObject::SetActive)
//       .Property("name", &engine::GameObject::name, &engine::GameObject::set_name);
//   -- script: local go = GameObject.Find("Launcher"); go:SetActive(false); print(go.name)
//
// Scene objects reach the script as weak handles: once the object is destroyed every member of the
// handle reads nil, the handle passes to C++ as null, and `isnil(handle)` is true. The same object
// always gives the same handle, so handles compare with ==.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/script/lua_call.h"
#include "engine/script/lua_value.h"

namespace engine {

namespace script_detail {

// One bound C++ callable; the script reaches it through a C closure holding its address.
struct Binding {
  virtual ~Binding() = default;
  // Reads the arguments from index 1 on, calls, pushes the results; returns their count.
  virtual int Call(lua_State* L) const = 0;
};

template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> {
  using Ret = R;
  using Args = std::tuple<A...>;
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
};

[[noreturn]] void ThrowDestroyed();

template <class F, class R, class Tuple>
class FunctionBinding;

template <class F, class R, class... A>
class FunctionBinding<F, R, std::tuple<A...>> final : public Binding {
 public:
  explicit FunctionBinding(F f) : f_(std::move(f)) {}
  int Call(lua_State* L) const override { return CallFromStack<R, A...>(L, 1, f_); }

 private:
  F f_;
};

template <class F>
std::unique_ptr<Binding> MakeBinding(F f) {
  using Tr = FnTraits<F>;
  return std::make_unique<FunctionBinding<F, typename Tr::Ret, typename Tr::Args>>(std::move(f));
}

// A member function as a callable taking the object first; a destroyed or missing object fails.
template <class T, class R, class... A>
auto Unbound(R (T::*m)(A...) const) {
  return [m](T* self, A... a) -> R {
    if (!self) ThrowDestroyed();
    return (self->*m)(std::forward<A>(a)...);
  };
}
template <class T, class R, class... A>
auto Unbound(R (T::*m)(A...)) {
  return [m](T* self, A... a) -> R {
    if (!self) ThrowDestroyed();
    return (self->*m)(std::forward<A>(a)...);
  };
}
template <class T, class F>
F Unbound(F f) {
  return f;
}

struct ScriptType;

}  // namespace script_detail

class TypeRegistry;
namespace script_detail {
TypeRegistry& TypesOf(lua_State* L);
}

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(TypeRegistry& reg, script_detail::ScriptType& type) : reg_(reg), type_(type) {}

  template <class F>
  TypeBuilder& Static(const char* name, F f);
  // A member function, or a callable taking T* first.
  template <class F>
  TypeBuilder& Method(const char* name, F f);
  template <class G>
  TypeBuilder& Property(const char* name, G get);
  template <class G, class S>
  TypeBuilder& Property(const char* name, G get, S set);
  template <class M>
  TypeBuilder& Field(const char* name, M T::*member);
  template <class G>
  TypeBuilder& StaticProperty(const char* name, G get);
  template <class G, class S>
  TypeBuilder& StaticProperty(const char* name, G get, S set);
  template <class V>
  TypeBuilder& Constant(const char* name, const V& value);
  // A static method written against the script's stack directly; like every C function the
  // script calls, it must run its C++ body through script_detail::Guarded.
  TypeBuilder& Native(const char* name, lua_CFunction f);

 private:
  TypeRegistry& reg_;
  script_detail::ScriptType& type_;
};

class TypeRegistry {
 public:
  explicit TypeRegistry(lua_State* L);
  ~TypeRegistry();
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // A new type reached from the script as the global `name` (dots make nested tables). With Base,
  // handles of T also have Base's members (register the base first). Adding a name again extends
  // the type registered under it.
  template <class T, class Base = void>
  TypeBuilder<T> Add(const std::string& name) {
    return TypeBuilder<T>(*this, AddType(name, typeid(T), std::is_void_v<Base> ? nullptr : &typeid(Base)));
  }
  bool Has(const std::string& name) const { return byName_.count(name) > 0; }

  // Internal, for TypeBuilder.
  enum class Slot { Static, Method, Getter, Setter, StaticGetter, StaticSetter };
  void Bind(script_detail::ScriptType& type, Slot slot, const char* name, std::unique_ptr<script_detail::Binding> b);
  // Stores the value on top of the stack (popped) as a constant of the type.
  void BindConstant(script_detail::ScriptType& type, const char* name);
  lua_State* state() const { return L_; }

  // Internal, for the handles: the type of an object, by its dynamic type, else its static one.
  const script_detail::ScriptType* TypeOf(const Object* obj, const std::type_info& staticType) const;

 private:
  script_detail::ScriptType& AddType(const std::string& name, const std::type_info& type, const std::type_info* base);

  lua_State* L_;
  std::vector<std::unique_ptr<script_detail::ScriptType>> types_;
  std::unordered_map<std::string, script_detail::ScriptType*> byName_;
  std::unordered_map<std::type_index, script_detail::ScriptType*> byType_;
  std::vector<std::unique_ptr<script_detail::Binding>> bindings_;
};

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::Static(const char* name, F f) {
  reg_.Bind(type_, TypeRegistry::Slot::Static, name, script_detail::MakeBinding(std::move(f)));
  return *this;
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::Method(const char* name, F f) {
  reg_.Bind(type_, TypeRegistry::Slot::Method, name, script_detail::MakeBinding(script_detail::Unbound<T>(f)));
  return *this;
}

template <class T>
template <class G>
TypeBuilder<T>& TypeBuilder<T>::Property(const char* name, G get) {
  reg_.Bind(type_, TypeRegistry::Slot::Getter, name, script_detail::MakeBinding(script_detail::Unbound<T>(get)));
  return *this;
}

template <class T>
template <class G, class S>
TypeBuilder<T>& TypeBuilder<T>::Property(const char* name, G get, S set) {
  Property(name, get);
  reg_.Bind(type_, TypeRegistry::Slot::Setter, name, script_detail::MakeBinding(script_detail::Unbound<T>(set)));
  return *this;
}

template <class T>
template <class M>
TypeBuilder<T>& TypeBuilder<T>::Field(const char* name, M T::*member) {
  return Property(
      name,
      [member](T* self) -> M {
        if (!self) script_detail::ThrowDestroyed();
        return self->*member;
      },
      [member](T* self, M v) {
        if (!self) script_detail::ThrowDestroyed();
        self->*member = std::move(v);
      });
}

template <class T>
template <class G>
TypeBuilder<T>& TypeBuilder<T>::StaticProperty(const char* name, G get) {
  reg_.Bind(type_, TypeRegistry::Slot::StaticGetter, name, script_detail::MakeBinding(std::move(get)));
  return *this;
}

template <class T>
template <class G, class S>
TypeBuilder<T>& TypeBuilder<T>::StaticProperty(const char* name, G get, S set) {
  StaticProperty(name, std::move(get));
  reg_.Bind(type_, TypeRegistry::Slot::StaticSetter, name, script_detail::MakeBinding(std::move(set)));
  return *this;
}

template <class T>
template <class V>
TypeBuilder<T>& TypeBuilder<T>::Constant(const char* name, const V& value) {
  LuaValueOf<V>::Push(reg_.state(), value);
  reg_.BindConstant(type_, name);
  return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Native(const char* name, lua_CFunction f) {
  lua_pushcfunction(reg_.state(), f);
  reg_.BindConstant(type_, name);
  return *this;
}

}  // namespace engine
