/*
 * Assembles the map editor in code: event system, configuration object, a canvas with track,
 * buttons and edit view, and a separate 3D preview with its own camera. BuildMapEditorScene runs
 * the builders in order and wires their results into the ViewAudioTrack component, which the
 * buttons call back into and from which the preview reads its map, song and sprites. Ticks,
 * markers, coins and the like come from templates that RegisterMapEditorTemplates files under
 * names, so registration has to precede the Load calls. Sizes shared between builders sit in the
 * constants at the top.
 */
#include "mapeditor/map_editor_scene.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/assets/audio_source.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/mesh_filter.h"
#include "engine/assets/mesh_renderer.h"
#include "engine/assets/sprite_renderer.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/template_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/standalone_input_module.h"
#include "engine/ui/text.h"
#include "mapeditor/audio_spectrum_ugui.h"
#include "mapeditor/audio_track_click_listener.h"
#include "mapeditor/element_node.h"
#include "mapeditor/imitate_globe.h"
#include "mapeditor/imitate_map.h"
#include "mapeditor/track_item_click_listener.h"
#include "mapeditor/view_audio_track.h"

namespace ui = engine::ui;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

const Color kPanel{0.12f, 0.13f, 0.17f, 0.92f};
const Color kButton{0.18f, 0.42f, 0.78f, 1};
const Color kText{0.94f, 0.95f, 0.97f, 1};
constexpr float kTrackLength = 15000;
constexpr float kTrackWidth = 256;
// Serves both as the tile's scale and as fDistanceMap, the step by which ImitateMap lays and
// leapfrogs the tiles; were the two to differ, the ground would show gaps or overlaps.
constexpr float kPreviewTileLength = 10;
constexpr float kPreviewSpeed = 5;
// The player as the coin and wall panels show it (panel units, around the panel's centre), and the
// same figure in the preview: standing on the ground, with the groups raised so that a point placed
// at the panel player's feet lies on the ground and one at its head at the preview player's head.
constexpr float kPanelPlayerWidth = 60, kPanelPlayerHeight = 120, kPanelPlayerY = -20;
constexpr float kPanelFeet = kPanelPlayerY - kPanelPlayerHeight / 2;
// A hundred panel units make one preview unit. The feet are at -20 - 60 = -80, which gives a lift
// of 0.8; in a group raised by that, a point at y -0.8 lies at height 0.
constexpr float kGroupLift = -kPanelFeet / 100;

// The cast is unchecked, so it is meant for objects that ui::Build gave a rectangle, not for the
// mesh objects of the preview.
RectTransform* RectOf(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

GameObject* Box(const std::string& name, Transform* parent, ui::RectAt at) {
  return ui::Build(parent, ui::Node{name, at});
}

// Passing false for `raycast` keeps the image from taking pointer hits, so that a click goes to
// whatever lies beneath it; the purely decorative images use that.
GameObject* Panel(const std::string& name, Transform* parent, ui::RectAt at, Color color, bool raycast = true) {
  return ui::Build(parent, ui::Node{name, at, ui::Image{.color = color, .raycastTarget = raycast}});
}

// A label over its parent, or in the rectangle given.
engine::Text* Label(Transform* parent, const std::string& text, int size, std::optional<ui::RectAt> at = std::nullopt) {
  GameObject* go = at ? Box("Text", parent, *at) : ui::Build(parent, ui::Node{"Text", ui::Stretch{}});
  auto* label = go->AddComponent<engine::Text>();
  label->set_text(text);
  label->set_fontSize(size);
  label->set_alignment(engine::TextAnchor::MiddleCenter);
  label->set_color(kText);
  // The label covers its parent, and as a raycast target it would be hit in place of the button or
  // field beneath.
  label->raycastTarget = false;
  return label;
}

// A labelled button at `pos` from its parent's centre that calls `click`.
GameObject* ButtonAt(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
                     std::function<void()> click) {
  GameObject* go = Panel(name, parent, {.size = size, .position = pos}, kButton);
  auto* button = go->AddComponent<engine::Button>();
  button->targetGraphic = go->GetComponent<engine::Image>();
  Label(go->transform(), text, 28);
  button->onClick.Add(std::move(click));
  return go;
}

// A screen operation bound to a button, reached through a weak handle.
std::function<void()> Call(ViewAudioTrack* screen, void (ViewAudioTrack::*op)()) {
  engine::Ref<ViewAudioTrack> self(screen);
  return [self, op] {
    // A click that comes after the screen was destroyed finds the handle empty and does nothing.
    if (self) (self.get()->*op)();
  };
}

std::shared_ptr<engine::Material> Colored(Color c) {
  auto m = std::make_shared<engine::Material>();
  m->set_color(c);
  return m;
}

GameObject* MeshObject(const std::string& name, Transform* parent, std::shared_ptr<engine::Mesh> mesh, Color color) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  go->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(Colored(color));
  return go;
}

