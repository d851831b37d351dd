/*
 * Opens the boot screens to the hot-update logic in two registries: the domain's types, which hold
 * the callable methods and properties, and engine::ComponentTypes, which holds the component
 * classes by name. Wrappers stand where a signature needs adapting, such as enums passed as int,
 * callbacks moved in, or UI parts returned as plain components. Methods that need no change are
 * bound by member pointer. The calls run the same code as the native callers use, so the rules of
 * each view hold for scripts too.
 */
#include "boot/script_bindings_views.h"

#include <functional>
#include <string>

#include "boot/s_view_loading_core.h"
#include "boot/s_view_loading_core_wembra.h"
#include "boot/s_view_logo.h"
#include "boot/s_view_second_confirm_core.h"
#include "boot/s_view_update.h"
#include "boot/view_privacy_protocol.h"
#include "engine/core/game_object.h"
#include "engine/script/app_domain.h"

using engine::Component;
using engine::TypeRegistry;
using Action = std::function<void()>;

namespace {

// The script's name for the layouts of the confirm dialog (a table of constants).
struct SecondConfirmTypes {};

// Guards the wrappers below, which receive a bare pointer: a null one becomes the script's
// "destroyed" error instead of a null dereference.
template <class T>
T& Self(T* self) {
  if (!self) engine::script_detail::ThrowDestroyed();
  return *self;
}

// The operations return the view, so a script can chain them as native code does. They are bound
// on the base class and reach the drawing view's overrides by virtual dispatch.
void RegisterLoadingView(TypeRegistry& types) {
  // The bar reaches the script as a component handle (the UI types are not registered).
  types.Add<SViewLoadingCore, Component>("SViewLoadingCore")
      .Property("loadingImg", [](SViewLoadingCore* v) -> Component* { return Self(v).loadingImg.get(); })
      .Method("Show", [](SViewLoadingCore* v, Action done) { return Self(v).Show(std::move(done)); })
      .Method("SetProgress", [](SViewLoadingCore* v, float progress, float total, float useTime) {
        return Self(v).SetProgress(progress, total, useTime);
      })
      .Method("SetCallback", [](SViewLoadingCore* v, Action done) { return Self(v).SetCallback(std::move(done)); })
      .Method("SetTips", [](SViewLoadingCore* v, std::string tips) { return Self(v).SetTips(tips); })
      .Method("SetLoadingTips", [](SViewLoadingCore* v, std::string tips) { return Self(v).SetLoadingTips(tips); });
  // Names SViewLoadingCore as its base and adds just the child handles; the operations are not
  // listed again. A handle whose child is missing from the template comes back as null.
  types.Add<SViewLoadingCoreWembra, SViewLoadingCore>("SViewLoadingCoreWembra")
      .Property("loading", [](SViewLoadingCoreWembra* v) -> Component* { return Self(v).loading.get(); })
      .Property("TxtLoadingTips", [](SViewLoadingCoreWembra* v) -> Component* { return Self(v).TxtLoadingTips.get(); })
      .Property("tranMarkerPoint", [](SViewLoadingCoreWembra* v) -> Component* { return Self(v).tranMarkerPoint.get(); });
}

void RegisterConfirmDialog(TypeRegistry& types) {
  // The layouts are published as integers because ShowTips below takes an int: a script's
  // OK_CANCEL travels as 1 and is cast back to the enum there.
  types.Add<SecondConfirmTypes>("SECOND_CONFIRM_TYPE_CORE")
      .Constant("OK", static_cast<int>(SECOND_CONFIRM_TYPE_CORE::OK))
      .Constant("OK_CANCEL", static_cast<int>(SECOND_CONFIRM_TYPE_CORE::OK_CANCEL))
      .Constant("Cancel", static_cast<int>(SECOND_CONFIRM_TYPE_CORE::Cancel));
  types.Add<SViewSecondConfirmCore, Component>("SViewSecondConfirmCore")
      .Static("ShowTips",
              [](std::string msg, Action ok, Action cancel, int type, std::string title, std::string sure,
                 std::string cancelText, bool isFocusOk) {
                // The callbacks are moved on, since the wrapper owns its copies; the strings go by
                // reference and need to last only for this call.
                SViewSecondConfirmCore::ShowTips(msg, std::move(ok), std::move(cancel),
                                                 static_cast<SECOND_CONFIRM_TYPE_CORE>(type), title, sure, cancelText,
                                                 isFocusOk);
              })
      .Method("OnBtnSure", &SViewSecondConfirmCore::OnBtnSure)
      .Method("OnBtnCancel", &SViewSecondConfirmCore::OnBtnCancel);
}

void RegisterOtherScreens(TypeRegistry& types) {
  // A script can add an end handler but not run or clear the list. It has to be added before the
  // logo time is up: HoldLogo runs the list once and then clears it, so a later handler is not
  // called.
  types.Add<SViewLogo, Component>("SViewLogo")
      .Method("UpdateAppConfig", &SViewLogo::UpdateAppConfig)
      .Method("AddActionVedioEnding", [](SViewLogo* v, Action fn) { Self(v).ActionVedioEnding.Add(std::move(fn)); });
  // Show is wrapped to move the callback in. The two click methods act like real clicks: they
  // write the usage record, and then quit or continue.
  types.Add<SViewUpdate, Component>("SViewUpdate")
      .Method("Show", [](SViewUpdate* v, bool isTooLow, Action fn) { Self(v).Show(isTooLow, std::move(fn)); })
      .Method("OnQuitClick", &SViewUpdate::OnQuitClick)
      .Method("OnContinueClick", &SViewUpdate::OnContinueClick);
  types.Add<ViewPrivacyProtocol, Component>("ViewPrivacyProtocol")
      .Method("Show", &ViewPrivacyProtocol::Show)
      .Method("OnClickOk", &ViewPrivacyProtocol::OnClickOk)
      .Method("OnClickNot", &ViewPrivacyProtocol::OnClickNot)
      .Method("OnCloseBtn", &ViewPrivacyProtocol::OnCloseBtn)
      .Method("OnSecondConfirmClose", &ViewPrivacyProtocol::OnSecondConfirmClose)
      .Method("OnSecondConfirmQuit", &ViewPrivacyProtocol::OnSecondConfirmQuit);
}

// These names do not go into the domain. A new boot screen needs a line here as well as its script
// methods in one of the functions above.
void RegisterComponentTypes() {
  engine::ComponentTypes::Register<SViewLoadingCore>("SViewLoadingCore");
  engine::ComponentTypes::Register<SViewLoadingCoreWembra>("SViewLoadingCoreWembra");
  engine::ComponentTypes::Register<SViewSecondConfirmCore>("SViewSecondConfirmCore");
  engine::ComponentTypes::Register<SViewLogo>("SViewLogo");
  engine::ComponentTypes::Register<SViewUpdate>("SViewUpdate");
  engine::ComponentTypes::Register<ViewPrivacyProtocol>("ViewPrivacyProtocol");
}

}  // namespace

// The one entry point: a type left out of the functions called here is unknown to the script.
void RegisterBootViewTypes(engine::AppDomain& domain) {
  RegisterComponentTypes();
  RegisterLoadingView(domain.types());
  RegisterConfirmDialog(domain.types());
  RegisterOtherScreens(domain.types());
}
