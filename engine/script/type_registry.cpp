#include "engine/script/type_registry.h"

#include <cstring>

#include "engine/script/script_exception.h"

namespace engine {

namespace script_detail {

// One registered type: the script tables of its members, held in the registry.
struct ScriptType {
  std::string name;
  const ScriptType* base = nullptr;
  int table = LUA_NOREF;          // the global type table: static methods and constants, raw
  int members = LUA_NOREF;        // name -> C closure (method) or Binding* (property getter)
  int setters = LUA_NOREF;
  int staticGetters = LUA_NOREF;
  int staticSetters = LUA_NOREF;
  int meta = LUA_NOREF;           // metatable of the handles
};

namespace {

// A handle's userdata: weak, through the object's shared life record.
struct Handle {
  std::shared_ptr<detail::Life> life;
  Object* ptr;
  const ScriptType* type;
  Object* get() const { return life->alive ? ptr : nullptr; }
};

char kHandleMark;   // key in every handle metatable
char kHandleCache;  // registry key of the identity cache (weak values)

Handle* ToHandle(lua_State* L, int index) {
  void* p = lua_touserdata(L, index);
  if (!p || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, -1, &kHandleMark);
  bool isHandle = lua_toboolean(L, -1);
  lua_pop(L, 2);
  return isHandle ? static_cast<Handle*>(p) : nullptr;
}

int NewRefTable(lua_State* L) {
  lua_newtable(L);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

int CallBindingImpl(lua_State* L, void* binding) { return static_cast<const Binding*>(binding)->Call(L); }

// Every bound callable: upvalue 1 is its Binding.
int CallBinding(lua_State* L) {
  void* b = lua_touserdata(L, lua_upvalueindex(1));
  int n = GuardedImpl(L, CallBindingImpl, b);
  if (n < 0) return lua_error(L);
  return n;
}

// Looks `key` (at index 2) up in the chain of `slot` tables of `type` and its bases; pushes the
// value found (nil when none).
void LookUp(lua_State* L, const ScriptType* type, int ScriptType::*slot) {
  for (const ScriptType* t = type; t; t = t->base) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, t->*slot);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) != LUA_TNIL) {
      lua_remove(L, -2);
      if (t != type) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, type->*slot);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
      }
      return;
    }
    lua_pop(L, 2);
  }
  lua_pushnil(L);
}

const Binding* LookUpBinding(lua_State* L, const ScriptType* type, int ScriptType::*slot) {
  LookUp(L, type, slot);
  auto* b = static_cast<const Binding*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return b;
}

std::string KeyText(lua_State* L, int index) {
  const char* s = lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : nullptr;
  return s ? s : lua_typename(L, lua_type(L, index));
}

// handle.key: a method or a property; nil for everything once the object is gone. Members found on
// a base are kept in the type's own table, so the next lookup takes one step.
int HandleIndex(lua_State* L) {
  Handle* h = static_cast<Handle*>(lua_touserdata(L, 1));
  if (!h->get()) {
    lua_pushnil(L);
    return 1;
  }
  LookUp(L, h->type, &ScriptType::members);
  if (lua_islightuserdata(L, -1)) {
    auto* getter = static_cast<const Binding*>(lua_touserdata(L, -1));
    lua_settop(L, 1);
    return getter->Call(L);
  }
  return 1;
}

int HandleNewIndex(lua_State* L) {
  Handle* h = static_cast<Handle*>(lua_touserdata(L, 1));
  if (!h->get()) ThrowDestroyed();
  const Binding* setter = LookUpBinding(L, h->type, &ScriptType::setters);
  if (!setter) throw std::invalid_argument(h->type->name + " has no settable member '" + KeyText(L, 2) + "'");
  lua_remove(L, 2);
  lua_settop(L, 2);
  setter->Call(L);
  return 0;
}

int HandleEq(lua_State* L) {
  Handle* a = ToHandle(L, 1);
  Handle* b = ToHandle(L, 2);
  lua_pushboolean(L, a && b && a->get() == b->get());
  return 1;
}

int HandleToString(lua_State* L) {
  Handle* h = static_cast<Handle*>(lua_touserdata(L, 1));
  if (!h->get()) {
    lua_pushliteral(L, "null");
    return 1;
  }
  lua_pushfstring(L, "%s: %p", h->type->name.c_str(), static_cast<void*>(h->ptr));
  return 1;
}

