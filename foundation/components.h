// Registers the component types of the foundation by name (scripts and templates add them by name).
#pragma once

void RegisterFoundationComponentTypes();
