/*
 * Draws each picture into memory with SDL's software renderer and, given a folder, saves it as a
 * PNG when its hash differs from the last one saved. Present sizes the surface, draws, hashes and
 * hands a new picture to Write, which alone updates what counts as written. Surface, renderer and
 * drawer are each built on the one before and released in reverse.
 */
#include "engine/render/snapshot_display.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "engine/core/time.h"
#include "engine/render/png_file.h"
#include "engine/render/scene_drawer.h"

namespace engine {

SnapshotDisplay::SnapshotDisplay(std::string folder) : folder_(std::move(folder)) {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec || !std::filesystem::is_directory(folder_))
    throw std::runtime_error("cannot make the snapshot folder " + folder_ + (ec ? ": " + ec.message() : ""));
}

// Detach comes first because the frame service calls Present on this object; in the base
// destructor it would come after these members are gone.
SnapshotDisplay::~SnapshotDisplay() {
  Detach();
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SnapshotDisplay::EnsureSurface(int width, int height) {
  if (surface_ && surface_->w == width && surface_->h == height) return;
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  // RGBA32 lays the bytes out as R, G, B, A on either byte order, which PixelAt and Write rely on
  // when they read the surface directly.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) throw std::runtime_error(std::string("cannot make a picture surface: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) throw std::runtime_error(std::string("cannot make the software renderer: ") + SDL_GetError());
  drawer_ = std::make_unique<SceneDrawer>(renderer_);
}

void SnapshotDisplay::Present() {
  EnsureSurface(std::max(1, Screen::width()), std::max(1, Screen::height()));
  drawer_->Draw();
  // SDL may queue drawing until this call, so the pixels are read only after it.
  SDL_RenderPresent(renderer_);
  if (folder_.empty()) return;
  hash_ = HashPixels();
  // A failed write leaves writtenHash_ alone, so even an unchanged picture is tried again at the
  // next Present.
  if (anyWritten_ && hash_ == writtenHash_) return;
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", Time::frameCount());
  Write(name);
}

void SnapshotDisplay::Finish() {
  // With nothing drawn yet this makes the picture, and with a folder a numbered file too;
  // otherwise the last presented picture is saved without redrawing.
  if (!surface_) Present();
  if (!folder_.empty()) Write("last.png");
}

uint64_t SnapshotDisplay::HashPixels() const {
  // FNV-1a over 64-bit words of each row: cheap, and any changed pixel changes it.
  uint64_t h = 1469598103934665603ull;
  const auto* base = static_cast<const uint8_t*>(surface_->pixels);
  const size_t rowBytes = static_cast<size_t>(surface_->w) * 4;
  for (int y = 0; y < surface_->h; ++y) {
    // Rows start pitch bytes apart, which may be more than rowBytes; padding stays out of the
    // hash.
    const uint8_t* row = base + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch);
    size_t i = 0;
    for (; i + 8 <= rowBytes; i += 8) {
      uint64_t word;
      std::memcpy(&word, row + i, 8);
      h = (h ^ word) * 1099511628211ull;
    }
    // An odd width leaves one pixel over: 3 pixels are 12 bytes, one word and then 4 single bytes.
    for (; i < rowBytes; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

void SnapshotDisplay::Write(const std::string& name) {
  const int w = surface_->w, h = surface_->h;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch),
                static_cast<size_t>(w) * 4);
  // The surface keeps what the clear left in alpha; a snapshot is an opaque picture.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  const std::string path = (std::filesystem::path(folder_) / name).string();
  try {
    WritePng(path, w, h, rgba);
  } catch (const std::exception& e) {
    if (!failing_) Debug::LogError(std::string("Snapshot not written: ") + e.what());
    failing_ = true;
    return;
  }
  failing_ = false;
  anyWritten_ = true;
  writtenHash_ = hash_;
  ++written_;
  lastPath_ = path;
}

int SnapshotDisplay::width() const { return surface_ ? surface_->w : 0; }
int SnapshotDisplay::height() const { return surface_ ? surface_->h : 0; }

// Alpha comes as the surface holds it, not forced to 255 as in the files; a point outside, or no
// picture yet, gives all zeros.
Color32 SnapshotDisplay::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface_->pitch) +
                     static_cast<size_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
