// The editor's document: the 3,000 face names, which faces changed since the last load or
// save, the face shown, and whether a background job runs (then every editing command is
// refused). The names live in "NameSetting.txt" of the portrait folder, line n the name of
// face n, in CP932 bytes with CR LF line ends; in memory they are UTF-8, as typed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/resource/kao_store_format.h"

namespace facetool {

struct FaceDocument {
  std::int32_t modified = 0;
  std::array<std::string, kao_format::kFaces> names;
  std::array<std::int32_t, kao_format::kFaces> changed{};
  std::int32_t currentFace = 0;
  bool busy = false;  // a load, reload or save job runs

  void ClearChanges() {
    modified = 0;
    changed.fill(0);
  }
  // A face's name was typed or its pictures were edited.
  void MarkChanged(std::int32_t face) {
    modified = 1;
    changed[std::size_t(face)] = 1;
  }
};

// A name's CP932 bytes; a character CP932 lacks becomes "?".
std::string NameToCp932(std::string_view utf8);
// A line's text; a byte sequence CP932 does not define becomes "?".
std::string NameFromCp932(std::string_view cp932);

// Reads the names (lines of at most 1,024 bytes, at most 3,000 of them; names a short file
// lacks read as empty) and clears the changes. A file that cannot be opened is logged, shows
// "Failed to access <path>." and keeps the names; the result is true in every case.
bool ReadNameSettings(FaceDocument& document);
// Writes the 3,000 names whole (to a temporary, then renamed) and clears the changes; false
// when the file cannot be written.
bool WriteNameSettings(FaceDocument& document);

// The main window's title: with "(Changed)" while unsaved edits or names exist.
std::string EditorTitle(const FaceDocument& document);

}  // namespace facetool
