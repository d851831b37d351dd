/*
 * Exposes the UI toolkit to scripts: components, layout, events, controls and UI tweens, bound to
 * the names scripts use. RegisterUiTypes runs the steps in order: component names go to
 * ComponentTypes, event values to the Lua state, and classes to the domain's type registry, with
 * bases ahead of the classes derived from them. Accessors are bound directly where their types
 * cross as they are; enumerations go out through NumberOf and come in through EnumOf, which is
 * given the last enumerator as limit. Control events leave as UIEvent values made by EventOf, and
 * GetComponent by name passes through ComponentByName.
 */
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/assets/renderer.h"
#include "engine/core/game_object.h"
#include "engine/script/app_domain.h"
#include "engine/script/ui_bindings/asset_values.h"
#include "engine/script/ui_bindings/binding_helpers.h"
#include "engine/script/ui_bindings/tween_value.h"
#include "engine/script/ui_bindings/ui_bindings.h"
#include "engine/script/ui_bindings/ui_event.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/input_system_ui_input_module.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/standalone_input_module.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine {

// Padding: {left =, right =, top =, bottom =}.
template <>
struct LuaValue<RectOffset> {
  // Leaves one new plain table on the stack. The script therefore holds a copy: group.padding.left
  // = 5 changes only that table, and the group sees the new value once a whole table is assigned
  // to group.padding.
  static void Push(lua_State* L, RectOffset p) {
    lua_createtable(L, 0, 4);
    // Only the first element spells out std::pair; the braces after it convert to the type deduced
    // from that one. Each turn pushes the value and lua_setfield pops it, so the table is back on
    // top for the next side.
    for (auto [k, v] : {std::pair{"left", p.left}, {"right", p.right}, {"top", p.top}, {"bottom", p.bottom}}) {
      lua_pushinteger(L, v);
      lua_setfield(L, -2, k);
    }
  }
  static RectOffset Get(lua_State* L, int i) {
    // Sides are whole numbers, so the cast drops a fraction: 7.9 becomes 7.
    auto side = [&](const char* k) { return static_cast<int>(script_detail::TableNumber(L, i, k, i, "RectOffset")); };
    // The values fill RectOffset by position, so this order has to match the order of its members.
    return {side("left"), side("right"), side("top"), side("bottom")};
  }
};

