#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets_fixture.h"
#include "engine/assets/video_player.h"

using engine::Engine;
using engine::GameObject;
using engine::VideoPlayer;

namespace {

class VideoPlayerTest : public assets_test::AssetsFixture {
 protected:
  // A player whose four events note themselves, with the player's time, in `events`.
  VideoPlayer* NewPlayer(const std::string& url, double length) {
    auto* v = GameObject::Create("logo")->AddComponent<VideoPlayer>();
    v->url = url;
    v->length = length;
    auto note = [this](const char* what) {
      return [this, what](VideoPlayer* p) { events.push_back(std::string(what) + "@" + std::to_string(p->time())); };
    };
    v->prepareCompleted = note("prepared");
    v->started = note("started");
    v->loopPointReached = note("end");
    v->errorReceived = [this](VideoPlayer*, const std::string& message) { events.push_back("error: " + message); };
    return v;
  }
  std::string VideoFile() {
    std::ofstream(PathOf("logo.mp4"), std::ios::binary) << "not decoded";
    return PathOf("logo.mp4");
  }
  std::vector<std::string> events;
};

TEST_F(VideoPlayerTest, EventsComeInOrderOnEngineTime) {
  VideoPlayer* v = NewPlayer("file://" + VideoFile(), 1.0);
  v->Play();
  EXPECT_FALSE(v->isPrepared());
  EXPECT_TRUE(events.empty());  // nothing before the next frame
  Engine::Step(0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"prepared@0.000000", "started@0.000000"}));
  EXPECT_TRUE(v->isPrepared());
  EXPECT_TRUE(v->isPlaying());
  Frames(3, 0.25f);
  EXPECT_DOUBLE_EQ(v->time(), 0.75);
  EXPECT_EQ(events.size(), 2u);
  Engine::Step(0.25f);
  EXPECT_EQ(events.back(), "end@1.000000");
  EXPECT_FALSE(v->isPlaying());
  EXPECT_TRUE(v->isPrepared());
  Frames(4, 0.25f);
  EXPECT_EQ(events.size(), 3u);  // the end is reached once

  // Played again after its end: from the start, with one more started.
  v->Play();
  Engine::Step(0.25f);
  EXPECT_EQ(events.back(), "started@0.000000");
  Engine::Step(0.25f);
  EXPECT_DOUBLE_EQ(v->time(), 0.25);
}

TEST_F(VideoPlayerTest, PauseResumeLoopAndStop) {
  VideoPlayer* v = NewPlayer(VideoFile(), 1.0);
  v->isLooping = true;
  v->Prepare();
  Engine::Step(0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"prepared@0.000000"}));
  EXPECT_FALSE(v->isPlaying());
  v->Prepare();  // prepared already: nothing again
  Engine::Step(0.25f);
  EXPECT_EQ(events.size(), 1u);

  v->Play();
  Frames(3, 0.25f);  // the start, then two steps
  EXPECT_DOUBLE_EQ(v->time(), 0.5);
  v->Pause();
  Frames(4, 0.25f);
  EXPECT_TRUE(v->isPaused());
  EXPECT_DOUBLE_EQ(v->time(), 0.5);
  v->Play();
  Frames(4, 0.25f);  // started, 0.75, 1.0 (end, loops to 0), 0.25
  EXPECT_EQ(events, (std::vector<std::string>{"prepared@0.000000", "started@0.000000", "started@0.500000",
                                              "end@0.000000"}));
  EXPECT_TRUE(v->isPlaying());
  EXPECT_DOUBLE_EQ(v->time(), 0.25);

  v->Stop();
  EXPECT_FALSE(v->isPrepared());
  EXPECT_EQ(v->time(), 0.0);
  v->Play();  // unprepared again: prepares first
  Engine::Step(0.25f);
  EXPECT_EQ(events.size(), 6u);
  EXPECT_EQ(events[4], "prepared@0.000000");

  // Paused before it was prepared: it prepares but does not start.
  v->Stop();
  v->Play();
  v->Pause();
  Frames(2, 0.25f);
  EXPECT_EQ(events.size(), 7u);
  EXPECT_EQ(events.back(), "prepared@0.000000");
  EXPECT_FALSE(v->isPlaying());
}

