// The save and load screens' slot list: every save of cloud storage read by its header into
// one entry, the 50 numbered slots and the autosave mapped to the screen's rows, and the row
// of the most recent save.
//
// Row order: the load screen puts the autosave, when there is one, in row 0 and slot s in
// row s + 1; without an autosave (and always in the save screen, which never lists it) slot s
// is row s. Saves this program can load are listed with their headers: play modes 0..2 and a
// header of a version before 35. Any other file in a slot (a later version's save, another
// play mode's, a file that cannot be read) is listed too, as a taken slot whose entry holds
// only its file name and the reason it cannot be loaded (CSaveHeader::refusal), so that no
// save is shown as an empty slot and overwritten unasked.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "game/save/save_header.h"

namespace save_list {
inline constexpr std::int32_t kSlots = 50;
inline constexpr std::int32_t kMaxRows = kSlots + 1;
// Play modes past this one are not listed.
inline constexpr std::uint8_t kLastListedPlayMode = 2;
}  // namespace save_list

enum class SaveListMode : std::int32_t { kLoad, kSave };

struct SaveList {
  // One header per listed save, in scan order (slots 0..49, then the autosave); a deque so
  // that the rows' pointers stay valid while it grows.
  std::deque<CSaveHeader> entries;
  // Row -> the save shown there, null for an empty row.
  std::array<const CSaveHeader*, save_list::kMaxRows> rowHeaders{};
  // The row of the latest save: -1 until a scan finds one; a scan without one keeps it.
  std::int32_t latestRow = -1;
  // Whether the last scan put the autosave in row 0.
  bool autosaveListed = false;

  std::int32_t RowTotal() const { return autosaveListed ? save_list::kMaxRows : save_list::kSlots; }
};

// Reads the data version and the header of a save in cloud storage; the header's file name
// becomes the name. False when the file is missing or cannot be read.
bool ReadSaveHeader(const std::string& name, CSaveHeader& header);
// Whether a header belongs to a save the load screen loads.
bool IsListedSaveHeader(const CSaveHeader& header);
// Why a save whose header was read (or not: `read` false) cannot be loaded; empty when it can.
std::string SaveRefusal(bool read, const CSaveHeader& header);
// Rescans cloud storage into the list. A save time before 1 January 2003 never becomes the
// latest; of equal times the first in scan order wins.
void BuildSaveList(SaveList& list, SaveListMode mode);
