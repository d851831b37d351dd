/*
 * Creates clips of silence or decodes whole sounds through libsndfile, then gives access to their
 * interleaved values. Load opens a path and Decode opens bytes in memory through a set of
 * callbacks; both pass the open handle to ReadAll, which checks the header, reads in blocks and
 * brings the values into range. A finished clip holds samples_ times channels_ values in data_,
 * and GetData and SetData rely on that size when they wrap around the end.
 */
#include "engine/assets/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace engine {

namespace {
constexpr int kMaxChannels = 8;
constexpr int kMaxFrequency = 384000;

// Lets a unique_ptr own the handle, so that it is closed when ReadAll throws as well as when it
// returns.
struct SndCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

// A read-only sound file in memory, for libsndfile's virtual I/O.
struct MemoryFile {
  // Borrowed, not copied: the caller's buffer must stay valid until decoding ends.
  std::span<const uint8_t> bytes;
  // Stays within 0 and the size, both included; Seek and Read keep it so.
  sf_count_t at = 0;

  // libsndfile hands each callback the pointer that was given to sf_open_virtual.
  static MemoryFile& Of(void* user) { return *static_cast<MemoryFile*>(user); }
  static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Of(user).bytes.size()); }
  static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    MemoryFile& m = Of(user);
    sf_count_t base = whence == SEEK_CUR ? m.at : whence == SEEK_END ? Length(user) : 0;
    sf_count_t to = base + offset;
    // A target outside the data fails and leaves `at` where it was. The end itself is allowed, and
    // a read there returns 0.
    if (to < 0 || to > Length(user)) return -1;
    return m.at = to;
  }
  static sf_count_t Read(void* out, sf_count_t count, void* user) {
    MemoryFile& m = Of(user);
    // Cuts the request to what is left: with 100 bytes, `at` 90 and a count of 64, 10 bytes are
    // copied. The upper limit is not negative because `at` never passes the end.
    sf_count_t n = std::clamp<sf_count_t>(count, 0, Length(user) - m.at);
    std::copy_n(m.bytes.data() + m.at, n, static_cast<uint8_t*>(out));
    m.at += n;
    return n;
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t Tell(void* user) { return Of(user).at; }
};
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  if (lengthSamples < 1) throw std::invalid_argument("audio clip length must be at least one sample frame");
  if (channels < 1 || channels > kMaxChannels)
    throw std::invalid_argument("audio clip channels " + std::to_string(channels) + " outside 1.." +
                                std::to_string(kMaxChannels));
  if (frequency < 1 || frequency > kMaxFrequency)
    throw std::invalid_argument("audio clip frequency " + std::to_string(frequency) + " outside 1.." +
                                std::to_string(kMaxFrequency));
  // Both factors are widened before multiplying, as the product may not fit an int. The limit is
  // 345600000 values, which is 43200000 frames at eight channels.
  if (static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels) > kMaxValues)
    throw std::invalid_argument("audio clip of " + std::to_string(lengthSamples) + " frames is too long");
  // The constructor is private, which rules out make_shared here.
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name = std::move(name);
  clip->samples_ = lengthSamples;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->data_.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
  return clip;
}

