// Shared by the script suites: a clean engine on the manual clock and a fresh domain with the
// engine's shapes, convertors, types and JSON mapper registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/script/app_domain.h"
#include "engine/script/engine_bindings.h"
#include "engine/script/script_json_mapper.h"

namespace script_test {

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::ResetForTests();
    engine::Time::UseManualClock(true);
    domain = std::make_unique<engine::AppDomain>();
    engine::RegisterEngineShapes(domain->shapes());
    engine::RegisterEngineConvertors(domain->convertors());
    engine::RegisterEngineTypes(*domain);
    engine::ScriptJsonMapper::Register(*domain);
  }
  void TearDown() override {
    domain.reset();
    engine::Engine::ResetForTests();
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
