/*
 * Turns the scene's renderers and canvases into a sorted list of draw items for one camera.
 * Sprites and mesh triangles become polygons in camera space, which AddPolygon culls, clips,
 * splits where the texture repeats and projects into one shared vertex list. Each polygon item
 * holds a range of that list, while a canvas item holds just its canvas and sort keys. Build must
 * set the camera and height first, since the other steps read them.
 */
#include "engine/render/camera_view.h"

#include <algorithm>

#include "engine/assets/mesh_renderer.h"
#include "engine/assets/sprite_renderer.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Goes depth first, a parent before its children, and this order later decides between items with
// equal sort keys. An inactive object hides its whole subtree, while a disabled renderer hides
// only itself.
void Collect(GameObject* go, std::vector<Renderer*>& out) {
  if (!go->activeSelf()) return;
  for (const auto& comp : go->components())
    if (auto* r = dynamic_cast<Renderer*>(comp.get()); r && r->enabled()) out.push_back(r);
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), out);
}

// The material's tint and texture offset (white and none without a material).
struct Look {
  Color tint = Color::White();
  Vector2 offset{0, 0};
  explicit Look(const std::shared_ptr<Material>& m) {
    if (!m) return;
    tint = m->color();
    offset = {m->GetFloat("_OffsetX"), m->GetFloat("_OffsetY")};
  }
};

}  // namespace

std::vector<Renderer*> CameraView::SceneRenderers() {
  std::vector<Renderer*> out;
  for (GameObject* root : SceneManager::GetRootGameObjects()) Collect(root, out);
  return out;
}

void CameraView::Build(const Camera& camera, int height, std::span<Renderer* const> renderers,
                       std::span<Canvas* const> canvases) {
  camera_ = &camera;
  height_ = static_cast<float>(height);
  items_.clear();
  vertices_.clear();
  // A camera that is off drops the renderers only; the canvases below are still listed.
  if (camera.isActiveAndEnabled())
    for (Renderer* r : renderers) {
      if (auto* s = dynamic_cast<const SpriteRenderer*>(r)) AddSprite(*s);
      else if (auto* m = dynamic_cast<const MeshRenderer*>(r)) AddMesh(*m);
    }
  for (Canvas* c : canvases) {
    Item item;
    item.order = c->sortingOrder;
    item.depth = camera.WorldToCameraPoint(c->transform()->position()).z;
    item.canvas = c;
    items_.push_back(item);
  }
  // Stable: equal keys keep hierarchy order, renderers before the canvases.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    // Farther items come first so that nearer ones paint over them, but the order outranks depth:
    // (order 0, depth 10), (0, 5), (1, 20) is a sorted list.
    return a.depth > b.depth;
  });
}

