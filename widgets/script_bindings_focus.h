// The focus items as the hot-update logic reaches them: component types by name
// (AddComponent("ButtonBase")), their public fields and operations, and the shared focus statics.
//
//   engine::RegisterEngineTypes(domain);        // the engine's Component and Transform come first
//   RegisterWidgetFocusTypes(domain);
//   -- script: local tab = go:AddComponent("UISelectBase"); tab.SelectTrans = mark; tab:OnSelect()
//
// OnSelect and OnDeselect take no arguments from the script: on a UISelectBase they are the group
// choice operations, on the other items the select and deselect with no event data.
#pragma once

namespace engine {
class AppDomain;
}

// Registers UISelectInterfacce, UISelectBase, ButtonBase, SMonoForSelectable and SMonoSelect, with
// the component types of the same names.
void RegisterWidgetFocusTypes(engine::AppDomain& domain);
