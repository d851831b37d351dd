/*
 * Builds the quads for an image from its sprite, type and fill settings. The setters compare,
 * store and mark the graphic dirty, so an unchanged value costs no rebuild. OnPopulateMesh later
 * reads that state and hands one rectangle to the generator for the type. The generators add their
 * geometry through AddQuad, which derives texture coordinates from vertex positions, so a cut
 * shape still shows the matching part of the sprite. Sizes in sprite pixels are divided by
 * pixelsPerUnit before they meet the rectangle.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kHalfPi = 1.57079632679f;

// A quarter turn with y pointing up: up (0, 1) becomes right (1, 0).
Vector2 RotateCW(Vector2 d) { return {d.y, -d.x}; }
Vector2 RotateCCW(Vector2 d) { return {-d.y, d.x}; }

// A vertex at `p` whose texture coordinate is where p lies in `r`, mapped onto `uv`.
UIVertex VertexAt(Vector2 p, Rect r, Vector4 uv, Color32 color) {
  UIVertex v = UIVertex::simpleVert();
  v.position = {p.x, p.y, 0};
  v.color = color;
  // A rectangle of no width or height would divide by zero; its vertices take the low edge of `uv`
  // instead.
  float fx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  float fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
  v.uv0 = {uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy, 0, 0};
  return v;
}

// `r` is the area the whole of `uv` covers and may be larger than the quad, which then shows only
// its share of the texture. Corners may repeat, which gives a triangle.
void AddQuad(VertexHelper& vh, const std::array<Vector2, 4>& corners, Rect r, Vector4 uv, Color32 color) {
  std::array<UIVertex, 4> q;
  for (int i = 0; i < 4; ++i) q[static_cast<size_t>(i)] = VertexAt(corners[static_cast<size_t>(i)], r, uv, color);
  vh.AddUIVertexQuad(q);
}

// From `c` along the unit axis direction `d` to the edge of `r`.
Vector2 ToEdge(Vector2 c, Vector2 d, Rect r) {
  // One component of `d` is zero, so only one of these distances counts; the multiplication below
  // puts the sign back.
  float ex = d.x > 0 ? r.xMax() - c.x : (d.x < 0 ? c.x - r.xMin() : 0);
  float ey = d.y > 0 ? r.yMax() - c.y : (d.y < 0 ? c.y - r.yMin() : 0);
  return {d.x * ex, d.y * ey};
}
}  // namespace

// ---- properties: each marks what it changes ----

void Image::set_sprite(std::shared_ptr<Sprite> s) {
  if (s == sprite_) return;
  sprite_ = std::move(s);
  // A new sprite can change the texture and the preferred size as well as the vertices, so
  // everything is marked.
  SetAllDirty();
}
void Image::set_overrideSprite(std::shared_ptr<Sprite> s) {
  if (s == overrideSprite_) return;
  overrideSprite_ = std::move(s);
  SetAllDirty();
}
void Image::set_type(Type t) {
  if (t == type_) return;
  type_ = t;
  SetVerticesDirty();
}
void Image::set_preserveAspect(bool v) {
  if (v == preserveAspect_) return;
  preserveAspect_ = v;
  SetVerticesDirty();
}
void Image::set_fillCenter(bool v) {
  if (v == fillCenter_) return;
  fillCenter_ = v;
  SetVerticesDirty();
}
void Image::set_fillMethod(FillMethod m) {
  if (m == fillMethod_) return;
  fillMethod_ = m;
  // Origin numbers mean different edges or corners for each method, so the old one is dropped. A
  // caller setting both must set the method first, or its origin is lost.
  fillOrigin_ = 0;
  SetVerticesDirty();
}
void Image::set_fillAmount(float v) {
  // NaN would pass through clamp, and as it never equals itself it would also defeat the
  // comparison below.
  v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  if (v == fillAmount_) return;
  fillAmount_ = v;
  SetVerticesDirty();
}
void Image::set_fillClockwise(bool v) {
  if (v == fillClockwise_) return;
  fillClockwise_ = v;
  SetVerticesDirty();
}
void Image::set_fillOrigin(int v) {
  if (v == fillOrigin_) return;
  fillOrigin_ = v;
  SetVerticesDirty();
}

// With a sprite density of 200 and a canvas reference of 100 this gives 2, so a sprite 64 pixels
// wide measures 32 units. 100 stands in for a missing sprite, a missing canvas or a reference that
// is not positive.
float Image::pixelsPerUnit() const {
  auto s = overrideSprite();
  float spritePpu = s ? s->pixelsPerUnit() : 100;
  Canvas* c = canvas();
  float refPpu = c && c->referencePixelsPerUnit > 0 ? c->referencePixelsPerUnit : 100;
  return spritePpu / refPpu;
}

std::shared_ptr<Texture2D> Image::mainTexture() const {
  auto s = overrideSprite();
  return s ? s->texture() : nullptr;
}

float Image::preferredWidth() const {
  auto s = overrideSprite();
  if (!s) return 0;
  // The middle can stretch or vanish, so only the left (x) and right (z) borders ask for room.
  if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border().x + s->border().z) / pixelsPerUnit();
  return s->rect().width / pixelsPerUnit();
}

float Image::preferredHeight() const {
  auto s = overrideSprite();
  if (!s) return 0;
  if (type_ == Type::Sliced || type_ == Type::Tiled) return (s->border().y + s->border().w) / pixelsPerUnit();
  return s->rect().height / pixelsPerUnit();
}

void Image::SetNativeSize() {
  auto s = overrideSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  float ppu = pixelsPerUnit();
  // The anchors are brought together because sizeDelta is the size itself only when they coincide;
  // otherwise it is relative to the parent's size.
  rt->set_anchorMax(rt->anchorMin());
  rt->set_sizeDelta({s->rect().width / ppu, s->rect().height / ppu});
  SetAllDirty();
}

// ---- mesh ----

Rect Image::DrawingRect() const {
  Rect r = GetPixelAdjustedRect();
  auto s = overrideSprite();
  // An empty rectangle returns early, which also keeps its height from dividing by zero below.
  if (!preserveAspect_ || !s || r.width <= 0 || r.height <= 0) return r;
  float spriteAspect = s->rect().width / s->rect().height;
  float rectAspect = r.width / r.height;
  Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2{0.5f, 0.5f};
  if (spriteAspect > rectAspect) {
    float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    // A square sprite in a 200 by 100 rectangle comes here: the width becomes 100, and the 100
    // left over is split by the pivot, so a pivot of 0.5 moves x by 50.
    float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  auto s = overrideSprite();
  vh.Clear();
  Vector4 uv = s ? s->outerUV() : Vector4{0, 0, 1, 1};
  switch (type_) {
    case Type::Simple:
      if (!s) return Graphic::OnPopulateMesh(vh);
      return GenerateSimple(vh, DrawingRect(), uv);
    case Type::Sliced:
    case Type::Tiled:
      if (!s || !s->hasBorder()) return s ? GenerateSimple(vh, DrawingRect(), uv) : Graphic::OnPopulateMesh(vh);
      // A sprite with borders gets the full rectangle: preserveAspect has no effect on this path.
      return GenerateSliced(vh, GetPixelAdjustedRect());
    case Type::Filled: return GenerateFilled(vh, DrawingRect(), uv);
  }
}

void Image::GenerateSimple(VertexHelper& vh, Rect r, Vector4 uv) const {
  AddQuad(vh, {Vector2{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}}, r, uv,
          Color32::From(color()));
}

void Image::GenerateSliced(VertexHelper& vh, Rect r) const {
  // The sprite is used unchecked; OnPopulateMesh calls this only when there is one with borders.
  auto s = overrideSprite();
  Vector4 outer = s->outerUV(), inner = s->innerUV();
  float ppu = pixelsPerUnit();
  Vector4 b{s->border().x / ppu, s->border().y / ppu, s->border().z / ppu, s->border().w / ppu};
  // Borders wider than the rectangle shrink in proportion, so opposite borders meet, never cross.
  auto fit = [](float& lo, float& hi, float size) {
    float sum = lo + hi;
    if (sum > size && sum > 0) {
      // Borders of 30 and 10 in a width of 20 give k = 0.5 and become 15 and 5.
      float k = std::max(size, 0.0f) / sum;
      lo *= k;
      hi *= k;
    }
  };
  fit(b.x, b.z, r.width);
  fit(b.y, b.w, r.height);
  // Four grid lines per axis bound the nine cells. At x = 0 and width 100, borders of 10 and 20
  // give 0, 10, 80, 100. The texture lines below pair with them index by index, so a shrunken
  // border still shows its whole strip of texture, squeezed.
  float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
  float us[4] = {outer.x, inner.x, inner.z, outer.z};
  float vs[4] = {outer.y, inner.y, inner.w, outer.w};
  Color32 c = Color32::From(color());
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1 && !fillCenter_) continue;
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;  // a border of no width
      Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      AddQuad(vh, {Vector2{cell.xMin(), cell.yMin()}, {cell.xMin(), cell.yMax()}, {cell.xMax(), cell.yMax()},
                   {cell.xMax(), cell.yMin()}},
              cell, {us[i], vs[j], us[i + 1], vs[j + 1]}, c);
    }
}

void Image::GenerateFilled(VertexHelper& vh, Rect r, Vector4 uv) const {
  if (fillAmount_ <= 0) return;
  if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
    Rect part = r;
    if (fillMethod_ == FillMethod::Horizontal) {
      part.width = r.width * fillAmount_;
      if (fillOrigin_ == 1) part.x = r.xMax() - part.width;
    } else {
      part.height = r.height * fillAmount_;
      if (fillOrigin_ == 1) part.y = r.yMax() - part.height;
    }
    // `r`, not `part`, is the texture's frame, so the sprite is cropped and not squeezed: a
    // horizontal fill of 0.25 from the left shows its left quarter.
    AddQuad(vh, {Vector2{part.xMin(), part.yMin()}, {part.xMin(), part.yMax()}, {part.xMax(), part.yMax()},
                 {part.xMax(), part.yMin()}},
            r, uv, Color32::From(color()));
    return;
  }
  if (fillAmount_ >= 1) return GenerateSimple(vh, r, uv);
  GenerateRadial(vh, r, uv);
}

void Image::GenerateRadial(VertexHelper& vh, Rect r, Vector4 uv) const {
  const Vector2 kUp{0, 1}, kDown{0, -1}, kLeft{-1, 0}, kRight{1, 0};
  // Wraps any integer into 0..3. The remainder of a negative number is negative in C++, hence the
  // added 4: -1 becomes 3.
  int origin = ((fillOrigin_ % 4) + 4) % 4;
  Vector2 centre, start;
  int sectors = 4;
  switch (fillMethod_) {
    case FillMethod::Radial90: {
      // About a corner, from one of its edges to the other.
      const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
      const Vector2 cwStart[4] = {kUp, kRight, kDown, kLeft};
      centre = corners[origin];
      // For the bottom-left corner, clockwise runs from up to right; counter-clockwise starts at
      // right and ends at up, covering the same sector.
      start = fillClockwise_ ? cwStart[origin] : RotateCW(cwStart[origin]);
      sectors = 1;
      break;
    }
    case FillMethod::Radial180: {
      // About the middle of an edge, from along the edge one way, over the inward normal, to the other.
      const Vector2 mids[4] = {{r.x + r.width / 2, r.yMin()}, {r.xMin(), r.y + r.height / 2},
                               {r.x + r.width / 2, r.yMax()}, {r.xMax(), r.y + r.height / 2}};
      const Vector2 inward[4] = {kUp, kRight, kDown, kLeft};
      centre = mids[origin];
      // For the bottom edge, clockwise starts at left, passes up and ends at right.
      start = fillClockwise_ ? RotateCCW(inward[origin]) : RotateCW(inward[origin]);
      sectors = 2;
      break;
    }
    default: {
      // About the centre, from the origin edge round.
      const Vector2 outward[4] = {kDown, kRight, kUp, kLeft};
      centre = {r.x + r.width / 2, r.y + r.height / 2};
      start = outward[origin];
      sectors = 4;
      break;
    }
  }
  Color32 color32 = Color32::From(color());
  Vector2 d = start;
  for (int k = 0; k < sectors; ++k) {
    Vector2 next = fillClockwise_ ? RotateCW(d) : RotateCCW(d);
    // The share of sector k that is filled. An amount of 0.6 over four sectors is 2.4, so t is 1,
    // 1, 0.4 and then 0, which ends the loop.
    float t = std::clamp(fillAmount_ * static_cast<float>(sectors) - static_cast<float>(k), 0.0f, 1.0f);
    if (t <= 0) break;
    // e1 and e2 run from the centre along the sector's two sides; together they reach its far
    // corner.
    Vector2 e1 = ToEdge(centre, d, r), e2 = ToEdge(centre, next, r);
    Vector2 a = centre + e1, corner = centre + e1 + e2;
    if (t >= 1) {
      AddQuad(vh, {centre, a, corner, centre + e2}, r, uv, color32);
    } else {
      // The cut at angle t * 90 degrees, measured in the sector's own proportions.
      float theta = t * kHalfPi;
      // Up to half the sector (tangent 1) the cut meets the side running from `a` to the corner,
      // and the shape is a triangle with `p` given twice. Beyond that it meets the other far side,
      // at 1 / tn of e1, and the corner joins the shape. At t = 0.5 `p` is the corner itself, so
      // the two cases join without a gap.
      float tn = std::tan(theta);
      if (tn <= 1) {
        Vector2 p = a + e2 * tn;
        AddQuad(vh, {centre, a, p, p}, r, uv, color32);
      } else {
        Vector2 p = centre + e1 * (1 / tn) + e2;
        AddQuad(vh, {centre, a, corner, p}, r, uv, color32);
      }
    }
    d = next;
  }
}

}  // namespace engine
