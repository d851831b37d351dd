// A declarative way to build UI objects, so that a screen's template reads like its layout. A Node
// is an object: its name and then its parts, in any order: where its rectangle sits (RectAt or
// Stretch), the components it carries (Canvas, Image, RawImage, or any other through With) and its
// Children. Build makes the objects (rect transforms throughout) under a parent; RegisterTemplate
// puts a node tree into the engine's built-in resources under a path, built on first load.
//
//   namespace ui = engine::ui;
//   ui::RegisterTemplate("UI/Dialog",
//       ui::Node{"Dialog", ui::Canvas{}, ui::Children{
//           ui::Node{"Panel", ui::RectAt{.size = {600, 400}}, ui::Image{.color = {0, 0, 0, 0.8f}},
//                    ui::Children{
//                        ui::Node{"Bar", ui::Stretch{.offsetMin = {10, 10}, .offsetMax = {-10, -350}},
//                                 ui::Image{.color = {1, 0, 0, 1}}},
//                    }},
//       }});
//   engine::Instantiate(engine::Resources::Load("UI/Dialog"), parent);
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::ui {

// The rectangle by anchors, pivot, size and the pivot's offset from the anchors (the defaults: a
// 100 × 100 box centred in the parent).
struct RectAt {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 size{100, 100};
  Vector2 position{};
};

// The rectangle stretched over the parent's, its corners inset by the offsets (lower-left,
// upper-right: a positive offsetMin and a negative offsetMax shrink it).
struct Stretch {
  Vector2 offsetMin{};
  Vector2 offsetMax{};
};

struct Canvas {
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  float scaleFactor = 1;
};

struct Image {
  Color color = Color::White();
  std::shared_ptr<Sprite> sprite{};
  engine::Image::Type type = engine::Image::Type::Simple;
  engine::Image::FillMethod fillMethod = engine::Image::FillMethod::Radial360;
  float fillAmount = 1;
  bool preserveAspect = false;
  bool raycastTarget = true;
};

struct RawImage {
  Color color = Color::White();
  std::shared_ptr<Texture2D> texture{};
  Rect uvRect{0, 0, 1, 1};
};

// Anything else, done to the object once it has the parts before it (add a component, set it up).
struct With {
  std::function<void(GameObject*)> apply{};
};

struct Node;

struct Children {
  std::vector<Node> nodes;
  Children(std::initializer_list<Node> list);
  explicit Children(std::vector<Node> list);
};

using Part = std::variant<RectAt, Stretch, Canvas, Image, RawImage, With, Children>;

struct Node {
  std::string name;
  std::vector<Part> parts;

  template <class... P>
  explicit Node(std::string objectName, P&&... p) : name(std::move(objectName)) {
    parts.reserve(sizeof...(P));
    (parts.emplace_back(std::forward<P>(p)), ...);
  }
};

// Makes the node's object under `parent` (null: at the scene root) with its parts applied in the
// order given (children where their part stands); returns the object.
GameObject* Build(Transform* parent, const Node& node);
// Registers the node tree as the built-in template at `path` (see engine::Resources).
void RegisterTemplate(const std::string& path, Node node);

}  // namespace engine::ui
