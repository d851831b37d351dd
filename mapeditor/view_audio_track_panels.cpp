// The edit view of the editor screen: opening the panel of the element at the picked time, the
// action, coin and wall panels, and saving or deleting the element from them.
#include <cctype>
#include <charconv>
#include <string>

#include "engine/core/console.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "mapeditor/child_objects.h"
#include "mapeditor/view_audio_track.h"

namespace {

engine::GameObject* ChildObject(const engine::Ref<engine::GameObject>& parent, const char* path) {
  if (!parent) return nullptr;
  engine::Transform* t = parent->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

std::vector<engine::Vector3> LocalPositions(engine::Transform* items) {
  std::vector<engine::Vector3> list;
  if (!items) return list;
  for (int i = 0; i < items->childCount(); ++i) list.push_back(items->GetChild(i)->localPosition());
  return list;
}

}  // namespace

int ViewAudioTrack::PanelCount(const std::string& number) {
  size_t i = 0, end = number.size();
  while (i < end && std::isspace(static_cast<unsigned char>(number[i]))) ++i;
  while (end > i && std::isspace(static_cast<unsigned char>(number[end - 1]))) --end;
  bool negative = false;
  if (i < end && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
  if (i == end) return 0;
  int n = 0;
  for (; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(number[i]))) return 0;
    // Past the bound the count is the bound, however many digits follow.
    if (n <= kMaxPanelItems) n = n * 10 + (number[i] - '0');
  }
  if (negative) return 0;
  return n > kMaxPanelItems ? kMaxPanelItems : n;
}

void ViewAudioTrack::OnClickBtn_Edit() {
  if (objBtnEdit) objBtnEdit->SetActive(false);
  if (objViewEdit) objViewEdit->SetActive(true);
  if (trackMap) trackMap->gameObject()->SetActive(false);
  std::optional<ElementInfo> info;
  if (!clipdata.TryGetElement(process_track_time, info)) return;
  try {
    switch (info->type) {
      case 1: {
        SetView(1);
        InitActionView();
        engine::Debug::Log("-------------------ElementActionInfo---:" + info->data);
        OnClickAcitonItem(std::to_string(ElementActionInfo::FromJson(info->data).ActionId));
        break;
      }
      case 2:
        SetView(2);
        InitGoldView();
        OnGoldInput(ElementGoldInfo::FromJson(info->data).listPos);
        break;
      case 3:
        SetView(3);
        InitWallView();
        OnBreakInput(ElementWallInfo::FromJson(info->data).listPos);
        break;
      default:
        break;
    }
  } catch (const MapJsonError& e) {
    engine::Debug::LogWarning("ViewAudioTrack: the element at " + MapJsonWriter::FloatText(process_track_time) +
                              " s cannot be shown: " + e.what());
  }
}

void ViewAudioTrack::OnClickBtn_Edit_Action() {
  SetView(1);
  InitActionView();
}

void ViewAudioTrack::OnClickBtn_Edit_Gold() {
  SetView(2);
  InitGoldView();
}

void ViewAudioTrack::OnClickBtn_Edit_Wall() {
  SetView(3);
  InitWallView();
}

void ViewAudioTrack::OnClickBtn_Edit_Player() {
  if (objPlayer) objPlayer->SetActive(!objPlayer->activeSelf());
}

void ViewAudioTrack::InitActionView() {
  if (!objViewAction) return;
  tranContent = objViewAction->transform()->Find("Viewport/Content");
  engine::GameObject* action = ChildObject(objViewAction, "Action");
  imgAction = action ? action->GetComponent<engine::Image>() : nullptr;
  child_objects::RemoveAll(tranContent.get());
  if (tranContent && prefItemAction) {
    engine::Ref<ViewAudioTrack> self(this);
    for (const engine::SpriteRef& sprite : listSpriteSingle) {
      if (!sprite) continue;
      engine::GameObject* item = engine::Instantiate(prefItemAction.get(), tranContent.get(), false);
      if (!item) continue;
      const std::string name = sprite->name;
      item->set_name(name);
      if (auto* image = item->GetComponent<engine::Image>()) image->set_sprite(sprite);
      if (auto* button = item->GetComponent<engine::Button>())
        button->onClick.Add([self, name] {
          if (self) self->OnClickAcitonItem(name);
        });
    }
  }
  // Without action sprites the panel has nothing to choose from and shows no action.
  if (!listSpriteSingle.empty() && listSpriteSingle.front()) OnClickAcitonItem(listSpriteSingle.front()->name);
}