// ---- templates ----

GameObject* TimelineTemplate() {
  // Templates are built without a parent and get one when they are copied. Ticks take no pointer
  // hits, so a click on one still reaches the waveform below.
  return Panel("Timeline", nullptr, {.size = {kTrackWidth + 40, 3}}, {1, 1, 1, 0.45f}, false);
}

GameObject* ElementTemplate() {
  // Along the marker container's x axis (the track's time) it is thin; across it, the track's width.
  GameObject* go = Panel("Element", nullptr, {.size = {24, kTrackWidth}}, {0, 0, 1, 1});
  go->AddComponent<engine::Button>()->targetGraphic = go->GetComponent<engine::Image>();
  go->AddComponent<TrackItemClickListener>();
  return go;
}

GameObject* ItemActionTemplate() {
  GameObject* go = Panel("ItemAction", nullptr, {.size = {110, 110}}, Color::White());
  go->AddComponent<engine::Button>()->targetGraphic = go->GetComponent<engine::Image>();
  return go;
}

GameObject* PanelItemTemplate(const std::string& name, Color color) {
  return Panel(name, nullptr, {.size = {36, 36}}, color, false);
}

GameObject* ActionTemplate() {
  GameObject* go = GameObject::Create("Action");
  go->AddComponent<ElementNode>();
  // ImitateMap::CreateAction looks this child up by the name "icon" and puts the action's sprite
  // on its renderer, so both the name and the component have to stay.
  GameObject* icon = GameObject::Create("icon", go->transform());
  icon->transform()->set_localPosition({0, 1, 0});
  icon->AddComponent<engine::SpriteRenderer>();
  return go;
}

GameObject* GroupTemplate(const std::string& name) {
  GameObject* go = GameObject::Create(name);
  // The lift survives placement because PlaceAlong keeps the template's local position and adds
  // only to z; the points are then placed relative to the raised group.
  go->transform()->set_localPosition({0, kGroupLift, 0});
  go->AddComponent<ElementNode>();
  return go;
}

GameObject* PointTemplate(const std::string& name, Color color, float size) {
  GameObject* go = MeshObject(name, nullptr, engine::Mesh::Cube(), color);
  go->transform()->set_localScale({size, size, size});
  return go;
}

// ---- the screen ----

struct Track {
  RectTransform* content;
  RectTransform* ticks;
  GameObject* rawImage;
};

// The view is anchored to the left edge over the full height, so its vertical size of -100 means
// the parent's height less 100: 980 units on a screen 1080 high. That leaves a strip at the top
// for the slider, which occupies 32 to 68 units below the edge.
Track BuildTrack(Transform* screen) {
  // The scroll view runs down the screen's left side to its bottom edge; its viewport hides the
  // parts of the track scrolled beyond it.
  GameObject* view = Panel("Scroll View", screen,
                           {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .pivot = {0, 0}, .size = {kTrackWidth + 60, -100},
                            .position = {20, 0}},
                           kPanel);
  GameObject* viewport = ui::Build(view->transform(), ui::Node{"Viewport", ui::Stretch{}});
  viewport->AddComponent<engine::RectMask2D>();
  GameObject* content = Box("Content", viewport->transform(),
                            {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0.5f, 1},
                             .size = {kTrackWidth + 40, kTrackLength}});
  // Time runs along the raw image's x axis, turned a quarter so that it runs down the track: the
  // marker of time t meets the tick of second t.
  GameObject* raw = ui::Build(content->transform(),
                              ui::Node{"RawImage", ui::RectAt{.size = {kTrackLength, kTrackWidth}}, ui::RawImage{}});
  // Turned by -90 degrees, local +x points down the screen. The rectangle itself keeps its size of
  // 15000 by 256, from which the waveform's texture size and the click listener's relative
  // position are computed, so position 0 is at the top.
  raw->transform()->set_localRotation(engine::Quaternion::Euler(0, 0, -90));
  // Lies over the waveform with the same extent but has no graphic, so it does not stand between
  // the pointer and the click listener.
  GameObject* ticks = Box("TimeLine", content->transform(), {.size = {kTrackWidth + 40, kTrackLength}});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->set_viewport(RectOf(viewport));
  scroll->set_content(RectOf(content));
  scroll->horizontal = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  return {RectOf(content), RectOf(ticks), raw};
}

