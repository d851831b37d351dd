/*
 * Turns the song's map into preview objects and moves them past a fixed point while playing.
 * ResetScene empties the content transform, walks the map and lets CreateElement decode each
 * payload by its type, after which PlaceAlong sets the object at time times speed. Update then
 * shifts the content back by speed times frame time, so an element reaches z 0 when the timer
 * equals its time. isPlaying alone decides whether Update moves anything, and only ResetScene and
 * OnClickBtn_Play change it.
 */
#include "mapeditor/imitate_map.h"

#include <string>

#include "engine/assets/sprite_renderer.h"
#include "engine/core/console.h"
#include "engine/core/time.h"
#include "mapeditor/child_objects.h"
#include "mapeditor/view_audio_track.h"

namespace {

// Instantiates `original` under `parent` keeping its local placement, then moves it `dz` along z.
engine::GameObject* PlaceAlong(engine::GameObject* original, engine::Transform* parent, float dz) {
  // A template that was not assigned yields null, which the callers pass on as no object instead
  // of failing.
  if (!original) return nullptr;
  engine::GameObject* go = engine::Instantiate(original, parent, false);
  if (go) go->transform()->Translate({0, 0, dz});
  return go;
}

std::vector<engine::Vector3> PreviewPoints(const std::vector<Position>& positions) {
  std::vector<engine::Vector3> out;
  out.reserve(positions.size());
  for (const Position& p : positions) out.push_back(p.ToVector3());
  return out;
}

}  // namespace

// Hands each reference field to the clone map, so that a copied preview can refer to its own
// copied parts; a reference field added to the class needs its line here too.
void ImitateMap::OnCloned(const engine::CloneMap& map) {
  _Track.Remap(map);
  audioSource.Remap(map);
  tranMap.Remap(map);
  tranMapNext.Remap(map);
  tranContent.Remap(map);
  scrollRect.Remap(map);
  objItem_1.Remap(map);
  objItem_2.Remap(map);
  objItem_3.Remap(map);
  objitem_gold.Remap(map);
  objitem_break_point.Remap(map);
}

void ImitateMap::ResetScene() {
  isPlaying = false;
  if (audioSource) audioSource->Pause();
  fTimer = 0;
  if (tranMap) tranMap->set_localPosition({0, 0, 0});
  if (tranMapNext) tranMapNext->set_localPosition({0, 0, fDistanceMap});
  if (tranContent) {
    // The old objects go first, since the loop below fills the same transform.
    child_objects::RemoveAll(tranContent.get());
    tranContent->set_localPosition({0, 0, 0});
  }
  if (_Track) {
    for (const ElementInfo& element : _Track->clipdata.listData) CreateElement(element);
  }
  // OnClickBtn_Play ignores clicks while the object is hidden, so a reset also makes the preview
  // playable again.
  gameObject()->SetActive(true);
  if (audioSource) {
    audioSource->Stop();
    audioSource->set_clip(_Track && _Track->config ? _Track->config->clipMusic : nullptr);
  }
}

void ImitateMap::CreateElement(const ElementInfo& element) {
  if (!tranContent) return;
  // A payload that is not its type's record is left out of the preview; the rest still shows.
  try {
    switch (element.type) {
      case 1: {
        const ElementActionInfo a = ElementActionInfo::FromJson(element.data);
        CreateAction(tranContent.get(), a.TimeNode, fMoveSpeed, a.ActionId);
        break;
      }
      case 2: {
        const ElementGoldInfo g = ElementGoldInfo::FromJson(element.data);
        CreateGoldCoin(tranContent.get(), g.TimeNode, fMoveSpeed, PreviewPoints(g.listPos));
        break;
      }
      case 3: {
        const ElementWallInfo w = ElementWallInfo::FromJson(element.data);
        CreateWall(tranContent.get(), w.TimeNode, fMoveSpeed, PreviewPoints(w.listPos));
        break;
      }
      default:
        break;
    }
  } catch (const MapJsonError& e) {
    engine::Debug::LogWarning("ImitateMap: the element at " + MapJsonWriter::FloatText(element.timeNode) +
                              " s is left out of the preview: " + e.what());
  }
}

engine::GameObject* ImitateMap::CreateAction(engine::Transform* parent, float time, float speed, int action) {
  // With speed 5 an action at 12 s stands at z 60, and after 12 s of playing the content has moved
  // by -60, which brings it to z 0.
  engine::GameObject* go = PlaceAlong(objItem_1.get(), parent, time * speed);
  if (!go) return nullptr;
  engine::Transform* icon = go->transform()->Find("icon");
  engine::SpriteRenderer* renderer = icon ? icon->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (renderer && _Track) {
    const std::string name = std::to_string(action);
    // Sprites are matched by name, the action id in decimal. The loop runs on after a match, so
    // the last one counts, and without one the template's sprite stays.
    for (const engine::SpriteRef& sprite : _Track->listSpriteSingle)
      if (sprite && sprite->name == name) renderer->set_sprite(sprite);
  }
  return go;
}

engine::GameObject* ImitateMap::CreateGroup(engine::GameObject* group, engine::GameObject* point,
                                            engine::Transform* parent, float time, float speed,
                                            const std::vector<engine::Vector3>& list) {
  engine::GameObject* go = PlaceAlong(group, parent, time * speed);
  if (!go || !point) return go;
  for (const engine::Vector3& v : list) {
    if (engine::GameObject* item = engine::Instantiate(point, go->transform(), false))
      item->transform()->set_localPosition(v);
  }
  return go;
}

engine::GameObject* ImitateMap::CreateGoldCoin(engine::Transform* parent, float time, float speed,
                                               const std::vector<engine::Vector3>& list) {
  return CreateGroup(objItem_2.get(), objitem_gold.get(), parent, time, speed, list);
}

engine::GameObject* ImitateMap::CreateWall(engine::Transform* parent, float time, float speed,
                                           const std::vector<engine::Vector3>& list) {
  return CreateGroup(objItem_3.get(), objitem_break_point.get(), parent, time, speed, list);
}

void ImitateMap::OnClickBtn_Play() {
  if (!gameObject()->activeInHierarchy()) return;
  const bool was = isPlaying;
  // The state flips before the audio source is looked at, so a preview without one still scrolls,
  // silently.
  isPlaying = !isPlaying;
  if (!audioSource) return;
  if (was) audioSource->Pause();
  else audioSource->Play();
}

void ImitateMap::Update() {
  if (!isPlaying) return;
  const float dt = engine::Time::deltaTime();
  for (const engine::Ref<engine::Transform>& tile : {tranMap, tranMapNext}) {
    if (!tile) continue;
    float z = tile->localPosition().z - fMoveSpeed * dt;
    // A tile more than half a length behind the origin jumps two lengths ahead: with length 10,
    // one at -5.1 goes to 14.9 while the other is at 4.9, so they stay 10 apart.
    if (z < -0.5f * fDistanceMap) z += 2 * fDistanceMap;
    tile->set_localPosition({0, 0, z});
  }
  if (tranContent) tranContent->set_localPosition({0, 0, tranContent->localPosition().z - fMoveSpeed * dt});
  fTimer += dt;
  // A song of no length has no progress to show.
  if (scrollRect && _Track && _Track->clipdata.time > 0) {
    if (engine::Scrollbar* bar = scrollRect->verticalScrollbar()) bar->set_value(1 - fTimer / _Track->clipdata.time);
  }
}
