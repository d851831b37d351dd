// The stand-in "AlgorithmServices" library. Camera frames come from a frame counter so that a
// test can tell which frame reached the screen and whether it arrived whole.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/algorithm/stand_in.h"

// C linkage keeps each name unmangled, so dlsym finds it by its plain name, and default visibility
// keeps it exported even in a build that hides symbols.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace algorithm_stand_in;

// A held camera call gives up after this long, so a test that fails before releasing it cannot
// hang the worker for ever.
constexpr auto kHoldLimit = std::chrono::seconds(20);

// One record for the whole process, shared by the exports and the steering functions. `mu` guards
// every field; `released` is notified when holdCamera may have become false.
struct State {
  std::mutex mu;
  std::condition_variable released;
  bool cameraFails = false;
  bool holdCamera = false;
  int cameraCalls = 0;
  // Calls waiting at this moment, not a running total: each waiter adds itself and takes itself
  // off again.
  int cameraHeld = 0;
  int cameraFrames = 0;
  int loadingCalls = 0;
  int deviceDataCalls = 0;
  // Empty when the last text was a null pointer, which keeps null apart from an empty text.
  std::optional<std::string> lastDeviceData;
  int lastModuleId = 0;
  std::vector<uint8_t> compressed;
  std::vector<uint8_t> decompressed;
};

State& S() {
  static State s;
  return s;
}

// Largest frame side the library accepts (keeps every size computation far from overflow).
constexpr int kMaxSide = 1 << 14;

// Sides from 1 to 16384 and 1 to 4 channels pass. The largest frame is then 16384 * 16384 * 4
// bytes, or 1 GiB.
bool ValidFrame(int width, int height, int channels, const void* data) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && channels >= 1 && channels <= 4 &&
         data != nullptr;
}

// Writes a width × height frame of 4-byte pixels, row-major from row 0.
template <class PixelFn>
void Fill(int width, int height, void* frameData, PixelFn pixel) {
  // The caller's buffer must hold width * height * 4 bytes; no row padding is written. Pixel (2,
  // 1) of a frame 10 wide starts at byte (1 * 10 + 2) * 4 = 48.
  auto* out = static_cast<uint8_t*>(frameData);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto px = pixel(x, y);
      std::memcpy(out + (static_cast<size_t>(y) * width + x) * 4, px.data(), 4);
    }
  }
}

// Resamples `src` into the library-owned `dst` (nearest pixel), reporting the new size through
// the out-parameters. A bad request zeroes the out-parameters it can reach and fails.
int Resample(int srcWidth, int srcHeight, int srcChannel, const void* srcFrameData, int* dstWidth, int* dstHeight,
             int* dstChannel, void** dstFrameData, bool shrink, std::vector<uint8_t>& dst) {
  bool outputs = dstWidth && dstHeight && dstChannel && dstFrameData;
  // Doubling must not lead past kMaxSide, so a source side may be at most 8192 when enlarging.
  bool fits = shrink || (srcWidth <= kMaxSide / 2 && srcHeight <= kMaxSide / 2);
  if (!ValidFrame(srcWidth, srcHeight, srcChannel, srcFrameData) || !outputs || !fits) {
    if (dstWidth) *dstWidth = 0;
    if (dstHeight) *dstHeight = 0;
    if (dstChannel) *dstChannel = 0;
    if (dstFrameData) *dstFrameData = nullptr;
    return 0;
  }
  // Halving rounds up, so a side of 1 stays 1 and the result is never empty: 5 x 3 becomes 3 x 2.
  int w = shrink ? (srcWidth + 1) / 2 : srcWidth * 2;
  int h = shrink ? (srcHeight + 1) / 2 : srcHeight * 2;
  const auto* src = static_cast<const uint8_t*>(srcFrameData);
  size_t px = static_cast<size_t>(srcChannel);
  // A fresh buffer, so that the library's last result can itself be passed back in.
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * px);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The source index stays in range at the far edge: shrinking width 5, the last x = 2 reads
      // column 4; doubling width 3, the last x = 5 reads column 2.
      int sx = shrink ? x * 2 : x / 2;
      int sy = shrink ? y * 2 : y / 2;
      std::memcpy(&out[(static_cast<size_t>(y) * w + x) * px], &src[(static_cast<size_t>(sy) * srcWidth + sx) * px], px);
    }
  }
  // Swapped only after the copying is done, because `src` may point into the old `dst`. The old
  // buffer is freed on return, which ends the life of the pointer handed out before.
  dst.swap(out);
  *dstWidth = w;
  *dstHeight = h;
  *dstChannel = srcChannel;
  *dstFrameData = dst.data();
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- the library's exports

QV_EXPORT int32_t GetCameraFrame(int32_t frameWidth, int32_t frameHeight, void* frameData) {
  State& s = S();
  std::unique_lock lock(s.mu);
  // Counted before the hold and the checks, so failed and blocked calls are included; cameraFrames
  // grows only for frames that are written.
  ++s.cameraCalls;
  if (s.holdCamera) {
    ++s.cameraHeld;
    // Waiting gives up the mutex, so the steering functions can still get in. The predicate covers
    // spurious wake-ups, and after the time limit the call carries on as if released.
    s.released.wait_for(lock, kHoldLimit, [&] { return !s.holdCamera; });
    --s.cameraHeld;
  }
  // Tested after the hold, so a failure switched on while a call is blocked still applies to that
  // call.
  if (s.cameraFails || !ValidFrame(frameWidth, frameHeight, 4, frameData)) return 0;
  // The number is taken under the lock, so concurrent calls get different frames; the pixels are
  // written after unlocking, so a large frame does not hold up the other exports.
  int frame = ++s.cameraFrames;
  lock.unlock();
  Fill(frameWidth, frameHeight, frameData, [frame](int x, int y) { return CameraPixel(frame, x, y); });
  return 1;
}

