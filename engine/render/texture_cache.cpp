/*
 * Keeps one SDL texture per engine texture and refreshes it when the source has changed. Get finds
 * or adds the entry, decides whether it is stale and calls Upload, which converts the pixels
 * through ToRgbaTopDown into a shared scratch buffer and hands them to SDL. Entries hold weak
 * owners, so the cache keeps no engine texture alive; DropUnused removes those whose owner has
 * expired.
 */
#include "engine/render/texture_cache.h"

#include <SDL.h>

#include <cstring>

namespace engine {

TextureCache::~TextureCache() {
  // SDL_DestroyRenderer frees its textures too, so the cache must be destroyed before its renderer
  // or these pointers would dangle.
  for (auto& [key, e] : entries_)
    if (e.sdl) SDL_DestroyTexture(e.sdl);
}

void TextureCache::ToRgbaTopDown(const Texture2D& texture, std::vector<uint8_t>& out) {
  const int w = texture.width(), h = texture.height();
  const int bpp = BytesPerPixel(texture.format());
  std::span<const uint8_t> src = texture.appliedData();
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    // Engine rows run bottom-up; the renderer's run top-down.
    const uint8_t* in = src.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * static_cast<size_t>(bpp);
    // With h = 4, source row 0 lands in output row 3 and source row 3 in row 0.
    uint8_t* o = out.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    switch (texture.format()) {
      case TextureFormat::RGBA32:
        std::memcpy(o, in, static_cast<size_t>(w) * 4);
        break;
      case TextureFormat::RGB24:
        for (int x = 0; x < w; ++x, o += 4, in += 3) {
          o[0] = in[0];
          o[1] = in[1];
          o[2] = in[2];
          o[3] = 255;
        }
        break;
      case TextureFormat::Alpha8:
        for (int x = 0; x < w; ++x, o += 4, ++in) {
          o[0] = o[1] = o[2] = 255;
          o[3] = *in;
        }
        break;
    }
  }
}

bool TextureCache::Upload(Entry& e, const Texture2D& texture) {
  if (!e.sdl || e.width != texture.width() || e.height != texture.height()) {
    if (e.sdl) SDL_DestroyTexture(e.sdl);
    e.sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                              texture.height());
    // The entry stays in the map with a null texture, so the next Get tries the upload again.
    if (!e.sdl) return false;
    SDL_SetTextureBlendMode(e.sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.sdl, SDL_ScaleModeLinear);
    e.width = texture.width();
    e.height = texture.height();
  }
  ToRgbaTopDown(texture, scratch_);
  SDL_UpdateTexture(e.sdl, nullptr, scratch_.data(), texture.width() * 4);
  e.updateCount = texture.updateCount();
  e.applied = texture.appliedData().data();
  ++uploads_;
  return true;
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return nullptr;
  auto [it, added] = entries_.try_emplace(texture.get());
  Entry& e = it->second;
  // A new texture may sit where a freed one was: the weak owner tells them apart.
  const bool sameTexture = !added && !e.owner.expired() && !e.owner.owner_before(texture) && !texture.owner_before(e.owner);
  if (!sameTexture) {
    e.owner = texture;
    // The complement can't equal the current count, so the test below uploads even when the size,
    // and so the SDL texture, can be reused.
    e.updateCount = ~texture->updateCount();
  }
  if (!e.sdl || e.updateCount != texture->updateCount() || e.applied != texture->appliedData().data() ||
      e.width != texture->width() || e.height != texture->height()) {
    if (!Upload(e, *texture)) return nullptr;
  }
  return e.sdl;
}

void TextureCache::DropUnused() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
      // erase returns the next entry, so the iterator advances here without the increment.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
