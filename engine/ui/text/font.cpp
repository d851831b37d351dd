/*
 * Measures and renders glyphs with FreeType and keeps the results in one entry per character, size
 * and style. EntryFor finds the family that has the character and measures it on first use;
 * RequestCharactersInTexture renders the missing ones into the atlas, and GetCharacterInfo only
 * reads the entries, so a request must come first. The faces are shared state: each holds one
 * current size and one glyph slot, so the size must be set and the glyph loaded before a face is
 * read.
 */
#include "engine/ui/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/core/utf8.h"

namespace engine {

// Embedded bitmaps are never used: every glyph comes from its outline, so that every size and the
// made-up styles measure and draw alike.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;

// Must outlive the faces: library_ is declared before faces_, so it is destroyed after them.
struct Font::Library {
  FT_Library ft = nullptr;
  Library() {
    if (FT_Init_FreeType(&ft) != 0) throw std::runtime_error("FreeType could not be started");
  }
  ~Library() { FT_Done_FreeType(ft); }
};

struct Font::Face {
  std::string path;
  FT_Face ft = nullptr;
  int size = 0;  // pixel size the face is set to
  ~Face() {
    if (ft) FT_Done_Face(ft);
  }
};

// 14 at a scale of 1.25 is 17.5 and gives 18. The negated test also sends NaN to 0, and the upper
// limit is checked before the cast, so a huge value cannot overflow the int.
int PixelSize(int fontSize, float scaleFactor) {
  const float px = std::round(static_cast<float>(fontSize) * scaleFactor);
  if (!(px > 0)) return 0;
  return px >= Font::kMaxPixelSize ? Font::kMaxPixelSize : static_cast<int>(px);
}

Font::Font(std::string name, std::vector<FontFiles> families) : name_(std::move(name)), library_(new Library) {
  if (families.empty()) throw std::invalid_argument("font " + name_ + " has no face files");
  // Returns the face already opened for the same path and index, so families and styles may share
  // one.
  auto open = [&](const std::string& path, int index) -> Face* {
    for (auto& f : faces_)
      if (f->path == path && f->ft->face_index == index) return f.get();
    auto face = std::make_unique<Face>();
    face->path = path;
    if (FT_New_Face(library_->ft, path.c_str(), index, &face->ft) != 0) {
      face->ft = nullptr;
      throw std::runtime_error("font file " + path + " could not be read");
    }
    faces_.push_back(std::move(face));
    return faces_.back().get();
  };
  for (const FontFiles& files : families) {
    if (files.normal.empty()) throw std::invalid_argument("font " + name_ + " has a family without a normal face");
    Face* normal = open(files.normal, files.faceIndex);
    auto styled = [&](const std::string& path, bool bold, bool italic) {
      return path.empty() ? Slot{normal, bold, italic} : Slot{open(path, files.faceIndex), false, false};
    };
    // The order must follow the values of FontStyle, because SlotFor uses the style as the index.
    families_.push_back({Slot{normal, false, false}, styled(files.bold, true, false),
                         styled(files.italic, false, true), styled(files.boldItalic, true, true)});
  }
}

// Defined here because the unique_ptr members need the full Library and Face types.
Font::~Font() = default;

std::shared_ptr<Font> Font::CreateDefault() {
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
  std::vector<FontFiles> families{{dejavu + "DejaVuSans.ttf", dejavu + "DejaVuSans-Bold.ttf",
                                   dejavu + "DejaVuSans-Oblique.ttf", dejavu + "DejaVuSans-BoldOblique.ttf"}};
  // The bold and oblique files come in the same package as the normal one, but a trimmed install
  // may lack them: those styles are then made from the normal face.
  for (std::string* path : {&families[0].bold, &families[0].italic, &families[0].boldItalic})
    if (!std::filesystem::exists(*path)) path->clear();
  for (const char* chinese :
       {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}) {
    if (std::filesystem::exists(chinese)) {
      FontFiles files;
      files.normal = chinese;
      families.push_back(files);
      break;
    }
  }
  return std::make_shared<Font>("DejaVu Sans", std::move(families));
}

bool Font::HasCharacter(char32_t c) const {
  for (const auto& family : families_)
    if (FT_Get_Char_Index(family[0].face->ft, c) != 0) return true;
  return false;
}

LineMetrics Font::GetLineMetrics(int size) const {
  if (size <= 0) return {};
  Face& face = *families_[0][0].face;
  SetSize(face, size);
  const FT_Size_Metrics& m = face.ft->size->metrics;
  // FreeType gives 26.6 fixed point, 64 to a pixel: 1472 is 23 pixels. Its descender is negative
  // below the baseline, hence the sign change.
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(-m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

void Font::SetSize(Face& face, int size) const {
  // The cached size is right only as long as nothing else calls FT_Set_Pixel_Sizes on the face.
  if (face.size == size) return;
  FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(size));
  face.size = size;
}

bool Font::LoadGlyph(const Slot& slot, uint32_t glyphIndex, int size) const {
  SetSize(*slot.face, size);
  FT_Face ft = slot.face->ft;
  if (FT_Load_Glyph(ft, glyphIndex, kLoadFlags) != 0) return false;
  // Styled here for measuring and rendering alike, so the advance of a made-up bold includes its
  // extra width.
  if (slot.embolden) FT_GlyphSlot_Embolden(ft->glyph);
  if (slot.oblique) FT_GlyphSlot_Oblique(ft->glyph);
  return true;
}

Font::Entry& Font::EntryFor(char32_t c, int size, FontStyle style) {
  // Clamped before the key is made, so that sizes 1500 and 2000 share the entry of 1024.
  size = std::clamp(size, 1, kMaxPixelSize);
  auto [it, added] = entries_.try_emplace(Key(c, size, style));
  Entry& e = it->second;
  if (!added) return e;
  for (size_t f = 0; f < families_.size(); ++f) {
    // Index 0 means the face lacks the character. If no family has it, the entry keeps family 0
    // and glyph 0, the missing-glyph box.
    if (FT_UInt index = FT_Get_Char_Index(SlotFor(static_cast<int>(f), style).face->ft, c)) {
      e.glyph.family = static_cast<uint8_t>(f);
      e.glyph.glyphIndex = index;
      break;
    }
  }
  const Slot& slot = SlotFor(e.glyph.family, style);
  if (LoadGlyph(slot, e.glyph.glyphIndex, size))
    e.glyph.advance = static_cast<float>(slot.face->ft->glyph->advance.x) / 64.0f;
  return e;
}

const Font::Glyph& Font::GetGlyph(char32_t c, int size, FontStyle style) { return EntryFor(c, size, style).glyph; }

float Font::GetKerning(char32_t left, char32_t right, int size, FontStyle style) {
  const Glyph a = GetGlyph(left, size, style);
  const Glyph& b = GetGlyph(right, size, style);
  if (a.family != b.family) return 0;
  Face& face = *SlotFor(a.family, style).face;
  if (!FT_HAS_KERNING(face.ft)) return 0;
  // GetGlyph may have answered from its entries and left the face at another size.
  SetSize(face, std::clamp(size, 1, kMaxPixelSize));
  FT_Vector k{};
  if (FT_Get_Kerning(face.ft, a.glyphIndex, b.glyphIndex, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return static_cast<float>(k.x) / 64.0f;
}

// False means only that the atlas is full; the entry is then untouched and can be rendered after a
// clear. A glyph FreeType cannot load or draw counts as done, so that it is not tried again at
// every request.
bool Font::Render(Entry& e, int size, FontStyle style) {
  const Slot& slot = SlotFor(e.glyph.family, style);
  FT_GlyphSlot g = slot.face->ft->glyph;
  if (!LoadGlyph(slot, e.glyph.glyphIndex, size) || FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) != 0) {
    // Nothing to draw: the character keeps its advance and shows as empty space.
    e.inAtlas = true;
    e.hasPixels = false;
    return true;
  }
  const FT_Bitmap& bm = g->bitmap;
  // A positive pitch means rows stored top first, as FontAtlas::Add reads them.
  const bool drawable = bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.pitch > 0 && bm.width > 0 && bm.rows > 0;
  std::optional<AtlasRect> r = AtlasRect{};
  if (drawable) {
    r = atlas_.Add(static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch);
    if (!r) return false;
  }
  e.inAtlas = true;
  e.hasPixels = drawable;
  e.left = g->bitmap_left;
  e.top = g->bitmap_top;
  e.rect = *r;
  return true;
}

void Font::RequestCharactersInTexture(std::span<const CharacterRequest> requests) {
  const uint32_t before = atlas_.rebuildCount();
  bool changed = false;
  auto renderAll = [&] {
    for (const CharacterRequest& q : requests) {
      const int size = std::clamp(q.size, 1, kMaxPixelSize);
      Entry& e = EntryFor(q.character, size, q.style);
      if (e.inAtlas) continue;
      if (!Render(e, size, q.style)) return false;
      changed = true;
    }
    return true;
  };
  if (!renderAll()) {
    // Full at the largest size: start again with only what is asked for now. What still does not
    // fit stays out of the atlas and is not drawn.
    atlas_.Clear();
    // Only the atlas state is dropped; the measured advances and glyph indices stay valid.
    for (auto& [key, e] : entries_) e.inAtlas = false;
    renderAll();
  }
  // One upload covers the whole batch, and the callback comes last, when entries and texture agree
  // again.
  if (changed || atlas_.rebuildCount() != before) atlas_.texture().Apply(false);
  if (atlas_.rebuildCount() != before && textureRebuilt) textureRebuilt(*this);
}

void Font::RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style) {
  std::vector<CharacterRequest> requests;
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t n = DecodeUtf8(utf8, i, cp);
    // A byte that does not decode counts as U+FFFD and is stepped over, so the loop moves on.
    if (n == 0) cp = 0xFFFD, n = 1;
    requests.push_back({cp, size, style});
    i += n;
  }
  RequestCharactersInTexture(requests);
}

bool Font::GetCharacterInfo(char32_t c, CharacterInfo& info, int size, FontStyle style) const {
  auto it = entries_.find(Key(c, std::clamp(size, 1, kMaxPixelSize), style));
  if (it == entries_.end() || !it->second.inAtlas) return false;
  const Entry& e = it->second;
  info = CharacterInfo{};
  info.index = c;
  info.size = size;
  info.style = style;
  info.advance = e.glyph.advance;
  if (!e.hasPixels) return true;
  info.minX = e.left;
  info.maxX = e.left + e.rect.width;
  info.maxY = e.top;
  info.minY = e.top - e.rect.height;
  // Computed from the current atlas size at each call: 16 pixels are 0.0625 of a width of 256 but
  // 0.03125 of 512, which is why coordinates kept from before a growth are stale.
  const float w = static_cast<float>(atlas_.width()), h = static_cast<float>(atlas_.height());
  info.uvBottomLeft = {static_cast<float>(e.rect.x) / w, static_cast<float>(e.rect.y) / h};
  info.uvTopRight = {static_cast<float>(e.rect.x + e.rect.width) / w, static_cast<float>(e.rect.y + e.rect.height) / h};
  return true;
}

}  // namespace engine
