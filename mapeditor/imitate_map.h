// The map preview: every element of the song's map becomes an object along the z axis at its time
// times the scroll speed, under a content transform that scrolls toward the player while the song
// plays, with two ground tiles leapfrogging underneath. It runs on frame time, not on the song's
// playback position, and does not stop at the song's end.
//
//   map->_Track = screen;          // the editor screen: its map, its song and its action sprites
//   map->ResetScene();             // stopped, rewound, rebuilt from the map
//   map->OnClickBtn_Play();        // play; again: pause
#pragma once

#include <vector>

#include "engine/assets/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/scroll_rect.h"
#include "mapeditor/map_records.h"

class ViewAudioTrack;

class ImitateMap : public engine::Component {
 public:
  engine::Ref<ViewAudioTrack> _Track;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::Transform> tranMap;
  engine::Ref<engine::Transform> tranMapNext;
  float fDistanceMap = 10;
  float fMoveSpeed = 5;
  engine::Ref<engine::Transform> tranContent;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::GameObject> objItem_1;  // an action; its child "icon" shows the action's sprite
  engine::Ref<engine::GameObject> objItem_2;  // a coin group
  engine::Ref<engine::GameObject> objItem_3;  // a wall group
  engine::Ref<engine::GameObject> objitem_gold;
  engine::Ref<engine::GameObject> objitem_break_point;

  // Stops the preview and rebuilds it from the song's map.
  void ResetScene();
  // Play, or pause when playing; nothing while the preview's object is hidden.
  void OnClickBtn_Play();

  bool playing() const { return isPlaying; }
  float timer() const { return fTimer; }

 protected:
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  engine::GameObject* CreateAction(engine::Transform* parent, float time, float speed, int action);
  engine::GameObject* CreateGoldCoin(engine::Transform* parent, float time, float speed,
                                     const std::vector<engine::Vector3>& list);
  engine::GameObject* CreateWall(engine::Transform* parent, float time, float speed,
                                 const std::vector<engine::Vector3>& list);
  // A group template with one point template per vector.
  engine::GameObject* CreateGroup(engine::GameObject* group, engine::GameObject* point, engine::Transform* parent,
                                  float time, float speed, const std::vector<engine::Vector3>& list);
  // The element made into its preview object by its type.
  void CreateElement(const ElementInfo& element);

  bool isPlaying = false;
  float fTimer = 0;
};
