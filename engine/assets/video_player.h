// A video player that keeps a video's place and raises its events but decodes no frames: the app
// shows its logo video through it and learns when it is ready, starts, ends or fails. The source
// is a URL or a local path; a local file must exist and be readable. Its length cannot be read
// without decoding, so whoever sets the source says how long it lasts.
//
//   auto* v = go->AddComponent<engine::VideoPlayer>();
//   v->url = "file:///data/logo.mp4";
//   v->length = 3.5;
//   v->loopPointReached = [](engine::VideoPlayer*) { /* the logo has ended */ };
//   v->Play();   // prepares first: prepareCompleted, then started, on the next frame
//
// Events are raised from the player's frame update, in the order prepareCompleted, started,
// loopPointReached; a source that cannot be read raises errorReceived instead. A handler that
// throws is logged and the player carries on.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {

class VideoPlayer : public Component {
 public:
  using EventHandler = std::function<void(VideoPlayer*)>;
  using ErrorEventHandler = std::function<void(VideoPlayer*, const std::string&)>;

  VideoPlayer() = default;
  // A copy takes the source and settings and starts unprepared.
  VideoPlayer(const VideoPlayer& o);

  std::string url;
  double length = 0;  // seconds; 0: the video never reaches its end
  bool isLooping = false;

  EventHandler prepareCompleted;
  EventHandler started;           // each time playback begins or resumes
  EventHandler loopPointReached;  // each time the end is reached, looping or not
  ErrorEventHandler errorReceived;

  // Checks the source on the next frame; nothing when prepared or preparing already.
  void Prepare();
  // Plays, preparing first when needed; resumes when paused.
  void Play();
  void Pause();
  // Back to the start, unprepared.
  void Stop();

  bool isPrepared() const { return state_ >= State::Prepared; }
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  double time() const { return time_; }

 protected:
  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  enum class State { Idle, Preparing, Prepared, Playing, Paused };
  // Whether the source can be played; `why` says what is wrong when not.
  bool SourceReadable(std::string& why) const;
  // Raises an event through a copy of its handler (the handler may destroy the player, and the
  // field it sits in with it, while it runs); false when the player was destroyed.
  template <class Handler, class... Args>
  bool Raise(const char* event, const Handler& handler, const Args&... args);

  State state_ = State::Idle;
  bool playWhenPrepared_ = false;
  bool startPending_ = false;
  double time_ = 0;
};

}  // namespace engine