namespace {

using ui_script::EnumOf;
using ui_script::NumberOf;
using ui_script::Self;

// Wraps a control's multicast for the script without copying it. The value holds a weak reference
// to the owner and a bare pointer to the event, and UIEvent::get() checks only the owner before
// following the pointer. So the event must be a member of that same owner, or live at least as
// long. Sig is deduced from the multicast, which picks the matching UIEvent type.
template <class Sig>
UIEvent<Sig> EventOf(Component* owner, Multicast<Sig>& event) {
  return UIEvent<Sig>{Ref<Component>(owner), &event};
}

// Each event signature is a script type of its own, so a control whose multicast has a signature
// outside these five needs another line here before its event can be used with the listener
// methods.
void RegisterEvents(lua_State* L) {
  RegisterUIEvent<>(L, "UnityEvent");
  RegisterUIEvent<bool>(L, "UnityEvent<bool>");
  // Shared by slider and scroll bar. Its listeners also depend on the UICallback<float> convertor
  // that RegisterUiConvertors adds.
  RegisterUIEvent<float>(L, "UnityEvent<float>");
  RegisterUIEvent<Vector2>(L, "UnityEvent<Vector2>");
  // The argument has to repeat the signature of the control's multicast, reference included, since
  // UIEvent<void(std::string)> would be a different type. The listener type strips const and
  // reference, so scripts are called through UICallback<std::string>.
  RegisterUIEvent<const std::string&>(L, "UnityEvent<string>");
}

// Kinds that are found but never added by name: a transform comes with its object, the rest are
// bases of the components that are added.
template <class T>
Component* Find(GameObject* go) {
  // Converts the typed result to Component*. This gives every instance of Find the same function
  // type, which lets them sit together in the map of BaseKinds; GetComponent<T> itself returns a
  // different pointer type for each T.
  return go->GetComponent<T>();
}
const std::map<std::string, Component* (*)(GameObject*)>& BaseKinds() {
  // Built on the first call and shared by later ones, as a function-local static. A new abstract
  // base that scripts should be able to look up goes in here; a component that can be added goes
  // into RegisterComponentNames instead.
  static const std::map<std::string, Component* (*)(GameObject*)> kinds = {
      {"RectTransform", Find<RectTransform>}, {"UIBehaviour", Find<UIBehaviour>},
      {"Graphic", Find<Graphic>},             {"LayoutGroup", Find<LayoutGroup>},
      {"HorizontalOrVerticalLayoutGroup", Find<HorizontalOrVerticalLayoutGroup>},
      {"BaseInputModule", Find<BaseInputModule>}, {"Renderer", Find<Renderer>},
  };
  return kinds;
}
// Backs GetComponent on both GameObject and Component. Base kinds are tried first and resolved by
// C++ type, so "Graphic" runs Find<Graphic>; "Button" is not in that map and goes on to the
// object's own lookup by name.
Component* ComponentByName(GameObject* go, const std::string& type) {
  // Both branches below use the object, so a null one has to end here with the destroyed-object
  // error.
  if (!go) script_detail::ThrowDestroyed();
  auto it = BaseKinds().find(type);
  // A base kind that the object does not have gives the result of its typed lookup; there is no
  // second try by name.
  return it != BaseKinds().end() ? it->second(go) : go->GetComponent(type);
}

void RegisterSceneAdditions(TypeRegistry& types) {
  // Extends the engine's GameObject and Component: UI objects are made with a rect transform,
  // and GetComponent knows the UI's base kinds by name.
  types.Add<GameObject>("GameObject")
      .Static("CreateUI",
              [](std::string name, Transform* parent) { return GameObject::CreateWith<RectTransform>(name, parent); })
      .Method("GetComponent", ComponentByName);
  // Looks on the object that carries the component, so any component can be used to reach its
  // siblings. The object comes from Self(c), and the check for a null one is left to
  // ComponentByName.
  types.Add<Component>("Component").Method("GetComponent", [](Component* c, std::string type) {
    return ComponentByName(Self(c).gameObject(), type);
  });

  // Names Transform as its base, so the engine's own types must have been registered before.
  // Vectors cross by value through the setters: a script changes sizeDelta by assigning a whole
  // new value. The rect has a getter only, as it is a result of the other properties.
  types.Add<RectTransform, Transform>("RectTransform")
      .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::set_anchorMin)
      .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::set_anchorMax)
      .Property("pivot", &RectTransform::pivot, &RectTransform::set_pivot)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::set_sizeDelta)
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
      .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D)
      .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
      .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
      .Property("rect", &RectTransform::rect)
      .Method("SetSizeWithCurrentAnchors",
              [](RectTransform* rt, int axis, float size) {
                // With Vertical as the limit, 0 (Horizontal) and 1 (Vertical) pass and 2 is
                // refused.
                Self(rt).SetSizeWithCurrentAnchors(EnumOf(axis, RectTransform::Axis::Vertical, "Axis"), size);
              })
      .Method("SetInsetAndSizeFromParentEdge", [](RectTransform* rt, int edge, float inset, float size) {
        // Bottom is the last edge, number 3. The script passes edge, inset and size in the same
        // order as the C++ method takes them.
        Self(rt).SetInsetAndSizeFromParentEdge(EnumOf(edge, RectTransform::Edge::Bottom, "Edge"), inset, size);
      });
  // These numbers are written by hand and are what EnumOf later turns back into the enumerators,
  // so they must follow the order of RectTransform::Axis. Scripts read them as
  // RectTransform.Axis.Vertical and so on.
  ui_script::NestedConstants(types.state(), "RectTransform", "Axis", {{"Horizontal", 0}, {"Vertical", 1}});
  ui_script::NestedConstants(types.state(), "RectTransform", "Edge", {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
}

// Has to run before the graphics, layout, event system and control steps, since UIBehaviour,
// registered here, is the direct or indirect base of their component types.
void RegisterCanvas(TypeRegistry& types) {
  types.Add<UIBehaviour, Component>("UIBehaviour")
      .Method("IsActive", &UIBehaviour::IsActive)
      .Property("rectTransform", &UIBehaviour::rectTransform);
  // Two kinds of binding are mixed here. Property goes through accessors, so set_scaleFactor runs
  // when a script assigns scaleFactor; Field names the data member itself, so assigning
  // sortingOrder calls no setter of Canvas. When a member gains a setter with work to do, its
  // binding has to move from Field to Property.
  types.Add<Canvas, UIBehaviour>("Canvas")
      .Property("renderMode", [](Canvas* c) { return NumberOf(Self(c).renderMode()); },
                [](Canvas* c, int m) { Self(c).set_renderMode(EnumOf(m, RenderMode::WorldSpace, "RenderMode")); })
      .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
      .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("pixelPerfect", &Canvas::pixelPerfect)
      .Property("isRootCanvas", &Canvas::isRootCanvas)
      .Property("rootCanvas", [](Canvas* c) { return Self(c).rootCanvas(); })
      .Static("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
  // An empty tag that is never created: Add needs a distinct C++ type for each script type, and
  // this one carries only constants. The numbers must match the C++ RenderMode, whose last value
  // is the limit used by Canvas.renderMode above.
  struct RenderModes {};
  types.Add<RenderModes>("RenderMode")
      .Constant("ScreenSpaceOverlay", 0)
      .Constant("ScreenSpaceCamera", 1)
      .Constant("WorldSpace", 2);
  // The two mode members are plain data, yet they are bound as Property with lambdas, because an
  // enumeration has to be converted to a number and checked on its way back. The plain numbers and
  // the resolution beside them need no conversion and stay Fields.
  types.Add<CanvasScaler, UIBehaviour>("CanvasScaler")
      .Property("uiScaleMode", [](CanvasScaler* s) { return NumberOf(Self(s).uiScaleMode); },
                [](CanvasScaler* s, int m) {
                  // The check comes before the assignment, so a refused number leaves the current
                  // mode as it was.
                  Self(s).uiScaleMode = EnumOf(m, CanvasScaler::ScaleMode::ConstantPhysicalSize, "ScaleMode");
                })
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Property("screenMatchMode", [](CanvasScaler* s) { return NumberOf(Self(s).screenMatchMode); },
                [](CanvasScaler* s, int m) {
                  Self(s).screenMatchMode = EnumOf(m, CanvasScaler::ScreenMatchMode::Shrink, "ScreenMatchMode");
                })
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
      .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
  // Adds no members of its own. The entry gives the class a script type with what it inherits from
  // UIBehaviour and Component.
  types.Add<GraphicRaycaster, UIBehaviour>("GraphicRaycaster");
}

void RegisterGraphics(TypeRegistry& types) {
  // The base of Image, RawImage and Text below, which is why color, raycastTarget and the dirty
  // calls are bound once here and not repeated there. canvas and mainTexture have getters only, so
  // a script can read but not assign them; a RawImage gets its picture through its own texture
  // property.
  types.Add<Graphic, UIBehaviour>("Graphic")
      .Property("color", &Graphic::color, &Graphic::set_color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Property("canvas", &Graphic::canvas)
      .Property("mainTexture", &Graphic::mainTexture)
      .Method("CrossFadeColor", &Graphic::CrossFadeColor)
      .Method("SetAllDirty", &Graphic::SetAllDirty)
      .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
      .Method("SetMaterialDirty", &Graphic::SetMaterialDirty)
      .Method("SetLayoutDirty", &Graphic::SetLayoutDirty)
      .Method("SetNativeSize", &Graphic::SetNativeSize);
  // sprite and overrideSprite hand out and take sprites, so the asset types have to be registered
  // before a script uses them. The type and fillMethod lambdas convert the enumerations;
  // pixelsPerUnit is read-only.
  types.Add<Image, Graphic>("Image")
      .Property("sprite", &Image::sprite, &Image::set_sprite)
      .Property("overrideSprite", &Image::overrideSprite, &Image::set_overrideSprite)
      .Property("type", [](Image* i) { return NumberOf(Self(i).type()); },
                [](Image* i, int t) { Self(i).set_type(EnumOf(t, Image::Type::Filled, "Image.Type")); })
      .Property("preserveAspect", &Image::preserveAspect, &Image::set_preserveAspect)
      .Property("fillCenter", &Image::fillCenter, &Image::set_fillCenter)
      .Property("fillMethod", [](Image* i) { return NumberOf(Self(i).fillMethod()); },
                [](Image* i, int m) {
                  // Radial360 is the last method, number 4 in the table below, so 0 to 4 pass and
                  // 5 is refused.
                  Self(i).set_fillMethod(EnumOf(m, Image::FillMethod::Radial360, "Image.FillMethod"));
                })
      .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
      .Property("fillClockwise", &Image::fillClockwise, &Image::set_fillClockwise)
      .Property("fillOrigin", &Image::fillOrigin, &Image::set_fillOrigin)
      .Property("pixelsPerUnit", &Image::pixelsPerUnit);
  // Nested under Image, so scripts write Image.Type.Filled and get 3, the number the type setter
  // takes. A value added to Image::Type needs an entry here, and if it comes last, a new limit in
  // that setter as well.
  ui_script::NestedConstants(types.state(), "Image", "Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
  ui_script::NestedConstants(types.state(), "Image", "FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
  types.Add<RawImage, Graphic>("RawImage")
      .Property("texture", &RawImage::texture, &RawImage::set_texture)
      .Property("uvRect", &RawImage::uvRect, &RawImage::set_uvRect);
  // The text properties go through setters, while preferredWidth and preferredHeight are results
  // and can only be read. Four of the properties are enumerations, each checked against the last
  // enumerator of its own type.
  types.Add<Text, Graphic>("Text")
      .Property("text", &Text::text, &Text::set_text)
      .Property("fontSize", &Text::fontSize, &Text::set_fontSize)
      .Property("fontStyle", [](Text* t) { return NumberOf(Self(t).fontStyle()); },
                [](Text* t, int s) { Self(t).set_fontStyle(EnumOf(s, FontStyle::BoldAndItalic, "FontStyle")); })
      .Property("alignment", [](Text* t) { return NumberOf(Self(t).alignment()); },
                [](Text* t, int a) { Self(t).set_alignment(EnumOf(a, TextAnchor::LowerRight, "TextAnchor")); })
      .Property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing)
      .Property("supportRichText", &Text::supportRichText, &Text::set_supportRichText)
      .Property("horizontalOverflow", [](Text* t) { return NumberOf(Self(t).horizontalOverflow()); },
                [](Text* t, int m) {
                  // Assigning HorizontalWrapMode and VerticalWrapMode goes through separate checks
                  // because they are separate types, even though both end in a value called
                  // Overflow.
                  Self(t).set_horizontalOverflow(EnumOf(m, HorizontalWrapMode::Overflow, "HorizontalWrapMode"));
                })
      .Property("verticalOverflow", [](Text* t) { return NumberOf(Self(t).verticalOverflow()); },
                [](Text* t, int m) {
                  Self(t).set_verticalOverflow(EnumOf(m, VerticalWrapMode::Overflow, "VerticalWrapMode"));
                })
      .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::set_resizeTextForBestFit)
      .Property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::set_resizeTextMinSize)
      .Property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::set_resizeTextMaxSize)
      .Property("preferredWidth", &Text::preferredWidth)
      .Property("preferredHeight", &Text::preferredHeight);
  // Another empty tag, used only to carry the TextAnchor constants. They serve Text.alignment here
  // and LayoutGroup.childAlignment in RegisterLayout, as both use the same enumeration.
  struct Anchors {};
  auto anchors = types.Add<Anchors>("TextAnchor");
  const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                         "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
  // The position in the list becomes the number, so the names must keep the order of TextAnchor:
  // three rows of three, read left to right from the top. MiddleCenter is in row 1, column 1, so
  // it gets 1 * 3 + 1 = 4, and LowerRight ends the list at 8.
  for (int i = 0; i <= static_cast<int>(TextAnchor::LowerRight); ++i) anchors.Constant(names[i], i);
}

void RegisterLayout(TypeRegistry& types) {
  // padding crosses as a table through LuaValue<RectOffset> at the top, which must be declared
  // before this binding uses it. The preferred sizes are read-only here, unlike those of
  // LayoutElement below, which a script sets.
  types.Add<LayoutGroup, UIBehaviour>("LayoutGroup")
      .Property("padding", &LayoutGroup::padding, &LayoutGroup::set_padding)
      .Property("childAlignment", [](LayoutGroup* g) { return NumberOf(Self(g).childAlignment()); },
                [](LayoutGroup* g, int a) { Self(g).set_childAlignment(EnumOf(a, TextAnchor::LowerRight, "TextAnchor")); })
      .Property("preferredWidth", &LayoutGroup::preferredWidth)
      .Property("preferredHeight", &LayoutGroup::preferredHeight);
  using HV = HorizontalOrVerticalLayoutGroup;
  // Holds what the horizontal and vertical groups share. It can be found by name through BaseKinds
  // but is not among the names registered for adding.
  types.Add<HV, LayoutGroup>("HorizontalOrVerticalLayoutGroup")
      .Property("spacing", &HV::spacing, &HV::set_spacing)
      .Property("childForceExpandWidth", &HV::childForceExpandWidth, &HV::set_childForceExpandWidth)
      .Property("childForceExpandHeight", &HV::childForceExpandHeight, &HV::set_childForceExpandHeight)
      .Property("childControlWidth", &HV::childControlWidth, &HV::set_childControlWidth)
      .Property("childControlHeight", &HV::childControlHeight, &HV::set_childControlHeight)
      .Property("childScaleWidth", &HV::childScaleWidth, &HV::set_childScaleWidth)
      .Property("childScaleHeight", &HV::childScaleHeight, &HV::set_childScaleHeight)
      .Property("reverseArrangement", &HV::reverseArrangement, &HV::set_reverseArrangement);
  // No members of its own: spacing, the child flags and padding come from the two bases registered
  // just above. The same holds for the vertical group.
  types.Add<HorizontalLayoutGroup, HV>("HorizontalLayoutGroup");
  types.Add<VerticalLayoutGroup, HV>("VerticalLayoutGroup");
  // Every property has a setter, so a script can override the sizes a layout group would otherwise
  // work with, or take the object out of the layout through ignoreLayout.
  types.Add<LayoutElement, UIBehaviour>("LayoutElement")
      .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::set_ignoreLayout)
      .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::set_minWidth)
      .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::set_minHeight)
      .Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::set_preferredWidth)
      .Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::set_preferredHeight)
      .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::set_flexibleWidth)
      .Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::set_flexibleHeight)
      .Property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::set_layoutPriority);
  using Fit = ContentSizeFitter::FitMode;
  // Both axes use the same FitMode, with PreferredSize (2) as the limit, and are set
  // independently: {horizontalFit = 0, verticalFit = 2} fits the height alone.
  types.Add<ContentSizeFitter, UIBehaviour>("ContentSizeFitter")
      .Property("horizontalFit", [](ContentSizeFitter* f) { return NumberOf(Self(f).horizontalFit()); },
                [](ContentSizeFitter* f, int m) { Self(f).set_horizontalFit(EnumOf(m, Fit::PreferredSize, "FitMode")); })
      .Property("verticalFit", [](ContentSizeFitter* f) { return NumberOf(Self(f).verticalFit()); },
                [](ContentSizeFitter* f, int m) { Self(f).set_verticalFit(EnumOf(m, Fit::PreferredSize, "FitMode")); });
  ui_script::NestedConstants(types.state(), "ContentSizeFitter", "FitMode", {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
  // Offers static calls only, so it has no base and no instance methods. Self yields a reference,
  // and the & turns it back into the pointer that the rebuilder expects; the script's argument
  // thus goes through Self before the layout code sees it.
  types.Add<LayoutRebuilder>("LayoutRebuilder")
      .Static("ForceRebuildLayoutImmediate", [](RectTransform* rt) { LayoutRebuilder::ForceRebuildLayoutImmediate(&Self(rt)); })
      .Static("MarkLayoutForRebuild", [](RectTransform* rt) { LayoutRebuilder::MarkLayoutForRebuild(&Self(rt)); });
}

// Scripts start from EventSystem.current, a static property without a setter. In
// SetSelectedGameObject only the event system goes through Self; the object is handed on as it
// came, null included, so the event system decides what that means.
void RegisterEventSystem(TypeRegistry& types) {
  types.Add<EventSystem, UIBehaviour>("EventSystem")
      .StaticProperty("current", &EventSystem::current)
      .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
      .Property("firstSelectedGameObject", &EventSystem::firstSelectedGameObject, &EventSystem::set_firstSelectedGameObject)
      .Method("SetSelectedGameObject", [](EventSystem* es, GameObject* go) { Self(es).SetSelectedGameObject(go); })
      .Property("alreadySelecting", &EventSystem::alreadySelecting)
      .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
      .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .Property("currentInputModule", &EventSystem::currentInputModule)
      .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject);
  // Registered ahead of the two concrete modules, which name it as their base and take eventSystem
  // from it. It is also what currentInputModule leads back to, whichever module is in use.
  types.Add<BaseInputModule, UIBehaviour>("BaseInputModule").Property("eventSystem", &BaseInputModule::eventSystem);
  types.Add<StandaloneInputModule, BaseInputModule>("StandaloneInputModule")
      .Field("inputActionsPerSecond", &StandaloneInputModule::inputActionsPerSecond)
      .Field("repeatDelay", &StandaloneInputModule::repeatDelay);
  // Its repeat settings have other names than those of StandaloneInputModule, so a script that
  // sets them has to know which of the two modules it holds.
  types.Add<InputSystemUIInputModule, BaseInputModule>("InputSystemUIInputModule")
      .Field("moveRepeatDelay", &InputSystemUIInputModule::moveRepeatDelay)
      .Field("moveRepeatRate", &InputSystemUIInputModule::moveRepeatRate);
}

