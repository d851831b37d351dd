/*
 * Gives scripts the text labels, the small widgets and the QR generator. Component names are
 * registered first, then members are added to the domain's type registry. References to engine
 * texts and images cross as plain Component pointers and are narrowed by As on the way in.
 * Textures are not components: PushTexture wraps a shared pointer in a Lua userdata, whose
 * metatable serves reads and releases the pointer on collection, and ScriptTexture unwraps it for
 * other native code.
 */
#include "widgets/script_bindings_text.h"

#include <new>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/core/game_object.h"
#include "engine/script/app_domain.h"
#include "widgets/drag_item_icon.h"
#include "widgets/frame_utils.h"
#include "widgets/localized_text.h"
#include "widgets/qr_code_utils.h"
#include "widgets/ui_button_switch.h"
#include "widgets/ui_text_bestfit.h"
#include "widgets/under_line_text.h"

using engine::Component;
using engine::ScriptValue;
using engine::TypeRegistry;

namespace {

// The registry key of the metatable; luaL_checkudata accepts a userdata as a texture only when it
// carries the metatable stored under this name.
constexpr const char* kTextureMeta = "widgets.Texture2D";

// Stops a call on a null object with ThrowDestroyed instead of dereferencing it.
template <class T>
T& Self(T* self) {
  if (!self) engine::script_detail::ThrowDestroyed();
  return *self;
}

// A component handle that must be of kind T (or none).
template <class T>
T* As(Component* c, const char* field, const char* kind) {
  auto* t = dynamic_cast<T*>(c);
  // Null passes through and so clears the reference; only a live component of the wrong kind
  // throws. An Image assigned to linkText gives "linkText takes a Text".
  if (c && !t) throw std::invalid_argument(std::string(field) + " takes a " + kind);
  return t;
}

void RegisterTextLabels(TypeRegistry& types) {
  // Bound with a getter alone, so scripts can read the line count but have no setter for it.
  types.Add<UITextBestfit, Component>("UITextBestfit").Property("VisibleLines", &UITextBestfit::VisibleLines);

  types.Add<UnderLineText, Component>("UnderLineText")
      .Property(
          "linkText", [](UnderLineText* u) -> Component* { return Self(u).linkText.get(); },
          [](UnderLineText* u, Component* text) { Self(u).linkText = As<engine::Text>(text, "linkText", "Text"); })
      .Property(
          "underLineType", [](UnderLineText* u) { return static_cast<int>(Self(u).underLineType); },
          [](UnderLineText* u, int type) {
            // Checked before the cast, since static_cast would let a number such as 5 through as
            // an enum value with no name.
            if (type != 0 && type != 1) throw std::invalid_argument("underLineType is 0 (Bottom) or 1 (Center)");
            Self(u).underLineType = static_cast<UnderLineType>(type);
          })
      .Field("autoLink", &UnderLineText::autoLink)
      .Method("CreateLink",
              [](UnderLineText* u, Component* text) { Self(u).CreateLink(As<engine::Text>(text, "CreateLink", "Text")); });

  // SetText takes a text id or a text (nil shows as empty).
  types.Add<LocalizedText, Component>("LocalizedText")
      .Property(
          "label", [](LocalizedText* l) -> Component* { return Self(l).label.get(); },
          [](LocalizedText* l, Component* text) { Self(l).label = As<engine::Text>(text, "label", "Text"); })
      .Field("Text_Id", &LocalizedText::Text_Id)
      .Method("SetText", [](LocalizedText* l, ScriptValue v) {
        LocalizedText& self = Self(l);
        // The kind of the script value chooses the overload: an integer is an id, a string is
        // shown as text, even one made of digits such as "12".
        if (auto* id = std::get_if<int64_t>(&v)) {
          // Script integers have 64 bits. Without this check 4294967297 would typically narrow to
          // id 1 and show an unrelated text.
          if (*id < INT32_MIN || *id > INT32_MAX) throw std::invalid_argument("a text id is a 32-bit number");
          self.SetText(static_cast<int>(*id));
        } else if (auto* text = std::get_if<std::string>(&v)) {
          self.SetText(*text);
        } else if (std::holds_alternative<std::monostate>(v)) {
          // The explicit std::string selects the text overload.
          self.SetText(std::string());
        } else {
          throw std::invalid_argument("SetText takes a text id or a text");
        }
      });
}

void RegisterSmallWidgets(TypeRegistry& types) {
  // Assigning IsOn goes through set_IsOn, so a script assignment redraws the switch and runs
  // ActionOnValueChange even when the value stays the same.
  types.Add<UIButtonSwitch, Component>("UIButtonSwitch")
      .Property("IsOn", &UIButtonSwitch::IsOn, &UIButtonSwitch::set_IsOn)
      .Method("OnClick", &UIButtonSwitch::OnClick)
      .Property(
          "ImgBg", [](UIButtonSwitch* s) -> Component* { return Self(s).ImgBg.get(); },
          [](UIButtonSwitch* s, Component* image) { Self(s).ImgBg = As<engine::Image>(image, "ImgBg", "Image"); })
      .Field("Circle", &UIButtonSwitch::Circle)
      .Field("Txt", &UIButtonSwitch::Txt)
      .Field("ColorOn", &UIButtonSwitch::ColorOn)
      .Field("ColorOff", &UIButtonSwitch::ColorOff)
      .Field("OffSetX", &UIButtonSwitch::OffSetX)
      .Field("TxtIdOn", &UIButtonSwitch::TxtIdOn)
      .Field("TxtIdOff", &UIButtonSwitch::TxtIdOff)
      .Field("ActionOnValueChange", &UIButtonSwitch::ActionOnValueChange);

  // No members of its own are bound; a script can add the component and use what Component offers.
  types.Add<DragItemIcon, Component>("DragItemIcon");

  types.Add<FrameUtils, Component>("FrameUtils")
      .Property(
          "Txt", [](FrameUtils* f) -> Component* { return Self(f).Txt.get(); },
          [](FrameUtils* f, Component* text) { Self(f).Txt = As<engine::Text>(text, "Txt", "Text"); })
      .StaticProperty("FrameRate", [] { return FrameUtils::GetFrameRate(); });
}

// ---- texture handles ----

using TextureBox = std::shared_ptr<engine::Texture2D>;

// Lua frees the userdata block but knows nothing of the C++ object in it, so the destructor is
// called by hand to give up this handle's share of the texture.
int TextureGc(lua_State* L) {
  static_cast<TextureBox*>(luaL_checkudata(L, 1, kTextureMeta))->~TextureBox();
  return 0;
}

int TextureIndex(lua_State* L) {
  const TextureBox& tex = *static_cast<TextureBox*>(luaL_checkudata(L, 1, kTextureMeta));
  // The type is tested first because lua_tostring would convert a number key in place on the
  // stack.
  const std::string key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
  // The pointer needs no null test: PushTexture makes no handle for a null texture. Unknown keys
  // read as nil.
  if (key == "width") lua_pushinteger(L, tex->width());
  else if (key == "height") lua_pushinteger(L, tex->height());
  else lua_pushnil(L);
  return 1;
}

void PushTexture(lua_State* L, TextureBox tex) {
  if (!tex) {
    lua_pushnil(L);
    return;
  }
  void* mem = lua_newuserdatauv(L, sizeof(TextureBox), 0);
  // The shared pointer is constructed before the metatable is attached; otherwise __gc could run a
  // destructor on raw memory.
  new (mem) TextureBox(std::move(tex));
  // True only on the first call in a Lua state, when the metatable is filled. Either way the table
  // is left on top of the stack, which is why the fields go to index -2.
  if (luaL_newmetatable(L, kTextureMeta)) {
    lua_pushcfunction(L, TextureGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, TextureIndex);
    lua_setfield(L, -2, "__index");
  }
  // Pops the metatable and leaves the userdata on top as the result.
  lua_setmetatable(L, -2);
}

int GenerateQRImage(lua_State* L) {
  const std::string content = engine::LuaValueOf<std::string>::Get(L, 1);
  const int width = engine::LuaValueOf<int>::Get(L, 2);
  const int height = engine::LuaValueOf<int>::Get(L, 3);
  // A null result reaches the script as nil, so one value is returned in both cases.
  PushTexture(L, QRCodeUtils::GenerateQRImage(content, width, height));
  return 1;
}

// GenerateQRImage works on the Lua stack directly, which lets it push a texture handle itself. The
// type has no Component base and is therefore left out of RegisterComponentTypes.
void RegisterQRCodeUtils(TypeRegistry& types) {
  types.Add<QRCodeUtils>("QRCodeUtils").Native("GenerateQRImage", engine::script_detail::Guarded<GenerateQRImage>);
}

void RegisterComponentTypes() {
  engine::ComponentTypes::Register<UITextBestfit>("UITextBestfit");
  engine::ComponentTypes::Register<UnderLineText>("UnderLineText");
  engine::ComponentTypes::Register<LocalizedText>("LocalizedText");
  engine::ComponentTypes::Register<UIButtonSwitch>("UIButtonSwitch");
  engine::ComponentTypes::Register<DragItemIcon>("DragItemIcon");
  engine::ComponentTypes::Register<FrameUtils>("FrameUtils");
}

}  // namespace

// Returns a copy of the shared pointer, so the texture outlives collection of the handle while the
// caller keeps it. A value that is neither absent, nil nor a texture handle raises a Lua error, so
// call this from code running under Lua.
std::shared_ptr<engine::Texture2D> ScriptTexture(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return nullptr;
  return *static_cast<TextureBox*>(luaL_checkudata(L, index, kTextureMeta));
}

void RegisterWidgetTextTypes(engine::AppDomain& domain) {
  RegisterComponentTypes();
  RegisterTextLabels(domain.types());
  RegisterSmallWidgets(domain.types());
  RegisterQRCodeUtils(domain.types());
}
