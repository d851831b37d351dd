/*
 * The arguments are dropped here, so a callback given to the plain base is destroyed unrun, while
 * chained calls still work.
 */
#include "boot/s_view_loading_core.h"

SViewLoadingCore* SViewLoadingCore::Show(Action) { return this; }
SViewLoadingCore* SViewLoadingCore::SetProgress(float, float, float) { return this; }
SViewLoadingCore* SViewLoadingCore::SetCallback(Action) { return this; }
SViewLoadingCore* SViewLoadingCore::SetTips(const std::string&) { return this; }
SViewLoadingCore* SViewLoadingCore::SetLoadingTips(const std::string&) { return this; }