TEST_F(VideoPlayerTest, UnreadableSourcesRaiseErrors) {
  for (std::string url : {std::string(), PathOf("missing.mp4"), "file://" + PathOf("missing.mp4")}) {
    SCOPED_TRACE(url);
    events.clear();
    VideoPlayer* v = NewPlayer(url, 1.0);
    v->Play();
    Frames(3, 0.25f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("error: ", 0), 0u) << events[0];
    EXPECT_FALSE(v->isPrepared());
    EXPECT_FALSE(v->isPlaying());
  }
  EXPECT_EQ(events[0], "error: cannot read the video file " + PathOf("missing.mp4"));
}

TEST_F(VideoPlayerTest, HandlersThatThrowOrDestroyThePlayer) {
  VideoPlayer* v = NewPlayer(VideoFile(), 0.5);
  v->prepareCompleted = [](VideoPlayer*) { throw std::runtime_error("boom"); };
  engine::Console::Capture capture;
  v->Play();
  Engine::Step(0.25f);
  EXPECT_EQ(capture.texts(engine::LogType::Error),
            (std::vector<std::string>{"Exception in VideoPlayer.prepareCompleted: boom"}));
  EXPECT_EQ(events, (std::vector<std::string>{"started@0.000000"}));  // the player carried on

  VideoPlayer* w = NewPlayer(VideoFile(), 0.5);
  w->started = [](VideoPlayer* p) { engine::Object::DestroyImmediate(p->gameObject()); };
  w->Play();
  Frames(3, 0.25f);  // no use of the destroyed player
  EXPECT_EQ(events.back(), "end@0.500000");  // the first player's end
}

// A handler that destroys the player at once and then goes on with what it holds (it is the
// player's own field, gone with the player): it runs to its end.
TEST_F(VideoPlayerTest, AHandlerGoesOnAfterDestroyingThePlayer) {
  for (const char* which : {"prepared", "started", "end", "error"}) {
    SCOPED_TRACE(which);
    events.clear();
    const bool error = std::string(which) == "error";
    VideoPlayer* v = NewPlayer(error ? PathOf("missing.mp4") : VideoFile(), 0.5);
    const std::string note = std::string("after ") + which + std::string(40, '.');  // held on the heap
    auto destroyThenNote = [this, note](VideoPlayer* p) {
      engine::Object::DestroyImmediate(p->gameObject());
      events.push_back(note);
    };
    if (error) v->errorReceived = [destroyThenNote](VideoPlayer* p, const std::string&) { destroyThenNote(p); };
    else if (std::string(which) == "prepared") v->prepareCompleted = destroyThenNote;
    else if (std::string(which) == "started") v->started = destroyThenNote;
    else v->loopPointReached = destroyThenNote;
    v->Play();
    Frames(4, 0.25f);
    EXPECT_EQ(GameObject::Find("logo"), nullptr);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), note);
  }
}

// Handlers written against the base component type (as the script layer's converted delegates
// are) take the player's events as they are.
TEST_F(VideoPlayerTest, HandlersTakingTheComponentFit) {
  VideoPlayer* v = NewPlayer("", 1.0);
  engine::Component* raisedBy = nullptr;
  std::string message;
  v->errorReceived = [&](engine::Component* c, std::string m) { raisedBy = c, message = std::move(m); };
  v->Prepare();
  Engine::Step(0.25f);
  EXPECT_EQ(raisedBy, v);
  EXPECT_EQ(message, "no video source is set");
}

TEST_F(VideoPlayerTest, ADisabledPlayerStops) {
  VideoPlayer* v = NewPlayer(VideoFile(), 2.0);
  v->Play();
  Frames(3, 0.25f);
  v->gameObject()->SetActive(false);
  EXPECT_FALSE(v->isPlaying());
  EXPECT_FALSE(v->isPrepared());
  EXPECT_EQ(v->time(), 0.0);
  // A clone starts unprepared, with the original's source.
  v->gameObject()->SetActive(true);
  v->Play();
  Engine::Step(0.25f);
  auto* clone = engine::Instantiate(v->gameObject())->GetComponent<VideoPlayer>();
  EXPECT_TRUE(v->isPlaying());
  EXPECT_FALSE(clone->isPrepared());
  EXPECT_EQ(clone->url, v->url);
}

}  // namespace
