// The waveform drawn from songs written by the test, checked by the pixels of its texture, and the
// click on the track's rectangle through the real event system.
#include <cmath>

#include "editor_fixture.h"
#include "engine/core/console.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/standalone_input_module.h"
#include "mapeditor/audio_spectrum_ugui.h"
#include "mapeditor/audio_track_click_listener.h"

using engine::GameObject;
using engine::RectTransform;

namespace {

// Renders waveforms into textures through the real component and frame loop, then reads the pixels
// back as lists of red rows; one test sends pointer clicks through the event system instead. Draw
// wires a song and a raw image to the component and steps one frame, and RedRows and Rows give the
// drawn and the expected rows in the same form. The canvas and event system are rebuilt with the
// engine in SetUp, so tests that loop over cases tear down and set up between them.
class WaveformTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    GameObject* es = GameObject::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
  }
  // A raw image of the size at the screen's centre.
  GameObject* RawImageOf(engine::Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>("RawImage", canvas->transform());
    static_cast<RectTransform*>(go->transform())->set_sizeDelta(size);
    go->AddComponent<engine::RawImage>();
    return go;
  }
  // The texture drawn for the song into a raw image of the size.
  std::shared_ptr<engine::Texture2D> Draw(std::shared_ptr<engine::AudioClip> song, engine::Vector2 size) {
    GameObject* globe = GameObject::Create("Globe");
    auto* config = globe->AddComponent<ImitateGlobe>();
    config->clipMusic = std::move(song);
    GameObject* raw = RawImageOf(size);
    auto* wave = raw->AddComponent<AudioSpectrumUGUI>();
    // Both references must be in place before the step below, because the drawing happens in that
    // frame.
    wave->config = config;
    wave->rawImage = raw->GetComponent<engine::RawImage>();
    engine::Engine::Step(1.0f / 60);
    // This also holds when nothing was drawn: both sides are then null, and the caller gets null.
    EXPECT_EQ(raw->GetComponent<engine::RawImage>()->texture(), wave->drawnTexture());
    return wave->drawnTexture();
  }
  // The red rows of a column, from the bottom.
  static std::vector<int> RedRows(const engine::Texture2D& t, int column) {
    std::vector<int> rows;
    for (int r = 0; r < t.height(); ++r) {
      const engine::Color c = t.GetPixel(column, r);
      // Pixels are either fully red or without red, with no blending at a bar's end. The checks
      // are EXPECT because ASSERT cannot be used in a function that returns a value.
      EXPECT_EQ(c.a, 1.0f);
      if (c.r == 1.0f) rows.push_back(r);
      else EXPECT_EQ(c.r, 0.0f) << "row " << r;
    }
    return rows;
  }
  // Both ends are included: Rows(50, 50) is one row, and a from above to gives an empty list.
  static std::vector<int> Rows(int from, int to) {
    std::vector<int> v;
    for (int r = from; r <= to; ++r) v.push_back(r);
    return v;
  }

  GameObject* canvas = nullptr;
};

TEST_F(WaveformTest, ColumnsShowTheirSampleAsABarFromTheMiddleRow) {
  struct Case {
    const char* name;
    float sample;
    int height;
    std::vector<int> red;
  };
  // Full scale ends on the outermost row, 100 or 0 for a height of 101. Half scale covers half the
  // way up: from row 50 of 100 it climbs 25 rows to 75. Silence still paints the middle row, so no
  // column is blank.
  const std::vector<Case> cases = {
      {"silence, odd height: 50.5 rounds to the even 50", 0.0f, 101, {50}},
      {"silence, even height", 0.0f, 100, {50}},
      {"full scale up: middle to top", 1.0f, 101, Rows(50, 100)},
      {"full scale down: bottom to middle", -1.0f, 101, Rows(0, 50)},
      {"half up", 0.5f, 100, Rows(50, 75)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The samples are all equal, so this case does not depend on which one a column picks.
    auto texture = Draw(Song("wave", std::vector<float>(400, c.sample)), {8, static_cast<float>(c.height)});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->height(), c.height);
    EXPECT_EQ(texture->updateCount(), 1u);  // one upload
    for (int col : {0, 7}) EXPECT_EQ(RedRows(*texture, col), c.red);
  }
}

TEST_F(WaveformTest, EachColumnTakesTheSampleAtItsStride) {
  // 8 columns over 16 samples: column c shows sample 2c, which alternates full up and full down.
  std::vector<float> samples(16);
  // Samples run in pairs, two up and two down. Column 1 reads sample 2, which is down; a stride of
  // one would read sample 1 and show a bar going up.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 2) % 2 == 0 ? 1.0f : -1.0f;
  auto texture = Draw(Song("stride", samples), {8, 11});
  ASSERT_TRUE(texture);
  // The middle of 11 rows is row 5, shared by bars in both directions.
  EXPECT_EQ(RedRows(*texture, 0), Rows(5, 10));
  EXPECT_EQ(RedRows(*texture, 1), Rows(0, 5));
}

