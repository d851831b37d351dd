// Frames of the Debug Adapter Protocol on a byte stream: a header block of "Name: value" lines
// ending in an empty line, of which "Content-Length" is required, then that many bytes of JSON.
//
//   DapFrameReader reader;
//   reader.Append(bytes);
//   while (auto body = reader.Next()) Handle(*body);   // Next throws DapFrameError on a bad frame
//
// A bad frame cannot be skipped (the stream has no other marker to find the next one), so the
// reader stays failed and the connection is dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class DapFrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DapFrameReader {
 public:
  // The largest header block and body accepted; a client never needs more.
  static constexpr size_t kMaxHeader = 4096;
  static constexpr size_t kMaxBody = 4 * 1024 * 1024;

  void Append(std::string_view bytes);
  // The next whole body, or none until more bytes arrive; throws DapFrameError for a header block
  // that is too long or damaged, a missing or bad Content-Length, or a body over kMaxBody.
  std::optional<std::string> Next();

 private:
  std::string buffer_;
  size_t start_ = 0;  // where the next frame begins in buffer_
  std::string failure_;
};

// One frame holding `body`.
std::string EncodeDapFrame(std::string_view body);

}  // namespace engine
