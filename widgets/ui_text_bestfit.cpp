#include "widgets/ui_text_bestfit.h"

#include <vector>

void UITextBestfit::UseFitSettings() {
  const engine::Rect r = GetPixelAdjustedRect();
  engine::TextGenerationSettings settings = GetGenerationSettings({r.width, r.height});
  engine::TextGenerator& generator = cachedTextGenerator();
  if (!resizeTextForBestFit()) {
    generator.PopulateWithErrors(text(), settings, name());
    return;
  }
  // The toolkit's own best fit judges shown characters without markup; this label wants every code
  // unit of the text shown, so it tries each size itself, largest first.
  const int len = engine::TextGenerator::Utf16Length(text());
  const int min = resizeTextMinSize();
  settings.resizeTextForBestFit = false;
  for (int size = resizeTextMaxSize(); size >= min;) {
    settings.fontSize = size;
    generator.PopulateWithErrors(text(), settings, name());
    --size;
    if (generator.characterCountVisible() == len) break;
  }
}

void UITextBestfit::OnPopulateMesh(engine::VertexHelper& toFill) {
  if (!font()) return;  // the previous mesh stays
  disableFontTextureRebuiltCallback_ = true;
  UseFitSettings();
  const std::vector<engine::TextVertex>& verts = cachedTextGenerator().verts();
  const int count = cachedTextGenerator().vertexCount();
  const float unitsPerPixel = 1 / pixelsPerUnit();
  if (count <= 0) {
    // An empty build keeps the flag and the last line count: nothing of the atlas is shown.
    toFill.Clear();
    return;
  }
  // On a pixel-perfect canvas the whole text moves by what puts its first vertex on a pixel.
  const engine::Vector2 first{verts[0].position.x * unitsPerPixel, verts[0].position.y * unitsPerPixel};
  const engine::Vector2 rounding = PixelAdjustPoint(first) - first;
  const bool round = rounding.x * rounding.x + rounding.y * rounding.y >= 9.9999994e-11f;
  toFill.Clear();
  for (int i = 0; i < count; ++i) {
    const int slot = i & 3;
    const engine::TextVertex& tv = verts[static_cast<size_t>(i)];
    engine::UIVertex& v = _tmpVerts[static_cast<size_t>(slot)];
    v = engine::UIVertex::simpleVert();
    v.position = tv.position * unitsPerPixel;
    if (round) v.position = v.position + engine::Vector3{rounding.x, rounding.y, 0};
    v.color = tv.color;
    v.uv0 = {tv.uv0.x, tv.uv0.y, 0, 0};
    // A trailing group of fewer than four is dropped.
    if (slot == 3) toFill.AddUIVertexQuad(_tmpVerts);
  }
  disableFontTextureRebuiltCallback_ = false;
  visibleLines_ = cachedTextGenerator().lineCount();
}