void CameraView::AddSprite(const SpriteRenderer& r) {
  const auto& sprite = r.sprite();
  if (!sprite) return;
  const Look look(r.sharedMaterial());
  const Color tint = Times(r.color, look.tint);
  const float ppu = sprite->pixelsPerUnit();
  const Vector2 pivot = sprite->pivot();
  const Rect px = sprite->rect(), uv = sprite->textureRect();
  // Pixels become local units with the pivot at the origin: a width of 100, a pivot at 25 and 50
  // pixels per unit give x from -0.5 to 1.5.
  float x0 = -pivot.x / ppu, y0 = -pivot.y / ppu, x1 = x0 + px.width / ppu, y1 = y0 + px.height / ppu;
  // Flipping mirrors the picture about the pivot.
  if (r.flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
  // Edges of -0.5 and 1.5 become -1.5 and 0.5. Swapping as well as negating keeps y0 the lower
  // edge, so the corners below keep their order.
  if (r.flipY) std::swap(y0, y1), y0 = -y0, y1 = -y1;
  const float u0 = uv.x + look.offset.x, v0 = uv.y + look.offset.y;
  const float u1 = u0 + uv.width, v1 = v0 + uv.height;
  const Matrix4x4 m = r.transform()->localToWorldMatrix();
  auto corner = [&](float x, float y, float u, float v) {
    return ViewVertex{camera_->WorldToCameraPoint(m.MultiplyPoint({x, y, 0})), {u, v}, tint};
  };
  // Flipped corners carry their texture coordinates with them.
  const float ua = r.flipX ? u1 : u0, ub = r.flipX ? u0 : u1, va = r.flipY ? v1 : v0, vb = r.flipY ? v0 : v1;
  ViewPolygon quad{corner(x0, y0, ua, va), corner(x0, y1, ua, vb), corner(x1, y1, ub, vb), corner(x1, y0, ub, va)};
  // The whole sprite sorts by the depth of its own position, whatever the tilt of its corners. It
  // is passed without culling, so it shows from both sides.
  const float depth = camera_->WorldToCameraPoint(r.transform()->position()).z;
  AddPolygon(std::move(quad), sprite->texture(), r.sortingOrder, depth, false);
}

void CameraView::AddMesh(const MeshRenderer& r) {
  const std::shared_ptr<Mesh> mesh = r.mesh();
  if (!mesh) return;
  const auto& material = r.sharedMaterial();
  const Look look(material);
  const std::shared_ptr<Texture2D> texture = material ? material->mainTexture : nullptr;
  const Matrix4x4 m = r.transform()->localToWorldMatrix();
  std::vector<ViewVertex> all;
  all.reserve(mesh->vertices.size());
  // The colour and texture coordinate lists may be shorter than the vertex list: a vertex without
  // a colour takes the plain tint, one without coordinates takes the bare offset.
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    Color c = look.tint;
    if (i < mesh->colors.size()) {
      const Color32 k = mesh->colors[i];
      c = Times(c, {k.r / 255.0f, k.g / 255.0f, k.b / 255.0f, k.a / 255.0f});
    }
    const Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] + look.offset : look.offset;
    all.push_back({camera_->WorldToCameraPoint(m.MultiplyPoint(mesh->vertices[i])), uv, c});
  }
  const auto& tris = mesh->triangles;
  // A triangle naming a vertex the mesh does not have (its lists changed apart) is skipped.
  const auto named = [&](int i) { return i >= 0 && static_cast<size_t>(i) < all.size(); };
  // Indices left over after the last full three are ignored.
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    if (!named(tris[t]) || !named(tris[t + 1]) || !named(tris[t + 2])) continue;
    ViewPolygon tri{all[tris[t]], all[tris[t + 1]], all[tris[t + 2]]};
    // Each triangle becomes an item of its own, sorted by the mean depth of its corners, so
    // triangles of different meshes can interleave.
    const float depth = (tri[0].position.z + tri[1].position.z + tri[2].position.z) / 3;
    AddPolygon(std::move(tri), texture, r.sortingOrder, depth, true);
  }
}

bool CameraView::FacesAway(const ViewPolygon& p) const {
  const Vector3 normal = Cross(p[1].position - p[0].position, p[2].position - p[0].position);
  // Clockwise as seen from the eye (camera space is left-handed) gives a normal toward it.
  const Vector3 toFace = camera_->orthographic ? Vector3{0, 0, 1} : p[0].position;
  // The corners (0,0,5), (0,1,5), (1,0,5) run clockwise and give the normal (0,0,-1), so the
  // product is negative and the face is kept. A face seen exactly edge-on gives 0 and counts as
  // turned away.
  return Dot(normal, toFace) >= 0;
}

void CameraView::AddPolygon(ViewPolygon polygon, const std::shared_ptr<Texture2D>& texture, int order, float depth,
                            bool cullBack) {
  // Culling comes before clipping because it reads the first three corners, and clipping may leave
  // none.
  if (cullBack && FacesAway(polygon)) return;
  ClipToDepth(polygon, camera_->nearClipPlane, camera_->farClipPlane);
  if (polygon.empty()) return;
  SDL_Texture* sdl = textures_.Get(texture);
  // Without a texture there is nothing to repeat.
  std::vector<ViewPolygon> pieces = sdl ? WrapTextureCoordinates(polygon) : std::vector<ViewPolygon>{polygon};
  Item item;
  item.order = order;
  item.depth = depth;
  item.texture = sdl;
  // An index, not a pointer: vertices_ may move as it grows, and sorting the items leaves the
  // vertices where they are.
  item.first = vertices_.size();
  for (const ViewPolygon& piece : pieces) {
    auto screen = [&](const ViewVertex& v) {
      // Projection waits until after clipping, so only points between the near and far planes are
      // projected.
      const Vector3 s = camera_->CameraToScreenPoint(v.position);
      const Color32 c = Color32::From(v.color);
      // Engine pictures have y up and textures rows bottom-up; the renderer has both top-down.
      return SDL_Vertex{{s.x, height_ - s.y}, {c.r, c.g, c.b, c.a}, {v.uv.x, 1 - v.uv.y}};
    };
    // A convex piece as a fan of triangles.
    for (size_t i = 1; i + 1 < piece.size(); ++i)
      vertices_.insert(vertices_.end(), {screen(piece[0]), screen(piece[i]), screen(piece[i + 1])});
  }
  // Covers the fans of all the pieces: one piece of four corners makes two triangles, so 6
  // vertices. Pieces with fewer than three corners add nothing, and an item with no vertices is
  // not listed.
  item.count = vertices_.size() - item.first;
  if (item.count) items_.push_back(item);
}

}  // namespace engine
