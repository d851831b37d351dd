#include "native/camera_utils.h"

#include <cstdint>
#include <string>
#include <system_error>

#include "engine/core/console.h"
#include "native/native_algorithm_library.h"

CameraUtils* CameraUtils::ins = nullptr;

CameraUtils* CameraUtils::Ins() {
  if (!ins) {
    ins = new CameraUtils();  // never deleted: the instance and its worker live for the process
    ins->Init();
  }
  return ins;
}

std::unique_ptr<CameraUtils> CameraUtilsAccess::Create() {
  std::unique_ptr<CameraUtils> c(new CameraUtils());
  c->Init();
  return c;
}

void CameraUtils::Init() {
  ColorData_Small.assign(static_cast<size_t>(Width_Small) * static_cast<size_t>(Height_Small), engine::Color32{});
  ColorPointer_Small = ColorData_Small.data();
  Cam_Texture_2D_Small = std::make_shared<engine::Texture2D>(Width_Small, Height_Small, engine::TextureFormat::RGB24, false);
  Cam_Texture_2D_Big = Cam_Texture_2D_Small;
  engine::Debug::Log("camera start\xEF\xBC\x9Aw " + std::to_string(Width_Small) + "  h " + std::to_string(Height_Small) +
                     "  ptr " + std::to_string(reinterpret_cast<std::uintptr_t>(ColorPointer_Small)));
}

CameraUtils::~CameraUtils() {
  {
    std::lock_guard lock(locker);
    stopping = true;
  }
  lockerPulse.notify_all();
  if (ImgThread.joinable()) ImgThread.join();
}

void CameraUtils::Pulse() {
  std::lock_guard lock(locker);
  lockerPulse.notify_one();
}

void CameraUtils::set_IsAskImg(bool value) {
  isAskImg.store(value, std::memory_order_release);
  if (value) Pulse();
}

void CameraUtils::AskImgData(bool /*isSmall*/) {
  if (!IsCamImgBack.load(std::memory_order_acquire)) return;  // a fetch is outstanding
  if (IsCamImgOk.load(std::memory_order_relaxed)) {
    Cam_Texture_2D_Small->SetPixels32(ColorData_Small);
    Cam_Texture_2D_Small->Apply();
  }
  IsCamImgOk.store(false, std::memory_order_relaxed);
  // Release: the reads of the buffer above come before the worker's next writes into it.
  IsCamImgBack.store(false, std::memory_order_release);
  if (!ImgThread.joinable()) {
    ImgThread = std::thread(&CameraUtils::GetCameraImgFunc, this);
    return;
  }
  Pulse();
}

void CameraUtils::GetCameraImgFunc() {
  try {
    for (;;) {
      {
        std::unique_lock lock(locker);
        lockerPulse.wait(lock, [this] {
          return stopping ||
                 (isAskImg.load(std::memory_order_acquire) && !IsCamImgBack.load(std::memory_order_acquire));
        });
        if (stopping) return;
      }
      if (NativeAlgorithmLibrary::GetCameraImage(Width_Small, Height_Small, ColorPointer_Small))
        IsCamImgOk.store(true, std::memory_order_relaxed);
      // Release: the frame and IsCamImgOk are visible before the main thread sees the worker idle.
      IsCamImgBack.store(true, std::memory_order_release);
    }
  } catch (const std::system_error&) {
    // A failure of the wait itself ends the worker.
  }
}

void CameraUtils::CopyPixel(const engine::Texture2D& rawTexture, engine::Texture2D& tarTexture, engine::Rect rect,
                            bool isApply) {
  // Written as "not at least 0" so that an undefined (NaN) field is refused too.
  if (!(rect.width >= 0) || !(rect.height >= 0) || !(rect.x >= 0) || !(rect.y >= 0)) return;
  if (rect.x + rect.width > static_cast<float>(rawTexture.width()) ||
      rect.y + rect.height > static_cast<float>(rawTexture.height()))
    return;
  int height = static_cast<int>(rect.height);
  for (int i = 0; static_cast<float>(i) < rect.width; ++i) {
    for (int j = 0; static_cast<float>(j) < rect.height; ++j) {
      engine::Color c = rawTexture.GetPixel(static_cast<int>(static_cast<float>(i) + rect.x),
                                            static_cast<int>(static_cast<float>(j) + rect.y));
      tarTexture.SetPixel(i, height - 1 - j, c);
    }
  }
  if (isApply) tarTexture.Apply();
}
