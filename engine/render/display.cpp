#include "engine/render/display.h"

#include "engine/ui/canvas_update_registry.h"

namespace engine {

Display::~Display() { Detach(); }

void Display::Attach() {
  if (attached()) return;
  service_ = Engine::AddLateFrameService([this] {
    // The UI's own late service may come after this one: run its rebuild first (a second run in
    // the frame finds nothing marked).
    CanvasUpdateRegistry::PerformUpdate();
    Present();
  });
}

void Display::Detach() {
  if (attached()) Engine::RemoveFrameService(service_);
  service_ = 0;
}

bool Display::attached() const { return service_ != 0 && Engine::HasFrameService(service_); }

}  // namespace engine
