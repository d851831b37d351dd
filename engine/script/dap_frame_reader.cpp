/*
 * Cuts a byte stream into message bodies by their Content-Length and builds the same framing for
 * output. Append adds raw bytes to one buffer; Next reads from start_ and moves it past a frame
 * only once the whole body has arrived, so a partial frame is parsed again on the next call. The
 * first bad frame is kept in failure_, and later calls to Next throw it again.
 */
#include "engine/script/dap_frame_reader.h"

#include <charconv>

namespace engine {

namespace {

constexpr std::string_view kEnd = "\r\n\r\n";

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The body length the header block names.
size_t ContentLength(std::string_view header) {
  std::optional<size_t> length;
  while (!header.empty()) {
    size_t eol = header.find("\r\n");
    // The last line has no line end, since the block was cut before the blank line; substr with
    // npos then takes all that is left.
    std::string_view line = header.substr(0, eol);
    header = eol == std::string_view::npos ? std::string_view() : header.substr(eol + 2);
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) throw DapFrameError("a header line has no ':'");
    if (!SameName(Trim(line.substr(0, colon)), "Content-Length")) continue;
    std::string_view value = Trim(line.substr(colon + 1));
    size_t n = 0;
    // An unsigned parse refuses a sign, ec reports an overflow, and the end check refuses trailing
    // text such as "12x".
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size())
      throw DapFrameError("the Content-Length is not a number");
    if (length && *length != n) throw DapFrameError("two different Content-Length headers");
    length = n;
  }
  if (!length) throw DapFrameError("the header has no Content-Length");
  if (*length > DapFrameReader::kMaxBody) throw DapFrameError("the Content-Length is over the limit");
  return *length;
}

}  // namespace

void DapFrameReader::Append(std::string_view bytes) {
  // Consumed frames are dropped before the buffer grows, so it holds at most one frame and a part.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<std::string> DapFrameReader::Next() {
  if (!failure_.empty()) throw DapFrameError(failure_);
  try {
    std::string_view rest = std::string_view(buffer_).substr(start_);
    size_t end = rest.find(kEnd);
    if (end == std::string_view::npos) {
      // Without this check a client that never sends the blank line would grow the buffer without
      // bound.
      if (rest.size() > kMaxHeader) throw DapFrameError("the header is over the limit");
      return std::nullopt;
    }
    if (end > kMaxHeader) throw DapFrameError("the header is over the limit");
    size_t length = ContentLength(rest.substr(0, end));
    size_t bodyAt = end + kEnd.size();
    // For "Content-Length: 2", a blank line and "{}", end is 17, bodyAt 21 and length 2, so start_
    // moves by 23. The subtraction cannot wrap, because the blank line was found inside rest.
    if (rest.size() - bodyAt < length) return std::nullopt;
    std::string body(rest.substr(bodyAt, length));
    start_ += bodyAt + length;
    return body;
  } catch (const DapFrameError& e) {
    failure_ = e.what();
    buffer_.clear();
    start_ = 0;
    throw;
  }
}

std::string EncodeDapFrame(std::string_view body) {
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame.append(body);
  return frame;
}

}  // namespace engine
