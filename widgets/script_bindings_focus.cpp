/*
 * Puts the focus items within reach of the interpreter in two steps. The component names go into
 * engine::ComponentTypes, which takes no domain, and the members go into the type registry of the
 * domain passed in. A script call then lands in one of the small lambdas, which passes its object
 * through Self before touching it.
 */
#include "widgets/script_bindings_focus.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/script/app_domain.h"
#include "widgets/button_base.h"
#include "widgets/s_mono_for_selectable.h"
#include "widgets/s_mono_select.h"
#include "widgets/ui_select_base.h"
#include "widgets/ui_select_interfacce.h"

using engine::Component;
using engine::GameObject;
using engine::TypeRegistry;
using Action = std::function<void()>;

namespace {

// A null object ends in ThrowDestroyed here, before a member call could dereference it.
template <class T>
T& Self(T* self) {
  if (!self) engine::script_detail::ThrowDestroyed();
  return *self;
}

// UISelectInterfacce is added before the two types that name it as their base.
void RegisterItems(TypeRegistry& types) {
  // Writing PreDoneTime moves the debounce of the OK keys: set to 10.00, a press at 10.01 is
  // passed over and one at 10.03 submits.
  types.Add<UISelectInterfacce, Component>("UISelectInterfacce")
      .Field("SelectTrans", &UISelectInterfacce::SelectTrans)
      .Field("actionOnSelect", &UISelectInterfacce::actionOnSelect)
      .Field("actionUnSelect", &UISelectInterfacce::actionUnSelect)
      .Field("strAudioClipName", &UISelectInterfacce::strAudioClipName)
      .StaticProperty("CursorTrans", [] { return UISelectInterfacce::CursorTrans(); })
      .StaticProperty(
          "PreDoneTime", [] { return UISelectInterfacce::PreDoneTime; },
          [](float t) { UISelectInterfacce::PreDoneTime = t; })
      .StaticProperty(
          "PreSelectedObj", [] { return UISelectInterfacce::PreSelectedObj.get(); },
          [](GameObject* go) { UISelectInterfacce::PreSelectedObj = go; })
      .Method("OnSelect", [](UISelectInterfacce* item) { Self(item).OnSelect(nullptr); })
      .Method("OnDeselect", [](UISelectInterfacce* item) { Self(item).OnDeselect(nullptr); });

  // The calls without arguments pick the group overloads. OnSelect() neither runs actionOnSelect
  // nor moves the cursor, while OnDeselect() does run actionUnSelect.
  types.Add<UISelectBase, UISelectInterfacce>("UISelectBase")
      .Field("objSelect", &UISelectBase::objSelect)
      .Field("isHideCursor", &UISelectBase::isHideCursor)
      .Method("OnSelect", [](UISelectBase* item) { Self(item).OnSelect(); })
      .Method("OnDeselect", [](UISelectBase* item) { Self(item).OnDeselect(); });

  // A script click carries no event data, so OnPointerClick has to accept null.
  types.Add<ButtonBase, UISelectInterfacce>("ButtonBase")
      .Field("IsScaleForSelect", &ButtonBase::IsScaleForSelect)
      .Method("OnPointerClick", [](ButtonBase* b) { Self(b).OnPointerClick(nullptr); });
}

// The selectable and SMono bases are not script types here: their hooks are bound on the classes.
void RegisterHooks(TypeRegistry& types) {
  types.Add<SMonoForSelectable, Component>("SMonoForSelectable")
      .Field("OnMonoSelect", &SMonoForSelectable::OnMonoSelect)
      .Field("OnMonoDeselect", &SMonoForSelectable::OnMonoDeselect);

  // A pointer to an inherited member has the type of the declaring base; naming Action lets such a
  // pointer convert to one of SMonoSelect.
  types.Add<SMonoSelect, Component>("SMonoSelect")
      .Field("OoMonoSelect", &SMonoSelect::OoMonoSelect)
      .Field("OoMonoDeselect", &SMonoSelect::OoMonoDeselect)
      .Field<Action>("OnMonoEnable", &SMonoSelect::OnMonoEnable)
      .Field<Action>("OnMonoDisable", &SMonoSelect::OnMonoDisable)
      .Field<Action>("OnMonoDestroy", &SMonoSelect::OnMonoDestroy);
}

// These strings are what AddComponent looks up, so they stay equal to the type names above.
void RegisterComponentTypes() {
  engine::ComponentTypes::Register<UISelectInterfacce>("UISelectInterfacce");
  engine::ComponentTypes::Register<UISelectBase>("UISelectBase");
  engine::ComponentTypes::Register<ButtonBase>("ButtonBase");
  engine::ComponentTypes::Register<SMonoForSelectable>("SMonoForSelectable");
  engine::ComponentTypes::Register<SMonoSelect>("SMonoSelect");
}

}  // namespace

void RegisterWidgetFocusTypes(engine::AppDomain& domain) {
  RegisterComponentTypes();
  RegisterItems(domain.types());
  RegisterHooks(domain.types());
}
