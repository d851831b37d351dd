// The Android fallback of the local data root, for devices on which the engine reports no
// persistent data folder: <external storage root>/Android/data/<package name>/files, read over JNI.
#pragma once

#include <string>

// The fallback folder: "" when the external storage root cannot be read or is null; the package
// name part is empty when the name cannot be read. Never fails and logs nothing.
std::string AndroidExternalFilesFallback();

// Makes Tools::FilePathHelper use that fallback.
void InstallAndroidPathFallback();
