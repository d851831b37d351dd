// Shared by the editor screen tests: a clean engine on the manual clock with a 1920 x 1080 screen,
// a persistent data folder of the test's own (the maps the editor saves land there), and songs
// written by the test as 32-bit float WAV files and read back through the audio clip loader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/core/core.h"
#include "mapeditor/map_editor_scene.h"
#include "mapeditor/view_audio_track.h"
#include "tests/support/engine_test.h"
#include "tests/support/step_until.h"

class EditorTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("qv-editor-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "data");
    RestartEngine();
  }
  // A fresh engine that keeps the test's data folder (what a new run of the editor finds).
  void RestartEngine() {
    test_support::FreshEngine();
    engine::Screen::SetResolution(1920, 1080);
    engine::Application::OverridePersistentDataPath((dir_ / "data").string());
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::Application::OverridePersistentDataPath(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A mono float WAV of the samples at `rate` Hz, loaded as a clip.
  std::shared_ptr<engine::AudioClip> Song(const std::string& stem, const std::vector<float>& samples, int rate = 8000) {
    const std::filesystem::path p = dir_ / (stem + ".wav");
    std::ofstream out(p, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 4);
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16), u16(3), u16(1), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 4), u16(4), u16(32);
    out << "data";
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    out.close();
    return engine::AudioClip::Load(p.string());
  }
  // A silent song of `seconds` at 8 kHz.
  std::shared_ptr<engine::AudioClip> SilentSong(const std::string& stem, float seconds) {
    return Song(stem, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.0f));
  }

  // The editor's scene on the song, started by one frame.
  ViewAudioTrack* Editor(std::shared_ptr<engine::AudioClip> song) {
    ViewAudioTrack* screen = BuildMapEditorScene(std::move(song));
    engine::Engine::Step(1.0f / 60);
    return screen;
  }

  static engine::Transform* Markers(ViewAudioTrack* s) { return s->transform()->Find("Scroll View/Viewport/Content/RawImage"); }
  static std::vector<std::string> ChildNames(engine::Transform* t) {
    std::vector<std::string> names;
    for (int i = 0; i < t->childCount(); ++i) names.push_back(t->GetChild(i)->gameObject()->name());
    return names;
  }
  // Picks the time at `process` of the track and saves a coin group of the one coin the panel makes.
  static void SaveCoinsAt(ViewAudioTrack* s, float process) {
    s->trackClickListener->actionClickTrack(process);
    s->OnClickBtn_Edit();
    s->OnClickBtn_Edit_Gold();
    s->OnClickBtn_Edit_Save();
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};