int HandleGc(lua_State* L) {
  static_cast<Handle*>(lua_touserdata(L, 1))->~Handle();
  return 0;
}

// Type.key for static properties (static methods and constants sit raw in the table).
int StaticIndex(lua_State* L) {
  auto* type = static_cast<const ScriptType*>(lua_touserdata(L, lua_upvalueindex(1)));
  const Binding* getter = LookUpBinding(L, type, &ScriptType::staticGetters);
  if (!getter) {
    lua_pushnil(L);
    return 1;
  }
  lua_settop(L, 0);
  return getter->Call(L);
}

int StaticNewIndex(lua_State* L) {
  auto* type = static_cast<const ScriptType*>(lua_touserdata(L, lua_upvalueindex(1)));
  const Binding* setter = LookUpBinding(L, type, &ScriptType::staticSetters);
  if (!setter) throw std::invalid_argument(type->name + " has no settable static member '" + KeyText(L, 2) + "'");
  lua_rotate(L, 1, -2);
  lua_settop(L, 1);
  setter->Call(L);
  return 0;
}

// Stores the value on top of the stack as the global `path` ("a.b.c"), making the tables between.
void SetGlobalPath(lua_State* L, const std::string& path) {
  lua_pushglobaltable(L);
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (dot == std::string::npos) {
      lua_pushvalue(L, -2);
      lua_setfield(L, -2, part.c_str());
      lua_pop(L, 2);
      return;
    }
    if (lua_getfield(L, -1, part.c_str()) != LUA_TTABLE) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushvalue(L, -1);
      lua_setfield(L, -3, part.c_str());
    }
    lua_remove(L, -2);
    start = dot + 1;
  }
}

int IsNil(lua_State* L) {
  bool nil = lua_isnoneornil(L, 1);
  if (Handle* h = nil ? nullptr : ToHandle(L, 1)) nil = !h->get();
  lua_pushboolean(L, nil);
  return 1;
}

}  // namespace

void ThrowDestroyed() { throw MissingReferenceException("the object of this reference has been destroyed"); }

void BadArgument(lua_State* L, int index, const char* expected) {
  throw std::invalid_argument("bad argument #" + std::to_string(index) + " (" + expected + " expected, got " +
                              luaL_typename(L, index) + ")");
}

void PushObject(lua_State* L, Object* obj, const std::type_info& staticType) {
  if (!obj || !obj->alive()) {
    lua_pushnil(L);
    return;
  }
  CheckStack(L, 4);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHandleCache);
  if (lua_rawgetp(L, -1, obj) == LUA_TUSERDATA) {
    auto* h = static_cast<Handle*>(lua_touserdata(L, -1));
    if (h->life == obj->life()) {  // not a freed object whose address was reused
      lua_remove(L, -2);
      return;
    }
  }
  lua_pop(L, 1);
  const ScriptType* type = TypesOf(L).TypeOf(obj, staticType);
  if (!type) throw std::invalid_argument(std::string("no script type is registered for ") + typeid(*obj).name());
  void* mem = lua_newuserdatauv(L, sizeof(Handle), 0);
  new (mem) Handle{obj->life(), obj, type};
  lua_rawgeti(L, LUA_REGISTRYINDEX, type->meta);
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, -3, obj);
  lua_remove(L, -2);
}

Object* ToObject(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return nullptr;
  Handle* h = ToHandle(L, index);
  if (!h) BadArgument(L, index, "scene object");
  return h->get();
}

float TableNumber(lua_State* L, int table, const char* key, int argIndex, const char* expected) {
  if (!lua_istable(L, table)) BadArgument(L, argIndex, expected);
  lua_pushstring(L, key);
  lua_rawget(L, table < 0 ? table - 1 : table);
  int isnum = 0;
  lua_Number v = lua_tonumberx(L, -1, &isnum);
  lua_pop(L, 1);
  if (!isnum) BadArgument(L, argIndex, expected);
  return static_cast<float>(v);
}

void PushFloatTable(lua_State* L, std::initializer_list<std::pair<const char*, float>> fields) {
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (auto& [k, v] : fields) {
    lua_pushnumber(L, v);
    lua_setfield(L, -2, k);  // a fresh table without a metatable: a raw store
  }
}

}  // namespace script_detail