void BuildSlider(Transform* screen) {
  GameObject* go = Panel("Slider", screen,
                         {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .size = {kTrackWidth + 60, 36},
                          .position = {20, -32}},
                         {0.25f, 0.27f, 0.33f, 1});
  GameObject* fillArea = ui::Build(go->transform(), ui::Node{"Fill Area", ui::Stretch{}});
  // It has no width of its own: the slider stretches the fill by moving its anchors to match the
  // current value.
  GameObject* fill = Panel("Fill", fillArea->transform(), {.anchorMin = {0, 0}, .anchorMax = {0, 1}, .size = {0, 0}},
                           {0.3f, 0.6f, 1, 1}, false);
  GameObject* handleArea = ui::Build(go->transform(), ui::Node{"Handle Slide Area", ui::Stretch{}});
  GameObject* handle = Panel("Handle", handleArea->transform(), {.size = {24, 44}}, Color::White(), false);
  auto* slider = go->AddComponent<engine::Slider>();
  slider->set_fillRect(RectOf(fill));
  slider->set_handleRect(RectOf(handle));
  slider->targetGraphic = go->GetComponent<engine::Image>();
}

GameObject* CountField(Transform* panel) {
  GameObject* go = Panel("InputField", panel, {.size = {200, 56}, .position = {0, 360}}, {0.9f, 0.9f, 0.92f, 1});
  engine::Text* text = Label(go->transform(), "1", 30);
  text->set_color({0.1f, 0.1f, 0.1f, 1});
  auto* field = go->AddComponent<engine::InputField>();
  field->set_textComponent(text);
  field->contentType = engine::InputField::ContentType::IntegerNumber;
  field->targetGraphic = go->GetComponent<engine::Image>();
  // Field and label both say 1 from the start, and setting the text without notice keeps listeners
  // of the field from running during the build.
  field->SetTextWithoutNotify("1");
  return go;
}

// A panel of coins or break points: the items' parent (600 units a side around its centre, the
// range the random layout uses) and the count field.
GameObject* ItemPanel(const std::string& name, const std::string& items, Transform* display, const std::string& title) {
  GameObject* panel = Box(name, display, {.size = {700, 800}});
  Label(panel->transform(), title, 32, ui::RectAt{.size = {600, 50}, .position = {0, 420}});
  Panel(items, panel->transform(), {.size = {600, 600}, .position = {0, -20}}, {0.2f, 0.22f, 0.28f, 1}, false);
  CountField(panel->transform());
  return panel;
}

GameObject* ActionPanel(Transform* display) {
  GameObject* panel = Box("ViewAction", display, {.size = {700, 800}});
  Panel("Action", panel->transform(), {.size = {260, 260}, .position = {0, 150}}, Color::White(), false);
  GameObject* viewport = Box("Viewport", panel->transform(), {.size = {700, 130}, .position = {0, -200}});
  GameObject* content = ui::Build(viewport->transform(), ui::Node{"Content", ui::Stretch{}});
  auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
  // Six action items of 110 with five gaps of 6 take 690 units and so fit the 700 wide viewport; a
  // seventh would stick out.
  row->set_spacing(6);
  row->set_childAlignment(engine::TextAnchor::MiddleCenter);
  row->set_childControlWidth(false);
  row->set_childControlHeight(false);
  row->set_childForceExpandWidth(false);
  row->set_childForceExpandHeight(false);
  return panel;
}

