// The desktop run's Android part: when the embedded Java VM is configured (setting "jvm_class_path"
// or QUORVELLA_JVM_CLASSPATH) and holds the stand-in Android part of devices/android, its activity
// is created before the boot starts, so that the build configuration, the bridges and the messages
// into the shell take their real paths. The stand-in records the calls it receives instead of
// acting on them; the desktop run watches for its quit and ends the main loop, as the app's
// process would end on the device.
#pragma once

#include <string>

// Starts the stand-in; returns the line that says why there is none ("" when it runs).
std::string StartAndroidStandIn();
