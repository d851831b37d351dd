// Native entries the engine registers on its Java classes (internal to engine_android).
#pragma once

#include <jni.h>

namespace engine::jni_detail {

// The player class's "nativeSendMessage"; quietly does nothing when that class is not loaded.
void RegisterPlayerNatives(JNIEnv* env);

}  // namespace engine::jni_detail
