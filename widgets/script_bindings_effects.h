// The line drawer and the effect components as the hot-update logic reaches them: component types
// by name (AddComponent("SEffect")) and their public fields and operations in the interpreter.
//
//   engine::RegisterEngineTypes(domain);        // the engine's Component and Transform come first
//   RegisterWidgetEffectTypes(domain);
//   -- script: local fx = go:AddComponent("SItemEffect"); fx:Show(true, 1, {1, 2, 3})
//
// Eases cross as their numbers in engine::Ease (0 Linear ... 12 InOutBack).
#pragma once

namespace engine {
class AppDomain;
}

// Registers LineDrawer, SEffect, SEffectCountdownCircle, SItemEffect, SGlimtraEff, SBgParallax,
// SFengche and SSpriteOffset, with the component types of the same names.
void RegisterWidgetEffectTypes(engine::AppDomain& domain);
