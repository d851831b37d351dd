// The grammar both channel codecs share: type letters and groups of a parsed form, written into one
// reused write stream and read from one read stream. The two formats differ only in the byte order of
// integers, counts and lengths (floats are little-endian in both) and in their headers, which the codec
// classes write themselves. Internal to the codecs.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/protocol_form.h"
#include "net/socket_value.h"

namespace socket_codec {

// A growable byte buffer that keeps its memory between messages (up to kKeepBytes).
class WriteStream {
 public:
  static constexpr size_t kKeepBytes = size_t{1} << 20;

  void Write(const void* bytes, size_t n) {
    if (cap_ - size_ < n) Grow(n);
    if (n) std::memcpy(buf_.get() + size_, bytes, n);
    size_ += n;
  }
  template <class U>
  void WriteRaw(U v) {
    static_assert(std::is_unsigned_v<U>);
    if (cap_ - size_ < sizeof(U)) Grow(sizeof(U));
    std::memcpy(buf_.get() + size_, &v, sizeof(U));
    size_ += sizeof(U);
  }
  void PatchRaw(size_t at, uint32_t v) { std::memcpy(buf_.get() + at, &v, sizeof v); }
  const uint8_t* data() const { return buf_.get(); }
  size_t size() const { return size_; }
  // Empties the stream; a buffer grown past kKeepBytes by one large message is given back.
  void Clear();

 private:
  void Grow(size_t n);
  std::unique_ptr<uint8_t[]> buf_;
  size_t size_ = 0;
  size_t cap_ = 0;
};

// The message being decoded, read from the start; empty between calls.
class ReadStream {
 public:
  void Open(std::span<const uint8_t> bytes) {
    data_ = bytes.data();
    size_ = bytes.size();
    pos_ = 0;
  }
  void Clear() { Open({}); }
  bool empty() const { return size_ == 0 && pos_ == 0; }
  size_t remaining() const { return size_ - pos_; }
  size_t position() const { return pos_; }
  template <class U>
  U ReadRaw(const char* what) {
    static_assert(std::is_unsigned_v<U>);
    if (remaining() < sizeof(U)) Short(sizeof(U), what);
    U v;
    std::memcpy(&v, data_ + pos_, sizeof(U));
    pos_ += sizeof(U);
    return v;
  }
  // Up to n bytes: fewer when the message ends first.
  std::span<const uint8_t> Take(size_t n) {
    if (n > remaining()) n = remaining();
    std::span<const uint8_t> out(data_ + pos_, n);
    pos_ += n;
    return out;
  }
  [[noreturn]] void Short(size_t need, const char* what) const;

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};

// One codec's streams. Each codec class owns one, so the two never share a buffer.
struct Streams {
  WriteStream streamDB;
  ReadStream streamBD;
  bool empty() const { return streamDB.size() == 0 && streamBD.empty(); }
};

// Empties the stream a call works on when the call leaves, whether it returns or throws. Each call
// leaves the other stream alone: an encoding on one thread never disturbs a decoding on another.
template <class Stream>
class ClearOnExit {
 public:
  explicit ClearOnExit(Stream& s) : s_(s) {}
  ~ClearOnExit() { s_.Clear(); }
  ClearOnExit(const ClearOnExit&) = delete;
  ClearOnExit& operator=(const ClearOnExit&) = delete;

 private:
  Stream& s_;
};

// Texts are carried as UTF-8. A malformed sequence becomes U+FFFD (one per maximal ill-formed part),
// so every text on the wire and every decoded text is well-formed UTF-8.
bool IsWellFormedUtf8(std::span<const uint8_t> bytes);
std::string RepairUtf8(std::span<const uint8_t> bytes);

// Decoding may make values from no bytes at all: null records of an empty group, and the empty entries
// of a group of unknown tokens. A record count could ask for billions of those from four bytes, so one
// message may make at most this many such values; more fails as asking for more memory than there is.
inline constexpr size_t kMaxBytelessValues = size_t{1} << 16;

// Error texts, shared by both byte orders.
[[noreturn]] void ThrowMissingValue(const FormEntry& entry, size_t index, size_t count);
[[noreturn]] void ThrowWrongKind(const FormEntry& entry, size_t index, const SocketValue& v);
[[noreturn]] void ThrowRecordNotList(size_t record, const SocketValue& v);
[[noreturn]] void ThrowTooLong(const char* what, size_t n);
[[noreturn]] void ThrowNegative(const char* what, int32_t n);
[[noreturn]] void ThrowBytelessBudget(int32_t count);
[[noreturn]] void ThrowRecordsPastEnd(int32_t count, size_t minBytes, size_t remaining);

// Logs "---------------------p: " and the command id, formatted without allocating.
void LogReceived(int p);

// Whether a record of this group's field list is read at all (it has a letter or a group).
bool NeedsValues(const ParsedForm& form);
// The fewest bytes one record of this field list takes.
size_t MinBytes(const ParsedForm& form);

// Writes and reads the fields of a field list in one byte order.
template <std::endian kOrder>
class Fields {
 public:
  static void WriteInt(WriteStream& w, int32_t v) { w.WriteRaw(Order(static_cast<uint32_t>(v))); }
  static int32_t ReadInt(ReadStream& r, const char* what) {
    return static_cast<int32_t>(Order(r.ReadRaw<uint32_t>(what)));
  }

