#include "boot/shell_types.h"

#include "engine/script/engine_bindings.h"
#include "foundation/script_bindings.h"
#include "native/script_bindings.h"
#include "net/script_bindings.h"
#include "widgets/script_bindings_effects.h"

void RegisterShellTypes(engine::AppDomain& domain) {
  engine::RegisterEngineTypes(domain);
  RegisterFoundationTypes(domain);
  RegisterNetTypes(domain);
  RegisterNativeTypes(domain);
  RegisterWidgetEffectTypes(domain);
}
