// Script registrations of the UI toolkit, the tweens and the assets: the types the hot-update logic
// builds its screens with, reached by the names the logic uses (anchoredPosition, sizeDelta,
// fillAmount, color, text, onClick:AddListener, onValueChanged, interactable,
// EventSystem.current:SetSelectedGameObject ...). Registered after the engine's own types and in
// this order, since UI members hand out sprites and textures and the UI shortcuts hand out tweens:
//
//   engine::RegisterEngineShapes(domain.shapes());
//   engine::RegisterEngineConvertors(domain.convertors());
//   engine::RegisterEngineTypes(domain);
//   engine::RegisterAssetTypes(domain);
//   engine::RegisterTweenTypes(domain);
//   engine::RegisterUiTypes(domain);
//   engine::RegisterUiConvertors(domain.convertors());  // once the shapes are there
//   -- script:
//   local go = GameObject.CreateUI("Ok", canvas.transform)
//   go.transform.sizeDelta = {x = 200, y = 60}
//   go:AddComponent("Image").color = {r = 1, g = 1, b = 1, a = 1}
//   go:AddComponent("Button").onClick:AddListener(function() ... end)
//
// Components of these folders are also component types by name (AddComponent("Image"),
// GetComponent("Button")); GetComponent also finds the kinds that cannot be added by themselves
// (RectTransform, Graphic, LayoutGroup, BaseInputModule, Renderer, UIBehaviour).
// Enumerations cross as their numbers, with the numbering of the constants tables (Image.Type.Filled,
// Ease.Linear ...); a number outside an enumeration is refused.
#pragma once

namespace engine {

class AppDomain;
class DelegateConvertors;

// Sprite, Texture2D, Material, AudioClip, AssetBundle, SpriteRenderer, AudioSource, VideoPlayer,
// SkeletonAnimation, QRCodeEncoder.
void RegisterAssetTypes(AppDomain& domain);
// Tweens, Tween, Ease, LoopType.
void RegisterTweenTypes(AppDomain& domain);
// RectTransform, Canvas, CanvasScaler, Graphic, Image, RawImage, Text, the layout groups and
// elements, ContentSizeFitter, LayoutRebuilder, EventSystem, the input modules, Selectable,
// Button, Toggle, Slider, Scrollbar, ScrollRect, InputField, UiTweens and the events of the
// controls.
void RegisterUiTypes(AppDomain& domain);
// The convertor of the float events (slider, scroll bar), beside the engine's own; needs the
// engine's delegate shapes registered first.
void RegisterUiConvertors(DelegateConvertors& convertors);

}  // namespace engine