void ViewAudioTrack::OnClickAcitonItem(const std::string& name) {
  if (!imgAction) return;
  for (const engine::SpriteRef& sprite : listSpriteSingle)
    if (sprite && sprite->name == name) imgAction->set_sprite(sprite);
}

void ViewAudioTrack::InitItemPanel(engine::GameObject* view, engine::Ref<engine::Transform>& items,
                                   engine::Ref<engine::InputField>& field, engine::Ref<engine::InputField>& connected,
                                   void (ViewAudioTrack::*onInput)(const std::string&)) {
  if (!view) return;
  items = view->transform()->Find(view == objViewGold.get() ? "Gold" : "Wall");
  engine::Transform* fieldObject = view->transform()->Find("InputField");
  field = fieldObject ? fieldObject->gameObject()->GetComponent<engine::InputField>() : nullptr;
  if (field && connected != field.get()) {
    engine::Ref<ViewAudioTrack> self(this);
    field->onValueChanged.Add([self, onInput](const std::string& text) {
      if (self) (self.get()->*onInput)(text);
    });
    connected = field;
  }
  (this->*onInput)("1");
}

void ViewAudioTrack::InitGoldView() {
  InitItemPanel(objViewGold.get(), tranGold, inputFieldGold, goldConnected, &ViewAudioTrack::OnGoldInput);
}

void ViewAudioTrack::InitWallView() {
  InitItemPanel(objViewWall.get(), tranWall, inputFieldBreak, breakConnected, &ViewAudioTrack::OnBreakInput);
}

void ViewAudioTrack::LayOutRandom(engine::Transform* items, engine::GameObject* item, const std::string& number) {
  child_objects::RemoveAll(items);
  const int n = PanelCount(number);
  if (!items || !item) return;
  for (int i = 0; i < n; ++i) {
    const int x = engine::Random::Range(-300, 300);
    const int y = engine::Random::Range(-300, 300);
    if (engine::GameObject* go = engine::Instantiate(item, items, false))
      go->transform()->set_localPosition({static_cast<float>(x), static_cast<float>(y), 0});
  }
}

void ViewAudioTrack::LayOut(engine::Transform* items, engine::GameObject* item, const std::vector<Position>& list) {
  child_objects::RemoveAll(items);
  if (!items || !item) return;
  for (const Position& p : list) {
    if (engine::GameObject* go = engine::Instantiate(item, items, false)) go->transform()->set_localPosition({p.x, p.y, 0});
  }
}

void ViewAudioTrack::OnGoldInput(const std::string& number) { LayOutRandom(tranGold.get(), prefItemGold.get(), number); }
void ViewAudioTrack::OnGoldInput(const std::vector<Position>& list) { LayOut(tranGold.get(), prefItemGold.get(), list); }
void ViewAudioTrack::OnBreakInput(const std::string& number) { LayOutRandom(tranWall.get(), prefItemBreak.get(), number); }
void ViewAudioTrack::OnBreakInput(const std::vector<Position>& list) { LayOut(tranWall.get(), prefItemBreak.get(), list); }

bool ViewAudioTrack::PanelElement(float t, ElementInfo& element) {
  switch (Type) {
    case 1: {
      const engine::SpriteRef sprite = imgAction ? imgAction->sprite() : nullptr;
      int id = 0;
      const std::string name = sprite ? sprite->name : std::string();
      const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
      if (name.empty() || ec != std::errc() || end != name.data() + name.size()) {
        engine::Debug::LogWarning("ViewAudioTrack: no action is chosen; nothing is saved");
        return false;
      }
      element = ElementInfo(1, t, ElementActionInfo(t, id).ToJson());
      return true;
    }
    case 2: {
      const std::vector<engine::Vector3> list = LocalPositions(tranGold.get());
      engine::Debug::Log("-----------------------list:" + std::to_string(list.size()));
      element = ElementInfo(2, t, ElementGoldInfo(t, list).ToJson());
      return true;
    }
    case 3:
      element = ElementInfo(3, t, ElementWallInfo(t, LocalPositions(tranWall.get())).ToJson());
      return true;
    default:
      engine::Debug::LogWarning("ViewAudioTrack: no panel is open; nothing is saved");
      return false;
  }
}

void ViewAudioTrack::OnClickBtn_Edit_Save() {
  const float t = process_track_time;
  ElementInfo element;
  if (!PanelElement(t, element)) return;
  clipdata.AddElement(element);
  AddElement(element);
  CloseEditView();
}

void ViewAudioTrack::OnClickBtn_Edit_Delete() {
  const float t = process_track_time;
  clipdata.DeleteElement(t);
  DeleteElement(t);
  CloseEditView();
}
