#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/core/console.h"
#include "engine/core/settings.h"
#include "native/native_algorithm_library.h"
#include "stand_in_control.h"

using engine::Console;
using engine::Settings;

namespace {

constexpr const char* kPathSetting = "algorithm_library_path";

class LibraryCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::Set(kPathSetting, QV_ALGORITHM_LIBRARY_DIR);
    NativeAlgorithmLibraryAccess::Unload();
    standIn.Reset();
  }
  void TearDown() override {
    NativeAlgorithmLibraryAccess::Unload();
    Settings::Reset();
  }
  const stand_in::Control& standIn = stand_in::Control::Get();
};

std::vector<uint8_t> CameraFrame(int frame, int w, int h) {
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (uint8_t b : algorithm_stand_in::CameraPixel(frame, x, y)) out.push_back(b);
  return out;
}

// Every wrapper, called with fixed arguments and the caller's by-reference variables; `run`
// gives the wrapper's result (true for a wrapper without one).
struct Call {
  const char* failureLine;
  bool hasResult;
  std::function<bool(int&, int&, int&, void*&)> run;
};

std::vector<Call> AllCalls() {
  static std::vector<uint8_t> buf(4 * 4 * 4);
  return {
      {"Exception during GetCameraFrame", true,
       [](int&, int&, int&, void*&) { return NativeAlgorithmLibrary::GetCameraImage(4, 4, buf.data()); }},
      {"Exception during GetSilhouetteFrameService", true,
       [](int&, int&, int&, void*&) { return NativeAlgorithmLibrary::GetSilhouetteFrame(1, 4, 4, buf.data()); }},
      {"Exception during CompressFrameService", true,
       [](int& w, int& h, int& c, void*& p) {
         return NativeAlgorithmLibrary::CompressFrame(4, 4, 4, buf.data(), w, h, c, p);
       }},
      {"Exception during DecompressFrameService", true,
       [](int& w, int& h, int& c, void*& p) {
         return NativeAlgorithmLibrary::DecompressFrame(2, 2, 4, buf.data(), w, h, c, p);
       }},
      {"Exception during CheckAlgorithmLoading", false,
       [](int& t, int& cur, int& s, void*&) {
         NativeAlgorithmLibrary::CheckAlgorithmLoading(t, cur, s);
         return true;
       }},
      {"Exception during UpdateDeviceDataService", false,
       [](int&, int&, int&, void*&) {
         NativeAlgorithmLibrary::UpdateDeviceData("abc", 1);
         return true;
       }},
  };
}

// Without the library every wrapper logs its failure line and the loader's message, returns its
// failure value and leaves the caller's variables alone; the next call, once the library can be
// found, loads it.
TEST_F(LibraryCalls, FailedLoadIsTriedAgainOnTheNextCall) {
  auto empty = std::filesystem::temp_directory_path() / ("qv-no-algorithm-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty);
  Settings::Set(kPathSetting, empty.string());
  int marker = 0;
  for (const Call& call : AllCalls()) {
    SCOPED_TRACE(call.failureLine);
    Console::Capture cap;
    int a = 7, b = 8, c = 9;
    void* p = &marker;
    bool ok = call.run(a, b, c, p);
    auto lines = cap.texts();
    if (call.hasResult) {
      EXPECT_FALSE(ok);
    }
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(p, &marker);
    // UpdateDeviceData announces the text before the call.
    if (!call.hasResult && lines.size() == 3) {
      EXPECT_EQ(lines[0], "Native UpdateDeviceDataService: abc");
      lines.erase(lines.begin());
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], call.failureLine);
    EXPECT_NE(lines[1].find("libAlgorithmServices.so"), std::string::npos) << lines[1];
  }
  EXPECT_EQ(standIn.CameraCalls(), 0);

  Settings::Set(kPathSetting, QV_ALGORITHM_LIBRARY_DIR);
  Console::Capture cap;
  std::vector<uint8_t> frame(3 * 2 * 4);
  EXPECT_TRUE(NativeAlgorithmLibrary::GetCameraImage(3, 2, frame.data()));
  EXPECT_EQ(frame, CameraFrame(1, 3, 2));
  EXPECT_TRUE(cap.texts().empty());
  std::filesystem::remove_all(empty);
}

