#include "mapeditor/map_json_writer.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/utf8.h"

namespace {

// Significant digits and decimal exponent of a float: value = 0.d1d2d3... × 10^(exponent + 1).
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros
  int exponent = 0;    // of the first digit
};

// The float in scientific notation with the given significant digits (0: the fewest that identify
// it), taken apart.
Decimal ToDecimal(float value, int significant) {
  char buf[64];
  const std::to_chars_result r =
      significant == 0 ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific)
                       : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
  const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  Decimal d;
  size_t i = 0;
  if (text[i] == '-') d.negative = true, ++i;
  const size_t e = text.find('e');
  for (; i < e; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), d.exponent);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The general form: fixed notation for exponents from -5 (exclusive) to 7 (exclusive), scientific
// with an upper-case E, a sign and at least two exponent digits otherwise.
std::string GeneralForm(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  const int n = static_cast<int>(d.digits.size());
  if (d.exponent > -5 && d.exponent < 7) {
    if (d.exponent < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-d.exponent - 1), '0');
      out += d.digits;
    } else if (n <= d.exponent + 1) {
      out += d.digits;
      out.append(static_cast<size_t>(d.exponent + 1 - n), '0');
    } else {
      out += d.digits.substr(0, static_cast<size_t>(d.exponent + 1));
      out += '.';
      out += d.digits.substr(static_cast<size_t>(d.exponent + 1));
    }
    return out;
  }
  out += d.digits[0];
  if (n > 1) out += '.' + d.digits.substr(1);
  out += d.exponent < 0 ? "E-" : "E+";
  const int magnitude = std::abs(d.exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

// Whether the text reads back to the value as the map reader reads a float: as a double, then
// rounded to single precision.
bool ReadsBack(const std::string& text, float value) {
  double read = 0;
  const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), read);
  return r.ec == std::errc() && static_cast<float>(read) == value;
}

void AppendUnit(std::string& out, unsigned unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

std::string MapJsonWriter::FloatText(float value) {
  if (!std::isfinite(value)) {
    throw MapJsonError(std::string("a map float must be finite, not ") + (std::isnan(value) ? "NaN" : "an infinity"));
  }
  if (value == 0) return "0";
  // Seven digits first, so that every value they carry keeps its usual text; the fewest digits that
  // identify the float can read back wrongly through the double (2 floats of all), so longer
  // forms follow.
  for (int significant : {7, 0, 8, 9}) {
    std::string text = GeneralForm(ToDecimal(value, significant));
    if (ReadsBack(text, value)) return text;
  }
  return GeneralForm(ToDecimal(value, 9));
}

void MapJsonWriter::AppendString(std::string& out, std::string_view utf8) {
  out += '"';
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    size_t n = engine::DecodeUtf8(utf8, i, cp);
    if (n == 0) cp = 0xFFFD, n = 1;
    i += n;
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (cp >= 32 && cp <= 126) {
      out += static_cast<char>(cp);
    } else if (cp < 0x10000) {
      AppendUnit(out, static_cast<unsigned>(cp));
    } else {
      const unsigned rest = static_cast<unsigned>(cp) - 0x10000;
      AppendUnit(out, 0xD800 + (rest >> 10));
      AppendUnit(out, 0xDC00 + (rest & 0x3FF));
    }
  }
  out += '"';
}

void MapJsonWriter::BeforeValue() {
  if (afterValue_) out_ += ',';
  afterValue_ = false;
}

MapJsonWriter& MapJsonWriter::Open(char bracket) {
  BeforeValue();
  out_ += bracket;
  return *this;
}

MapJsonWriter& MapJsonWriter::Close(char bracket) {
  out_ += bracket;
  afterValue_ = true;
  return *this;
}

MapJsonWriter& MapJsonWriter::BeginObject() { return Open('{'); }
MapJsonWriter& MapJsonWriter::EndObject() { return Close('}'); }
MapJsonWriter& MapJsonWriter::BeginArray() { return Open('['); }
MapJsonWriter& MapJsonWriter::EndArray() { return Close(']'); }

MapJsonWriter& MapJsonWriter::Key(std::string_view name) {
  BeforeValue();
  AppendString(out_, name);
  out_ += ':';
  return *this;
}

MapJsonWriter& MapJsonWriter::Int(int value) {
  BeforeValue();
  out_ += std::to_string(value);
  afterValue_ = true;
  return *this;
}

MapJsonWriter& MapJsonWriter::Float(float value) {
  std::string text = FloatText(value);  // before anything is written: a refused float leaves no half key
  BeforeValue();
  out_ += text;
  afterValue_ = true;
  return *this;
}

MapJsonWriter& MapJsonWriter::String(std::string_view utf8) {
  BeforeValue();
  AppendString(out_, utf8);
  afterValue_ = true;
  return *this;
}
