// The camera picture of the recognition service on a texture the screens can show. A background
// worker fetches one 640 × 480 frame at a time from the native algorithm library straight into a
// fixed pixel buffer; each AskImgData on the main thread uploads the frame that the previous
// request fetched and sends the worker off for the next one, so the texture runs one request
// behind and each request fetches at most one frame.
//
// Hand-over between the threads: the worker sets IsCamImgOk and then IsCamImgBack with release
// stores; the main thread reads IsCamImgBack with acquire before it touches IsCamImgOk or the
// pixels. The buffer is written only while a fetch is outstanding and read only while the worker
// is idle. The monitor (locker with its condition) guards only the worker's wait.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/math.h"

class CameraUtils {
 public:
  // The one process-wide instance, created and initialised on first use (main thread). It lives,
  // with its worker, until the process ends.
  static CameraUtils* Ins();

  // Stops and joins the worker. Only instances made for tests are ever destroyed.
  ~CameraUtils();
  CameraUtils(const CameraUtils&) = delete;
  CameraUtils& operator=(const CameraUtils&) = delete;

  // The same texture object as Cam_Texture_2D_Small.
  std::shared_ptr<engine::Texture2D> Cam_Texture_2D_Big;

 private:
  // 640 × 480 pixels of red, green, blue and alpha; the storage never moves, so native code may
  // write into it through ColorPointer_Small.
  std::vector<engine::Color32> ColorData_Small;
  void* ColorPointer_Small = nullptr;
  int Width_Small = 640;
  int Height_Small = 480;

 public:
  // 640 × 480, red, green and blue, no mipmaps.
  std::shared_ptr<engine::Texture2D> Cam_Texture_2D_Small;

  // Whether frames may be fetched; setting it true also wakes the worker.
  bool IsAskImg() const { return isAskImg.load(std::memory_order_acquire); }
  void set_IsAskImg(bool value);

  // Uploads the last fetched frame, if any, and requests the next one; does nothing while a fetch
  // is outstanding. `isSmall` has no effect: there is one frame size.
  void AskImgData(bool isSmall);

  // Copies the rectangle `rect` (pixels of rawTexture; fractions are cut off when reading) to the
  // origin of tarTexture, upside down. A rectangle with a negative or undefined field, or one that
  // reaches past rawTexture's right or top edge, copies nothing and applies nothing. Pixels that
  // fall outside tarTexture are dropped.
  void CopyPixel(const engine::Texture2D& rawTexture, engine::Texture2D& tarTexture, engine::Rect rect, bool isApply);

 private:
  friend struct CameraUtilsAccess;
  CameraUtils() = default;
  void Init();
  void Pulse();
  void GetCameraImgFunc();

  static CameraUtils* ins;

  std::mutex locker;
  std::condition_variable lockerPulse;
  std::thread ImgThread;
  std::atomic<bool> IsCamImgOk{false};   // the last fetch wrote a frame into the buffer
  std::atomic<bool> IsCamImgBack{true};  // no fetch is outstanding: the worker is idle
  std::atomic<bool> isAskImg{false};
  bool stopping = false;  // guarded by locker; set only when an instance is destroyed
};

// For tests: instances of their own and a look at the hand-over state.
struct CameraUtilsAccess {
  // A new instance, initialised as Ins initialises the process-wide one.
  static std::unique_ptr<CameraUtils> Create();
  static bool FetchOutstanding(const CameraUtils& c) { return !c.IsCamImgBack.load(std::memory_order_acquire); }
  static bool WorkerStarted(const CameraUtils& c) { return c.ImgThread.joinable(); }
  static const void* Buffer(const CameraUtils& c) { return c.ColorPointer_Small; }
};
