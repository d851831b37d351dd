// Shared by the script suites: the shared engine fixture and a fresh domain with the
// engine's shapes, convertors, types and JSON mapper registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/script/app_domain.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/script_json_mapper.h"
#include "tests/support/engine_test.h"

namespace script_test {

class ScriptTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    domain = std::make_unique<engine::AppDomain>();
    engine::RegisterEngineShapes(domain->shapes());
    engine::RegisterEngineConvertors(domain->convertors());
    engine::RegisterEngineTypes(*domain);
    engine::ScriptJsonMapper::Register(*domain);
  }
  void TearDown() override {
    domain.reset();
    EngineTest::TearDown();
  }

  void Run(const std::string& code) { domain->DoString(code, "=test"); }
  // The global `name` as a string ("nil" when absent, tostring otherwise).
  std::string Global(const char* name) {
    lua_State* L = domain->state();
    lua_getglobal(L, name);
    std::string s = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return s;
  }
  // The value the expression gives, through tostring.
  std::string Eval(const std::string& expr) {
    Run("__r = " + expr);
    return Global("__r");
  }

  std::unique_ptr<engine::AppDomain> domain;
};

}  // namespace script_test
