// A library named like the algorithm library that has only the camera export; every other export
// of the real library is missing from it. Its frames are all one grey.
#include <cstdint>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int32_t GetCameraFrame(int32_t frameWidth, int32_t frameHeight,
                                                                         void* frameData) {
  if (frameWidth <= 0 || frameHeight <= 0 || !frameData) return 0;
  std::memset(frameData, 0x80, static_cast<size_t>(frameWidth) * static_cast<size_t>(frameHeight) * 4);
  return 1;
}
