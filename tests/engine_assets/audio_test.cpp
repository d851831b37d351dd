#include <sndfile.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <vector>

#include "assets_fixture.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/audio_mixer.h"
#include "engine/assets/sdl_audio_output.h"
#include "engine/assets/audio_source.h"
#include "engine/assets/silent_audio_output.h"

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::Engine;
using engine::GameObject;
using engine::SilentAudioOutput;

namespace {

// Writes a WAV file with libsndfile directly: `values` interleaved, in the given sample format.
void WriteWav(const std::string& path, int rate, int channels, const std::vector<float>& values,
              int format = SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  if (format == SF_FORMAT_FLOAT) sf_command(f, SFC_SET_CLIPPING, nullptr, SF_FALSE);
  ASSERT_EQ(sf_writef_float(f, values.data(), static_cast<sf_count_t>(values.size() / channels)),
            static_cast<sf_count_t>(values.size() / channels));
  sf_close(f);
}

// Values that 16-bit PCM stores exactly: multiples of 1/32768, distinct for a long stretch.
std::vector<float> Ramp(size_t count) {
  std::vector<float> v(count);
  for (size_t i = 0; i < count; ++i) v[i] = static_cast<float>(static_cast<int>(i % 2000) - 1000) / 32768.0f;
  return v;
}

class AudioTest : public assets_test::AssetsFixture {
 protected:
  void SetUp() override {
    AssetsFixture::SetUp();
    auto out = std::make_unique<SilentAudioOutput>(8000, 2);
    output = out.get();
    AudioMixer::SetOutput(std::move(out));
  }
  void TearDown() override {
    AudioMixer::SetOutput(nullptr);
    AssetsFixture::TearDown();
  }
  // A mono clip of `seconds` at 8 kHz holding Ramp values.
  static std::shared_ptr<AudioClip> Song(float seconds) {
    auto clip = AudioClip::Create("song", static_cast<int>(seconds * 8000), 1, 8000);
    clip->SetData(Ramp(static_cast<size_t>(clip->samples())), 0);
    return clip;
  }
  AudioSource* NewSource(std::shared_ptr<AudioClip> clip) {
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->set_clip(std::move(clip));
    return s;
  }
  SilentAudioOutput* output = nullptr;
};

TEST_F(AudioTest, WavReadsBackWithItsShape) {
  std::vector<float> values = Ramp(3 * 2 * 1000);  // 3000 stereo frames
  WriteWav(PathOf("theme.wav"), 22050, 2, values);
  auto clip = AudioClip::Load(PathOf("theme.wav"));
  EXPECT_EQ(clip->name, "theme");
  EXPECT_EQ(clip->samples(), 3000);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_FLOAT_EQ(clip->length(), 3000.0f / 22050.0f);

  std::vector<float> all(static_cast<size_t>(clip->samples()) * clip->channels());
  EXPECT_TRUE(clip->GetData(all, 0));
  EXPECT_EQ(all, values);
  // From an offset on, going on from the start once the clip runs out.
  std::vector<float> tail(6);
  clip->GetData(tail, 2998);
  EXPECT_EQ(tail, (std::vector<float>{values[5996], values[5997], values[5998], values[5999], values[0], values[1]}));
  for (int bad : {-1, 3000})
    EXPECT_THROW(clip->GetData(tail, bad), std::invalid_argument) << bad;
}

TEST_F(AudioTest, SoundBytesInMemoryDecodeAsTheFileLoads) {
  std::vector<float> values = Ramp(500);
  WriteWav(PathOf("blip.wav"), 16000, 1, values);
  std::ifstream in(PathOf("blip.wav"), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto clip = AudioClip::Decode(bytes, "blip from bundle");
  EXPECT_EQ(clip->name, "blip from bundle");
  EXPECT_EQ(clip->frequency(), 16000);
  EXPECT_EQ((std::vector<float>(clip->data().begin(), clip->data().end())), values);
  EXPECT_THROW(AudioClip::Decode({}, "empty"), std::runtime_error);
  std::vector<uint8_t> junk(200, 0x5A);
  EXPECT_THROW(AudioClip::Decode(junk, "junk"), std::runtime_error);
}

// Float files may hold values beyond full scale or not numbers at all; the clip keeps [-1, 1].
TEST_F(AudioTest, FloatWavValuesStayInRange) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  WriteWav(PathOf("loud.wav"), 8000, 1, {0.5f, 1.5f, -3.0f, nan, -0.25f}, SF_FORMAT_FLOAT);
  auto clip = AudioClip::Load(PathOf("loud.wav"));
  EXPECT_EQ((std::vector<float>(clip->data().begin(), clip->data().end())),
            (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f, -0.25f}));
}