// Expects an open handle and the SF_INFO that was filled when it was opened. The void pointers let
// the class declaration do without sndfile.h.
std::shared_ptr<AudioClip> AudioClip::ReadAll(void* sndfile, const void* sfinfo, std::string name,
                                              const std::string& what) {
  auto* file = static_cast<SNDFILE*>(sndfile);
  const SF_INFO& info = *static_cast<const SF_INFO*>(sfinfo);
  auto fail = [&](const std::string& why) { return std::runtime_error("cannot read " + what + ": " + why); };
  if (info.frames < 1) throw fail("it holds no samples");
  if (info.channels < 1 || info.channels > kMaxChannels)
    throw fail(std::to_string(info.channels) + " channels is outside 1.." + std::to_string(kMaxChannels));
  if (info.samplerate < 1 || info.samplerate > kMaxFrequency)
    throw fail("frequency " + std::to_string(info.samplerate) + " is outside 1.." + std::to_string(kMaxFrequency));
  if (static_cast<uint64_t>(info.frames) * static_cast<uint64_t>(info.channels) > kMaxValues)
    throw fail("it is longer than " + std::to_string(kMaxValues) + " values");

  // Integer formats are scaled into [-1, 1]; float files are kept as they are, so they are clipped
  // here, and a value that is not a number reads as silence.
  sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
  // The header's count is only a claim (a few bytes may claim an hour): the room is reserved, not
  // filled, and the values are read in blocks, so that the memory in use follows the data there is.
  const auto channels = static_cast<size_t>(info.channels);
  std::vector<float> values;
  values.reserve(static_cast<size_t>(info.frames) * channels);
  constexpr sf_count_t kBlock = 65536;
  sf_count_t got = 0;
  while (got < info.frames) {
    // A clip of 150000 frames is read as 65536, 65536 and 18928.
    const sf_count_t want = std::min(kBlock, info.frames - got);
    // Grows within the capacity reserved above, so the values already read are not moved.
    values.resize(static_cast<size_t>(got + want) * channels);
    const sf_count_t n = sf_readf_float(file, values.data() + static_cast<size_t>(got) * channels, want);
    // A negative count adds nothing, so `got` remains a true number of frames for the error below.
    got += std::max<sf_count_t>(n, 0);
    if (n != want) break;
  }
  // A short read fails the whole clip, so no clip ends in frames that were never read.
  if (got != info.frames)
    throw fail("read " + std::to_string(got) + " of " + std::to_string(info.frames) + " frames (" +
               sf_strerror(file) + ")");
  // The test for NaN has to come first, because clamp passes NaN through. Infinities become -1 or
  // 1.
  for (float& v : values) v = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name = std::move(name);
  clip->samples_ = static_cast<int>(info.frames);
  clip->channels_ = info.channels;
  clip->frequency_ = info.samplerate;
  clip->data_ = std::move(values);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  // libsndfile expects this zeroed before a file is opened for reading.
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndCloser> file(sf_open(path.c_str(), SFM_READ, &info));
  // With no handle to ask, sf_strerror(nullptr) gives the reason for the failed open.
  if (!file) throw std::runtime_error("cannot open sound file " + path + ": " + sf_strerror(nullptr));
  return ReadAll(file.get(), &info, std::filesystem::path(path).stem().string(), "sound file " + path);
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, const std::string& name) {
  // Declared before `file`, so it is destroyed after it; the callbacks use it for as long as the
  // handle is open.
  MemoryFile memory;
  memory.bytes = bytes;
  SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write, &MemoryFile::Tell};
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SndCloser> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
  if (!file) throw std::runtime_error("cannot read sound data " + name + ": " + sf_strerror(nullptr));
  return ReadAll(file.get(), &info, name, "sound data " + name);
}

// Guards the index computed in GetData and SetData: an offset equal to samples_ is refused, as it
// would start one past the last value.
void AudioClip::CheckOffset(int offsetSamples) const {
  if (offsetSamples < 0 || offsetSamples >= samples_)
    throw std::invalid_argument("audio clip offset " + std::to_string(offsetSamples) + " outside 0.." +
                                std::to_string(samples_ - 1));
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  CheckOffset(offsetSamples);
  // From frames to values. In a stereo clip of 4 frames, offset 3 starts at value 6, and a buffer
  // of 6 receives values 6, 7, 0, 1, 2 and 3.
  size_t at = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  for (float& v : data) {
    v = data_[at];
    if (++at == data_.size()) at = 0;
  }
  return true;
}

// Data longer than the clip wraps over what this same call wrote first, so the last values written
// remain.
bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  CheckOffset(offsetSamples);
  size_t at = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  for (float v : data) {
    data_[at] = v;
    if (++at == data_.size()) at = 0;
  }
  return true;
}

}  // namespace engine
