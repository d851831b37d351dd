// Network service discovery of the Android part: starts and stops it (static calls of its
// discovery class) and receives its six events, which the Android part sends as one-string
// messages to the scene object that carries this component; each event is logged and handed to
// its hook. Runs on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/android/android.h"
#include "engine/core/component.h"

class NativeNsdAPI : public engine::Component {
 public:
  using Hook = std::function<void(const std::string&)>;

  // The event hooks, empty for none.
  Hook OnStartDiscoveryFailed;
  Hook OnStopDiscoveryFailed;
  Hook OnDiscoveryStarted;
  Hook OnDiscoveryStopped;
  Hook OnServiceLost;
  Hook OnServiceResolved;

  // A missing discovery class or method reaches the caller (AndroidJavaException).
  void discoverServices(const std::string& serviceType);
  void stopDiscoverServices();

  // The events.
  void onStartDiscoveryFailed(const std::string& errorCode);
  void onStopDiscoveryFailed(const std::string& errorCode);
  void onDiscoveryStarted(const std::string& serviceType);
  void onDiscoveryStopped(const std::string& serviceType);
  void onServiceLost(const std::string& serviceInfo);
  void onServiceResolved(const std::string& serviceInfo);

  // The events by name, as the Android part sends them.
  bool ReceiveMessage(const std::string& method, const std::string& arg) override;

  static constexpr const char* kDiscoveryClass = "com.velmor.AI.lorvantiquel.Nsd.NsdDiscovery";

 private:
  void Bind();
  static void Event(const char* line, const Hook& hook, const std::string& arg);

  // The discovery class, bound by the first start or stop and kept by this component.
  std::optional<engine::AndroidJavaClass> androidObject;
};
