// Reads the Android build configuration (the static fields of the app's BuildConfig class) into
// AppConfig at start-up. Each value is stored as soon as it is read; once all are read, the
// resource type becomes 2 (bundles from the device's data folder) and the asset URL head gets the
// folder of the asset type. Any failure (no Java VM, a missing field, a CHANNEL that is no decimal
// number) is written as two console lines, "Exception during BuildConfig:" and the failure's
// message; the values read before it keep their new values, all others stay as they were.
#pragma once

void ReadAndroidBuildConfig();
