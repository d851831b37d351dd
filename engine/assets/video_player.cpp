/*
 * Keeps a playback clock as a small state machine. Play, Pause and Stop change only the state, the
 * pending flags and the place, while Update checks the source, advances the clock and raises the
 * events. Handlers run in the middle of Update and may call back into the player or destroy it, so
 * the state is settled before an event is raised and checked again, or left alone, after it.
 */
#include "engine/assets/video_player.h"

#include <cmath>
#include <fstream>
#include <utility>

#include "engine/core/guarded_call.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

// The state, the pending flags and the place are left out on purpose and take their defaults. A
// new setting has to be added to this list by hand or copies will lack it.
VideoPlayer::VideoPlayer(const VideoPlayer& o)
    : Component(o),
      url(o.url),
      length(o.length),
      isLooping(o.isLooping),
      prepareCompleted(o.prepareCompleted),
      started(o.started),
      loopPointReached(o.loopPointReached),
      errorReceived(o.errorReceived) {}

void VideoPlayer::Prepare() {
  if (state_ == State::Idle) state_ = State::Preparing;
}

void VideoPlayer::Play() {
  switch (state_) {
    case State::Idle:
    case State::Preparing:
      Prepare();
      playWhenPrepared_ = true;
      break;
    case State::Prepared:
      if (length > 0 && time_ >= length) time_ = 0;  // played to the end: again from the start
      [[fallthrough]];
    case State::Paused:
      state_ = State::Playing;
      // Only flags the start; the next Update raises the event, so a handler never runs inside
      // Play itself.
      startPending_ = true;
      break;
    case State::Playing:
      break;
  }
}

void VideoPlayer::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
  // A pause before playback began takes back the Play: preparing goes on, playing does not.
  playWhenPrepared_ = startPending_ = false;
}

void VideoPlayer::Stop() {
  state_ = State::Idle;
  playWhenPrepared_ = startPending_ = false;
  time_ = 0;
}

bool VideoPlayer::SourceReadable(std::string& why) const {
  if (url.empty()) return why = "no video source is set", false;
  std::string path;
  if (url.rfind("file://", 0) == 0)
    path = url.substr(7);
  else if (url.find("://") == std::string::npos)
    path = url;
  else
    return true;  // a remote source is taken as given
  if (!std::ifstream(path, std::ios::binary)) return why = "cannot read the video file " + path, false;
  return true;
}

template <class Handler, class... Args>
bool VideoPlayer::Raise(const char* event, const Handler& handler, const Args&... args) {
  Ref<VideoPlayer> self(this);
  const Handler call = handler;
  GuardedCall(std::string("VideoPlayer.") + event, [&] { call(this, args...); });
  return static_cast<bool>(self);
}

void VideoPlayer::Update() {
  if (state_ == State::Preparing) {
    std::string why;
    if (!SourceReadable(why)) {
      // Reset before the event, so that a handler which sets another url and calls Play is not
      // undone afterwards.
      Stop();
      if (errorReceived) Raise("errorReceived", errorReceived, why);
      return;
    }
    state_ = State::Prepared;
    if (prepareCompleted && !Raise("prepareCompleted", prepareCompleted)) return;
    // The handler may have called Stop or Play, hence the second look at the state.
    if (state_ == State::Prepared && std::exchange(playWhenPrepared_, false)) Play();
  }
  if (state_ != State::Playing) return;
  if (std::exchange(startPending_, false)) {
    // Playback begins this frame; the place moves from the next one on.
    if (started && !Raise("started", started)) return;
    return;
  }
  time_ += Time::unscaledDeltaTime();
  if (length <= 0 || time_ < length) return;
  if (isLooping) {
    // Keeps the overshoot: with length 3.5, a time of 3.6 becomes 0.1. A frame longer than the
    // whole video still raises the event once.
    time_ = std::fmod(time_, length);
  } else {
    // Parked exactly at the end, which is how Play recognises a finished video and starts over.
    time_ = length;
    state_ = State::Prepared;
  }
  if (loopPointReached) Raise("loopPointReached", loopPointReached);
}

}  // namespace engine