TEST_F(AudioTest, BadSoundFilesAndClipsAreClearErrors) {
  EXPECT_THROW(AudioClip::Load(PathOf("none.wav")), std::runtime_error);
  std::ofstream(PathOf("text.wav")) << "RIFF but not really";
  EXPECT_THROW(AudioClip::Load(PathOf("text.wav")), std::runtime_error);
  WriteWav(PathOf("empty.wav"), 8000, 1, {});
  try {
    AudioClip::Load(PathOf("empty.wav"));
    FAIL() << "an empty file gave a clip";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("empty.wav"), std::string::npos) << e.what();
  }
  for (auto [frames, channels, rate] : std::vector<std::tuple<int, int, int>>{{0, 1, 8000}, {10, 0, 8000}, {10, 9, 8000},
                                                                              {10, 1, 0}, {-5, 1, 8000}})
    EXPECT_THROW(AudioClip::Create("x", frames, channels, rate), std::invalid_argument)
        << frames << " " << channels << " " << rate;
}

// A FLAC header of 42 bytes that claims 170 million stereo frames (over a gigabyte of values) and
// holds none: a clear error, without the reader taking the memory the claim asks for.
TEST_F(AudioTest, AFileClaimingMoreSamplesThanItHoldsTakesNoMemoryForThem) {
  std::vector<uint8_t> flac = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34, 0x10, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
  const uint64_t rate = 48000, channels = 2, bits = 16, frames = 170000000;
  const uint64_t packed = rate << 44 | (channels - 1) << 41 | (bits - 1) << 36 | frames;
  for (int shift = 56; shift >= 0; shift -= 8) flac.push_back(static_cast<uint8_t>(packed >> shift));
  flac.resize(flac.size() + 16, 0);  // the MD5 of the samples
  ASSERT_EQ(flac.size(), 42u);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  EXPECT_THROW(AudioClip::Decode(flac, "claim"), std::runtime_error);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024) << "kilobytes more at the peak";
}

// A clip longer than one block of reading comes back whole.
TEST_F(AudioTest, ALongFileReadsBackWhole) {
  std::vector<float> values(200003);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 1000) / 2000.0f;
  WriteWav(PathOf("long.wav"), 8000, 1, values, SF_FORMAT_FLOAT);
  auto clip = AudioClip::Load(PathOf("long.wav"));
  ASSERT_EQ(clip->samples(), 200003);
  EXPECT_EQ((std::vector<float>(clip->data().begin(), clip->data().end())), values);
}

