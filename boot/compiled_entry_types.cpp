#include "boot/compiled_entry_types.h"

#include <cctype>
#include <memory>
#include <stdexcept>

#include "boot/sthnouse_main.h"

namespace {

std::string Folded(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Held by pointer: the host keeps the type it found for the life of the process.
std::map<std::string, std::unique_ptr<CompiledEntryType>>& Types() {
  static std::map<std::string, std::unique_ptr<CompiledEntryType>> types = [] {
    std::map<std::string, std::unique_ptr<CompiledEntryType>> t;
    auto main = std::make_unique<CompiledEntryType>(SthnouseMain::Type());
    t.emplace(Folded(main->name()), std::move(main));
    return t;
  }();
  return types;
}

}  // namespace

void CompiledEntryType::Invoke(const std::string& method, const std::vector<engine::ScriptValue>& args) const {
  auto it = methods_.find(method);
  if (it == methods_.end()) throw std::invalid_argument("the type " + name_ + " has no public method " + method);
  it->second(args);
}

void CompiledEntryTypes::Add(CompiledEntryType type) {
  std::string key = Folded(type.name());
  if (Types().count(key)) throw std::invalid_argument("a compiled entry type named " + type.name() + " exists already");
  Types().emplace(std::move(key), std::make_unique<CompiledEntryType>(std::move(type)));
}

const CompiledEntryType& CompiledEntryTypes::Find(const std::string& name) {
  auto it = Types().find(Folded(name));
  if (it == Types().end()) throw std::invalid_argument("no compiled entry type is named " + name);
  return *it->second;
}