void BuildEditView(ViewAudioTrack* screen, Transform* parent) {
  GameObject* edit = Panel("ViewEdit", parent, {.size = {860, 1000}, .position = {-140, 0}}, kPanel);
  Transform* e = edit->transform();
  const Vector2 size{130, 64};
  ButtonAt("BtnAction", e, {-345, 450}, size, "Action", Call(screen, &ViewAudioTrack::OnClickBtn_Edit_Action));
  ButtonAt("BtnGold", e, {-207, 450}, size, "Coins", Call(screen, &ViewAudioTrack::OnClickBtn_Edit_Gold));
  ButtonAt("BtnWall", e, {-69, 450}, size, "Walls", Call(screen, &ViewAudioTrack::OnClickBtn_Edit_Wall));
  ButtonAt("BtnPlayer", e, {69, 450}, size, "Player", Call(screen, &ViewAudioTrack::OnClickBtn_Edit_Player));
  ButtonAt("BtnSave", e, {207, 450}, size, "Save", Call(screen, &ViewAudioTrack::OnClickBtn_Edit_Save));
  ButtonAt("BtnDelete", e, {345, 450}, size, "Delete", Call(screen, &ViewAudioTrack::OnClickBtn_Edit_Delete));
  GameObject* display = Box("ViewDisplay", e, {.size = {860, 900}, .position = {0, -40}});
  screen->objViewEdit = edit;
  screen->objViewDisplay = display;
  // The three panels lie on the same spot, one per kind of element, so showing one at a time is
  // left to the holder of these references. The player figure is added after them so that it is
  // drawn on top.
  screen->objViewAction = ActionPanel(display->transform());
  screen->objViewGold = ItemPanel("ViewGold", "Gold", display->transform(), "Coins (count below)");
  screen->objViewWall = ItemPanel("ViewWall", "Wall", display->transform(), "Wall break points (count below)");
  // The player's place among the items, for judging distances.
  screen->objPlayer = Panel("Player", display->transform(),
                            {.size = {kPanelPlayerWidth, kPanelPlayerHeight}, .position = {0, kPanelPlayerY}},
                            {0.3f, 0.9f, 0.5f, 0.8f}, false);
}

// The progress through the song: a vertical scroll bar beside the preview.
engine::ScrollRect* BuildProgress(Transform* screen) {
  GameObject* view = Box("PreviewProgress", screen,
                         {.anchorMin = {1, 0.5f}, .anchorMax = {1, 0.5f}, .pivot = {1, 0.5f}, .size = {40, 800},
                          .position = {-20, 0}});
  GameObject* viewport = ui::Build(view->transform(), ui::Node{"Viewport", ui::Stretch{}});
  GameObject* content = Box("Content", viewport->transform(),
                            {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {40, 8000}});
  GameObject* bar = Panel("Scrollbar Vertical", view->transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}},
                          {0.25f, 0.27f, 0.33f, 1}, false);
  GameObject* area = ui::Build(bar->transform(), ui::Node{"Sliding Area", ui::Stretch{}});
  GameObject* handle = Panel("Handle", area->transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}},
                             {1, 0.8f, 0.2f, 1}, false);
  auto* scrollbar = bar->AddComponent<engine::Scrollbar>();
  scrollbar->set_handleRect(RectOf(handle));
  // Value 1 is at the top in this direction. ImitateMap sets 1 - timer / song length, so the
  // handle starts at the top and sinks: 30 s into a 120 s song it is at 0.75.
  scrollbar->set_direction(engine::Scrollbar::Direction::BottomToTop);
  scrollbar->set_size(0.05f);
  scrollbar->set_value(1);
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->set_viewport(RectOf(viewport));
  scroll->set_content(RectOf(content));
  scroll->horizontal = false;
  scroll->set_verticalScrollbar(scrollbar);
  return scroll;
}