// A relative folder is taken from the settings file's folder.
TEST_F(LibraryCalls, RelativeFolderIsResolvedAgainstTheSettingsFile) {
  ASSERT_FALSE(Settings::Folder().empty());
  auto relative = std::filesystem::relative(QV_ALGORITHM_LIBRARY_DIR, Settings::Folder());
  Settings::Set(kPathSetting, relative.string());
  std::vector<uint8_t> frame(2 * 2 * 4);
  EXPECT_TRUE(NativeAlgorithmLibrary::GetCameraImage(2, 2, frame.data()));
  EXPECT_EQ(frame, CameraFrame(1, 2, 2));
}

// The settings file the build installs points at the folder the build puts the library in.
TEST_F(LibraryCalls, InstalledSettingsFindTheBuiltLibrary) {
  Settings::Reset();
  ASSERT_EQ(Settings::Find(kPathSetting), std::optional<std::string>("lib"));
  std::vector<uint8_t> frame(2 * 2 * 4);
  EXPECT_TRUE(NativeAlgorithmLibrary::GetCameraImage(2, 2, frame.data()));
  EXPECT_EQ(frame, CameraFrame(1, 2, 2));
}

// A library that loads but lacks an export: that wrapper fails with the loader's message, the
// others that it has keep working, and the lookup is not cached as found.
TEST_F(LibraryCalls, MissingExportFailsOnlyItsWrapper) {
  Settings::Set(kPathSetting, QV_PARTIAL_LIBRARY_DIR);
  Console::Capture cap;
  int total = 1, cur = 2, state = 3;
  for (int attempt = 0; attempt < 2; ++attempt) NativeAlgorithmLibrary::CheckAlgorithmLoading(total, cur, state);
  EXPECT_EQ(total, 1);
  EXPECT_EQ(cur, 2);
  EXPECT_EQ(state, 3);
  auto lines = cap.texts();
  ASSERT_EQ(lines.size(), 4u);
  for (int i : {0, 2}) {
    EXPECT_EQ(lines[i], "Exception during CheckAlgorithmLoading");
    EXPECT_NE(lines[i + 1].find("CheckDLStateAScheduleService"), std::string::npos) << lines[i + 1];
  }
  std::vector<uint8_t> frame(2 * 2 * 4);
  EXPECT_TRUE(NativeAlgorithmLibrary::GetCameraImage(2, 2, frame.data()));
  EXPECT_EQ(frame, std::vector<uint8_t>(16, 0x80));
}

TEST_F(LibraryCalls, CameraAndSilhouetteFramesAreWrittenIntoTheCallersBuffer) {
  Console::Capture cap;
  std::vector<uint8_t> frame(5 * 3 * 4);
  EXPECT_TRUE(NativeAlgorithmLibrary::GetCameraImage(5, 3, frame.data()));
  EXPECT_EQ(frame, CameraFrame(1, 5, 3));
  EXPECT_TRUE(NativeAlgorithmLibrary::GetCameraImage(5, 3, frame.data()));
  EXPECT_EQ(frame, CameraFrame(2, 5, 3));

  // A false result from the library is no error: no log lines.
  standIn.SetCameraFails(1);
  EXPECT_FALSE(NativeAlgorithmLibrary::GetCameraImage(5, 3, frame.data()));
  EXPECT_EQ(frame, CameraFrame(2, 5, 3));
  EXPECT_EQ(standIn.CameraCalls(), 3);

  std::vector<uint8_t> mask(3 * 2 * 4);
  EXPECT_TRUE(NativeAlgorithmLibrary::GetSilhouetteFrame(6, 3, 2, mask.data()));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(mask[(y * 3 + x) * 4 + ch], algorithm_stand_in::SilhouettePixel(6, x, y)[ch]);
  EXPECT_FALSE(NativeAlgorithmLibrary::GetSilhouetteFrame(-1, 3, 2, mask.data()));
  EXPECT_TRUE(cap.texts().empty());
}

