// Everything of the engine's Android interop in one include.
#pragma once

#include "engine/android/android_jni.h"
#include "engine/android/java_object.h"
#include "engine/android/java_proxy.h"