void RegisterSelectables(TypeRegistry& types) {
  // The base of the controls below, so interactable, transition and the neighbour searches work on
  // a Button as well as a Slider. IsInteractable is a method beside the interactable property, and
  // the two are bound to different C++ functions.
  types.Add<Selectable, UIBehaviour>("Selectable")
      .Property("interactable", &Selectable::interactable, &Selectable::set_interactable)
      .Method("IsInteractable", &Selectable::IsInteractable)
      .Property("transition", [](Selectable* s) { return NumberOf(Self(s).transition); },
                [](Selectable* s, int t) {
                  // transition is a plain member, so the number is checked and then stored with no
                  // setter in between; Animation is the highest accepted value.
                  Self(s).transition = EnumOf(t, Selectable::Transition::Animation, "Selectable.Transition");
                })
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Method("Select", &Selectable::Select)
      .Method("FindSelectableOnLeft", &Selectable::FindSelectableOnLeft)
      .Method("FindSelectableOnRight", &Selectable::FindSelectableOnRight)
      .Method("FindSelectableOnUp", &Selectable::FindSelectableOnUp)
      .Method("FindSelectableOnDown", &Selectable::FindSelectableOnDown);
  // onClick has a getter only, so a script adds listeners to the event but cannot replace it. Each
  // read makes a new UIEvent value, yet two reads from one button compare equal because they name
  // the same event and owner. Listener records are kept by the event's address, so a function
  // added through one read can be removed through another.
  types.Add<Button, Selectable>("Button").Property("onClick", [](Button* b) { return EventOf(b, Self(b).onClick); });
  // Assigning isOn and calling SetIsOnWithoutNotify are two separate paths to the same state.
  // Script code that sets the toggle from inside its own onValueChanged listener wants the second,
  // so as not to set the listener off again.
  types.Add<Toggle, Selectable>("Toggle")
      .Property("onValueChanged", [](Toggle* t) { return EventOf(t, Self(t).onValueChanged); })
      .Property("isOn", &Toggle::isOn, &Toggle::set_isOn)
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
      .Field("graphic", &Toggle::graphic);
  using Dir = ValueDirection;
  // value and normalizedValue are two views of one setting: on a range of 0 to 200, a value of 50
  // is 0.25 normalized. fillRect and handleRect take RectTransforms, registered earlier in
  // RegisterSceneAdditions.
  types.Add<Slider, Selectable>("Slider")
      .Property("onValueChanged", [](Slider* s) { return EventOf(s, Self(s).onValueChanged); })
      .Property("fillRect", &Slider::fillRect, &Slider::set_fillRect)
      .Property("handleRect", &Slider::handleRect, &Slider::set_handleRect)
      .Property("direction", [](Slider* s) { return NumberOf(Self(s).direction()); },
                [](Slider* s, int d) { Self(s).set_direction(EnumOf(d, Dir::TopToBottom, "Slider.Direction")); })
      .Property("minValue", &Slider::minValue, &Slider::set_minValue)
      .Property("maxValue", &Slider::maxValue, &Slider::set_maxValue)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::set_wholeNumbers)
      .Property("value", &Slider::value, &Slider::set_value)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
      .Property("normalizedValue", &Slider::normalizedValue, &Slider::set_normalizedValue);
  // Shares the ValueDirection enumeration and the float event type with Slider, but has its own
  // size and numberOfSteps.
  types.Add<Scrollbar, Selectable>("Scrollbar")
      .Property("onValueChanged", [](Scrollbar* s) { return EventOf(s, Self(s).onValueChanged); })
      .Property("handleRect", &Scrollbar::handleRect, &Scrollbar::set_handleRect)
      .Property("direction", [](Scrollbar* s) { return NumberOf(Self(s).direction()); },
                [](Scrollbar* s, int d) { Self(s).set_direction(EnumOf(d, Dir::TopToBottom, "Scrollbar.Direction")); })
      .Property("value", &Scrollbar::value, &Scrollbar::set_value)
      .Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify)
      .Property("size", &Scrollbar::size, &Scrollbar::set_size)
      .Property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::set_numberOfSteps);
  // Written once, under Slider. Scroll bars use the same ValueDirection, so these numbers suit
  // Scrollbar.direction too: Slider.Direction.TopToBottom gives 3, the limit in both setters.
  ui_script::NestedConstants(types.state(), "Slider", "Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
  // Two events share one signature and so one script type. They stay apart because each UIEvent
  // points at its own multicast: a function added to both and then removed from onValueChanged
  // still runs on onEndEdit. isFocused and caretPosition can only be read; focus is changed
  // through the two methods at the end.
  types.Add<InputField, Selectable>("InputField")
      .Property("onValueChanged", [](InputField* f) { return EventOf(f, Self(f).onValueChanged); })
      .Property("onEndEdit", [](InputField* f) { return EventOf(f, Self(f).onEndEdit); })
      .Property("textComponent", &InputField::textComponent, &InputField::set_textComponent)
      .Property("placeholder", &InputField::placeholder, &InputField::set_placeholder)
      .Property("text", &InputField::text, &InputField::set_text)
      .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
      .Property("characterLimit", &InputField::characterLimit, &InputField::set_characterLimit)
      .Property("contentType", [](InputField* f) { return NumberOf(Self(f).contentType); },
                [](InputField* f, int t) {
                  // Stored straight into the member once checked, with Custom as the last accepted
                  // type.
                  Self(f).contentType = EnumOf(t, InputField::ContentType::Custom, "InputField.ContentType");
                })
      .Property("lineType", [](InputField* f) { return NumberOf(Self(f).lineType); },
                [](InputField* f, int t) {
                  Self(f).lineType = EnumOf(t, InputField::LineType::MultiLineNewline, "InputField.LineType");
                })
      .Field("readOnly", &InputField::readOnly)
      .Property("isFocused", &InputField::isFocused)
      .Property("caretPosition", &InputField::caretPosition)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

void RegisterScrollRect(TypeRegistry& types) {
  // The viewport's clip: switched on and off through its `enabled`.
  types.Add<RectMask2D, UIBehaviour>("RectMask2D");
  // horizontalScrollbar and verticalScrollbar hand out Scrollbar objects, whose type
  // RegisterSelectables adds in the step before. The normalized position can be set as a whole or
  // one axis at a time, each through its own setter. onValueChanged carries a Vector2 and
  // therefore uses the event type registered for that signature.
  types.Add<ScrollRect, UIBehaviour>("ScrollRect")
      .Property("onValueChanged", [](ScrollRect* s) { return EventOf(s, Self(s).onValueChanged); })
      .Property("content", &ScrollRect::content, &ScrollRect::set_content)
      .Property("viewport", &ScrollRect::viewport, &ScrollRect::set_viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Property("movementType", [](ScrollRect* s) { return NumberOf(Self(s).movementType); },
                [](ScrollRect* s, int m) {
                  // Clamped is the limit; a higher number is refused before movementType changes.
                  Self(s).movementType = EnumOf(m, ScrollRect::MovementType::Clamped, "ScrollRect.MovementType");
                })
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Property("horizontalScrollbar", &ScrollRect::horizontalScrollbar, &ScrollRect::set_horizontalScrollbar)
      .Property("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::set_verticalScrollbar)
      .Property("velocity", &ScrollRect::velocity, &ScrollRect::set_velocity)
      .Method("StopMovement", &ScrollRect::StopMovement)
      .Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::set_normalizedPosition)
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::set_horizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::set_verticalNormalizedPosition);
}

// Both calls return a Tween to the script. That works because tween_value.h marks the handle as a
// script value type, and its methods come from RegisterTweenTypes, which has to run as well.
void RegisterUiTweens(TypeRegistry& types) {
  types.Add<UiTweens>("UiTweens")
      .Static("FillAmount", [](Image* image, float to, float d) { return UiTweens::FillAmount(&Self(image), to, d); })
      .Static("Size", [](RectTransform* rt, Vector2 to, float d) { return UiTweens::Size(&Self(rt), to, d); });
}

// Feeds ComponentTypes, the table behind AddComponent("Image"), and not the script's type
// registry, so a new component needs a line here as well as its Add. The strings match the script
// type names given above. Graphic, LayoutGroup and the other kinds in BaseKinds are left out,
// since they can only be found; Selectable is a base too but can be added by itself.
void RegisterComponentNames() {
  ComponentTypes::Register<Canvas>("Canvas");
  ComponentTypes::Register<CanvasScaler>("CanvasScaler");
  ComponentTypes::Register<GraphicRaycaster>("GraphicRaycaster");
  ComponentTypes::Register<Image>("Image");
  ComponentTypes::Register<RawImage>("RawImage");
  ComponentTypes::Register<Text>("Text");
  ComponentTypes::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ComponentTypes::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  ComponentTypes::Register<LayoutElement>("LayoutElement");
  ComponentTypes::Register<ContentSizeFitter>("ContentSizeFitter");
  ComponentTypes::Register<EventSystem>("EventSystem");
  ComponentTypes::Register<StandaloneInputModule>("StandaloneInputModule");
  ComponentTypes::Register<InputSystemUIInputModule>("InputSystemUIInputModule");
  ComponentTypes::Register<Selectable>("Selectable");
  ComponentTypes::Register<Button>("Button");
  ComponentTypes::Register<Toggle>("Toggle");
  ComponentTypes::Register<Slider>("Slider");
  ComponentTypes::Register<Scrollbar>("Scrollbar");
  ComponentTypes::Register<ScrollRect>("ScrollRect");
  ComponentTypes::Register<RectMask2D>("RectMask2D");
  ComponentTypes::Register<InputField>("InputField");
}

}  // namespace

