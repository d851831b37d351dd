#include "native/native_nsd_api.h"

#include "engine/core/console.h"

void NativeNsdAPI::Bind() {
  if (!androidObject) androidObject.emplace(kDiscoveryClass);
}

void NativeNsdAPI::discoverServices(const std::string& serviceType) {
  Bind();
  androidObject->CallStatic<void>("discoverServices", serviceType);
}

void NativeNsdAPI::stopDiscoverServices() {
  Bind();
  androidObject->CallStatic<void>("stopDiscoverServices");
}

void NativeNsdAPI::Event(const char* line, const Hook& hook, const std::string& arg) {
  engine::Debug::Log(line + arg);
  if (hook) hook(arg);
}

void NativeNsdAPI::onStartDiscoveryFailed(const std::string& errorCode) {
  Event("NSD Discovery start failed: Error code: ", OnStartDiscoveryFailed, errorCode);
}
void NativeNsdAPI::onStopDiscoveryFailed(const std::string& errorCode) {
  Event("NSD Discovery stop failed: Error code: ", OnStopDiscoveryFailed, errorCode);
}
void NativeNsdAPI::onDiscoveryStarted(const std::string& serviceType) {
  Event("NSD Service discovery started: ", OnDiscoveryStarted, serviceType);
}
void NativeNsdAPI::onDiscoveryStopped(const std::string& serviceType) {
  Event("NSD Discovery stopped: ", OnDiscoveryStopped, serviceType);
}
void NativeNsdAPI::onServiceLost(const std::string& serviceInfo) {
  Event("NSD service lost: ", OnServiceLost, serviceInfo);
}
void NativeNsdAPI::onServiceResolved(const std::string& serviceInfo) {
  Event("NSD Resolve Succeeded: ", OnServiceResolved, serviceInfo);
}

bool NativeNsdAPI::ReceiveMessage(const std::string& method, const std::string& arg) {
  using Entry = void (NativeNsdAPI::*)(const std::string&);
  static const std::pair<const char*, Entry> kEntries[] = {
      {"onStartDiscoveryFailed", &NativeNsdAPI::onStartDiscoveryFailed},
      {"onStopDiscoveryFailed", &NativeNsdAPI::onStopDiscoveryFailed},
      {"onDiscoveryStarted", &NativeNsdAPI::onDiscoveryStarted},
      {"onDiscoveryStopped", &NativeNsdAPI::onDiscoveryStopped},
      {"onServiceLost", &NativeNsdAPI::onServiceLost},
      {"onServiceResolved", &NativeNsdAPI::onServiceResolved},
  };
  for (auto& [name, entry] : kEntries) {
    if (method == name) {
      (this->*entry)(arg);
      return true;
    }
  }
  return false;
}
