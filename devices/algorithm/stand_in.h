// What tests need to know about the stand-in "AlgorithmServices" library: the frames it makes and
// the "StandIn_" exports that steer it. Tests reach those exports with dlsym on the loaded library.
#pragma once

#include <array>
#include <cstdint>

namespace algorithm_stand_in {

// Pixel (x, y) of camera frame number `frame` (1 for the first frame written), as red, green,
// blue, alpha. Frames are written row-major from row 0, 4 bytes per pixel; consecutive frames
// differ in every pixel.
inline std::array<uint8_t, 4> CameraPixel(int frame, int x, int y) {
  return {static_cast<uint8_t>(x + frame), static_cast<uint8_t>(y + 3 * frame),
          static_cast<uint8_t>(x * y + frame), 255};
}

// Pixel (x, y) of a silhouette frame of player `playerId`: a checkerboard mask in alpha.
inline std::array<uint8_t, 4> SilhouettePixel(int playerId, int x, int y) {
  return {static_cast<uint8_t>(playerId), static_cast<uint8_t>(x), static_cast<uint8_t>(y),
          static_cast<uint8_t>((x + y) % 2 ? 255 : 0)};
}

// Loading progress reported by the n-th call (from 1): 25 more per call up to the total of 100;
// state 1 while loading, 2 when done.
constexpr int kLoadingTotal = 100;
constexpr int kLoadingStep = 25;

// Compression halves width and height (rounding up) by taking every second pixel of every second
// row; decompression doubles them by repeating each pixel. The channel count stays. The memory
// handed out belongs to the library and stays valid until the next call of the same export.

// Steering exports (extern "C", looked up by these names):
//   void StandIn_Reset()                       all counters, switches and records back to start
//   void StandIn_SetCameraFails(int fails)     nonzero: GetCameraFrame writes nothing, returns 0
//   void StandIn_HoldCamera(int hold)          nonzero: GetCameraFrame blocks until released (0)
//   int  StandIn_CameraCalls()                 GetCameraFrame calls entered
//   int  StandIn_CameraHeld()                  calls blocked right now
//   int  StandIn_CameraFrames()                frames written
//   int  StandIn_DeviceDataCalls()             UpdateDeviceDataService calls
//   int  StandIn_LastDeviceData(char* buf, int capacity)
//        copies the last text (NUL-terminated, cut to capacity) and returns its length, or -1
//        when the last call passed a null pointer
//   int  StandIn_LastModuleId()
using ResetFn = void (*)();
using SetIntFn = void (*)(int);
using GetIntFn = int (*)();
using LastDeviceDataFn = int (*)(char*, int);

}  // namespace algorithm_stand_in
