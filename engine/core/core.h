// Everything of the engine core in one include.
#pragma once

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/component_types.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/routine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
