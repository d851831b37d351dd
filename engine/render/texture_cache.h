// The renderer's copies of engine textures. A texture is uploaded when first drawn and again when
// its pixels were applied since (its update count moved) or it was replaced in place by another
// texture (a glyph atlas that grew or was cleared: its own count starts again); entries are keyed
// by the texture's identity and dropped once the texture is gone. Every format becomes RGBA with rows top-down:
// an Alpha8 texture (the glyph atlas) turns into white with its alpha, so that the vertex colour
// tints it; RGB24 turns opaque.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/texture.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The renderer's texture for `texture`, uploaded if needed; null for none or when the renderer
  // refuses it.
  SDL_Texture* Get(const std::shared_ptr<Texture2D>& texture);
  // Frees the copies of textures that no longer exist.
  void DropUnused();
  size_t size() const { return entries_.size(); }
  // Uploads done so far (a texture drawn twice without a change uploads once).
  uint64_t uploads() const { return uploads_; }

  // The texture's applied pixels as RGBA rows top-down.
  static void ToRgbaTopDown(const Texture2D& texture, std::vector<uint8_t>& out);

 private:
  struct Entry {
    std::weak_ptr<Texture2D> owner;
    SDL_Texture* sdl = nullptr;
    uint32_t updateCount = 0;
    const uint8_t* applied = nullptr;  // where the applied pixels were: another texture's differ
    int width = 0, height = 0;
  };
  bool Upload(Entry& e, const Texture2D& texture);

  SDL_Renderer* renderer_;
  std::unordered_map<const Texture2D*, Entry> entries_;
  std::vector<uint8_t> scratch_;
  uint64_t uploads_ = 0;
};

}  // namespace engine
