// An interpreter domain with the engine's shapes, convertors and types, for suites that drive
// registrations from the script: run a chunk, read an expression back as its tostring text.
//
//   test_support::ScriptDomain script;
//   RegisterWidgetTextTypes(script.domain());
//   script.Run("go = GameObject.Create('Host')");
//   EXPECT_EQ(script.Eval("go.name"), "Host");
//
// Make it after the engine fixture's set-up and drop it before its tear-down.
#pragma once

#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/script/app_domain.h"
#include "engine/script/engine_bindings.h"

namespace test_support {

class ScriptDomain {
 public:
  ScriptDomain() : domain_(std::make_unique<engine::AppDomain>()) {
    engine::RegisterEngineShapes(domain_->shapes());
    engine::RegisterEngineConvertors(domain_->convertors());
    engine::RegisterEngineTypes(*domain_);
  }

  engine::AppDomain& domain() { return *domain_; }
  // Runs the chunk; a script error passes as engine::ScriptException.
  void Run(const std::string& code) { domain_->DoString(code, "=test"); }
  // The expression's value as the script's tostring gives it.
  std::string Eval(const std::string& expr) {
    Run("__r = tostring(" + expr + ")");
    lua_State* L = domain_->state();
    lua_getglobal(L, "__r");
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }

 private:
  std::unique_ptr<engine::AppDomain> domain_;
};

}  // namespace test_support
