// Internal: the shared assets that cross to the script as values (held while the script holds
// them; nil is none), declared for every registration that hands one out.
#pragma once

#include <memory>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/material.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/script/ui_bindings/value_type.h"

namespace engine {

template <>
struct IsScriptValueType<std::shared_ptr<Sprite>> : std::true_type {};
template <>
struct IsScriptValueType<std::shared_ptr<Texture2D>> : std::true_type {};
template <>
struct IsScriptValueType<std::shared_ptr<Material>> : std::true_type {};
template <>
struct IsScriptValueType<std::shared_ptr<AudioClip>> : std::true_type {};
template <>
struct IsScriptValueType<std::shared_ptr<AssetBundle>> : std::true_type {};
template <>
struct IsScriptValueType<std::shared_ptr<TextAsset>> : std::true_type {};

}  // namespace engine
