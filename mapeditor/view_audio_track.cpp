/*
 * Runs the track screen of the map editor: it loads or starts a song's map, draws a marker per
 * element and a tick per second, and answers clicks by switching panels. Start fills clipdata
 * before it draws, because positions are scaled by the song's length. A click leaves its time in
 * process_track_time, where the delete handler picks it up. The map's elements and the marker
 * objects are kept apart and linked by the marker name, so a deletion is made in both.
 */
#include "mapeditor/view_audio_track.h"

#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/core/console.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "mapeditor/child_objects.h"
#include "mapeditor/imitate_data_toolkit.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

engine::GameObject* MapObject(const engine::Ref<ImitateMap>& map) { return map ? map->gameObject() : nullptr; }

// Rounds to two decimals, halves to the even neighbour, on the double value of the float as given.
float RoundedToHundredths(float value) {
  // The product is taken in double: 0.53f gives about 52.999997, which rounds to 53. A true half
  // such as 0.125 gives 12.5 and goes to 12, hence 0.12, under the default rounding mode.
  const double scaled = static_cast<double>(value) * 100.0;
  return static_cast<float>(std::nearbyint(scaled) / 100.0);
}

// Colours of the markers by element type.
engine::Color MarkerColor(int type) {
  switch (type) {
    case 2:
      return {1, 235.0f / 255, 4.0f / 255, 1};
    case 3:
      return {1, 0, 0, 1};
    default:
      return {0, 0, 1, 1};
  }
}

// Instantiates a template under `parent` with its local placement and no rotation.
engine::GameObject* MakeUnder(engine::GameObject* original, engine::Transform* parent) {
  // Gives null for a missing template or parent, so callers test the result before placing it.
  if (!original || !parent) return nullptr;
  engine::GameObject* go = engine::Instantiate(original, parent, false);
  if (go) go->transform()->set_localRotation(engine::Quaternion::Identity());
  return go;
}

}  // namespace

// A new reference field that must follow a clone belongs in this list. tranElement and
// tranTrackContent are absent because InitView and Start look them up under this object's own
// transform.
void ViewAudioTrack::OnCloned(const engine::CloneMap& map) {
  for (engine::Ref<engine::GameObject>* go : {&objBtnEdit, &objViewEdit, &objViewDisplay, &prefTimeline, &objPlayer,
                                               &objViewAction, &objViewGold, &objViewWall, &prefElement,
                                               &prefItemAction, &prefItemGold, &prefItemBreak})
    go->Remap(map);
  config.Remap(map);
  trackClickListener.Remap(map);
  trackMap.Remap(map);
  tranTrackTime.Remap(map);
}

void ViewAudioTrack::Start() {
  const std::shared_ptr<engine::AudioClip> song = config ? config->clipMusic : nullptr;
  if (!song) engine::Debug::LogError("ViewAudioTrack: no song to map; the track stays empty");
  const std::string name = song ? song->name : std::string();
  // A kept map wins over the clip, so its stored time sets the scale of the track. Without a clip
  // or a kept map the length is 0, and neither markers nor ticks are drawn.
  if (std::optional<AudioClipTrackInfo> kept = ImitateDataToolkit::LoadPlayerDataByJSON(name)) {
    clipdata = std::move(*kept);
  } else {
    clipdata = AudioClipTrackInfo();
    clipdata.name = name;
    clipdata.time = song ? song->length() : 0;
  }
  InitView();
  if (trackMap) trackMap->ResetScene();
  if (trackClickListener) {
    // The callback holds a Ref and tests it on each call, rather than capturing this, because the
    // listener may outlive the screen.
    engine::Ref<ViewAudioTrack> self(this);
    trackClickListener->actionClickTrack = [self](float process) {
      if (self) self->OnClickTrack(process);
    };
  }
  Show(objBtnEdit, false);
  Show(objViewEdit, false);
  Show(objViewDisplay, false);
  tranTrackContent = transform()->Find("Scroll View/Viewport/Content");
  if (engine::Transform* sliderObject = transform()->Find("Slider")) {
    if (auto* slider = sliderObject->gameObject()->GetComponent<engine::Slider>()) {
      engine::Ref<ViewAudioTrack> self(this);
      slider->onValueChanged.Add([self](float value) {
        if (self) self->OnSliderValueChanged(value);
      });
    }
  }
  if (tranTrackContent) tranTrackContent->set_localScale({1, 1, 1});
}

