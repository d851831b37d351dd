// The display without a screen: the software renderer draws onto a surface of the screen's size
// (no video system needed), and, given a folder, each picture that differs from the last one
// written goes to "<folder>/frame-<frame number, six digits>.png"; Finish writes the final picture
// to "<folder>/last.png" whether or not it changed. Pictures are told apart by a hash of their
// pixels. A snapshot that cannot be written logs one error line (once until a write succeeds
// again) and drawing goes on.
//
//   SnapshotDisplay shots(dir);   // throws std::runtime_error when the folder cannot be made
//   shots.Attach();
//   Engine::Step(dt);             // frame-000001.png
//   Color32 c = shots.PixelAt(10, 10);
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/display.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SceneDrawer;

class SnapshotDisplay : public Display {
 public:
  // An empty folder draws without writing files.
  explicit SnapshotDisplay(std::string folder = {});
  ~SnapshotDisplay() override;

  void Present() override;
  void Finish() override;

  // The last picture: its size and a pixel (x from the left, y from the top).
  int width() const;
  int height() const;
  Color32 PixelAt(int x, int y) const;
  // Snapshot files written so far (last.png included) and the path of the latest.
  int written() const { return written_; }
  const std::string& lastPath() const { return lastPath_; }
  const SceneDrawer& drawer() const { return *drawer_; }

 private:
  void EnsureSurface(int width, int height);
  uint64_t HashPixels() const;
  void Write(const std::string& name);

  std::string folder_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneDrawer> drawer_;
  uint64_t hash_ = 0;  // of the last picture, taken only when snapshots are written
  uint64_t writtenHash_ = 0;
  bool anyWritten_ = false;
  bool failing_ = false;
  int written_ = 0;
  std::string lastPath_;
};

}  // namespace engine