using script_detail::Guarded;
using script_detail::ScriptType;

TypeRegistry::TypeRegistry(lua_State* L) : L_(L) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &script_detail::kHandleCache);
  lua_pushcfunction(L, script_detail::IsNil);
  lua_setglobal(L, "isnil");
}

TypeRegistry::~TypeRegistry() = default;

ScriptType& TypeRegistry::AddType(const std::string& name, const std::type_info& type, const std::type_info* base) {
  if (auto it = byName_.find(name); it != byName_.end()) return *it->second;
  const ScriptType* baseType = nullptr;
  if (base) {
    auto it = byType_.find(*base);
    if (it == byType_.end()) throw std::invalid_argument("the base of script type " + name + " is not registered");
    baseType = it->second;
  }
  lua_State* L = L_;
  auto t = std::make_unique<ScriptType>();
  t->name = name;
  t->base = baseType;
  t->members = script_detail::NewRefTable(L);
  t->setters = script_detail::NewRefTable(L);
  t->staticGetters = script_detail::NewRefTable(L);
  t->staticSetters = script_detail::NewRefTable(L);

  lua_newtable(L);  // handle metatable
  lua_pushboolean(L, 1);
  lua_rawsetp(L, -2, &script_detail::kHandleMark);
  lua_pushcfunction(L, Guarded<script_detail::HandleIndex>);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, Guarded<script_detail::HandleNewIndex>);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, script_detail::HandleEq);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, script_detail::HandleToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushcfunction(L, script_detail::HandleGc);
  lua_setfield(L, -2, "__gc");
  lua_pushstring(L, name.c_str());
  lua_setfield(L, -2, "__name");
  // The metamethods take their first argument for a handle: the script never reaches them.
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  t->meta = luaL_ref(L, LUA_REGISTRYINDEX);

  lua_newtable(L);  // the type table
  lua_newtable(L);
  lua_pushlightuserdata(L, t.get());
  lua_pushcclosure(L, Guarded<script_detail::StaticIndex>, 1);
  lua_setfield(L, -2, "__index");
  lua_pushlightuserdata(L, t.get());
  lua_pushcclosure(L, Guarded<script_detail::StaticNewIndex>, 1);
  lua_setfield(L, -2, "__newindex");
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  t->table = luaL_ref(L, LUA_REGISTRYINDEX);
  script_detail::SetGlobalPath(L, name);

  ScriptType& ref = *t;
  byName_[name] = t.get();
  byType_.emplace(type, t.get());
  types_.push_back(std::move(t));
  return ref;
}

void TypeRegistry::Bind(ScriptType& type, Slot slot, const char* name, std::unique_ptr<script_detail::Binding> b) {
  lua_State* L = L_;
  int table = LUA_NOREF;
  bool closure = true;
  switch (slot) {
    case Slot::Static: table = type.table; break;
    case Slot::Method: table = type.members; break;
    case Slot::Getter: table = type.members, closure = false; break;
    case Slot::Setter: table = type.setters, closure = false; break;
    case Slot::StaticGetter: table = type.staticGetters, closure = false; break;
    case Slot::StaticSetter: table = type.staticSetters, closure = false; break;
  }
  // Raw: the type table's own metatable takes stores for static properties.
  lua_rawgeti(L, LUA_REGISTRYINDEX, table);
  lua_pushstring(L, name);
  lua_pushlightuserdata(L, b.get());
  if (closure) lua_pushcclosure(L, script_detail::CallBinding, 1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  bindings_.push_back(std::move(b));
}

void TypeRegistry::BindConstant(ScriptType& type, const char* name) {
  lua_rawgeti(L_, LUA_REGISTRYINDEX, type.table);
  lua_insert(L_, -2);
  lua_pushstring(L_, name);
  lua_insert(L_, -2);
  lua_rawset(L_, -3);
  lua_pop(L_, 1);
}

const ScriptType* TypeRegistry::TypeOf(const Object* obj, const std::type_info& staticType) const {
  if (auto it = byType_.find(typeid(*obj)); it != byType_.end()) return it->second;
  if (auto it = byType_.find(staticType); it != byType_.end()) return it->second;
  return nullptr;
}

}  // namespace engine
