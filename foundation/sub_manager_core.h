// Base of the shell's lazily made manager singletons: `class M : public SubManagerCore<M>`.
// The first read of Instance() makes the manager with its parameterless constructor, runs its Init
// override, and logs the manager's type name ("DataManager") to the console. Main thread only.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/console.h"
#include "engine/core/engine.h"

template <class T>
class SubManagerCore {
 public:
  SubManagerCore(const SubManagerCore&) = delete;
  SubManagerCore& operator=(const SubManagerCore&) = delete;
  virtual ~SubManagerCore() = default;

  // The one manager, made on first read. A manager's constructor must be reachable from here: make it
  // private and befriend SubManagerCore<M>.
  static T& Instance() {
    if (!instance) {
      engine::Engine::AddTestReset(1, TypeName(), &SubManagerCore::ResetForTests);
      // Init runs once the manager is whole (its own fields set), so that the override is the one
      // called; a base constructor could only reach the base's empty Init.
      std::unique_ptr<T> made(new T());
      made->Init();
      instance = std::move(made);
      engine::Debug::Log(TypeName());
    }
    return *instance;
  }

  // Tests only: drops the manager, so the next Instance() makes a new one.
  static void ResetForTests() { instance.reset(); }

 protected:
  SubManagerCore() = default;
  // Set-up of the manager, run once when it is made. Empty in the base.
  virtual void Init() {}

 private:
  // The manager's class name without namespaces, as the creation log shows it.
  static std::string TypeName() {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : typeid(T).name();
    std::free(demangled);
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
  }

  static inline std::unique_ptr<T> instance;
};
