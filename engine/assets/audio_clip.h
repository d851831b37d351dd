// Audio clips: sample data held in memory, interleaved by channel, each value in [-1, 1]. A clip is
// read whole from a sound file with libsndfile (WAV, FLAC, Ogg Vorbis and the other formats it
// reads) or made empty and filled by the caller.
//
//   auto song = engine::AudioClip::Load("songs/theme.wav");
//   std::vector<float> all(static_cast<size_t>(song->samples()) * song->channels());
//   song->GetData(all, 0);
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Longest clip, in sample frames times channels: one hour of 48 kHz stereo.
  static constexpr size_t kMaxValues = size_t{48000} * 2 * 3600;

  // A silent clip of `lengthSamples` sample frames. Throws std::invalid_argument unless the length,
  // the channel count (1..8) and the frequency (1..384000 Hz) are positive and within bounds.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // The whole of a sound file, named by the file's stem. Throws std::runtime_error naming the path
  // when the file cannot be opened or read, holds no samples or is longer than kMaxValues.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  // The same from a sound file's bytes in memory (an entry of a bundle), named `name`.
  static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, const std::string& name);

  std::string name;
  // Seconds: sample frames over the frequency.
  float length() const { return static_cast<float>(static_cast<double>(samples_) / frequency_); }
  // Sample frames (one value per channel each).
  int samples() const { return samples_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }

  // Fills `data` with the interleaved values from the sample frame `offsetSamples` on; a buffer
  // longer than the rest of the clip goes on from the clip's start. Throws std::invalid_argument
  // when the offset is not a frame of the clip; true otherwise.
  bool GetData(std::span<float> data, int offsetSamples) const;
  // The reverse: writes `data` into the clip from the frame `offsetSamples`, wrapping the same way.
  bool SetData(std::span<const float> data, int offsetSamples);
  // Every value, interleaved.
  std::span<const float> data() const { return data_; }

 private:
  AudioClip() = default;
  void CheckOffset(int offsetSamples) const;
  // Reads the whole of an open sound file; `what` names it in errors.
  static std::shared_ptr<AudioClip> ReadAll(void* sndfile, const void* sfinfo, std::string name,
                                            const std::string& what);
  int samples_ = 0;
  int frequency_ = 0;
  int channels_ = 0;
  std::vector<float> data_;
};

}  // namespace engine