TEST_F(AudioTest, PlayPauseResumeStopFollowEngineTime) {
  AudioSource* s = NewSource(Song(2.0f));
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  Frames(2, 0.25f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
  EXPECT_EQ(s->timeSamples(), 4000);

  s->Pause();
  Frames(4, 0.25f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  EXPECT_FLOAT_EQ(s->time(), 0.5f);

  s->Play();  // resumes where it paused
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(s->time(), 0.75f);
  s->Pause();
  s->UnPause();
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(s->time(), 1.0f);

  s->Play();  // playing already: from the start again
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(s->time(), 0.25f);

  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  Engine::Step(0.25f);
  EXPECT_EQ(s->time(), 0.0f);
  s->Pause();  // nothing to pause
  s->Play();
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(s->time(), 0.25f);

  // The time scale does not slow sound down.
  engine::Time::set_timeScale(0.0f);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
}

TEST_F(AudioTest, TheEndStopsOrLoops) {
  AudioSource* once = NewSource(Song(1.0f));
  AudioSource* looped = NewSource(Song(1.0f));
  looped->loop = true;
  once->Play();
  looped->Play();
  Frames(5, 0.25f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(once->time(), 0.0f);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_FLOAT_EQ(looped->time(), 0.25f);

  looped->set_time(0.5f);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(looped->time(), 0.75f);
  EXPECT_THROW(looped->set_time(1.0f), std::invalid_argument);
  EXPECT_THROW(looped->set_time(-0.1f), std::invalid_argument);

  // A new clip stops the source and starts it over.
  looped->set_clip(Song(3.0f));
  EXPECT_FALSE(looped->isPlaying());
  EXPECT_EQ(looped->time(), 0.0f);
}

// What a source plays reaches the output: each frame the next stretch of the clip, mono on both
// channels at the source's volume; paused, the output gets silence but keeps engine time.
TEST_F(AudioTest, SoundReachesTheOutputOnEngineTime) {
  auto clip = Song(1.0f);
  AudioSource* s = NewSource(clip);
  s->volume = 0.5f;
  s->Play();
  Engine::Step(0.125f);  // 1000 frames at 8 kHz
  ASSERT_EQ(output->lastWrite().size(), 2000u);
  for (size_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(output->lastWrite()[2 * i], 0.5f * clip->data()[i]) << i;
    ASSERT_EQ(output->lastWrite()[2 * i + 1], 0.5f * clip->data()[i]) << i;
  }
  Engine::Step(0.125f);
  EXPECT_EQ(output->lastWrite()[0], 0.5f * clip->data()[1000]);

  s->Pause();
  Engine::Step(0.125f);
  EXPECT_EQ(output->lastWrite(), std::vector<float>(2000, 0.0f));
  EXPECT_EQ(output->framesWritten(), 3000);

  // Two sources add up.
  s->volume = 1.0f;
  s->Stop();
  s->Play();
  AudioSource* t = NewSource(clip);
  t->Play();
  Engine::Step(0.125f);
  EXPECT_EQ(output->lastWrite()[2], 2.0f * clip->data()[1]);
}

TEST_F(AudioTest, DeactivatedOrDestroyedSourcesStop) {
  AudioSource* s = NewSource(Song(2.0f));
  s->Play();
  Engine::Step(0.25f);
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  s->gameObject()->SetActive(true);
  s->Play();
  Engine::Step(0.25f);
  engine::Object::DestroyImmediate(s->gameObject());
  Engine::Step(0.25f);  // the mixer drops the gone source
  EXPECT_EQ(output->lastWrite(), std::vector<float>(4000, 0.0f));

  // An inactive or disabled source does not start.
  AudioSource* off = NewSource(Song(1.0f));
  off->gameObject()->SetActive(false);
  engine::Console::Capture capture;
  off->Play();
  off->gameObject()->SetActive(true);
  off->set_enabled(false);
  off->Play();
  Engine::Step(0.25f);
  EXPECT_FALSE(off->isPlaying());
  EXPECT_EQ(off->time(), 0.0f);
  EXPECT_EQ(capture.texts(engine::LogType::Warning),
            (std::vector<std::string>(2, "Can not play a disabled audio source")));
}

TEST_F(AudioTest, DeviceOutputFailsSoftWithOneWarning) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  std::string saved = before ? before : "";
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    engine::Console::Capture capture;
    EXPECT_FALSE(AudioMixer::UseSdlOutput());
    auto warnings = capture.texts(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Audio output unavailable, sound stays silent: ", 0), 0u) << warnings[0];
  }
  EXPECT_EQ(&AudioMixer::output(), output);  // still the silent output
  AudioSource* s = NewSource(Song(1.0f));
  s->Play();
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(s->time(), 0.25f);

  // SDL's dummy driver stands for a device: the mixer then feeds it.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  bool opened = AudioMixer::UseSdlOutput();
  if (before)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(opened);
  EXPECT_EQ(AudioMixer::output().name(), "SDL dummy");
  EXPECT_EQ(AudioMixer::output().sampleRate(), 48000);
  Engine::Step(0.25f);
  EXPECT_FLOAT_EQ(s->time(), 0.5f);
}

// One long engine frame (a stall) brings seconds of sound at once: the device is given the latest
// quarter second of it, not all, which would leave the sound that far behind.
TEST_F(AudioTest, TheDeviceQueueHoldsAQuarterSecondAtMost) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  std::string saved = before ? before : "";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = engine::SdlAudioOutput::Open(error);
  if (before)
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(device, nullptr) << error;
  const int rate = device->sampleRate(), channels = device->channels();
  std::vector<float> twoSeconds(static_cast<size_t>(2 * rate * channels), 0.25f);
  for (int write = 0; write < 2; ++write) {
    device->Write(twoSeconds);
    EXPECT_LE(device->queuedFrames(), rate / 4) << "write " << write;
  }
  EXPECT_GT(device->queuedFrames(), 0);
}

}  // namespace
