/*
 * Checks the snapshot display through the files it leaves on disk, and the PNG reader and writer
 * beneath it. The fixture swaps the inherited display for one that writes to a temporary folder;
 * tests then change an image, run frames and compare file names, the written count and pixels read
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/render/png_file.h"
#include "render_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class SnapshotTest : public render_test::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // The process id keeps two runs at the same time from deleting each other's folder. Tests in
    // one process share the name, so leftovers are removed first.
    dir = fs::temp_directory_path() / ("qv_snapshots_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    display.reset();
    display.emplace((dir / "shots").string());
    display->Attach();
  }
  void TearDown() override {
    // The base class destroys the display, which must be gone before its folder is removed.
    RenderFixture::TearDown();
    fs::remove_all(dir);
  }
  std::set<std::string> Files() const {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir / "shots")) out.insert(e.path().filename().string());
    return out;
  }
  fs::path dir;
};

TEST_F(SnapshotTest, APictureIsWrittenOnlyWhenItChanges) {
  RectTransform* canvas = MakeCanvas();
  Image* img = MakeImage(canvas, {100, 50}, {0, 0}, {1, 0, 0, 1});
  Frame();  // frame 1: new picture
  Frame();
  Frame();  // unchanged
  EXPECT_EQ(Files(), (std::set<std::string>{"frame-000001.png"}));
  img->set_color({0, 0, 1, 1});
  Frame();  // frame 4: changed
  img->set_color({0, 0, 1, 1});
  Frame();  // marked again, but the same picture
  // File names carry the number of the frame, not of the picture, so the second file is 4 although
  // frames 2, 3 and 5 wrote nothing.
  EXPECT_EQ(Files(), (std::set<std::string>{"frame-000001.png", "frame-000004.png"}));
  display->Finish();
  EXPECT_EQ(Files(), (std::set<std::string>{"frame-000001.png", "frame-000004.png", "last.png"}));
  // Two changed frames plus last.png, which Finish writes even though the picture is the same as
  // frame 4.
  EXPECT_EQ(display->written(), 3);

  // What was written is the picture: read back, the first is red in the box, the last blue.
  PngImage first = ReadPng((dir / "shots" / "frame-000001.png").string());
  PngImage last = ReadPng((dir / "shots" / "last.png").string());
  ASSERT_EQ(first.width, kWidth);
  ASSERT_EQ(first.height, kHeight);
  auto at = [](const PngImage& p, int x, int y) {
    // Rows run from the top with four bytes a pixel: (160, 90) at width 320 starts at byte (90 *
    // 320 + 160) * 4 = 115840.
    const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    return Color32{q[0], q[1], q[2], q[3]};
  };
  EXPECT_EQ(at(first, 160, 90), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(at(first, 5, 5), (Color32{0, 0, 0, 255}));
  EXPECT_EQ(at(last, 160, 90), (Color32{0, 0, 255, 255}));
}

TEST_F(SnapshotTest, FinishWritesThePictureEvenBeforeAnyFrame) {
  display->Detach();
  display->Finish();
  EXPECT_TRUE(Files().count("last.png"));
}

TEST_F(SnapshotTest, AFolderThatCannotBeMadeIsRefusedAndAFailedWriteIsLoggedOnce) {
  std::ofstream(dir / "plain_file") << "x";
  // A plain file stands where the parent folder would be, so no folder can be created under it.
  EXPECT_THROW(SnapshotDisplay((dir / "plain_file" / "sub").string()), std::runtime_error);

  fs::remove_all(dir / "shots");  // the folder goes away under the display
  Console::Capture capture;
  RectTransform* canvas = MakeCanvas();
  Image* img = MakeImage(canvas, {10, 10}, {0, 0}, {1, 0, 0, 1});
  Frame();
  img->set_color({0, 1, 0, 1});
  Frame();
  // Both frames had a new picture and failed to write it, yet only one error is logged.
  EXPECT_EQ(capture.texts(LogType::Error).size(), 1u);
  EXPECT_EQ(display->written(), 0);
  // Once the folder is back, the next changed picture is written.
  fs::create_directories(dir / "shots");
  img->set_color({0, 0, 1, 1});
  Frame();
  EXPECT_EQ(display->written(), 1);
}

TEST(PngFile, BadSizesAndMissingFilesAreRefused) {
  // One byte short of the 64 that a 4 x 4 RGBA picture needs.
  std::vector<uint8_t> px(4 * 4 * 4 - 1);
  EXPECT_THROW(WritePng("/tmp/never.png", 4, 4, px), std::invalid_argument);
  EXPECT_THROW(WritePng("/tmp/never.png", 0, 4, {}), std::invalid_argument);
  EXPECT_THROW(ReadPng("/no/such/file.png"), std::runtime_error);
  px.resize(4 * 4 * 4);
  EXPECT_THROW(WritePng("/no/such/folder/x.png", 4, 4, px), std::runtime_error);
}

}  // namespace
