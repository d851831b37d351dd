#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/console.h"
#include "engine/core/settings.h"
#include "native/camera_utils.h"
#include "native/native_algorithm_library.h"
#include "stand_in_control.h"
#include "tests/support/step_until.h"

using engine::Console;
using engine::Settings;
using engine::Texture2D;

namespace {

constexpr int kW = 640, kH = 480;

// Which stand-in frame a texture shows, checking that every pixel belongs to that one frame
// (red, green and blue of the stand-in's pattern); 0 when it shows none whole.
int ShownFrame(const Texture2D& t) {
  auto px = t.appliedData();
  if (px.size() != static_cast<size_t>(kW) * kH * 3) return 0;
  int frame = px[0];  // red of pixel (0, 0) is the frame number modulo 256
  for (int candidate = frame; candidate < frame + 4096; candidate += 256) {
    if (px[1] != static_cast<uint8_t>(3 * candidate)) continue;
    bool whole = true;
    for (int y = 0; y < kH && whole; ++y) {
      for (int x = 0; x < kW; ++x) {
        auto e = algorithm_stand_in::CameraPixel(candidate, x, y);
        const uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 3];
        if (p[0] != e[0] || p[1] != e[1] || p[2] != e[2]) {
          whole = false;
          break;
        }
      }
    }
    if (whole) return candidate;
  }
  return 0;
}

class CameraFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::Set("algorithm_library_path", QV_ALGORITHM_LIBRARY_DIR);
    NativeAlgorithmLibraryAccess::Unload();
    standIn.Reset();
    Console::Capture quiet;
    cam = CameraUtilsAccess::Create();
  }
  void TearDown() override {
    standIn.HoldCamera(0);
    cam.reset();  // stops and joins the worker
    NativeAlgorithmLibraryAccess::Unload();
    Settings::Reset();
  }
  bool WaitIdle() {
    return test_support::WaitUntil([this] { return !CameraUtilsAccess::FetchOutstanding(*cam); });
  }
  const Texture2D& texture() const { return *cam->Cam_Texture_2D_Small; }

  const stand_in::Control& standIn = stand_in::Control::Get();
  std::unique_ptr<CameraUtils> cam;
};

TEST(CameraUtilsInstance, FirstUseInitialisesOneSharedTexture) {
  Console::Capture cap;
  CameraUtils* ins = CameraUtils::Ins();
  ASSERT_NE(ins, nullptr);
  EXPECT_EQ(CameraUtils::Ins(), ins);
  const void* buffer = CameraUtilsAccess::Buffer(*ins);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"camera start\xEF\xBC\x9Aw 640  h 480  ptr " +
                                                   std::to_string(reinterpret_cast<std::uintptr_t>(buffer))}));
  ASSERT_NE(ins->Cam_Texture_2D_Small, nullptr);
  EXPECT_EQ(ins->Cam_Texture_2D_Big, ins->Cam_Texture_2D_Small);
  const Texture2D& t = *ins->Cam_Texture_2D_Small;
  EXPECT_EQ(t.width(), kW);
  EXPECT_EQ(t.height(), kH);
  EXPECT_EQ(t.format(), engine::TextureFormat::RGB24);
  EXPECT_EQ(t.mipmapCount(), 1);
  EXPECT_FALSE(ins->IsAskImg());
  EXPECT_FALSE(CameraUtilsAccess::WorkerStarted(*ins));
  EXPECT_FALSE(CameraUtilsAccess::FetchOutstanding(*ins));
}

