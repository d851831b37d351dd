// The files that keep the song maps: one file per song in the folder "maps" under the persistent
// data path, named from the song's name so that no name reaches outside that folder. Every byte of
// the name but a lower-case letter, a digit, '-' and '_' is written as '%' and two upper-case
// hexadecimal digits ("My Song/.." is "%4Dy%20%53ong%2F%2E%2E.json"): no '/', no ".." and no NUL
// reach the path, and names that differ only in case stay apart on file systems that ignore case.
// A name whose encoding would pass the system's limit for one file name keeps the start of it and
// the MD5 of the whole name after a '~', which no encoding holds.
//
// Saves replace the file as a whole (a temporary file renamed over it), so a failed save keeps the
// last map. Main thread only; failures of the file system pass to the caller.
#pragma once

#include <optional>
#include <string>

class MapStore {
 public:
  static std::string Folder();
  static std::string FileName(const std::string& songName);
  static std::string PathOf(const std::string& songName);

  static void Write(const std::string& songName, const std::string& text);
  // The text kept under the name, or none when no file holds it.
  static std::optional<std::string> Read(const std::string& songName);
  static void Remove(const std::string& songName);
  // Moves the song's file aside, beside it with ".damaged" after its name (replacing an earlier
  // one), so that a file that could not be read is neither read again nor lost to the next save.
  // Returns the new path.
  static std::string SetAside(const std::string& songName);
};