// The library writes sizes and its output address straight into the caller's variables, and
// what it leaves there is what the caller sees, also when it reports false.
TEST_F(LibraryCalls, CompressionWritesThroughTheCallersVariables) {
  std::vector<uint8_t> src(5 * 3 * 2);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i);
  int w = -1, h = -1, c = -1;
  void* out = nullptr;
  ASSERT_TRUE(NativeAlgorithmLibrary::CompressFrame(5, 3, 2, src.data(), w, h, c, out));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(c, 2);
  ASSERT_NE(out, nullptr);
  const auto* small = static_cast<const uint8_t*>(out);
  // Every second pixel of every second row: source pixels (0,0) (2,0) (4,0) (0,2) (2,2) (4,2).
  std::vector<uint8_t> expected;
  for (int y : {0, 2})
    for (int x : {0, 2, 4})
      for (int ch = 0; ch < 2; ++ch) expected.push_back(src[(y * 5 + x) * 2 + ch]);
  EXPECT_EQ(std::vector<uint8_t>(small, small + 12), expected);

  int W = 0, H = 0, C = 0;
  void* big = nullptr;
  ASSERT_TRUE(NativeAlgorithmLibrary::DecompressFrame(w, h, c, out, W, H, C, big));
  EXPECT_EQ(W, 6);
  EXPECT_EQ(H, 4);
  EXPECT_EQ(C, 2);
  const auto* large = static_cast<const uint8_t*>(big);
  EXPECT_EQ(large[(3 * 6 + 5) * 2], small[(1 * 3 + 2) * 2]);  // pixel (5, 3) repeats (2, 1)

  // Refused input: the library zeroes the outputs and the caller sees those zeros.
  w = h = c = 5;
  out = &w;
  EXPECT_FALSE(NativeAlgorithmLibrary::CompressFrame(0, 3, 2, src.data(), w, h, c, out));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(out, nullptr);
}

TEST_F(LibraryCalls, LoadingProgressIsWrittenIntoTheCallersVariables) {
  std::vector<std::vector<int>> seen;
  for (int i = 0; i < 5; ++i) {
    int total = 0, cur = 0, state = 0;
    NativeAlgorithmLibrary::CheckAlgorithmLoading(total, cur, state);
    seen.push_back({total, cur, state});
  }
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{
                      {100, 25, 1}, {100, 50, 1}, {100, 75, 1}, {100, 100, 2}, {100, 100, 2}}));
}

TEST_F(LibraryCalls, DeviceDataIsAnnouncedAndPassedAsText) {
  Console::Capture cap;
  NativeAlgorithmLibrary::UpdateDeviceData("设备 {\"fps\":30}", 7);
  EXPECT_EQ(standIn.LastDeviceData(), std::optional<std::string>("设备 {\"fps\":30}"));
  EXPECT_EQ(standIn.LastModuleId(), 7);
  // A view into a longer text passes only its own characters, NUL-terminated.
  std::string longer = "module-data-and-more";
  NativeAlgorithmLibrary::UpdateDeviceData(std::string_view(longer).substr(0, 11), 8);
  EXPECT_EQ(standIn.LastDeviceData(), std::optional<std::string>("module-data"));
  NativeAlgorithmLibrary::UpdateDeviceData(std::nullopt, -2);
  EXPECT_EQ(standIn.LastDeviceData(), std::nullopt);
  EXPECT_EQ(standIn.LastModuleId(), -2);
  EXPECT_EQ(standIn.DeviceDataCalls(), 3);
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"Native UpdateDeviceDataService: 设备 {\"fps\":30}",
                                                    "Native UpdateDeviceDataService: module-data",
                                                    "Native UpdateDeviceDataService: "}));
}

// Several threads binding the same export for the first time all reach the library.
TEST_F(LibraryCalls, FirstCallsFromSeveralThreadsAllBind) {
  constexpr int kThreads = 4;
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&ok] {
      std::vector<uint8_t> frame(8 * 8 * 4);
      int total = 0, cur = 0, state = 0;
      NativeAlgorithmLibrary::CheckAlgorithmLoading(total, cur, state);
      if (NativeAlgorithmLibrary::GetCameraImage(8, 8, frame.data()) && total == 100) ++ok;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), kThreads);
  EXPECT_EQ(standIn.CameraFrames(), kThreads);
}

}  // namespace
