// Event files: loading, length, pictures and officer placeholders.
#include "game/world/quest/event_file.h"

#include "game/resource/dlc_file.h"
#include "game/resource/dlc_lookup.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/archive/archive_entry_file.h"
#include "lib/owinsys/system/process_log.h"

#include <cstring>
#include <vector>

namespace {

// Turns event files into checked EventFile records and prepares them for showing. LoadEventFile
// picks the source by event number, reads a whole image through ReadEventImage and leaves the
// checks to ParseEventFile. EventLength, EventPictureImage and ResolveEventPlaceholders then work
// on a parsed event; they rely on the terminators and the picture limit that parsing sets.
// Placeholders depend on the current player clan, so they are resolved on the loaded copy and not
// while reading.
constexpr std::int32_t kMsgEventMissing = 19434;
// Placeholders 10000, 10001 and 10002 name the lord, the announcer and the suzerain's lord.
constexpr std::int32_t kPlaceholderLord = 10000;
constexpr std::int32_t kPlaceholderSuzerainLord = 10002;
// A suzerain's lord with a higher record id is not used: 10002 and the name "2meishu" then stay as
// they are.
constexpr std::int32_t kLastSuzerainLordId = 3621;
// Picture numbers 200 and above name image ids from 31602 on.
constexpr std::int32_t kFirstHighPictureImage = 31602;

bool ReadEventImage(CFileObject& file, std::int32_t number, EventFile& out) {
  // The image takes 4 + 256 * 328 = 83972 bytes. A shorter read fails before parsing, and anything
  // beyond that size is not read.
  std::vector<std::byte> image(EventFile::kSize);
  const auto size = static_cast<std::int32_t>(image.size());
  return file.Read(image.data(), size) == size && ParseEventFile(image, number, out);
}

}  // namespace

bool ParseEventFile(std::span<const std::byte> file, std::int32_t number, EventFile& out) {
  if (file.size() < EventFile::kSize) return false;
  std::int32_t stored = 0;
  std::memcpy(&stored, file.data(), sizeof stored);
  if (stored != number) return false;
  // The lines start after the 4-byte number. From here on out is overwritten, so after a refused
  // picture it holds partly processed lines and must not be used.
  std::memcpy(out.lines.data(), file.data() + 4, sizeof out.lines);
  for (CEventLine& line : out.lines) {
    line.name[CEventLine::kNameSize - 1] = '\0';
    line.text[CEventLine::kTextSize - 1] = '\0';
    // Only the upper end is refused; negative numbers pass and EventPictureImage later answers -1
    // for them.
    if (line.picture > EventFile::kLastPicture) {
      CProcessLog::Instance().Printf("event %d: refused, picture %d names no image\n", number,
                                     line.picture);
      return false;
    }
  }
  return true;
}

bool LoadEventFile(std::int32_t number, EventFile& out) {
  if (number < 0 || number >= EventFile::kEvents) return false;
  if (number >= EventFile::kFirstContentEvent) {
    const auto content = DlcContentLookup(number);
    if (!content) return false;
    DLCFile file;
    if (!file.OpenToRead(content->path, content->key, 0)) {
      ISimPresentation& ui = GetSimPresentation();
      ui.ShowMessage(ui.GetMsg(kMsgEventMissing, nullptr, 0));
      return false;
    }
    const bool read = ReadEventImage(file, number, out);
    file.Close();
    return read;
  }
  // Events 0..899 are global files 1313..2212.
  CArchiveEntryFile file;
  if (file.OpenById(EventFile::kFirstFileId + static_cast<std::uint32_t>(number)) == 0)
    return false;
  const bool read = ReadEventImage(file, number, out);
  file.Close();
  return read;
}

std::int32_t EventLength(const EventFile& event) {
  for (std::int32_t i = EventFile::kLines - 1; i >= 0; --i)
    for (const EventAction& action : event.lines[static_cast<std::size_t>(i)].actions)
      if (action.kind == EventFile::kActionEnd) return i + 1;
  return 0;
}

std::int32_t EventPictureImage(std::int32_t picture) {
  // Three ranges with their own offsets: 99 gives 14263, 100 gives 14096, 200 gives 31802, and the
  // last picture, 20345, gives 51947.
  if (picture < 0) return -1;
  if (picture < 100) return 14164 + picture;
  if (picture < 200) return 13996 + picture;
  if (picture > EventFile::kLastPicture) return -1;
  return kFirstHighPictureImage + picture;
}

void ResolveEventPlaceholders(EventFile& event) {
  CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // In watch mode there is no player clan here, so the event is left untouched.
  const CSeiryoku* player =
      state != nullptr && !state->IsWatchMode() ? state->GetPlayerSeiryoku() : nullptr;
  if (player == nullptr) return;
  const CBushou* officers[3] = {player->GetDaimyou(),
                                PickBestOfficer(player->GetGundan(0), nullptr), nullptr};
  if (const CSeiryoku* suzerain = player->GetSuzerain(); suzerain != nullptr) {
    const CBushou* lord = suzerain->GetDaimyou();
    if (lord != nullptr && RecordIdOf(lord) <= kLastSuzerainLordId) officers[2] = lord;
  }
  static constexpr const char* kNames[3] = {"0daimyou", "1announcer", "2meishu"};
  // The id minus 10000 indexes officers. An entry without an officer keeps its placeholder id, and
  // ids outside 10000..10002, such as -1 or 9999, pass through.
  auto replaceId = [&](std::int32_t& id) {
    if (id < kPlaceholderLord || id > kPlaceholderSuzerainLord) return;
    const CBushou* officer = officers[id - kPlaceholderLord];
    if (officer != nullptr) id = RecordIdOf(officer);
  };
  for (CEventLine& line : event.lines) {
    replaceId(line.leftOfficer);
    replaceId(line.rightOfficer);
    for (std::size_t i = 0; i < 3; ++i) {
      if (officers[i] == nullptr || std::strcmp(line.name, kNames[i]) != 0) continue;
      // strncpy sets no terminator when the name fills all 31 bytes, hence the explicit one on the
      // next line; a longer name is cut.
      std::strncpy(line.name, officers[i]->GetName(), CEventLine::kNameSize - 1);
      line.name[CEventLine::kNameSize - 1] = '\0';
    }
  }
}
