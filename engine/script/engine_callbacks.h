// The engine's own callback types: the UI toolkit's event callbacks, the tween library's
// completion, getter and setter, the thread-start callback, an int comparison and the video
// player's handlers. Each is a distinct type over std::function, so that the script layer can tell
// them apart and turn a script delegate into one through its convertor.
//
//   engine::UICallback<bool> onToggle = [](bool on) { ... };
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace engine {

class Component;

template <class Tag, class Sig>
class EngineCallback : public std::function<Sig> {
 public:
  using IsEngineCallback = void;
  using Signature = Sig;
  using std::function<Sig>::function;
  EngineCallback() = default;
  explicit EngineCallback(std::function<Sig> fn) : std::function<Sig>(std::move(fn)) {}
};

struct UICallbackTag {};
struct TweenCallbackTag {};
struct TweenGetterTag {};
struct TweenSetterTag {};
struct ThreadStartTag {};
struct ComparisonTag {};
struct VideoEventTag {};
struct VideoErrorTag {};

// A UI event callback (click, value changed, submit...).
template <class... Args>
using UICallback = EngineCallback<UICallbackTag, void(Args...)>;
using TweenCallback = EngineCallback<TweenCallbackTag, void()>;
template <class T>
using TweenGetter = EngineCallback<TweenGetterTag, T()>;
template <class T>
using TweenSetter = EngineCallback<TweenSetterTag, void(T)>;
using ThreadStart = EngineCallback<ThreadStartTag, void()>;
template <class T>
using Comparison = EngineCallback<ComparisonTag, int(T, T)>;
// The video player raising the event; no video player component exists yet, so the handler takes
// the component that raised it.
using VideoPlayerEventHandler = EngineCallback<VideoEventTag, void(Component*)>;
using VideoPlayerErrorEventHandler = EngineCallback<VideoErrorTag, void(Component*, std::string)>;

}  // namespace engine
