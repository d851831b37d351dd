// The records of a song's map: the song (`AudioClipTrackInfo`) with its elements in time order
// (`ElementInfo`), and the payload of each kind of element, kept inside the element as JSON text.
// Each record writes its compact JSON text (ToJson, fields in declaration order) and reads it back
// (FromJson, MapJsonError for a text that is not that record).
//
//   AudioClipTrackInfo song;
//   song.name = "song";
//   song.AddElement(ElementInfo(1, 12, ElementActionInfo(12, 3).ToJson()));  // also saves the map
//   song.ToJson();  // {"name":"song","time":0,"listData":[{"type":1,"timeNode":12,"data":"{\"TimeNode\":12,\"ActionId\":3}"}]}
//
// Plain records with public fields, owned by whoever holds the song; main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "mapeditor/map_json_writer.h"

class MapJsonReader;

// A point of a coin or wall group, in the editor panel's units.
struct Position {
  float x = 0;
  float y = 0;
  float z = 0;

  Position() = default;
  explicit Position(engine::Vector3 v) : x(v.x), y(v.y), z(v.z) {}
  // Panel units to preview units: each coordinate divided by 100 in single precision.
  engine::Vector3 ToVector3() const { return {x / 100.0f, y / 100.0f, z / 100.0f}; }

  std::string ToJson() const;
  static Position FromJson(std::string_view text);
  void Write(MapJsonWriter& w) const;
  void Read(const MapJsonReader& r);
};

// The payload of an action element (type 1).
struct ElementActionInfo {
  float TimeNode = 0;
  int ActionId = 0;  // its decimal text names the action's sprite

  ElementActionInfo() = default;
  ElementActionInfo(float time, int id) : TimeNode(time), ActionId(id) {}

  std::string ToJson() const;
  static ElementActionInfo FromJson(std::string_view text);
};

// The payloads of a coin group (type 2) and a wall group (type 3), one shape for both: the points
// of the group.
template <class Self>
struct ElementGroupInfo {
  float TimeNode = 0;
  std::vector<Position> listPos;

  ElementGroupInfo() = default;
  // One position per vector, in the list's order, with x, y and z unchanged.
  ElementGroupInfo(float time, const std::vector<engine::Vector3>& list);

  std::string ToJson() const;
  static Self FromJson(std::string_view text);
};

struct ElementGoldInfo : ElementGroupInfo<ElementGoldInfo> {
  using ElementGroupInfo::ElementGroupInfo;
};

struct ElementWallInfo : ElementGroupInfo<ElementWallInfo> {
  using ElementGroupInfo::ElementGroupInfo;
};

// One element on the song's timeline; its time is its identity within the song.
struct ElementInfo {
  int type = -1;  // 1 action, 2 coin group, 3 wall group, -1 none
  float timeNode = 0;
  std::string data;  // the payload's JSON text

  ElementInfo() = default;
  ElementInfo(int type_, float time, std::string str) : type(type_), timeNode(time), data(std::move(str)) {}

  std::string ToJson() const;
  static ElementInfo FromJson(std::string_view text);
  void Write(MapJsonWriter& w) const;
  void Read(const MapJsonReader& r);

  // The name of the editor's marker of an element at this time: its time in hundredths of a second,
  // rounded to the nearest (0.53 s, whose product with 100 is 52.999996 in single precision, is
  // "53", apart from 0.52 s), so that elements a hundredth apart never share a marker.
  static std::string MarkerName(float time);
};

// The map of one song.
struct AudioClipTrackInfo {
  std::string name;  // the song's name; the store keeps the map under it
  float time = 0;    // the song's length in seconds
  std::vector<ElementInfo> listData;  // ascending by timeNode, never two with the same timeNode

  // The index of the first element whose time equals `time` exactly, or -1.
  int TryGetElement(float time) const;
  // That element in `info`, or false with `info` empty.
  bool TryGetElement(float time, std::optional<ElementInfo>& info) const;
  // Replaces the element of the same time in place, or adds it in time order, then hands the whole
  // map to the store. An element whose time is not finite is refused (std::invalid_argument) and
  // the map is unchanged.
  void AddElement(ElementInfo info);
  // Removes the first element of exactly that time; the store is not told.
  void DeleteElement(float time);

  std::string ToJson() const;
  static AudioClipTrackInfo FromJson(std::string_view text);
};
