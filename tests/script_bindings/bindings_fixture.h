// Shared by the binding suites: the engine's script fixture with the foundation's, the network's
// and the bridges' shapes and types registered as well, as the boot does.
#pragma once

#include <string>

#include "engine/script/script_exception.h"
#include "foundation/script_bindings.h"
#include "native/script_bindings.h"
#include "net/script_bindings.h"
#include "tests/engine_script/script_fixture.h"

namespace bindings_test {

class BindingsTest : public script_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    RegisterFoundationShapes(domain->shapes());
    RegisterNetShapes(domain->shapes());
    RegisterFoundationTypes(*domain);
    RegisterNetTypes(*domain);
    RegisterNativeTypes(*domain);
  }

  // The message of the script error the chunk raises; "" when it raises none.
  std::string ErrorOf(const std::string& code) {
    try {
      Run(code);
    } catch (const engine::ScriptException& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace bindings_test