// The preview's root has no parent and lies outside the canvas, in world space. Tiles and content
// move, while player and camera hang directly under the root, so the elements come to a player
// standing at z 0.
ImitateMap* BuildPreview(ViewAudioTrack* screen, engine::ScrollRect* progress) {
  GameObject* root = GameObject::Create("ImitateMap");
  Transform* r = root->transform();
  auto tile = [&](const std::string& name, Color color) {
    GameObject* go = MeshObject(name, r, engine::Mesh::Quad(), color);
    // The quad lies flat, one tile long along z.
    go->transform()->set_localRotation(engine::Quaternion::Euler(90, 0, 0));
    // The rotation by 90 degrees about x lays the quad's local y along z, so the tile length goes
    // into the y scale.
    go->transform()->set_localScale({4, kPreviewTileLength, 1});
    // The ground lies under everything: drawn first, it never covers what stands on it.
    go->GetComponent<engine::MeshRenderer>()->sortingOrder = -1;
    return go->transform();
  };
  Transform* map = tile("Map", {0.22f, 0.3f, 0.25f, 1});
  Transform* next = tile("MapNext", {0.26f, 0.34f, 0.29f, 1});
  GameObject* content = GameObject::Create("Content", r);
  Transform* player = MeshObject("Player", r, engine::Mesh::Cube(), {0.3f, 0.9f, 0.5f, 1})->transform();
  player->set_localScale({kPanelPlayerWidth / 100, kPanelPlayerHeight / 100, 0.3f});
  // The cube is centred on its origin and 1.2 high, so raising it by 120 / 200 = 0.6 puts its base
  // on the ground at 0.
  player->set_localPosition({0, kPanelPlayerHeight / 200, 0});
  GameObject* cam = GameObject::Create("Camera", r);
  // Above and behind the player and tilted 20 degrees down, the camera looks along +z, where
  // elements stand before their time comes.
  cam->transform()->set_localPosition({0, 3.5f, -6});
  cam->transform()->set_localRotation(engine::Quaternion::Euler(20, 0, 0));
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = {0.05f, 0.06f, 0.09f, 1};
  // Fractions of the window: the picture spans 52 to 97 percent across and 12 to 88 percent up,
  // about 998 to 1862 pixels across on a window 1920 wide.
  camera->rect = {0.52f, 0.12f, 0.45f, 0.76f};
  camera->depth = 1;

  auto* preview = root->AddComponent<ImitateMap>();
  preview->_Track = screen;
  preview->audioSource = root->AddComponent<engine::AudioSource>();
  preview->tranMap = map;
  preview->tranMapNext = next;
  preview->fDistanceMap = kPreviewTileLength;
  preview->fMoveSpeed = kPreviewSpeed;
  preview->tranContent = content->transform();
  preview->scrollRect = progress;
  // The names have to match those in RegisterMapEditorTemplates letter for letter, since they are
  // the only link between the two.
  preview->objItem_1 = engine::Resources::Load("MapEditor/Action");
  preview->objItem_2 = engine::Resources::Load("MapEditor/CoinGroup");
  preview->objItem_3 = engine::Resources::Load("MapEditor/WallGroup");
  preview->objitem_gold = engine::Resources::Load("MapEditor/Coin");
  preview->objitem_break_point = engine::Resources::Load("MapEditor/BreakPoint");
  return preview;
}

void BuildTrackButtons(ViewAudioTrack* screen, Transform* s) {
  const Vector2 size{150, 64};
  // For x 0 this gives -960 + 256 + 80 + 75 = -549, the centre of a 150 wide button. On a 1920
  // wide screen its left edge lies 336 units from the screen's, exactly where the track's view
  // ends (20 + 316). Steps of 160 leave gaps of 10.
  const auto at = [](float x) { return Vector2{-960 + kTrackWidth + 80 + 75 + x, 490}; };
  screen->objBtnEdit = ButtonAt("BtnEdit", s, at(0), size, "Edit", Call(screen, &ViewAudioTrack::OnClickBtn_Edit));
  ButtonAt("BtnDelete", s, at(160), size, "Delete", Call(screen, &ViewAudioTrack::OnClickBtn_Delete));
  ButtonAt("BtnReset", s, at(320), size, "Reset", Call(screen, &ViewAudioTrack::OnClickBtn_ResetConfig));
  ButtonAt("BtnPlay", s, at(480), size, "Play", Call(screen, &ViewAudioTrack::OnClickBtn_PlayMap));
  ButtonAt("BtnReplay", s, at(640), size, "Replay", Call(screen, &ViewAudioTrack::OnClickBtn_RePlayMap));
}

engine::SpriteRef ActionSprite(int id) {
  constexpr int kSize = 64;
  static const Color kColors[] = {{0.95f, 0.4f, 0.3f, 1}, {0.3f, 0.75f, 0.95f, 1}, {0.55f, 0.9f, 0.35f, 1},
                                  {0.95f, 0.75f, 0.25f, 1}, {0.75f, 0.45f, 0.95f, 1}, {0.3f, 0.9f, 0.8f, 1}};
  auto texture = std::make_shared<engine::Texture2D>(kSize, kSize, engine::TextureFormat::RGBA32, false);
  // Ids count from 1. A seventh would take the first colour again, while 0 would give the index
  // -1, before the array.
  const Color c = kColors[(id - 1) % 6];
  // A coloured tile with `id` white bars, so that the actions tell apart without a font.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool border = x < 3 || y < 3 || x >= kSize - 3 || y >= kSize - 3;
      // Bars repeat every 8 pixels from x 8, each 5 wide: id 2 fills columns 8 to 12 and 16 to 20.
      // The test x >= 8 below is needed because integer division rounds toward zero, so x 5 would
      // otherwise also count as bar 0.
      const int bar = (x - 8) / 8;
      const bool inBar = x >= 8 && bar < id && (x - 8) % 8 < 5 && y >= 14 && y < 50;
      texture->SetPixel(x, y, border || inBar ? Color::White() : c);
    }
  texture->Apply(false);
  engine::SpriteRef sprite = engine::Sprite::Create(texture);
  // The preview finds an action's sprite by comparing this name with the id in decimal, so it must
  // remain the bare number.
  sprite->name = std::to_string(id);
  return sprite;
}

}  // namespace