void ViewAudioTrack::InitView() {
  tranElement = transform()->Find("Scroll View/Viewport/Content/RawImage");
  child_objects::RemoveAll(tranElement.get());
  // The container is empty now, so the names placed here are all the markers it holds: a stored map
  // of many elements is not searched through once per element.
  std::unordered_set<std::string> placed;
  for (const ElementInfo& info : clipdata.listData) {
    std::string n = ElementInfo::MarkerName(info.timeNode);
    // Times that round to the same hundredth share one marker, made for the first of them: 1.001
    // and 1.004 both give "100".
    if (placed.insert(n).second) PlaceMarker(info, n);
  }
  auto* ticks = dynamic_cast<engine::RectTransform*>(tranTrackTime.get());
  if (!ticks || !prefTimeline) return;
  // A tick closer than one unit to the next would draw as one; a stored map claiming a longer song
  // gets at most one tick per unit of the track.
  for (int c = 0; static_cast<float>(c) < clipdata.time && c <= distance; ++c) {
    engine::GameObject* tick = MakeUnder(prefTimeline.get(), ticks);
    if (!tick) continue;
    // Time runs downwards from the top. If distance were 1000, a 10 s song would have tick 0 at
    // 500, tick 5 at 0 and tick 9 at -400. The loop condition keeps the divisor above zero.
    const float y = static_cast<float>(distance / 2) - (static_cast<float>(c) / clipdata.time) * static_cast<float>(distance);
    if (auto* rt = dynamic_cast<engine::RectTransform*>(tick->transform())) rt->set_anchoredPosition({0, y});
    tick->set_name(std::to_string(c));
  }
}

void ViewAudioTrack::OnSliderValueChanged(float value) {
  // Squeezes the content's height: slider value 0 gives scale 1, 0.5 gives 0.535 and 1 gives 0.07,
  // still above zero.
  if (tranTrackContent) tranTrackContent->set_localScale({1, 1 - 0.93f * value, 1});
}

void ViewAudioTrack::OnClickTrack(float process) {
  // process is a share of the song's length: 0.3333 of 90 s is 29.997, which is picked as 30.
  process_track_time = RoundedToHundredths(clipdata.time * process);
  Show(objBtnEdit, true);
  Show(objViewEdit, false);
  Show(objViewDisplay, false);
}

void ViewAudioTrack::OnClickTrackElement(float time) {
  // The element's time is kept unrounded, since the map finds elements by exact equality.
  process_track_time = time;
  Show(objBtnEdit, true);
}

void ViewAudioTrack::AddElement(const ElementInfo& info) {
  const std::string n = ElementInfo::MarkerName(info.timeNode);
  // Draws the marker without touching the map. One already there under this name keeps its colour
  // and click handler.
  if (!child_objects::Named(tranElement.get(), n)) PlaceMarker(info, n);
}

void ViewAudioTrack::PlaceMarker(const ElementInfo& info, const std::string& n) {
  // A song of no length has no place on the track for an element.
  if (!(clipdata.time > 0) || !tranElement || !prefElement) return;
  engine::GameObject* marker = MakeUnder(prefElement.get(), tranElement.get());
  if (!marker) return;
  // Time 0 lies half the distance to the left and the song's end half to the right: if distance
  // were 1000, 3 s of 12 s would give -250.
  const float x = (info.timeNode / clipdata.time) * static_cast<float>(distance) - static_cast<float>(distance / 2);
  marker->transform()->set_localPosition({x, 0, 0});
  marker->set_name(n);
  if (auto* image = marker->GetComponent<engine::Image>()) image->set_color(MarkerColor(info.type));
  if (auto* button = marker->GetComponent<engine::Button>()) {
    engine::Ref<ViewAudioTrack> self(this);
    const float time = info.timeNode;
    button->onClick.Add([self, time] {
      if (self) self->OnClickTrackElement(time);
    });
  }
}

void ViewAudioTrack::DeleteElement(float time) {
  child_objects::RemoveNamed(tranElement.get(), ElementInfo::MarkerName(time));
}

void ViewAudioTrack::SetView(int type) {
  // Type -1 hides the display, the player and the three editors; 0 shows the display and player
  // with no editor.
  Type = type;
  Show(objViewDisplay, type >= 0);
  Show(objPlayer, type >= 0);
  Show(objViewAction, type == 1);
  Show(objViewGold, type == 2);
  Show(objViewWall, type == 3);
}

void ViewAudioTrack::OnClickBtn_Delete() {
  const float t = process_track_time;
  // Neither removal writes to the store, so the kept file still has the element until the next
  // save.
  clipdata.DeleteElement(t);
  DeleteElement(t);
  Show(objBtnEdit, false);
  SetView(-1);
}

void ViewAudioTrack::OnClickBtn_ResetConfig() {
  // Only the elements go; the name and length stay, so the ticks remain valid.
  clipdata.listData.clear();
  child_objects::RemoveAll(tranElement.get());
  if (trackMap) trackMap->ResetScene();
}

void ViewAudioTrack::OnClickBtn_PlayMap() {
  if (trackMap) trackMap->OnClickBtn_Play();
}

void ViewAudioTrack::OnClickBtn_RePlayMap() {
  if (!trackMap) return;
  trackMap->ResetScene();
  trackMap->OnClickBtn_Play();
}

void ViewAudioTrack::CloseEditView() {
  SetView(-1);
  Show(objViewEdit, false);
  // The preview object is switched on first, so that ResetScene runs on an active object.
  if (engine::GameObject* map = MapObject(trackMap)) map->SetActive(true);
  if (trackMap) trackMap->ResetScene();
}
