/*
 * Holds the delegate shapes in two indexes and gives a C++ callback the form of a script userdata.
 * Lookup by signature serves typed conversions, and lookup by name serves Delegate.Create. The
 * userdata carries its shape, so a call from the script goes from the metatable to that shape,
 * which reads the arguments and runs the callback.
 */
#include "engine/script/delegate_shapes.h"

namespace engine {

// Both keys are checked before either index changes, so a duplicate name or signature is refused
// with the registry as it was.
void DelegateShapes::Add(std::unique_ptr<DelegateShape> shape) {
  if (byName_.count(shape->name()) || bySig_.count(shape->signature()))
    throw std::invalid_argument("the delegate shape " + shape->name() + " is registered already");
  // This index only borrows the shape; the signature index takes ownership below.
  byName_[shape->name()] = shape.get();
  auto sig = shape->signature();
  bySig_[sig] = std::move(shape);
}

const DelegateShape* DelegateShapes::Find(std::type_index sig) const {
  auto it = bySig_.find(sig);
  return it == bySig_.end() ? nullptr : it->second.get();
}

const DelegateShape* DelegateShapes::FindByName(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Get casts the result to Shape<Sig>, which holds because a Shape registers under the typeid of
// its own std::function.
const DelegateShape& DelegateShapes::Require(std::type_index sig) const {
  if (const DelegateShape* s = Find(sig)) return *s;
  throw std::invalid_argument(std::string("no delegate shape is registered for ") + sig.name() +
                              "; register it with the domain's delegate shapes");
}

namespace script_detail {

namespace {

int BoxCall(lua_State* L) {
  auto* box = static_cast<DelegateBox*>(luaL_checkudata(L, 1, kDelegateMeta));
  // The lambda captures nothing, as GuardedImpl takes a plain function pointer, so the box travels
  // through the data argument.
  int n = GuardedImpl(
      L, [](lua_State* s, void* b) {
        auto* bx = static_cast<DelegateBox*>(b);
        return bx->shape->CallFromScript(s, *bx);
      },
      box);
  // A negative count means the error message is on top of the stack.
  if (n < 0) return lua_error(L);
  return n;
}

int BoxGc(lua_State* L) {
  // Lua frees only the raw memory, so the destructor must run here to release the shared callback.
  static_cast<DelegateBox*>(lua_touserdata(L, 1))->~DelegateBox();
  return 0;
}

int BoxToString(lua_State* L) {
  auto* box = static_cast<DelegateBox*>(lua_touserdata(L, 1));
  lua_pushfstring(L, "delegate %s", box->shape->name().c_str());
  return 1;
}

// Delegate.Create(shapeName, fn): the script function as a delegate of a named shape.
int CreateDelegate(lua_State* L) {
  std::string name = LuaValue<std::string>::Get(L, 1);
  // Stricter than FromScript, which would also take nil or another delegate.
  if (!lua_isfunction(L, 2)) BadArgument(L, 2, "function");
  const DelegateShape* shape = ShapesOf(L).FindByName(name);
  if (!shape) throw std::invalid_argument("no delegate shape named " + name + " is registered");
  shape->PushScriptDelegate(L, 2);
  return 1;
}

}  // namespace

DelegateBox* ToDelegateBox(lua_State* L, int index) {
  return static_cast<DelegateBox*>(luaL_testudata(L, index, kDelegateMeta));
}

void PushDelegateBox(lua_State* L, const DelegateShape* shape, std::shared_ptr<void> fn) {
  CheckStack(L, 3);
  void* mem = lua_newuserdatauv(L, sizeof(DelegateBox), 0);
  new (mem) DelegateBox{shape, std::move(fn)};
  // The metatable comes last, so __gc cannot run on a box that was not constructed.
  luaL_setmetatable(L, kDelegateMeta);
}

void ThrowWrongShape(const DelegateShape* kept, const DelegateShape* used) {
  throw InvalidCastException("a delegate of shape " + kept->name() + " cannot be invoked as " + used->name());
}

// Leaves the stack as it found it: the metatable stays in the registry under its name, the library
// in the globals.
void OpenLibrary(lua_State* L, const char* metaName, const luaL_Reg* meta, const char* global, const luaL_Reg* lib) {
  luaL_newmetatable(L, metaName);
  luaL_setfuncs(L, meta, 0);
  // The metamethods take their first argument for a box of this kind: the script never reaches them.
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);
  lua_newtable(L);
  luaL_setfuncs(L, lib, 0);
  lua_setglobal(L, global);
}

void OpenDelegates(lua_State* L) {
  static const luaL_Reg meta[] = {{"__call", BoxCall}, {"__gc", BoxGc}, {"__tostring", BoxToString}, {nullptr, nullptr}};
  static const luaL_Reg lib[] = {{"Create", Guarded<CreateDelegate>}, {nullptr, nullptr}};
  OpenLibrary(L, kDelegateMeta, meta, "Delegate", lib);
}

}  // namespace script_detail
}  // namespace engine
