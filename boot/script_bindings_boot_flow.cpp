/*
 * Registers two start-up singletons in the script domain's type registry. The methods are bound
 * together with the class's Instance function, so no object is passed in at registration.
 */
#include "boot/script_bindings_boot_flow.h"

#include "boot/test_hotfix_version.h"
#include "boot/update_manager.h"
#include "engine/script/app_domain.h"
#include "foundation/script_bindings.h"

using script_bindings::Singleton;

void RegisterBootFlowTypes(engine::AppDomain& domain) {
  engine::TypeRegistry& types = domain.types();
  using UM = UpdateManager;
  // The registered type is the Singleton wrapper, not UpdateManager itself; the script gets its
  // handle from the static property.
  types.Add<Singleton<UM>>("UpdateManager")
      .StaticProperty("Instance", [] { return Singleton<UM>::Handle(); })
      .Method("TestApp", script_bindings::On<UM, &UM::Instance>::Call(&UM::TestApp));
  using TV = TestHotfixVersion;
  types.Add<Singleton<TV>>("TestHotfixVersion")
      .StaticProperty("Instance", [] { return Singleton<TV>::Handle(); })
      .Method("Test", script_bindings::On<TV, &TV::Instance>::Call(&TV::Test));
}
