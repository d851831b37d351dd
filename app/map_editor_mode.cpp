#include "app/map_editor_mode.h"

#include <exception>

#include "engine/assets/audio_clip.h"
#include "engine/assets/audio_mixer.h"
#include "engine/core/core.h"
#include "mapeditor/map_editor_scene.h"

namespace {

// Frames a headless run draws by default: the first lays the screen out and draws the waveform,
// the second shows the result of both.
constexpr int kHeadlessFrames = 3;

}  // namespace

int RunMapEditor(const std::string& songPath, const std::function<std::unique_ptr<engine::Display>()>& openDisplay,
                 bool window, std::optional<int> frames, const std::function<void(const std::string&)>& printProblem) {
  std::shared_ptr<engine::AudioClip> song;
  try {
    song = engine::AudioClip::Load(songPath);
  } catch (const std::exception& e) {
    printProblem(std::string("cannot open the song for the map editor: ") + e.what());
    return 1;
  }
  try {
    engine::SceneManager::RegisterScene("MapEditor", [song] { BuildMapEditorScene(song); });
    engine::SceneManager::LoadScene("MapEditor");
    std::unique_ptr<engine::Display> display = openDisplay();
    if (display) display->Attach();
    if (window && display) engine::AudioMixer::UseSdlOutput();
    engine::Engine::Run(frames.value_or(window && display ? 0 : kHeadlessFrames));
    if (display) display->Finish();
    engine::Engine::NotifyQuit();
    engine::Engine::Shutdown();
  } catch (const std::exception& e) {
    printProblem(e.what());
    return 1;
  }
  return 0;
}
