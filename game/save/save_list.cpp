/*
 * Turns the save files in cloud storage into the rows of the save and load screens. BuildSaveList
 * walks the slots, reads each existing file through ReadSaveHeader and lets SaveRefusal decide
 * whether its header is kept or replaced by a stub with a reason. Rows are filled only after the
 * walk, because the autosave, visited last, decides whether the numbered slots move down by one.
 * The rows point into the list's own entries, so a rescan invalidates pointers taken from it
 * earlier.
 */
#include "game/save/save_list.h"

#include <tuple>

#include "game/save/archive.h"
#include "game/save/world_file_names.h"
#include "platform/store/store.h"

namespace {

// The header sits at the file's front; the body is never needed here.
constexpr std::int32_t kHeaderReadBytes = 512;

using SaveTimeKey =
    std::tuple<std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t>;

// Year, month, day, hour, minute, second of the header's eight time words (the third is the
// weekday).
SaveTimeKey SaveTimeOf(const CSaveHeader& header) {
  const std::int16_t* t = header.saveTime;
  return {t[0], t[1], t[3], t[4], t[5], t[6]};
}

// The comparison is a strict one, so a save stamped exactly at this moment does not become the
// latest either.
constexpr SaveTimeKey kEarliestLatest{2003, 1, 1, 0, 0, 0};

}  // namespace

bool ReadSaveHeader(const std::string& name, CSaveHeader& header) {
  if (!plat::store::FileExists(name)) return false;
  CArchive archive;
  if (!archive.Open(name, CArchive::kModeLoad, false, CArchive::kDefaultChunkSize,
                    kHeaderReadBytes))
    return false;
  std::int32_t version = 0;
  archive.Transfer(version);
  archive.SetVersion(version);
  // The early returns above leave the caller's header untouched; from here on it is cleared and
  // given the file name even when the read fails.
  header = CSaveHeader{};
  const bool read = archive.IsHealthy() && header.Serialize(archive);
  header.fileName = name;
  archive.Close();
  return read;
}

bool IsListedSaveHeader(const CSaveHeader& header) {
  return header.scenarioCategory <= save_list::kLastListedPlayMode && header.IsOldVersion();
}

std::string SaveRefusal(bool read, const CSaveHeader& header) {
  // The order picks the right reason: an unread header has no meaningful fields, and a later
  // version also fails IsListedSaveHeader, so it must be told apart before that test.
  if (!read) return "The file cannot be read.";
  if (!header.IsOldVersion()) return "Saved by a later version.";
  if (!IsListedSaveHeader(header)) return "Another kind of game.";
  return {};
}

void BuildSaveList(SaveList& list, SaveListMode mode) {
  list.rowHeaders.fill(nullptr);
  list.entries.clear();
  list.autosaveListed = false;
  const bool load = mode == SaveListMode::kLoad;
  // Slot of each entry, in entry order (the autosave last).
  std::array<std::int32_t, save_list::kMaxRows> entrySlots{};
  for (std::int32_t i = 0; i < save_list::kMaxRows; ++i) {
    const bool autosave = i == save_list::kSlots;
    if (autosave && !load) break;
    const std::string name = GetSaveFileName(autosave ? kAutosaveSlotNumber : i);
    if (!plat::store::FileExists(name)) continue;
    CSaveHeader header;
    const bool read = ReadSaveHeader(name, header);
    if (std::string refusal = SaveRefusal(read, header); !refusal.empty()) {
      // Of a save this program cannot load only its slot, its name and the reason are kept.
      header = CSaveHeader{};
      header.slot = std::uint8_t(autosave ? kAutosaveSlotNumber : i);
      header.fileName = name;
      header.refusal = std::move(refusal);
    }
    entrySlots[list.entries.size()] = autosave ? kAutosaveSlotNumber : i;
    list.entries.push_back(std::move(header));
  }
  // Only the last entry can be the autosave, as its index comes after every numbered slot. The
  // test for an empty list keeps size() - 1 from wrapping round.
  list.autosaveListed =
      !list.entries.empty() && entrySlots[list.entries.size() - 1] == kAutosaveSlotNumber;
  const std::int32_t shift = list.autosaveListed ? 1 : 0;
  SaveTimeKey latest = kEarliestLatest;
  for (std::size_t e = 0; e < list.entries.size(); ++e) {
    const CSaveHeader& entry = list.entries[e];
    if (entrySlots[e] == kAutosaveSlotNumber) {
      list.rowHeaders[0] = &entry;
      // Also keeps the autosave out of the comparison of times below.
      continue;
    }
    // Slot 7 goes to row 8 when the autosave is listed and to row 7 when it is not.
    const std::int32_t row = entrySlots[e] + shift;
    list.rowHeaders[std::size_t(row)] = &entry;
    if (entry.refusal.empty() && SaveTimeOf(entry) > latest) {
      latest = SaveTimeOf(entry);
      list.latestRow = row;
    }
  }
}
