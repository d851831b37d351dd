/*
 * Turns a tree of node descriptions into UI objects. Build creates an object with a rect
 * transform, then visits the node's parts in order, each handled by the matching overload of
 * Apply; a Children part calls Build again with the new object as parent, so the tree grows depth
 * first. RegisterTemplate stores a node in a closure that builds it without a parent.
 */
#include "engine/render/template_builder.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// Defined here because Node is still incomplete where Children is declared, and the vector's
// constructors need the full type.
Children::Children(std::initializer_list<Node> list) : nodes(list) {}
Children::Children(std::vector<Node> list) : nodes(std::move(list)) {}

namespace {

// One visitor per part kind; each sets up what the part describes on the object.
struct Apply {
  GameObject* go;
  // The unchecked cast holds because Build creates its objects with a RectTransform.
  RectTransform* rt() const { return static_cast<RectTransform*>(go->transform()); }

  void operator()(const RectAt& r) const {
    rt()->set_anchorMin(r.anchorMin);
    rt()->set_anchorMax(r.anchorMax);
    rt()->set_pivot(r.pivot);
    rt()->set_sizeDelta(r.size);
    rt()->set_anchoredPosition(r.position);
  }
  // In a 600 by 400 parent, offsets (10, 10) and (-10, -350) leave a rectangle 580 wide and 40
  // high.
  void operator()(const Stretch& s) const {
    rt()->set_anchorMin({0, 0});
    rt()->set_anchorMax({1, 1});
    rt()->set_offsetMin(s.offsetMin);
    rt()->set_offsetMax(s.offsetMax);
  }
  void operator()(const Canvas& c) const {
    auto* canvas = go->AddComponent<engine::Canvas>();
    if (!canvas) return;
    canvas->set_renderMode(c.renderMode);
    canvas->sortingOrder = c.sortingOrder;
    canvas->set_scaleFactor(c.scaleFactor);
  }
  void operator()(const Image& i) const {
    auto* img = go->AddComponent<engine::Image>();
    if (!img) return;
    img->set_color(i.color);
    img->set_sprite(i.sprite);
    img->set_type(i.type);
    img->set_fillMethod(i.fillMethod);
    img->set_fillAmount(i.fillAmount);
    img->set_preserveAspect(i.preserveAspect);
    img->raycastTarget = i.raycastTarget;
  }
  void operator()(const RawImage& r) const {
    auto* raw = go->AddComponent<engine::RawImage>();
    if (!raw) return;
    raw->set_color(r.color);
    raw->set_texture(r.texture);
    raw->set_uvRect(r.uvRect);
  }
  void operator()(const With& w) const {
    // Calling an empty std::function would throw.
    if (w.apply) w.apply(go);
  }
  void operator()(const Children& c) const {
    for (const Node& child : c.nodes) Build(go->transform(), child);
  }
};

}  // namespace

GameObject* Build(Transform* parent, const Node& node) {
  GameObject* go = GameObject::CreateWith<RectTransform>(node.name, parent);
  for (const Part& part : node.parts) std::visit(Apply{go}, part);
  return go;
}

void RegisterTemplate(const std::string& path, Node node) {
  Resources::Register(path, [node = std::move(node)] { return Build(nullptr, node); });
}

}  // namespace engine::ui