// The texture runs one request behind: a request uploads what the previous one fetched.
TEST_F(CameraFrames, EachRequestUploadsThePreviousFetch) {
  cam->set_IsAskImg(true);
  cam->AskImgData(true);
  EXPECT_TRUE(CameraUtilsAccess::WorkerStarted(*cam));
  EXPECT_EQ(texture().updateCount(), 0u);  // no frame yet
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(standIn.CameraCalls(), 1);
  EXPECT_EQ(texture().updateCount(), 0u);  // fetched, not yet uploaded

  for (int frame = 1; frame <= 3; ++frame) {
    standIn.HoldCamera(1);  // keeps the next fetch outstanding while the upload is checked
    cam->AskImgData(frame % 2 == 0);
    EXPECT_EQ(texture().updateCount(), static_cast<uint32_t>(frame));
    EXPECT_EQ(ShownFrame(texture()), frame);
    EXPECT_TRUE(CameraUtilsAccess::FetchOutstanding(*cam));
    standIn.HoldCamera(0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(standIn.CameraCalls(), frame + 1);  // one fetch per request
  }
}

// While frames may not be fetched, the first request starts the worker and every later one does
// nothing; allowing frames resumes the one outstanding fetch.
TEST_F(CameraFrames, RequestsWaitWhileFramesAreNotAsked) {
  cam->AskImgData(true);
  EXPECT_TRUE(CameraUtilsAccess::WorkerStarted(*cam));
  for (int i = 0; i < 5; ++i) cam->AskImgData(true);
  EXPECT_TRUE(CameraUtilsAccess::FetchOutstanding(*cam));
  EXPECT_EQ(standIn.CameraCalls(), 0);

  cam->set_IsAskImg(true);
  EXPECT_TRUE(cam->IsAskImg());
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(standIn.CameraCalls(), 1);
  cam->AskImgData(true);
  EXPECT_EQ(ShownFrame(texture()), 1);

  // Switched off again: the request made now stays outstanding.
  ASSERT_TRUE(WaitIdle());
  cam->set_IsAskImg(false);
  cam->AskImgData(true);
  EXPECT_TRUE(CameraUtilsAccess::FetchOutstanding(*cam));
  EXPECT_EQ(texture().updateCount(), 2u);
  cam->AskImgData(true);
  EXPECT_EQ(texture().updateCount(), 2u);
  cam->set_IsAskImg(true);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(standIn.CameraCalls(), 3);
  cam->AskImgData(true);
  EXPECT_EQ(ShownFrame(texture()), 3);
}

// A fetch that gets no frame still ends the fetch; the next request uploads nothing and asks
// again.
TEST_F(CameraFrames, FailedFetchReturnsToIdleWithoutAFrame) {
  standIn.SetCameraFails(1);
  cam->set_IsAskImg(true);
  cam->AskImgData(true);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(standIn.CameraCalls(), 1);

  standIn.SetCameraFails(0);
  standIn.HoldCamera(1);
  cam->AskImgData(true);
  EXPECT_EQ(texture().updateCount(), 0u);
  EXPECT_TRUE(CameraUtilsAccess::FetchOutstanding(*cam));
  standIn.HoldCamera(0);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(standIn.CameraCalls(), 2);
  cam->AskImgData(true);
  EXPECT_EQ(texture().updateCount(), 1u);
  EXPECT_EQ(ShownFrame(texture()), 1);
}

// A request while the worker is still fetching returns at once and starts no second fetch.
TEST_F(CameraFrames, RequestDuringAFetchReturnsAtOnce) {
  standIn.HoldCamera(1);
  cam->set_IsAskImg(true);
  cam->AskImgData(true);
  ASSERT_TRUE(test_support::WaitUntil([this] { return standIn.CameraHeld() == 1; }));
  for (int i = 0; i < 3; ++i) cam->AskImgData(true);
  cam->set_IsAskImg(true);  // waking a busy worker changes nothing
  EXPECT_EQ(texture().updateCount(), 0u);
  EXPECT_TRUE(CameraUtilsAccess::FetchOutstanding(*cam));

  standIn.HoldCamera(0);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(standIn.CameraCalls(), 1);
  cam->AskImgData(true);
  EXPECT_EQ(ShownFrame(texture()), 1);
}

// The main thread asks as fast as it can while the worker fetches: every upload is one whole frame,
// and the frames come in order, none twice.
TEST_F(CameraFrames, EveryUploadIsOneWholeFrame) {
  cam->set_IsAskImg(true);
  int uploads = 0, lastFrame = 0;
  uint32_t lastCount = 0;
  bool finished = test_support::WaitUntil([&] {
    cam->AskImgData(true);
    if (texture().updateCount() != lastCount) {
      lastCount = texture().updateCount();
      int frame = ShownFrame(texture());
      EXPECT_EQ(frame, lastFrame + 1);
      lastFrame = frame;
      ++uploads;
    }
    return uploads == 12 || ::testing::Test::HasFailure();
  });
  EXPECT_TRUE(finished);
  EXPECT_EQ(uploads, 12);
}

}  // namespace
