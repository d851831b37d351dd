// The engine's scene API as the logic reaches it: objects by name and path, creation, activation,
// instantiation from templates, destruction, components by type name, transforms, preferences,
// time, keys, scenes and the console.
#pragma once

namespace engine {

class AppDomain;

// Registers the engine's types with the domain: Object, GameObject, Component, Transform,
// Resources, PlayerPrefs, Time, Input, KeyCode, SceneManager, Debug.
void RegisterEngineTypes(AppDomain& domain);

}  // namespace engine
