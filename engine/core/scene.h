// Scenes and built-in templates, in one include.
#pragma once

#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
