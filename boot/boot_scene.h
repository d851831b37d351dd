// The boot scene, as the engine loads it at start-up:
//   "Launcher"          the Launcher component
//     "UI_LOGO"         the boot canvas (scaled from 1920 x 1080) with the logo view; the loading
//                       view, the agreement, the update notice and the confirm dialog go under it
//   "EventSystem"       the event system with both UI input modules (the launcher picks one)
//   "Main Camera"       the main camera
//   "GM", "Log"         the debug tools' objects, kept only in debug mode
//
//   engine::SceneManager::RegisterScene("Boot", BuildBootScene);
//   RegisterBootTemplates();   // the screens the launcher instantiates
#pragma once

// Makes the boot scene's objects in the current scene.
void BuildBootScene();
