#include "net/socket_codec_core.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/console.h"

namespace socket_codec {

void WriteStream::Grow(size_t n) {
  size_t cap = std::max<size_t>(cap_ ? cap_ * 2 : 256, size_ + n);
  std::unique_ptr<uint8_t[]> bigger(new uint8_t[cap]);
  if (size_) std::memcpy(bigger.get(), buf_.get(), size_);
  buf_ = std::move(bigger);
  cap_ = cap;
}

void WriteStream::Clear() {
  size_ = 0;
  if (cap_ > kKeepBytes) {
    buf_.reset();
    cap_ = 0;
  }
}

void ReadStream::Short(size_t need, const char* what) const {
  throw SocketCodecError("message ends at byte " + std::to_string(size_) + " before the " +
                         std::to_string(need) + "-byte " + what + " at byte " + std::to_string(pos_));
}

namespace {

// Length of the well-formed part of the UTF-8 sequence starting at s[i] (at least 1 byte is always
// consumed), and whether that part is a whole character.
struct Step {
  size_t length;
  bool whole;
};

Step NextChar(std::span<const uint8_t> s, size_t i) {
  const uint8_t b = s[i];
  if (b < 0x80) return {1, true};
  size_t need;
  uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    need = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {1, false};
  }
  size_t len = 1;
  while (len < need && i + len < s.size()) {
    const uint8_t c = s[i + len];
    const bool fits = len == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!fits) break;
    ++len;
  }
  return {len, len == need};
}

}  // namespace

bool IsWellFormedUtf8(std::span<const uint8_t> s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    // Plain ASCII runs, eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t chunk;
      std::memcpy(&chunk, s.data() + i, 8);
      if (chunk & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    Step st = NextChar(s, i);
    if (!st.whole) return false;
    i += st.length;
  }
  return true;
}

std::string RepairUtf8(std::span<const uint8_t> s) {
  std::string out;
  out.reserve(s.size() + 8);
  size_t i = 0;
  while (i < s.size()) {
    Step st = NextChar(s, i);
    if (st.whole) {
      out.append(reinterpret_cast<const char*>(s.data() + i), st.length);
    } else {
      out += "\xEF\xBF\xBD";
    }
    i += st.length;
  }
  return out;
}

static std::string EntryName(const FormEntry& entry, size_t index) {
  return "entry " + std::to_string(index) + " (" + (entry.IsGroup() ? FormText(entry.group) : entry.token) + ")";
}

void ThrowMissingValue(const FormEntry& entry, size_t index, size_t count) {
  throw SocketCodecError("no value for " + EntryName(entry, index) + ": the value list has " +
                         std::to_string(count) + " values");
}

void ThrowWrongKind(const FormEntry& entry, size_t index, const SocketValue& v) {
  const char* want = "list";
  switch (entry.kind) {
    case FormEntry::Kind::Bool: want = "bool"; break;
    case FormEntry::Kind::Short: want = "short"; break;
    case FormEntry::Kind::Int: want = "int"; break;
    case FormEntry::Kind::Float: want = "float"; break;
    case FormEntry::Kind::Long: want = "long"; break;
    case FormEntry::Kind::Text: want = "text"; break;
    default: break;
  }
  throw SocketCodecError("value for " + EntryName(entry, index) + " is " + SocketValue::KindName(v.kind()) +
                         ", not " + want);
}

void ThrowRecordNotList(size_t record, const SocketValue& v) {
  throw SocketCodecError("record " + std::to_string(record) + " of a group is " +
                         SocketValue::KindName(v.kind()) + ", not a list");
}

void ThrowTooLong(const char* what, size_t n) {
  throw SocketCodecError(std::string(what) + " of " + std::to_string(n) + " is too long for a message");
}

void ThrowNegative(const char* what, int32_t n) {
  throw SocketCodecError(std::string("negative ") + what + " " + std::to_string(n));
}

void ThrowBytelessBudget(int32_t count) {
  throw SocketCodecError("record count " + std::to_string(count) + " asks for more memory than a message may take");
}

void ThrowRecordsPastEnd(int32_t count, size_t minBytes, size_t remaining) {
  throw SocketCodecError("record count " + std::to_string(count) + " needs at least " +
                         std::to_string(static_cast<size_t>(count) * minBytes) + " bytes; the message has " +
                         std::to_string(remaining) + " left");
}

void LogReceived(int p) {
  static constexpr std::string_view kPrefix = "---------------------p: ";
  char line[kPrefix.size() + 12];
  std::memcpy(line, kPrefix.data(), kPrefix.size());
  char* end = std::to_chars(line + kPrefix.size(), line + sizeof line, p).ptr;
  engine::Debug::Log(std::string_view(line, static_cast<size_t>(end - line)));
}

bool NeedsValues(const ParsedForm& form) {
  return std::any_of(form.begin(), form.end(),
                     [](const FormEntry& e) { return e.kind != FormEntry::Kind::Unknown; });
}

size_t MinBytes(const ParsedForm& form) {
  size_t n = 0;
  for (const FormEntry& e : form) {
    switch (e.kind) {
      case FormEntry::Kind::Bool: n += 1; break;
      case FormEntry::Kind::Short: n += 2; break;
      case FormEntry::Kind::Int:
      case FormEntry::Kind::Float:
      case FormEntry::Kind::Text:
      case FormEntry::Kind::Group: n += 4; break;
      case FormEntry::Kind::Long: n += 8; break;
      case FormEntry::Kind::Unknown: break;
    }
  }
  return n;
}

}  // namespace socket_codec
