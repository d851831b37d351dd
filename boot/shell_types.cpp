#include "boot/shell_types.h"

#include "boot/script_bindings_boot_flow.h"
#include "boot/script_bindings_views.h"

#include "engine/script/engine_bindings.h"
#include "engine/script/ui_bindings/ui_bindings.h"
#include "foundation/script_bindings.h"
#include "mapeditor/script_bindings.h"
#include "native/script_bindings.h"
#include "net/script_bindings.h"
#include "widgets/script_bindings_effects.h"
#include "widgets/script_bindings_focus.h"
#include "widgets/script_bindings_text.h"

void RegisterShellTypes(engine::AppDomain& domain) {
  engine::RegisterEngineTypes(domain);
  engine::RegisterAssetTypes(domain);
  engine::RegisterTweenTypes(domain);
  engine::RegisterUiTypes(domain);
  RegisterFoundationTypes(domain);
  RegisterNetTypes(domain);
  RegisterNativeTypes(domain);
  RegisterWidgetEffectTypes(domain);
  RegisterWidgetFocusTypes(domain);
  RegisterWidgetTextTypes(domain);
  RegisterMapEditorTypes(domain);
  RegisterBootViewTypes(domain);
  RegisterBootFlowTypes(domain);
}