TEST_F(WaveformTest, AWideTextureShowsEverySampleInItsOwnColumn) {
  // A ramp from -1 up to 1 over 2500 columns of 33 rows: the bar's far end climbs from the bottom
  // row to the top one column by column, wherever the columns are drawn in bands.
  constexpr int kColumns = 2500, kRows = 33, kMid = kRows / 2;
  std::vector<float> ramp(kColumns);
  // Dividing by kColumns - 1 makes the last column exactly 1: -1 + 2 * 2499 / 2499.
  for (int c = 0; c < kColumns; ++c) ramp[static_cast<size_t>(c)] = -1.0f + 2.0f * static_cast<float>(c) / (kColumns - 1);
  auto texture = Draw(Song("ramp", ramp), {kColumns, kRows});
  ASSERT_TRUE(texture);
  int lastEnd = -1;
  for (int c = 0; c < kColumns; ++c) {
    const std::vector<int> red = RedRows(*texture, c);
    ASSERT_FALSE(red.empty()) << "column " << c;
    // Rebuilding the run from its first and last row proves that the bar has no gaps.
    ASSERT_EQ(red, Rows(red.front(), red.back())) << "column " << c;
    // The far end is the bottom row for a bar going down and the top row for one going up; a bar
    // of the middle row alone gives kMid.
    const int end = red.front() < kMid ? red.front() : red.back();
    ASSERT_TRUE(red.front() == kMid || red.back() == kMid) << "column " << c;
    ASSERT_GE(end, lastEnd) << "column " << c;
    lastEnd = end;
  }
  EXPECT_EQ(RedRows(*texture, 0), Rows(0, kMid));
  EXPECT_EQ(RedRows(*texture, kColumns - 1), Rows(kMid, kRows - 1));
}

TEST_F(WaveformTest, ASongSwellingFromSilenceStartsQuietAtTheFirstColumns) {
  // 20 s at 8 kHz whose loudness grows from 0 to full: the first columns show the quiet start.
  std::vector<float> song(160000);
  // The sign flips at each sample, but the stride is 160000 / 1000 = 160, so the columns land on
  // even, positive samples.
  for (size_t i = 0; i < song.size(); ++i)
    song[i] = static_cast<float>(i) / static_cast<float>(song.size()) * (i % 2 == 0 ? 1.0f : -1.0f);
  auto texture = Draw(Song("swell", song), {1000, 101});
  ASSERT_TRUE(texture);
  // Column 90 reads sample 14400, a level of 0.09. That is about 4.5 rows of the 50.5 in half the
  // height, so six rows with the middle one is the limit.
  for (int col : {0, 1, 50, 90}) EXPECT_LE(RedRows(*texture, col).size(), 6u) << "column " << col;
  EXPECT_GE(RedRows(*texture, 999).size(), 45u);
}

TEST_F(WaveformTest, ATextureWiderThanTheSongRepeatsTheFirstSample) {
  // Three samples over ten columns give a whole-number stride of 0, so each column reads sample 0.
  // The other two samples point down and would show rows 0 to 10 if they were used.
  auto texture = Draw(Song("short", {1.0f, -1.0f, -1.0f}), {10, 21});
  ASSERT_TRUE(texture);
  for (int col : {0, 5, 9}) EXPECT_EQ(RedRows(*texture, col), Rows(10, 20));
}

TEST_F(WaveformTest, NoSongDrawsOnlyTheMiddleRowAndNoRoomDrawsNothing) {
  auto texture = Draw(nullptr, {6, 101});
  ASSERT_TRUE(texture);
  for (int col = 0; col < 6; ++col) EXPECT_EQ(RedRows(*texture, col), std::vector<int>{50});
  // A width of 0.5 holds no whole pixel column, so no texture is made even though there is a song.
  EXPECT_FALSE(Draw(Song("thin", {0.5f}), {0.5f, 40}));
}

TEST_F(WaveformTest, ARawImageWithoutARectangleHasNoRoomForAWaveform) {
  GameObject* globe = GameObject::Create("Globe");
  auto* config = globe->AddComponent<ImitateGlobe>();
  config->clipMusic = Song("plain", {0.5f, -0.5f});
  // Create, unlike CreateWith<RectTransform>, gives the object no rectangle to take a size from;
  // Draw would add one, so the wiring is done by hand here.
  GameObject* plain = GameObject::Create("Plain");
  auto* wave = plain->AddComponent<AudioSpectrumUGUI>();
  wave->config = config;
  wave->rawImage = plain->AddComponent<engine::RawImage>();
  // The capture has to exist before the step, or the warning logged in that frame would be missed.
  engine::Console::Capture capture;
  engine::Engine::Step(1.0f / 60);
  EXPECT_FALSE(wave->drawnTexture());
  EXPECT_EQ(capture.texts(engine::LogType::Warning).size(), 1u);
}

TEST_F(WaveformTest, AClickAtTheCentreOfTheTrackGivesOneHalf) {
  // Centred on the 1920 wide screen, the track spans x from 560 to 1360. A click at 760 is 200 of
  // 800 along it, which gives 0.25.
  GameObject* track = RawImageOf({800, 100});
  auto* listener = track->AddComponent<AudioTrackClickListener>();
  std::vector<float> got;
  listener->actionClickTrack = [&](float p) { got.push_back(p); };
  engine::Canvas::ForceUpdateCanvases();
  engine::Engine::Step(1.0f / 60);
  auto click = [](float x, float y) {
    engine::Input::InjectPointerPosition({x, y});
    engine::Input::InjectMouseButtonPress(0);
    engine::Engine::Step(1.0f / 60);
    engine::Engine::Step(1.0f / 60);
  };
  click(960, 540);
  click(960 - 200, 540);
  // Stops the test here if a click was lost or reported twice, before got is indexed.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FLOAT_EQ(got[0], 0.5f);
  EXPECT_FLOAT_EQ(got[1], 0.25f);
  // Without a callback a click does nothing.
  listener->actionClickTrack = nullptr;
  click(960, 540);
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace
