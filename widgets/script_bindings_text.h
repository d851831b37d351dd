// The text widgets and the small widgets as the hot-update logic reaches them: component types by
// name (AddComponent("LocalizedText")) and their public fields and operations in the interpreter.
//
//   engine::RegisterEngineTypes(domain);        // the engine's Component and Transform come first
//   RegisterWidgetTextTypes(domain);
//   -- script: local l = go:AddComponent("LocalizedText"); l:SetText(12); l:SetText("plain")
//   -- script: local tex = QRCodeUtils.GenerateQRImage(url, 256, 256)  -- nil when it cannot be made
//
// Text labels and images cross as component handles (the UI types themselves are not registered);
// a QR texture crosses as a texture handle with `width` and `height`, held as long as the script
// holds it.
#pragma once

#include <memory>

#include <lua.hpp>

namespace engine {
class AppDomain;
class Texture2D;
}  // namespace engine

// Registers UITextBestfit, UnderLineText, LocalizedText, UIButtonSwitch, DragItemIcon, FrameUtils
// and QRCodeUtils, with the component types of the same names.
void RegisterWidgetTextTypes(engine::AppDomain& domain);

// The texture of a texture handle at `index`; null when the value is none.
std::shared_ptr<engine::Texture2D> ScriptTexture(lua_State* L, int index);
