#include "mapeditor/map_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "mapeditor/imitate_data_toolkit.h"
#include "mapeditor/map_json_reader.h"

namespace {

std::vector<Position> Positions(const std::vector<engine::Vector3>& list) {
  std::vector<Position> out;
  out.reserve(list.size());
  for (const engine::Vector3& v : list) out.emplace_back(v);
  return out;
}

// The text of a record that writes itself into a writer, and the record read from a text.
template <class Record>
std::string TextOf(const Record& record) {
  MapJsonWriter w;
  record.Write(w);
  return w.Text();
}

template <class Record>
Record RecordOf(std::string_view text) {
  Record record;
  record.Read(MapJsonReader(text));
  return record;
}

}  // namespace

// --- Position ---

void Position::Write(MapJsonWriter& w) const {
  w.BeginObject().Key("x").Float(x).Key("y").Float(y).Key("z").Float(z).EndObject();
}

void Position::Read(const MapJsonReader& r) {
  r.ReadFloat("x", x);
  r.ReadFloat("y", y);
  r.ReadFloat("z", z);
}

std::string Position::ToJson() const { return TextOf(*this); }
Position Position::FromJson(std::string_view text) { return RecordOf<Position>(text); }

// --- payloads ---

std::string ElementActionInfo::ToJson() const {
  MapJsonWriter w;
  w.BeginObject().Key("TimeNode").Float(TimeNode).Key("ActionId").Int(ActionId).EndObject();
  return w.Text();
}

ElementActionInfo ElementActionInfo::FromJson(std::string_view text) {
  const MapJsonReader r(text);
  ElementActionInfo a;
  r.ReadFloat("TimeNode", a.TimeNode);
  r.ReadInt("ActionId", a.ActionId);
  return a;
}

// Coin and wall groups share one text: {"TimeNode":...,"listPos":[{"x":..,"y":..,"z":..},...]}.
template <class Self>
ElementGroupInfo<Self>::ElementGroupInfo(float time, const std::vector<engine::Vector3>& list)
    : TimeNode(time), listPos(Positions(list)) {}

template <class Self>
std::string ElementGroupInfo<Self>::ToJson() const {
  MapJsonWriter w;
  w.BeginObject().Key("TimeNode").Float(TimeNode).Key("listPos").BeginArray();
  for (const Position& p : listPos) p.Write(w);
  w.EndArray().EndObject();
  return w.Text();
}

template <class Self>
Self ElementGroupInfo<Self>::FromJson(std::string_view text) {
  const MapJsonReader r(text);
  Self g;
  r.ReadFloat("TimeNode", g.TimeNode);
  r.ReadList("listPos", [&](const MapJsonReader& item) { g.listPos.emplace_back().Read(item); });
  return g;
}

template struct ElementGroupInfo<ElementGoldInfo>;
template struct ElementGroupInfo<ElementWallInfo>;

// --- ElementInfo ---

void ElementInfo::Write(MapJsonWriter& w) const {
  w.BeginObject().Key("type").Int(type).Key("timeNode").Float(timeNode).Key("data").String(data).EndObject();
}

void ElementInfo::Read(const MapJsonReader& r) {
  r.ReadInt("type", type);
  r.ReadFloat("timeNode", timeNode);
  r.ReadString("data", data);
}

std::string ElementInfo::ToJson() const { return TextOf(*this); }
ElementInfo ElementInfo::FromJson(std::string_view text) { return RecordOf<ElementInfo>(text); }

std::string ElementInfo::MarkerName(float time) {
  // Plus zero: a time just below zero rounds to -0, which names the same marker as 0.
  const float hundredths = std::round(time * 100.0f) + 0.0f;
  char buf[64];
  // Fixed notation with no fraction has room for every finite float, which an integer type has not.
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, hundredths, std::chars_format::fixed, 0);
  return std::string(buf, r.ptr);
}

// --- AudioClipTrackInfo ---

int AudioClipTrackInfo::TryGetElement(float t) const {
  for (size_t i = 0; i < listData.size(); ++i) {
    if (listData[i].timeNode == t) return static_cast<int>(i);
  }
  return -1;
}

bool AudioClipTrackInfo::TryGetElement(float t, std::optional<ElementInfo>& info) const {
  const int i = TryGetElement(t);
  if (i < 0) {
    info.reset();
    return false;
  }
  info = listData[static_cast<size_t>(i)];
  return true;
}

void AudioClipTrackInfo::AddElement(ElementInfo info) {
  // A time that is not finite equals no time (NaN) or has no text (the infinities): such an element
  // could never be found again nor saved.
  if (!std::isfinite(info.timeNode)) throw std::invalid_argument("an element's time must be finite");
  const int i = TryGetElement(info.timeNode);
  if (i >= 0) {
    listData[static_cast<size_t>(i)] = std::move(info);
  } else {
    listData.push_back(std::move(info));
    // NaN last: the list is a public field, and a NaN put there by hand must not break the order.
    std::stable_sort(listData.begin(), listData.end(), [](const ElementInfo& a, const ElementInfo& b) {
      if (std::isnan(a.timeNode)) return false;
      return std::isnan(b.timeNode) || a.timeNode < b.timeNode;
    });
  }
  ImitateDataToolkit::SavePlayerDataByJSON(name, ToJson());
}

void AudioClipTrackInfo::DeleteElement(float t) {
  const int i = TryGetElement(t);
  if (i >= 0) listData.erase(listData.begin() + i);
}

std::string AudioClipTrackInfo::ToJson() const {
  MapJsonWriter w;
  w.BeginObject().Key("name").String(name).Key("time").Float(time).Key("listData").BeginArray();
  for (const ElementInfo& e : listData) e.Write(w);
  w.EndArray().EndObject();
  return w.Text();
}

AudioClipTrackInfo AudioClipTrackInfo::FromJson(std::string_view text) {
  const MapJsonReader r(text);
  AudioClipTrackInfo song;
  r.ReadString("name", song.name);
  r.ReadFloat("time", song.time);
  r.ReadList("listData", [&](const MapJsonReader& item) { song.listData.emplace_back().Read(item); });
  return song;
}
