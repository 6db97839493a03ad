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
  // The name file is there but could not be read: it is never written over.
  bool namesUnread = false;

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
// What WriteNameSettings writes over the file's current bytes.
std::string MergeNameLines(std::string_view current,
                           const std::array<std::string, kao_format::kFaces>& names);

// Reads the names (lines of at most 1,024 bytes, at most 3,000 of them; names a short or
// missing file lacks read as empty) and clears the changes. The file is only read, so a
// read-only one reads. A file that is there but cannot be read is logged, shows "Failed to
// access <path>." and keeps the names, and is marked unread; the result is true in every case.
bool ReadNameSettings(FaceDocument& document);
// Writes the 3,000 names (to a temporary, then renamed) and clears the changes. A line whose
// name is as the file's line reads keeps its bytes (also those of a line past the limit or of
// bytes CP932 does not define), and so do the bytes after the 3,000th line; a file that this
// leaves as it is is not written. False, writing nothing, when the file was not read or
// cannot be written (a read-only one is not replaced).
bool WriteNameSettings(FaceDocument& document);

// The main window's title: with "(Changed)" while unsaved edits or names exist.
std::string EditorTitle(const FaceDocument& document);

}  // namespace facetool