  // Writes the fields of one field list (and itself again for each record of a group).
  static void DataToByteSub(WriteStream& w, const ParsedForm& protocol, const SocketValueList& data) {
    for (size_t i = 0; i < protocol.size(); ++i) {
      const FormEntry& e = protocol[i];
      if (e.kind == FormEntry::Kind::Unknown) continue;
      if (i >= data.size()) ThrowMissingValue(e, i, data.size());
      const SocketValue& v = data[i];
      switch (e.kind) {
        case FormEntry::Kind::Bool:
          if (auto* b = v.If<bool>()) {
            w.WriteRaw(static_cast<uint8_t>(*b ? 1 : 0));
            continue;
          }
          break;
        case FormEntry::Kind::Short:
          if (auto* s = v.If<int16_t>()) {
            w.WriteRaw(Order(static_cast<uint16_t>(*s)));
            continue;
          }
          break;
        case FormEntry::Kind::Int:
          if (auto* n = v.If<int32_t>()) {
            WriteInt(w, *n);
            continue;
          }
          break;
        case FormEntry::Kind::Float:
          if (auto* f = v.If<float>()) {
            w.WriteRaw(Little(std::bit_cast<uint32_t>(*f)));
            continue;
          }
          break;
        case FormEntry::Kind::Long:
          if (auto* l = v.If<int64_t>()) {
            w.WriteRaw(Order(static_cast<uint64_t>(*l)));
            continue;
          }
          break;
        case FormEntry::Kind::Text:
          if (auto* t = v.If<std::string>()) {
            WriteText(w, *t);
            continue;
          }
          break;
        case FormEntry::Kind::Group:
          if (auto* records = v.If<SocketValueList>()) {
            WriteGroup(w, e.group, *records);
            continue;
          }
          break;
        case FormEntry::Kind::Unknown:
          continue;
      }
      ThrowWrongKind(e, i, v);
    }
  }

  // Reads one field list into `out` (and itself again for each record of a group). The entries of
  // `out` are overwritten in place, so the texts and lists of a value list refilled packet after
  // packet keep their storage.
  static void ByteToDataSub(ReadStream& r, const ParsedForm& protocol, size_t& byteless, SocketValueList& out) {
    out.resize(protocol.size());
    for (size_t i = 0; i < protocol.size(); ++i) {
      const FormEntry& e = protocol[i];
      SocketValue& v = out[i];
      switch (e.kind) {
        case FormEntry::Kind::Bool:
          v.Reuse<bool>() = r.ReadRaw<uint8_t>("bool") != 0;
          break;
        case FormEntry::Kind::Short:
          v.Reuse<int16_t>() = static_cast<int16_t>(Order(r.ReadRaw<uint16_t>("short")));
          break;
        case FormEntry::Kind::Int:
          v.Reuse<int32_t>() = ReadInt(r, "int");
          break;
        case FormEntry::Kind::Float:
          v.Reuse<float>() = std::bit_cast<float>(Little(r.ReadRaw<uint32_t>("float")));
          break;
        case FormEntry::Kind::Long:
          v.Reuse<int64_t>() = static_cast<int64_t>(Order(r.ReadRaw<uint64_t>("long")));
          break;
        case FormEntry::Kind::Text:
          ReadText(r, v.Reuse<std::string>());
          break;
        case FormEntry::Kind::Group:
          ReadGroup(r, e.group, byteless, v.Reuse<SocketValueList>());
          break;
        case FormEntry::Kind::Unknown:
          v = SocketValue();  // an empty entry
          break;
      }
    }
  }

  template <class U>
  static U Swap(U v) {
    if constexpr (sizeof(U) == 1) return v;
    else if constexpr (sizeof(U) == 2) return static_cast<U>(__builtin_bswap16(v));
    else if constexpr (sizeof(U) == 4) return static_cast<U>(__builtin_bswap32(v));
    else return static_cast<U>(__builtin_bswap64(v));
  }
  // Integers, counts and lengths: the format's byte order.
  template <class U>
  static U Order(U v) {
    if constexpr (kOrder != std::endian::native) return Swap(v);
    return v;
  }
  // Floats: little-endian in both formats.
  template <class U>
  static U Little(U v) {
    if constexpr (std::endian::native != std::endian::little) return Swap(v);
    return v;
  }

