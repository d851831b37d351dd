// Entry types compiled into the shell, found by name without regard to case. The local-script
// start-up (AppConfig::IsLocalScript) drives one of these instead of a loaded assembly: the same
// static entry methods, called by name with an array of arguments.
//
//   const CompiledEntryType& main = CompiledEntryTypes::Find("SthNouse.main");  // "sthnouse.Main"
//   main.Invoke("Msg", {std::string("pay"), std::string("{}")});
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/script/script_value.h"

class CompiledEntryType {
 public:
  using Method = std::function<void(const std::vector<engine::ScriptValue>& args)>;

  CompiledEntryType(std::string name, std::map<std::string, Method> methods)
      : name_(std::move(name)), methods_(std::move(methods)) {}

  const std::string& name() const { return name_; }
  // Calls the public static method of that name (matched exactly, as reflection does); throws
  // std::invalid_argument when the type has none.
  void Invoke(const std::string& method, const std::vector<engine::ScriptValue>& args = {}) const;

 private:
  std::string name_;
  std::map<std::string, Method> methods_;
};

class CompiledEntryTypes {
 public:
  CompiledEntryTypes() = delete;
  // Adds a type; throws std::invalid_argument when one of the same name (any case) exists. The
  // shell's own types ("sthnouse.Main") are there from the start. Main thread only.
  static void Add(CompiledEntryType type);
  // The type of that name, compared without regard to case; throws std::invalid_argument when absent.
  static const CompiledEntryType& Find(const std::string& name);
};