// UICallback<float> is the Listener type of UIEvent<void(float)>, the one AddListener reads from
// the script for these events. The engine's delegate shapes have to be there before this call.
void RegisterUiConvertors(DelegateConvertors& convertors) {
  // The float events (slider, scroll bar) take script listeners through this convertor; the
  // others' are the engine's own.
  convertors.Register<UICallback<float>>();
}

// Entry point for the UI types, called after the engine, asset and tween registrations. The order
// below matters where one step names another's classes as bases; a new step belongs after the one
// that registers its base.
void RegisterUiTypes(AppDomain& domain) {
  RegisterComponentNames();
  // Events go to the Lua state directly, as value types, ahead of the controls whose properties
  // hand them out.
  RegisterEvents(domain.state());
  TypeRegistry& types = domain.types();
  // Comes first among the class steps: RectTransform is used by UIBehaviour.rectTransform, the
  // layout calls, the controls and the size tween.
  RegisterSceneAdditions(types);
  RegisterCanvas(types);
  // Supplies Graphic, Image and Text, which the controls and the fill tween refer to later.
  RegisterGraphics(types);
  RegisterLayout(types);
  RegisterEventSystem(types);
  RegisterSelectables(types);
  RegisterScrollRect(types);
  RegisterUiTweens(types);
}

}  // namespace engine
