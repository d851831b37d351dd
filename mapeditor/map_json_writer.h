// The compact JSON text of the map records: keys in the order they are written, no spaces or line
// breaks, floats and texts in the forms below. Stored maps and the payloads inside them are written
// this way, so the text of a record never depends on the JSON library at hand.
//
//   MapJsonWriter w;
//   w.BeginObject().Key("TimeNode").Float(12).Key("ActionId").Int(3).EndObject();
//   w.Text();  // {"TimeNode":12,"ActionId":3}
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A record that the map text cannot carry (a float that is not finite), or a text that is not the
// map text of the record asked for.
class MapJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MapJsonWriter {
 public:
  MapJsonWriter& BeginObject();
  MapJsonWriter& EndObject();
  MapJsonWriter& BeginArray();
  MapJsonWriter& EndArray();
  MapJsonWriter& Key(std::string_view name);
  MapJsonWriter& Int(int value);
  MapJsonWriter& Float(float value);
  MapJsonWriter& String(std::string_view utf8);
  const std::string& Text() const { return out_; }

  // A float in the general form with at most seven significant digits (12 is "12", 12.35f is
  // "12.35", 1e-7f is "1E-07", 1e7f is "1E+07") wherever those digits read back to the same float;
  // otherwise the shortest digits that do (12.350001f stays "12.350001", so that it is not read back
  // as 12.35f). Negative zero is "0". NaN and the infinities have no JSON form: MapJsonError.
  static std::string FloatText(float value);
  // A text in quotation marks: '"' and '\' after a backslash; backspace, tab, line feed, form feed
  // and carriage return as \b \t \n \f \r; every other character below 32 or above 126 as \u and
  // four upper-case hexadecimal digits of each of its UTF-16 units. A byte that is not UTF-8 is
  // written as U+FFFD.
  static void AppendString(std::string& out, std::string_view utf8);

 private:
  void BeforeValue();
  MapJsonWriter& Open(char bracket);
  MapJsonWriter& Close(char bracket);

  std::string out_;
  bool afterValue_ = false;  // a value or a closed container stands last: the next one needs a comma
};