 private:
  static void WriteCount(WriteStream& w, size_t n, const char* what) {
    if (n > static_cast<size_t>(INT32_MAX)) ThrowTooLong(what, n);
    WriteInt(w, static_cast<int32_t>(n));
  }

  static void WriteText(WriteStream& w, const std::string& text) {
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (IsWellFormedUtf8(bytes)) {
      WriteCount(w, bytes.size(), "text");
      w.Write(bytes.data(), bytes.size());
    } else {
      std::string repaired = RepairUtf8(bytes);
      WriteCount(w, repaired.size(), "text");
      w.Write(repaired.data(), repaired.size());
    }
  }

  static void ReadText(ReadStream& r, std::string& out) {
    int32_t n = ReadInt(r, "text byte count");
    if (n < 0) ThrowNegative("text byte count", n);
    std::span<const uint8_t> bytes = r.Take(static_cast<size_t>(n));
    if (IsWellFormedUtf8(bytes)) out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    else out = RepairUtf8(bytes);
  }

  static void WriteGroup(WriteStream& w, const ParsedForm& group, const SocketValueList& records) {
    WriteCount(w, records.size(), "group");
    if (group.empty()) return;
    const bool needsValues = NeedsValues(group);
    for (size_t k = 0; k < records.size(); ++k) {
      const SocketValue& record = records[k];
      if (auto* values = record.If<SocketValueList>()) {
        DataToByteSub(w, group, *values);
      } else if (needsValues) {
        ThrowRecordNotList(k, record);
      }
    }
  }

  static void ReadGroup(ReadStream& r, const ParsedForm& group, size_t& byteless, SocketValueList& records) {
    int32_t count = ReadInt(r, "record count");
    if (count < 0) ThrowNegative("record count", count);
    const size_t n = static_cast<size_t>(count);
    const size_t minBytes = MinBytes(group);
    if (minBytes == 0) {
      // Records made from no bytes: charge them to the message's budget before allocating.
      const size_t cost = n * (1 + group.size());
      if (cost > kMaxBytelessValues - byteless) ThrowBytelessBudget(count);
      byteless += cost;
    } else if (n > r.remaining() / minBytes) {
      ThrowRecordsPastEnd(count, minBytes, r.remaining());
    }
    if (group.empty()) {
      records.assign(n, SocketValue());  // null records
      return;
    }
    records.resize(n);
    for (SocketValue& record : records) ByteToDataSub(r, group, byteless, record.Reuse<SocketValueList>());
  }
};

// One message format: the fields in kOrder, after a header of the command id and, when kLengthField,
// the total length of the message. Each codec class calls it with its own streams.
template <std::endian kOrder, bool kLengthField>
class Format {
 public:
  using F = Fields<kOrder>;

  static std::optional<std::vector<uint8_t>> Encode(Streams& s, int p, const SocketValueList& arg) {
    WriteStream& writer = s.streamDB;
    ClearOnExit clear(writer);
    const ParsedForm* form = ProtocolForm::GetForm(p);
    if (!form) return std::nullopt;
    F::WriteInt(writer, p);
    if constexpr (kLengthField) F::WriteInt(writer, 0);  // filled in below
    F::DataToByteSub(writer, *form, arg);
    if constexpr (kLengthField) {
      if (writer.size() > static_cast<size_t>(INT32_MAX)) ThrowTooLong("message", writer.size());
      writer.PatchRaw(4, F::Order(static_cast<uint32_t>(writer.size())));
    }
    return std::vector<uint8_t>(writer.data(), writer.data() + writer.size());
  }

  // Decodes into `out`, reusing its storage; false (and `out` untouched) when the result is null.
  // logIt decides, from the command id, whether the receive line is written.
  template <class LogIf>
  static bool Decode(Streams& s, std::span<const uint8_t> package, int& p, LogIf logIt, SocketValueList& out) {
    ReadStream& reader = s.streamBD;
    ClearOnExit clear(reader);
    reader.Open(package);
    p = F::ReadInt(reader, "command id");
    if constexpr (kLengthField) F::ReadInt(reader, "total length");  // not compared with the size
    if (logIt(p)) LogReceived(p);
    const ParsedForm* form = ProtocolForm::GetForm(p);
    if (!form || form->empty()) return false;
    size_t byteless = 0;
    F::ByteToDataSub(reader, *form, byteless, out);
    return true;
  }

  template <class LogIf>
  static std::optional<SocketValueList> Decode(Streams& s, std::span<const uint8_t> package, int& p, LogIf logIt) {
    SocketValueList out;
    if (!Decode(s, package, p, logIt, out)) return std::nullopt;
    return out;
  }
};

}  // namespace socket_codec
