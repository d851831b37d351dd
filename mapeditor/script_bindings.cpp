/*
 * Binds the song-map records, the map store and the map editor's components to the script
 * interpreter. A record type is bound in two halves under one script name: a value binding on its
 * handle or value carries the properties and methods, and an empty tag type carries the static
 * functions that create it. Components and the store are added to the type registry directly.
 * Calls from a script pass through small lambdas, which use shared helpers to turn null handles,
 * null components and bad indices into exceptions before a record or component is touched. One
 * entry point at the end runs the registration helpers in turn.
 */
#include "mapeditor/script_bindings.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/script/app_domain.h"
#include "engine/script/ui_bindings/asset_values.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/scroll_rect.h"
#include "mapeditor/audio_spectrum_ugui.h"
#include "mapeditor/audio_track_click_listener.h"
#include "mapeditor/element_node.h"
#include "mapeditor/imitate_data_toolkit.h"
#include "mapeditor/imitate_globe.h"
#include "mapeditor/imitate_map.h"
#include "mapeditor/track_item_click_listener.h"
#include "mapeditor/view_audio_track.h"

using engine::Component;
using engine::TypeRegistry;
using engine::ValueTypeBuilder;
using engine::Vector3;

namespace {

using SongP = std::shared_ptr<AudioClipTrackInfo>;
using ActionP = std::shared_ptr<ElementActionInfo>;
using GoldP = std::shared_ptr<ElementGoldInfo>;
using WallP = std::shared_ptr<ElementWallInfo>;

// The script names of the record types' constructors and readers (the records themselves cross as
// values).
struct SongTypes {};
struct ElementTypes {};
struct ActionTypes {};
struct GoldTypes {};
struct WallTypes {};
struct PositionTypes {};

// Turns the component pointer of a script call into a reference. For a null pointer it relies on
// ThrowDestroyed not returning, because the next statement dereferences the pointer.
template <class T>
T& Self(T* self) {
  if (!self) engine::script_detail::ThrowDestroyed();
  return *self;
}

// Gives the record behind a handle without copying it, so a setter changes the record that other
// handles share. A null handle throws std::invalid_argument. The reference lasts as long as some
// handle holds the record; the lambdas below take theirs by value, which covers the length of the
// call.
template <class T>
T& Held(const std::shared_ptr<T>& record) {
  if (!record) throw std::invalid_argument("no record");
  return *record;
}

template <class List>
const auto& At(const List& list, int index) {
  // The sign is tested before the cast, since a negative int would turn into a huge size_t. The
  // upper bound is the size itself: with three items, index 3 throws "index 3 is outside 0..3
  // (exclusive)", and an empty list refuses index 0.
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    throw std::out_of_range("index " + std::to_string(index) + " is outside 0.." + std::to_string(list.size()) +
                            " (exclusive)");
  return list[static_cast<size_t>(index)];
}

void RegisterSongMap(lua_State* L, TypeRegistry& types) {
  // Setting name or time changes the record alone, while AddElement also saves the map under the
  // name it holds at that moment, so a script sets the name first. TryGetElement gives -1 for a
  // time that is not in the map, and GetElement(-1) throws, so the script tests the index in
  // between. GetElement returns a copy, because the lambda's deduced return type drops the
  // reference that At gives.
  ValueTypeBuilder<SongP>(L, "AudioClipTrackInfo")
      .Property("name", [](SongP s) { return Held(s).name; }, [](SongP s, std::string v) { Held(s).name = std::move(v); })
      .Property("time", [](SongP s) { return Held(s).time; }, [](SongP s, float v) { Held(s).time = v; })
      .Property("count", [](SongP s) { return static_cast<int>(Held(s).listData.size()); })
      .Method("GetElement", [](SongP s, int index) { return At(Held(s).listData, index); })
      .Method("TryGetElement", [](SongP s, float time) { return Held(s).TryGetElement(time); })
      .Method("AddElement", [](SongP s, ElementInfo info) { Held(s).AddElement(std::move(info)); })
      .Method("DeleteElement", [](SongP s, float time) { Held(s).DeleteElement(time); })
      .Method("ToJson", [](SongP s) { return Held(s).ToJson(); });
  // SongTypes only carries the static functions; what they return is a SongP, whose members come
  // from the value binding above. The two names must stay equal for a script to see one type.
  types.Add<SongTypes>("AudioClipTrackInfo")
      .Static("New", [] { return std::make_shared<AudioClipTrackInfo>(); })
      .Static("FromJson", [](std::string text) { return std::make_shared<AudioClipTrackInfo>(AudioClipTrackInfo::FromJson(text)); });

  // The getters work on a copy of the element and there are no setters. To change an element, a
  // script builds a new one and passes it to AddElement, which replaces the one with the same
  // time.
  ValueTypeBuilder<ElementInfo>(L, "ElementInfo")
      .Property("type", [](ElementInfo e) { return e.type; })
      .Property("timeNode", [](ElementInfo e) { return e.timeNode; })
      .Property("data", [](ElementInfo e) { return e.data; })
      .Method("ToJson", [](ElementInfo e) { return e.ToJson(); });
  // New stores its three arguments as they come, so the caller pairs them: type 1 with the text of
  // an ElementActionInfo, 2 with an ElementGoldInfo, 3 with an ElementWallInfo.
  types.Add<ElementTypes>("ElementInfo")
      .Static("New", [](int type, float time, std::string data) { return ElementInfo(type, time, std::move(data)); })
      .Static("FromJson", [](std::string text) { return ElementInfo::FromJson(text); })
      .Static("MarkerName", &ElementInfo::MarkerName);
}

// A coin or wall group: its time, its points in panel units, its JSON text.
template <class Group>
void RegisterGroup(lua_State* L, const char* name) {
  using P = std::shared_ptr<Group>;
  // Both groups have the same fields, so one body serves them, but their handles are distinct
  // types and each needs its own IsScriptValueType specialisation. AddPos uses emplace_back
  // because Position's constructor from a vector is explicit, which push_back(v) could not call.
  // Added points reach a song only when the group's ToJson text is put into an element.
  ValueTypeBuilder<P>(L, name)
      .Property("TimeNode", [](P g) { return Held(g).TimeNode; }, [](P g, float v) { Held(g).TimeNode = v; })
      .Property("count", [](P g) { return static_cast<int>(Held(g).listPos.size()); })
      .Method("GetPos",
              [](P g, int index) {
                // The reference points into the group's vector, which g keeps alive during the
                // call. The coordinates are copied out undivided: a stored x of 250 reads as 250.
                const Position& p = At(Held(g).listPos, index);
                return Vector3{p.x, p.y, p.z};
              })
      .Method("AddPos", [](P g, Vector3 v) { Held(g).listPos.emplace_back(v); })
      .Method("ToJson", [](P g) { return Held(g).ToJson(); });
}

void RegisterPayloads(lua_State* L, TypeRegistry& types) {
  // An element holds the payload as text, so changing TimeNode or ActionId here does not alter an
  // element built earlier from this record's ToJson.
  ValueTypeBuilder<ActionP>(L, "ElementActionInfo")
      .Property("TimeNode", [](ActionP a) { return Held(a).TimeNode; }, [](ActionP a, float v) { Held(a).TimeNode = v; })
      .Property("ActionId", [](ActionP a) { return Held(a).ActionId; }, [](ActionP a, int v) { Held(a).ActionId = v; })
      .Method("ToJson", [](ActionP a) { return Held(a).ToJson(); });
  types.Add<ActionTypes>("ElementActionInfo")
      .Static("New",
              [](std::optional<float> time, std::optional<int> id) {
                // A missing argument counts as 0: a time of 12 without an id gives TimeNode 12 and
                // ActionId 0.
                return std::make_shared<ElementActionInfo>(time.value_or(0), id.value_or(0));
              })
      .Static("FromJson", [](std::string text) { return std::make_shared<ElementActionInfo>(ElementActionInfo::FromJson(text)); });

  RegisterGroup<ElementGoldInfo>(L, "ElementGoldInfo");
  // A new group starts without points and is filled through AddPos. The empty vector is spelled
  // out because the constructor takes the time and the list together.
  types.Add<GoldTypes>("ElementGoldInfo")
      .Static("New", [](std::optional<float> time) { return std::make_shared<ElementGoldInfo>(time.value_or(0), std::vector<Vector3>{}); })
      .Static("FromJson", [](std::string text) { return std::make_shared<ElementGoldInfo>(ElementGoldInfo::FromJson(text)); });
  RegisterGroup<ElementWallInfo>(L, "ElementWallInfo");
  types.Add<WallTypes>("ElementWallInfo")
      .Static("New", [](std::optional<float> time) { return std::make_shared<ElementWallInfo>(time.value_or(0), std::vector<Vector3>{}); })
      .Static("FromJson", [](std::string text) { return std::make_shared<ElementWallInfo>(ElementWallInfo::FromJson(text)); });

  // Position has no handle type; a script passes a plain vector and gets one back in preview
  // units: {x=150, y=0, z=-50} becomes {x=1.5, y=0, z=-0.5}.
  types.Add<PositionTypes>("Position").Static("ToVector3", [](Vector3 panel) { return Position(panel).ToVector3(); });
}

void RegisterStore(TypeRegistry& types) {
  types.Add<ImitateDataToolkit>("ImitateDataToolkit")
      .Static("SavePlayerDataByJSON", &ImitateDataToolkit::SavePlayerDataByJSON)
      .Static("LoadPlayerDataByJSON",
              [](std::string name) -> SongP {
                // No kept map becomes a null handle. A found map is moved into a new shared
                // record, so loading one name twice gives two independent records, and a change to
                // one does not show in the other.
                std::optional<AudioClipTrackInfo> kept = ImitateDataToolkit::LoadPlayerDataByJSON(name);
                return kept ? std::make_shared<AudioClipTrackInfo>(std::move(*kept)) : nullptr;
              })
      .Static("DeleteFile", &ImitateDataToolkit::DeleteFile);
}

void RegisterPreview(TypeRegistry& types) {
  types.Add<ImitateGlobe, Component>("ImitateGlobe")
      .Field("clipMusic", &ImitateGlobe::clipMusic)
      .Property(
          "mode", [](ImitateGlobe* g) { return static_cast<int>(Self(g).mode); },
          [](ImitateGlobe* g, int mode) {
            // The number is checked before the cast, so a value such as 2 throws and leaves the
            // mode as it was instead of storing an enum value without a name.
            if (mode != 0 && mode != 1) throw std::invalid_argument("mode is 0 (Single) or 1 (Double), not " + std::to_string(mode));
            Self(g).mode = static_cast<ImitateGlobe::Mode>(mode);
          });
  // isPlaying and fTimer are bound with a getter and no setter: a script reads the preview's
  // progress and steers it through ResetScene and OnClickBtn_Play.
  types.Add<ImitateMap, Component>("ImitateMap")
      .Field("_Track", &ImitateMap::_Track)
      .Field("audioSource", &ImitateMap::audioSource)
      .Field("tranMap", &ImitateMap::tranMap)
      .Field("tranMapNext", &ImitateMap::tranMapNext)
      .Field("fDistanceMap", &ImitateMap::fDistanceMap)
      .Field("fMoveSpeed", &ImitateMap::fMoveSpeed)
      .Field("tranContent", &ImitateMap::tranContent)
      .Field("scrollRect", &ImitateMap::scrollRect)
      .Field("objItem_1", &ImitateMap::objItem_1)
      .Field("objItem_2", &ImitateMap::objItem_2)
      .Field("objItem_3", &ImitateMap::objItem_3)
      .Field("objitem_gold", &ImitateMap::objitem_gold)
      .Field("objitem_break_point", &ImitateMap::objitem_break_point)
      .Property("isPlaying", &ImitateMap::playing)
      .Property("fTimer", &ImitateMap::timer)
      .Method("ResetScene", &ImitateMap::ResetScene)
      .Method("OnClickBtn_Play", &ImitateMap::OnClickBtn_Play);
}

void RegisterScreen(TypeRegistry& types) {
  // The clipdata property copies in both directions. A script that wants to change the screen's
  // map reads it, changes its copy and assigns it back; changes made to that handle afterwards do
  // not reach the screen. The assignment replaces the data and does not itself redraw markers.
  types.Add<ViewAudioTrack, Component>("ViewAudioTrack")
      .Field("config", &ViewAudioTrack::config)
      .Property(
          "clipdata", [](ViewAudioTrack* v) { return std::make_shared<AudioClipTrackInfo>(Self(v).clipdata); },
          [](ViewAudioTrack* v, SongP song) { Self(v).clipdata = Held(song); })
      .Field("trackClickListener", &ViewAudioTrack::trackClickListener)
      .Field("trackMap", &ViewAudioTrack::trackMap)
      .Field("objBtnEdit", &ViewAudioTrack::objBtnEdit)
      .Field("objViewEdit", &ViewAudioTrack::objViewEdit)
      .Field("objViewDisplay", &ViewAudioTrack::objViewDisplay)
      .Field("tranTrackTime", &ViewAudioTrack::tranTrackTime)
      .Field("prefTimeline", &ViewAudioTrack::prefTimeline)
      .Field("Type", &ViewAudioTrack::Type)
      .Field("objPlayer", &ViewAudioTrack::objPlayer)
      .Field("objViewAction", &ViewAudioTrack::objViewAction)
      .Field("objViewGold", &ViewAudioTrack::objViewGold)
      .Field("objViewWall", &ViewAudioTrack::objViewWall)
      .Field("prefElement", &ViewAudioTrack::prefElement)
      .Field("prefItemAction", &ViewAudioTrack::prefItemAction)
      .Field("prefItemGold", &ViewAudioTrack::prefItemGold)
      .Field("prefItemBreak", &ViewAudioTrack::prefItemBreak)
      .Property("process_track_time", &ViewAudioTrack::pickedTime)
      .Method("OnClickBtn_Edit", &ViewAudioTrack::OnClickBtn_Edit)
      .Method("OnClickBtn_Delete", &ViewAudioTrack::OnClickBtn_Delete)
      .Method("OnClickBtn_ResetConfig", &ViewAudioTrack::OnClickBtn_ResetConfig)
      .Method("OnClickBtn_PlayMap", &ViewAudioTrack::OnClickBtn_PlayMap)
      .Method("OnClickBtn_RePlayMap", &ViewAudioTrack::OnClickBtn_RePlayMap)
      .Method("OnSliderValueChanged", &ViewAudioTrack::OnSliderValueChanged)
      .Method("OnClickBtn_Edit_Save", &ViewAudioTrack::OnClickBtn_Edit_Save)
      .Method("OnClickBtn_Edit_Delete", &ViewAudioTrack::OnClickBtn_Edit_Delete)
      .Method("OnClickBtn_Edit_Action", &ViewAudioTrack::OnClickBtn_Edit_Action)
      .Method("OnClickBtn_Edit_Gold", &ViewAudioTrack::OnClickBtn_Edit_Gold)
      .Method("OnClickBtn_Edit_Wall", &ViewAudioTrack::OnClickBtn_Edit_Wall)
      .Method("OnClickBtn_Edit_Player", &ViewAudioTrack::OnClickBtn_Edit_Player);
}

void RegisterTrack(TypeRegistry& types) {
  types.Add<AudioSpectrumUGUI, Component>("AudioSpectrumUGUI")
      .Field("config", &AudioSpectrumUGUI::config)
      .Field("rawImage", &AudioSpectrumUGUI::rawImage);
  // ViewAudioTrack::Start assigns this callback on its own listener, replacing one that a script
  // set earlier.
  types.Add<AudioTrackClickListener, Component>("AudioTrackClickListener")
      .Field("actionClickTrack", &AudioTrackClickListener::actionClickTrack);
  types.Add<TrackItemClickListener, Component>("TrackItemClickListener");
  types.Add<ElementNode, Component>("ElementNode");
}

// Enters the components by name, separately from the type registry. A new component needs a line
// here as well as its types.Add call, with the same name in both.
void RegisterComponentTypes() {
  engine::ComponentTypes::Register<ImitateGlobe>("ImitateGlobe");
  engine::ComponentTypes::Register<ImitateMap>("ImitateMap");
  engine::ComponentTypes::Register<ViewAudioTrack>("ViewAudioTrack");
  engine::ComponentTypes::Register<AudioSpectrumUGUI>("AudioSpectrumUGUI");
  engine::ComponentTypes::Register<AudioTrackClickListener>("AudioTrackClickListener");
  engine::ComponentTypes::Register<TrackItemClickListener>("TrackItemClickListener");
  engine::ComponentTypes::Register<ElementNode>("ElementNode");
}

}  // namespace

// The two record helpers also take the Lua state, because value bindings are made on it; the
// others need the type registry alone. Component must already be registered in the domain, as the
// component types name it as their base.
void RegisterMapEditorTypes(engine::AppDomain& domain) {
  RegisterComponentTypes();
  RegisterSongMap(domain.state(), domain.types());
  RegisterPayloads(domain.state(), domain.types());
  RegisterStore(domain.types());
  RegisterPreview(domain.types());
  RegisterScreen(domain.types());
  RegisterTrack(domain.types());
}