// Registers the building functions, not built objects; builders that need arguments are wrapped in
// lambdas that supply name, colour and size.
void RegisterMapEditorTemplates() {
  engine::Resources::Register("MapEditor/Timeline", TimelineTemplate);
  engine::Resources::Register("MapEditor/Element", ElementTemplate);
  engine::Resources::Register("MapEditor/ItemAction", ItemActionTemplate);
  engine::Resources::Register("MapEditor/ItemGold", [] { return PanelItemTemplate("ItemGold", {1, 0.86f, 0.1f, 1}); });
  engine::Resources::Register("MapEditor/ItemBreak", [] { return PanelItemTemplate("ItemBreak", {0.95f, 0.2f, 0.2f, 1}); });
  engine::Resources::Register("MapEditor/Action", ActionTemplate);
  engine::Resources::Register("MapEditor/CoinGroup", [] { return GroupTemplate("CoinGroup"); });
  engine::Resources::Register("MapEditor/WallGroup", [] { return GroupTemplate("WallGroup"); });
  engine::Resources::Register("MapEditor/Coin", [] { return PointTemplate("Coin", {1, 0.86f, 0.1f, 1}, 0.3f); });
  engine::Resources::Register("MapEditor/BreakPoint", [] { return PointTemplate("BreakPoint", {0.95f, 0.2f, 0.2f, 1}, 0.4f); });
}

engine::SpriteList MapEditorActionSprites() {
  engine::SpriteList list;
  for (int id = 1; id <= 6; ++id) list.push_back(ActionSprite(id));
  return list;
}

ViewAudioTrack* BuildMapEditorScene(std::shared_ptr<engine::AudioClip> song) {
  // One name stands for the whole set, as the templates are registered together, so building the
  // scene a second time does not register them again.
  if (!engine::Resources::Has("MapEditor/Element")) RegisterMapEditorTemplates();

  GameObject* events = GameObject::Create("EventSystem");
  events->AddComponent<engine::EventSystem>();
  events->AddComponent<engine::StandaloneInputModule>();

  GameObject* globe = GameObject::Create("MapEditor");
  auto* config = globe->AddComponent<ImitateGlobe>();
  // A null song is stored as it is; the waveform then draws just its middle row.
  config->clipMusic = std::move(song);

  GameObject* canvas = ui::Build(nullptr, ui::Node{"Canvas", ui::Canvas{}});
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // Positions in the builders, such as the -960 in BuildTrackButtons, count on this reference
  // size.
  scaler->referenceResolution = {1920, 1080};
  scaler->matchWidthOrHeight = 0.5f;
  scaler->Handle();
  canvas->AddComponent<engine::GraphicRaycaster>();

  GameObject* screenObject = ui::Build(canvas->transform(), ui::Node{"ViewAudioTrack", ui::Stretch{}});
  Transform* s = screenObject->transform();
  const Track track = BuildTrack(s);
  BuildSlider(s);
  auto* screen = screenObject->AddComponent<ViewAudioTrack>();
  auto* wave = track.rawImage->AddComponent<AudioSpectrumUGUI>();
  // Both references have to be set before the component's Start runs, as Start logs an error and
  // draws nothing when either is missing.
  wave->config = config;
  wave->rawImage = track.rawImage->GetComponent<engine::RawImage>();
  auto* clicks = track.rawImage->AddComponent<AudioTrackClickListener>();

  screen->config = config;
  screen->trackClickListener = clicks;
  screen->tranTrackTime = track.ticks;
  screen->prefTimeline = engine::Resources::Load("MapEditor/Timeline");
  screen->prefElement = engine::Resources::Load("MapEditor/Element");
  screen->prefItemAction = engine::Resources::Load("MapEditor/ItemAction");
  screen->prefItemGold = engine::Resources::Load("MapEditor/ItemGold");
  screen->prefItemBreak = engine::Resources::Load("MapEditor/ItemBreak");
  screen->listSpriteSingle = MapEditorActionSprites();
  BuildTrackButtons(screen, s);
  BuildEditView(screen, s);
  // The progress bar must exist first, since the preview is given its scroll rect. Screen and
  // preview end up holding references to each other.
  engine::ScrollRect* progress = BuildProgress(s);
  screen->trackMap = BuildPreview(screen, progress);
  return screen;
}
