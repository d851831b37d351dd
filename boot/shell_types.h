// Everything of the shell the hot-update logic reaches by name: the engine's scene API and the public
// classes of every subsystem, registered with a new interpreter domain.
#pragma once

#include "engine/script/app_domain.h"

// The engine's types first, then each subsystem's, lower layers before higher ones.
void RegisterShellTypes(engine::AppDomain& domain);
