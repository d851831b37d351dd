// The map editor's scene, built in code: an overlay canvas holding the editor screen
// (ViewAudioTrack) with its track, slider, buttons and edit view, the 3D preview (ImitateMap) with
// its camera on the right of the screen, and the built-in templates the screen and the preview
// instantiate, registered under "MapEditor/..." paths. Canvas units are those of a 1920 x 1080
// reference, scaled with the screen.
//
//   RegisterMapEditorTemplates();
//   ViewAudioTrack* screen = BuildMapEditorScene(engine::AudioClip::Load("song.wav"));
//   engine::Engine::Run();
#pragma once

#include <memory>

#include "engine/assets/audio_clip.h"
#include "engine/assets/sprite.h"

class ViewAudioTrack;

// Templates of the screen ("MapEditor/Timeline", "MapEditor/Element", "MapEditor/ItemAction",
// "MapEditor/ItemGold", "MapEditor/ItemBreak") and of the preview ("MapEditor/Action",
// "MapEditor/CoinGroup", "MapEditor/WallGroup", "MapEditor/Coin", "MapEditor/BreakPoint").
void RegisterMapEditorTemplates();

// The action sprites the editor offers, named "1" to "6" by their action ids.
engine::SpriteList MapEditorActionSprites();

// Builds the scene in the current one for the song (registering the templates when they are not
// yet); the screen starts with the next frame. Returns the screen.
ViewAudioTrack* BuildMapEditorScene(std::shared_ptr<engine::AudioClip> song);
