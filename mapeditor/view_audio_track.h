// The map editor's screen: the song as a vertical track (`distance` UI units long) with a tick for
// every whole second and a coloured marker for every element; a click on the track or on a marker
// picks a time, and the edit view opens the action, coin or wall panel for it. Saving puts the
// panel's element into the song's map (which the store keeps) and rebuilds the 3D preview; a
// slider zooms the track.
//
// The scene sets the public fields and binds the public operations to its buttons and slider; the
// children the screen finds by path are "Scroll View/Viewport/Content" (the zoomed track),
// "Scroll View/Viewport/Content/RawImage" (the marker container, along whose x axis time runs)
// and "Slider" below the screen, "Viewport/Content" and "Action" below the action panel, "Gold"
// and "InputField" below the coin panel, "Wall" and "InputField" below the wall panel.
//
// A marker is the child of the marker container named by its element's marker name
// (ElementInfo::MarkerName); panel items are children of the coin and wall panels' item parents,
// at local positions in the panel units the payloads store.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "mapeditor/audio_track_click_listener.h"
#include "mapeditor/imitate_globe.h"
#include "mapeditor/imitate_map.h"
#include "mapeditor/map_records.h"

class ViewAudioTrack : public engine::Component {
 public:
  // Most coins or break points one panel lays out from a typed count.
  static constexpr int kMaxPanelItems = 100;

  engine::Ref<ImitateGlobe> config;
  AudioClipTrackInfo clipdata;
  engine::Ref<AudioTrackClickListener> trackClickListener;
  engine::Ref<ImitateMap> trackMap;
  engine::Ref<engine::GameObject> objBtnEdit;
  engine::Ref<engine::GameObject> objViewEdit;
  engine::Ref<engine::GameObject> objViewDisplay;
  engine::Ref<engine::Transform> tranTrackTime;
  engine::Ref<engine::GameObject> prefTimeline;
  int Type = -1;
  engine::Ref<engine::GameObject> objPlayer;
  engine::Ref<engine::GameObject> objViewAction;
  engine::Ref<engine::GameObject> objViewGold;
  engine::Ref<engine::GameObject> objViewWall;
  engine::Ref<engine::GameObject> prefElement;
  engine::SpriteList listSpriteSingle;
  engine::SpriteList listSpriteDouble;
  engine::Ref<engine::GameObject> prefItemAction;
  engine::Ref<engine::GameObject> prefItemGold;
  engine::Ref<engine::GameObject> prefItemBreak;

  // The track's controls.
  void OnClickBtn_Edit();
  void OnClickBtn_Delete();
  void OnClickBtn_ResetConfig();
  void OnClickBtn_PlayMap();
  void OnClickBtn_RePlayMap();
  void OnSliderValueChanged(float value);
  // The edit view's controls.
  void OnClickBtn_Edit_Save();
  void OnClickBtn_Edit_Delete();
  void OnClickBtn_Edit_Action();
  void OnClickBtn_Edit_Gold();
  void OnClickBtn_Edit_Wall();
  void OnClickBtn_Edit_Player();

  // The picked time in seconds, -1 before the first pick.
  float pickedTime() const { return process_track_time; }
  // A typed count of coins or break points: decimal digits with an optional sign and white space
  // around them, bounded to 0..kMaxPanelItems; anything else is 0.
  static int PanelCount(const std::string& number);

 protected:
  void Start() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  // The track (view_audio_track.cpp).
  void OnClickTrack(float process);
  void OnClickTrackElement(float time);
  void SetView(int type);
  void InitView();
  void AddElement(const ElementInfo& info);
  // A new marker of the element named n, whether or not one of that name stands already.
  void PlaceMarker(const ElementInfo& info, const std::string& n);
  void DeleteElement(float time);
  // Hides the edit view, shows the preview again and rebuilds it (after a save or an edit-delete).
  void CloseEditView();

  // The panels (view_audio_track_panels.cpp).
  void InitActionView();
  void OnClickAcitonItem(const std::string& name);
  void InitGoldView();
  void OnGoldInput(const std::string& number);
  void OnGoldInput(const std::vector<Position>& list);
  void InitWallView();
  void OnBreakInput(const std::string& number);
  void OnBreakInput(const std::vector<Position>& list);
  // What the coin and wall panels share: their item parent and count field, found below the panel.
  void InitItemPanel(engine::GameObject* view, engine::Ref<engine::Transform>& items,
                     engine::Ref<engine::InputField>& field, engine::Ref<engine::InputField>& connected,
                     void (ViewAudioTrack::*onInput)(const std::string&));
  void LayOutRandom(engine::Transform* items, engine::GameObject* item, const std::string& number);
  void LayOut(engine::Transform* items, engine::GameObject* item, const std::vector<Position>& list);
  // The element that the open panel describes at time t; false when no panel gives one.
  bool PanelElement(float t, ElementInfo& element);

  engine::Ref<engine::Transform> tranTrackContent;
  float process_track_time = -1;
  int distance = 15000;
  engine::Ref<engine::Transform> tranElement;
  engine::Ref<engine::Transform> tranContent;
  engine::Ref<engine::Image> imgAction;
  engine::Ref<engine::InputField> inputFieldGold;
  engine::Ref<engine::Transform> tranGold;
  engine::Ref<engine::InputField> inputFieldBreak;
  engine::Ref<engine::Transform> tranWall;
  // The count fields whose edits already reach the panels (connected once).
  engine::Ref<engine::InputField> goldConnected;
  engine::Ref<engine::InputField> breakConnected;
};
