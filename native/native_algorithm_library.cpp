#include "native/native_algorithm_library.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "engine/core/console.h"
#include "engine/core/settings.h"

namespace {

// Signatures of the library's exports: 32-bit ints, 64-bit addresses, booleans as 32-bit ints.
using GetCameraFrameFn = int32_t (*)(int32_t, int32_t, void*);
using GetSilhouetteFrameServiceFn = int32_t (*)(int32_t, int32_t, int32_t, void*);
using FrameServiceFn = int32_t (*)(int32_t, int32_t, int32_t, void*, int32_t*, int32_t*, int32_t*, void**);
using CheckDLStateAScheduleServiceFn = int32_t (*)(int32_t*, int32_t*, int32_t*);
using UpdateDeviceDataServiceFn = void (*)(const char*, int32_t);

// One export: its name and its address once found. The camera worker and the main thread may
// bind at the same time; both then store the same address.
struct Export {
  const char* name;
  std::atomic<void*> address{nullptr};
};

Export g_getCameraFrame{"GetCameraFrame"};
Export g_getSilhouetteFrame{"GetSilhouetteFrameService"};
Export g_compressFrame{"CompressFrameService"};
Export g_decompressFrame{"DecompressFrameService"};
Export g_checkLoading{"CheckDLStateAScheduleService"};
Export g_updateDeviceData{"UpdateDeviceDataService"};
Export* const g_exports[] = {&g_getCameraFrame, &g_getSilhouetteFrame, &g_compressFrame,
                             &g_decompressFrame, &g_checkLoading, &g_updateDeviceData};

std::mutex g_loadMutex;  // one load at a time; calls through cached addresses never take it
std::atomic<void*> g_library{nullptr};

std::string LibraryFile() { return NativeAlgorithmLibraryAccess::FileName(); }

// Where to ask the loader for the library: inside the configured folder, else by bare file name.
std::string LibraryPath() {
  std::string folder = engine::Settings::GetOr("algorithm_library_path", "");
  if (folder.empty()) return LibraryFile();
  std::filesystem::path dir(folder);
  if (dir.is_relative() && !engine::Settings::Folder().empty()) dir = std::filesystem::path(engine::Settings::Folder()) / dir;
  return (dir / LibraryFile()).string();
}

std::string LoaderError(const std::string& fallback) {
  const char* err = dlerror();
  return err ? err : fallback;
}

void* Library() {
  if (void* handle = g_library.load(std::memory_order_acquire)) return handle;
  std::lock_guard lock(g_loadMutex);
  if (void* handle = g_library.load(std::memory_order_acquire)) return handle;
  std::string path = LibraryPath();
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(LoaderError("cannot load " + path));
  g_library.store(handle, std::memory_order_release);
  return handle;
}

// The export's address, loading the library and looking the export up when not yet cached.
// Throws when either fails; nothing is cached then.
template <class Fn>
Fn Bind(Export& e) {
  void* address = e.address.load(std::memory_order_acquire);
  if (!address) {
    void* handle = Library();
    dlerror();
    address = dlsym(handle, e.name);
    if (!address) throw std::runtime_error(LoaderError(std::string("undefined symbol: ") + e.name));
    e.address.store(address, std::memory_order_release);
  }
  return reinterpret_cast<Fn>(address);
}

// Runs one library call; any failure becomes the wrapper's failure line, the error's message and
// the failure result.
template <class R, class Call>
R Guarded(const char* failureLine, R failure, Call&& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    engine::Debug::Log(failureLine);
    engine::Debug::Log(e.what());
  } catch (...) {
    engine::Debug::Log(failureLine);
    engine::Debug::Log("unknown error in the native algorithm library");
  }
  return failure;
}

}  // namespace

bool NativeAlgorithmLibrary::GetCameraImage(int frameWidth, int frameHeight, void* frameData) {
  return Guarded("Exception during GetCameraFrame", false, [&] {
    return Bind<GetCameraFrameFn>(g_getCameraFrame)(frameWidth, frameHeight, frameData) != 0;
  });
}

bool NativeAlgorithmLibrary::GetSilhouetteFrame(int playerId, int frameWidth, int frameHeight, void* frameData) {
  return Guarded("Exception during GetSilhouetteFrameService", false, [&] {
    return Bind<GetSilhouetteFrameServiceFn>(g_getSilhouetteFrame)(playerId, frameWidth, frameHeight, frameData) != 0;
  });
}

bool NativeAlgorithmLibrary::CompressFrame(int srcWidth, int srcHeight, int srcChannel, void* srcFrameData,
                                           int& dstWidth, int& dstHeight, int& dstChannel, void*& detFrameData) {
  return Guarded("Exception during CompressFrameService", false, [&] {
    return Bind<FrameServiceFn>(g_compressFrame)(srcWidth, srcHeight, srcChannel, srcFrameData, &dstWidth, &dstHeight,
                                                 &dstChannel, &detFrameData) != 0;
  });
}

bool NativeAlgorithmLibrary::DecompressFrame(int srcWidth, int srcHeight, int srcChannel, void* srcFrameData,
                                             int& dstWidth, int& dstHeight, int& dstChannel, void*& dstFrameData) {
  return Guarded("Exception during DecompressFrameService", false, [&] {
    return Bind<FrameServiceFn>(g_decompressFrame)(srcWidth, srcHeight, srcChannel, srcFrameData, &dstWidth,
                                                   &dstHeight, &dstChannel, &dstFrameData) != 0;
  });
}

void NativeAlgorithmLibrary::CheckAlgorithmLoading(int& totalSchedule, int& curSchedule, int& state) {
  Guarded("Exception during CheckAlgorithmLoading", false, [&] {
    Bind<CheckDLStateAScheduleServiceFn>(g_checkLoading)(&totalSchedule, &curSchedule, &state);
    return true;
  });
}

void NativeAlgorithmLibrary::UpdateDeviceData(std::optional<std::string_view> str, int moduleId) {
  engine::Debug::Log("Native UpdateDeviceDataService: " + std::string(str.value_or("")));
  Guarded("Exception during UpdateDeviceDataService", false, [&] {
    auto fn = Bind<UpdateDeviceDataServiceFn>(g_updateDeviceData);
    // A NUL-terminated copy that lives exactly for the call; the library must not keep it.
    std::optional<std::string> text;
    if (str) text.emplace(*str);
    fn(text ? text->c_str() : nullptr, moduleId);
    return true;
  });
}

void NativeAlgorithmLibraryAccess::Unload() {
  std::lock_guard lock(g_loadMutex);
  for (Export* e : g_exports) e->address.store(nullptr, std::memory_order_release);
  if (void* handle = g_library.exchange(nullptr, std::memory_order_acq_rel)) dlclose(handle);
}

std::string NativeAlgorithmLibraryAccess::FileName() {
  return std::string("lib") + NativeAlgorithmLibrary::DllName + ".so";
}
