// Test-side steering of the stand-in algorithm library: the "StandIn_" exports, reached through
// the library loaded from its build folder.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "devices/algorithm/stand_in.h"

namespace stand_in {

using namespace algorithm_stand_in;

// A table of function pointers into one loaded library. The calls work through a const Control
// because they change the library's state, not the table.
struct Control {
  ResetFn Reset;
  SetIntFn SetCameraFails;
  SetIntFn HoldCamera;
  GetIntFn CameraCalls;
  GetIntFn CameraHeld;
  GetIntFn CameraFrames;
  GetIntFn DeviceDataCalls;
  GetIntFn LastModuleId;
  LastDeviceDataFn LastDeviceDataRaw;

  std::optional<std::string> LastDeviceData() const {
    char buf[256];
    // A negative result means there is no text, which keeps null apart from an empty string.
    // Otherwise the text is read from buf up to its NUL.
    int n = LastDeviceDataRaw(buf, sizeof buf);
    if (n < 0) return std::nullopt;
    return std::string(buf);
  }

  // The library stays open for the whole test program, so its state outlives the shell's unloads.
  static const Control& Get() {
    // Opened by the first call, even with several threads; if Open throws, the next call tries
    // again.
    static const Control c = Open();
    return c;
  }

 private:
  static Control Open() {
    std::string path = std::string(QV_ALGORITHM_LIBRARY_DIR) + "/libAlgorithmServices.so";
    // dlopen gives the same loaded object for the same file, so code that loads this file
    // elsewhere in the process shares its counters and switches. The handle is never closed, which
    // keeps the pointers valid.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) throw std::runtime_error(dlerror());
    // Throws with the export's name, so a missing one shows up here and not as a call through
    // null.
    auto sym = [h](const char* name) {
      void* p = dlsym(h, name);
      if (!p) throw std::runtime_error(std::string("stand-in lacks ") + name);
      return p;
    };
    Control c{};
    // dlsym knows no types: each cast must match the signature the library gives that export.
    c.Reset = reinterpret_cast<ResetFn>(sym("StandIn_Reset"));
    c.SetCameraFails = reinterpret_cast<SetIntFn>(sym("StandIn_SetCameraFails"));
    c.HoldCamera = reinterpret_cast<SetIntFn>(sym("StandIn_HoldCamera"));
    c.CameraCalls = reinterpret_cast<GetIntFn>(sym("StandIn_CameraCalls"));
    c.CameraHeld = reinterpret_cast<GetIntFn>(sym("StandIn_CameraHeld"));
    c.CameraFrames = reinterpret_cast<GetIntFn>(sym("StandIn_CameraFrames"));
    c.DeviceDataCalls = reinterpret_cast<GetIntFn>(sym("StandIn_DeviceDataCalls"));
    c.LastModuleId = reinterpret_cast<GetIntFn>(sym("StandIn_LastModuleId"));
    c.LastDeviceDataRaw = reinterpret_cast<LastDeviceDataFn>(sym("StandIn_LastDeviceData"));
    return c;
  }
};

}  // namespace stand_in
