// The event of a UI control as the script sees it (button.onClick, toggle.onValueChanged ...): a
// value naming the control's multicast, weakly through the control, with the listener methods the
// logic calls:
//
//   button.onClick:AddListener(function() ... end)
//   slider.onValueChanged:AddListener(OnVolume)
//   slider.onValueChanged:RemoveListener(OnVolume)   -- every listener added as that function
//   button.onClick:RemoveAllListeners()
//   button.onClick:Invoke()
//
// A script listener reaches the control through the delegate convertor of its UI callback type, so
// a delegate of another shape fails when the event fires. Once the control is destroyed every call
// on its event fails as a destroyed object does.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/multicast.h"
#include "engine/script/engine_callbacks.h"
#include "engine/script/ui_bindings/value_type.h"

namespace engine {

template <class Sig>
struct UIEvent;

template <class... A>
struct UIEvent<void(A...)> {
  using Listener = UICallback<std::remove_cvref_t<A>...>;
  Ref<Component> owner;
  Multicast<void(A...)>* event = nullptr;

  Multicast<void(A...)>& get() const {
    if (!owner) script_detail::ThrowDestroyed();
    return *event;
  }
  bool operator==(const UIEvent& o) const { return event == o.event && owner == o.owner; }
};

template <class Sig>
struct IsScriptValueType<UIEvent<Sig>> : std::true_type {};

namespace ui_event_detail {

// Script listeners by event, so that RemoveListener finds the ids of a function. An entry is kept
// with the instance id of the event's owner: an event at the address of a destroyed one starts
// with none.
void Remember(lua_State* L, const void* event, int owner, int fnIndex, uint64_t id);
// Pushes the ids of the function at `fnIndex` as a sequence (forgetting them); none: an empty one.
void Forget(lua_State* L, const void* event, int owner, int fnIndex);
void ForgetAll(lua_State* L, const void* event);

template <class Sig>
int AddListener(lua_State* L) {
  using E = UIEvent<Sig>;
  E e = LuaValue<E>::Get(L, 1);
  auto listener = LuaValue<typename E::Listener>::Get(L, 2);
  if (!listener) script_detail::BadArgument(L, 2, "function");
  uint64_t id = e.get().Add(std::move(listener));
  Remember(L, e.event, e.owner->GetInstanceID(), 2, id);
  return 0;
}

template <class Sig>
int RemoveListener(lua_State* L) {
  using E = UIEvent<Sig>;
  E e = LuaValue<E>::Get(L, 1);
  auto& event = e.get();
  Forget(L, e.event, e.owner->GetInstanceID(), 2);
  for (lua_Integer i = 1, n = static_cast<lua_Integer>(luaL_len(L, -1)); i <= n; ++i) {
    lua_rawgeti(L, -1, i);
    event.Remove(static_cast<uint64_t>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
  }
  return 0;
}

template <class Sig>
int RemoveAllListeners(lua_State* L) {
  using E = UIEvent<Sig>;
  E e = LuaValue<E>::Get(L, 1);
  e.get().Clear();
  ForgetAll(L, e.event);
  return 0;
}

}  // namespace ui_event_detail

// Builds the script type of the events of one signature under `name`.
template <class... A>
void RegisterUIEvent(lua_State* L, const std::string& name) {
  using Sig = void(A...);
  ValueTypeBuilder<UIEvent<Sig>>(L, name)
      .Native("AddListener", script_detail::Guarded<ui_event_detail::AddListener<Sig>>)
      .Native("RemoveListener", script_detail::Guarded<ui_event_detail::RemoveListener<Sig>>)
      .Native("RemoveAllListeners", script_detail::Guarded<ui_event_detail::RemoveAllListeners<Sig>>)
      .Method("Invoke", [](UIEvent<Sig> e, std::remove_cvref_t<A>... a) { e.get().Invoke(a...); })
      .Property("listenerCount", [](UIEvent<Sig> e) { return static_cast<int>(e.get().size()); });
}

}  // namespace engine
