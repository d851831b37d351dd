// The map editor as the interpreter reaches it: its components by name (AddComponent("ImitateMap"))
// with their public fields and operations, the song-map records, and the store of maps.
//
//   engine::RegisterEngineTypes(domain);   // Component, GameObject and Transform come first,
//   engine::RegisterAssetTypes(domain);    // then the audio clip and the audio source
//   engine::RegisterUiTypes(domain);       // and the UI types the fields hold
//   RegisterMapEditorTypes(domain);
//   -- script:
//   local song = AudioClipTrackInfo.New()
//   song.name = 'theme'; song.time = 90
//   song:AddElement(ElementInfo.New(1, 12, ElementActionInfo.New(12, 3):ToJson()))   -- also saves it
//   print(song:TryGetElement(12), song:GetElement(0).data, ImitateDataToolkit.LoadPlayerDataByJSON('theme').count)
//
// Records cross as handles to a shared record: a song map, an action payload, a coin or wall group
// (changing a field through the handle changes the record); an element is an unchangeable value.
// Positions of a group cross as {x=, y=, z=} in the editor panel's units. Indices count from 0, as
// TryGetElement gives them. The screen's `clipdata` reads as a copy of the screen's map and is
// replaced by assigning a map to it.
#pragma once

#include <memory>

#include "engine/script/ui_bindings/value_type.h"
#include "mapeditor/map_records.h"

namespace engine {

template <>
struct IsScriptValueType<std::shared_ptr<AudioClipTrackInfo>> : std::true_type {};
template <>
struct IsScriptValueType<ElementInfo> : std::true_type {};
template <>
struct IsScriptValueType<std::shared_ptr<ElementActionInfo>> : std::true_type {};
template <>
struct IsScriptValueType<std::shared_ptr<ElementGoldInfo>> : std::true_type {};
template <>
struct IsScriptValueType<std::shared_ptr<ElementWallInfo>> : std::true_type {};

class AppDomain;

}  // namespace engine

// Registers AudioClipTrackInfo, ElementInfo, ElementActionInfo, ElementGoldInfo, ElementWallInfo,
// Position, ImitateDataToolkit, ImitateGlobe, ImitateMap, ViewAudioTrack, AudioSpectrumUGUI,
// AudioTrackClickListener, TrackItemClickListener and ElementNode; the components also as component
// types of the same names.
void RegisterMapEditorTypes(engine::AppDomain& domain);
