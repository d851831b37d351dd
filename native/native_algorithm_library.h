// Direct calls into the recognition service's native library "AlgorithmServices": camera and
// silhouette frames, frame compression and decompression, the loading progress and device data.
// These are the library-facing members of the bridge: NativeAlgorithmAPI takes them over by
// deriving from this class. Every wrapper catches every failure, logs two lines and returns its
// failure value.
//
// The library is loaded on the first call that finds it and stays loaded; each export's address
// is cached once found. A failed load or lookup is tried again on the next call. The wrappers may
// run on any thread (the camera worker calls GetCameraImage).
//
// Where the library is looked for: the folder of the setting "algorithm_library_path" (relative
// to the settings file's folder), else the platform loader's own search.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class NativeAlgorithmLibrary {
 public:
  // Frame buffers belong to the caller and must hold what the library writes (a camera frame is
  // frameWidth × frameHeight pixels of 4 bytes: red, green, blue, alpha). True when the library
  // wrote a frame.
  static bool GetCameraImage(int frameWidth, int frameHeight, void* frameData);
  static bool GetSilhouetteFrame(int playerId, int frameWidth, int frameHeight, void* frameData);
  // The library writes the output size, channel count and the address of its output straight into
  // the caller's variables (also when it reports false). The memory behind that address belongs to
  // the library and is not freed here.
  static bool CompressFrame(int srcWidth, int srcHeight, int srcChannel, void* srcFrameData, int& dstWidth,
                            int& dstHeight, int& dstChannel, void*& detFrameData);
  static bool DecompressFrame(int srcWidth, int srcHeight, int srcChannel, void* srcFrameData, int& dstWidth,
                              int& dstHeight, int& dstChannel, void*& dstFrameData);
  // Download and loading progress, written straight into the caller's variables.
  static void CheckAlgorithmLoading(int& totalSchedule, int& curSchedule, int& state);
  // Passes a text (a null text as a null pointer) and a module id to the library.
  static void UpdateDeviceData(std::optional<std::string_view> str, int moduleId);

 protected:
  NativeAlgorithmLibrary() = default;

 private:
  friend struct NativeAlgorithmLibraryAccess;
  // The library's name, as the platform's loader knows it without prefix and suffix.
  static constexpr const char* DllName = "AlgorithmServices";
};

// For tests: forgets the loaded library and every cached address, so that the next call loads
// again (from the search path as it is then).
struct NativeAlgorithmLibraryAccess {
  static void Unload();
  // The file name the loader is asked for ("libAlgorithmServices.so").
  static std::string FileName();
};
