// Delegate convertors: each turns a script delegate into one of the engine's callback types
// (engine_callbacks.h) by way of a registered source shape. The callback keeps the delegate and,
// when invoked, invokes it as the source shape with the same arguments, returning its result.
//
//   domain.convertors().Register<engine::TweenGetter<float>>();  // source shape: float()
//   // a bound method taking a TweenGetter<float> now accepts a script function
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/script/delegate_shapes.h"
#include "engine/script/engine_callbacks.h"

namespace engine {

class DelegateConvertors;
class AppDomain;

namespace script_detail {
DelegateConvertors& ConvertorsOf(lua_State* L);
}

class DelegateConvertor {
 public:
  virtual ~DelegateConvertor() = default;
};

template <class Target, class SourceSig>
class Convertor final : public DelegateConvertor {
 public:
  explicit Convertor(const Shape<SourceSig>& source) : source_(source) {}
  Target Convert(lua_State* L, int index) const {
    auto fn = source_.FromScript(L, index);
    if (!fn) return Target();
    return Target([fn = std::move(fn)](auto&&... a) { return fn(std::forward<decltype(a)>(a)...); });
  }

 private:
  const Shape<SourceSig>& source_;
};

class DelegateConvertors {
 public:
  explicit DelegateConvertors(const DelegateShapes& shapes) : shapes_(shapes) {}
  // Made once; the source shape is the one of the target's signature and must be registered
  // already (std::invalid_argument otherwise).
  template <class Target>
  void Register() {
    using Sig = typename Target::Signature;
    map_[typeid(Target)] = std::make_unique<Convertor<Target, Sig>>(shapes_.Get<Sig>());
  }
  template <class Target>
  const DelegateConvertor* Find() const {
    auto it = map_.find(typeid(Target));
    return it == map_.end() ? nullptr : it->second.get();
  }
  size_t size() const { return map_.size(); }

 private:
  const DelegateShapes& shapes_;
  std::unordered_map<std::type_index, std::unique_ptr<DelegateConvertor>> map_;
};

namespace script_detail {
[[noreturn]] void ThrowNoConvertor(const char* target);

template <class Target>
Target ToCallback(lua_State* L, int index) {
  const DelegateConvertor* c = ConvertorsOf(L).template Find<Target>();
  if (!c) ThrowNoConvertor(typeid(Target).name());
  return static_cast<const Convertor<Target, typename Target::Signature>*>(c)->Convert(L, index);
}
}  // namespace script_detail

// The method and function shapes the engine's own types cross in (the rest are registered by the
// folders that own their types), and the eleven convertors to the engine's callback types.
void RegisterEngineShapes(DelegateShapes& shapes);
void RegisterEngineConvertors(DelegateConvertors& convertors);

}  // namespace engine