QV_EXPORT int32_t GetSilhouetteFrameService(int32_t playerId, int32_t frameWidth, int32_t frameHeight,
                                            void* frameData) {
  // Touches no shared state and so needs no lock; the same player and size give the same picture
  // on each call.
  if (playerId < 0 || !ValidFrame(frameWidth, frameHeight, 4, frameData)) return 0;
  Fill(frameWidth, frameHeight, frameData, [playerId](int x, int y) { return SilhouettePixel(playerId, x, y); });
  return 1;
}

QV_EXPORT int32_t CompressFrameService(int32_t srcWidth, int32_t srcHeight, int32_t srcChannel, void* srcFrameData,
                                       int32_t* dstWidth, int32_t* dstHeight, int32_t* dstChannel,
                                       void** dstFrameData) {
  // Held for the whole copy, as the result buffer is shared. Compression and decompression keep
  // separate buffers, so a call of one leaves the other's last result readable.
  std::lock_guard lock(S().mu);
  return Resample(srcWidth, srcHeight, srcChannel, srcFrameData, dstWidth, dstHeight, dstChannel, dstFrameData, true,
                  S().compressed);
}

QV_EXPORT int32_t DecompressFrameService(int32_t srcWidth, int32_t srcHeight, int32_t srcChannel, void* srcFrameData,
                                         int32_t* dstWidth, int32_t* dstHeight, int32_t* dstChannel,
                                         void** dstFrameData) {
  std::lock_guard lock(S().mu);
  return Resample(srcWidth, srcHeight, srcChannel, srcFrameData, dstWidth, dstHeight, dstChannel, dstFrameData, false,
                  S().decompressed);
}

QV_EXPORT int32_t CheckDLStateAScheduleService(int32_t* totalSchedule, int32_t* curSchedule, int32_t* state) {
  if (!totalSchedule || !curSchedule || !state) return -1;
  std::lock_guard lock(S().mu);
  // Calls one to three report 25, 50 and 75 with state 1; the fourth reports 100 with state 2, and
  // later calls stay there until a reset.
  int cur = std::min(kLoadingTotal, ++S().loadingCalls * kLoadingStep);
  *totalSchedule = kLoadingTotal;
  *curSchedule = cur;
  *state = cur == kLoadingTotal ? 2 : 1;
  return 0;
}

QV_EXPORT void UpdateDeviceDataService(const char* str, int32_t moduleID) {
  std::lock_guard lock(S().mu);
  ++S().deviceDataCalls;
  // The text is copied, so the caller may free its string after the call.
  S().lastDeviceData = str ? std::optional<std::string>(str) : std::nullopt;
  S().lastModuleId = moduleID;
}

// ---------------------------------------------------------------- steering for tests

namespace {
// Reads one int field, chosen by member pointer, under the lock.
int Counter(int State::*field) {
  std::lock_guard lock(S().mu);
  return S().*field;
}
}  // namespace

QV_EXPORT void StandIn_Reset() {
  // cameraHeld is left alone: blocked calls are woken below and each subtracts itself, so zeroing
  // it here would take it below zero.
  State& s = S();
  {
    std::lock_guard lock(s.mu);
    s.cameraFails = false;
    s.holdCamera = false;
    s.cameraCalls = s.cameraFrames = s.loadingCalls = s.deviceDataCalls = 0;
    s.lastDeviceData.reset();
    s.lastModuleId = 0;
    s.compressed.clear();
    s.decompressed.clear();
  }
  s.released.notify_all();
}

QV_EXPORT void StandIn_SetCameraFails(int fails) {
  std::lock_guard lock(S().mu);
  S().cameraFails = fails != 0;
}

QV_EXPORT void StandIn_HoldCamera(int hold) {
  {
    std::lock_guard lock(S().mu);
    S().holdCamera = hold != 0;
  }
  // Notified after the lock is released, so a woken call does not at once block on the mutex. When
  // the hold is being switched on, the predicate simply keeps waiters asleep.
  S().released.notify_all();
}

QV_EXPORT int StandIn_CameraCalls() { return Counter(&State::cameraCalls); }

QV_EXPORT int StandIn_CameraHeld() { return Counter(&State::cameraHeld); }

QV_EXPORT int StandIn_CameraFrames() { return Counter(&State::cameraFrames); }

QV_EXPORT int StandIn_DeviceDataCalls() { return Counter(&State::deviceDataCalls); }

QV_EXPORT int StandIn_LastDeviceData(char* buf, int capacity) {
  std::lock_guard lock(S().mu);
  if (!S().lastDeviceData) return -1;
  const std::string& text = *S().lastDeviceData;
  if (buf && capacity > 0) {
    // One byte is kept for the NUL: "hello" with capacity 4 gives "hel" and returns 5, so a result
    // of at least `capacity` tells the caller that the text was cut.
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
  }
  return static_cast<int>(text.size());
}

QV_EXPORT int StandIn_LastModuleId() { return Counter(&State::lastModuleId); }
