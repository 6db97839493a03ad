// Fuzz target: a world save through the whole game load of the shared fuzz world: the world
// cleared, the fixed data read, the save read by the save manager, then the relink, refresh
// and repair passes, the map objects put back and the quest scripts listed again. The input
// is the save file, stored in cloud storage under a save slot's name; the fixed data is the
// playable world's. The one world is reused: the load clears it itself.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/scenario_builder.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world.h"
#include "fuzz/targets/fuzz_world_files.h"
#include "game/save/archive.h"
#include "game/save/save_header.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/save/world_file_names.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/record_table.h"
#include "game/world/world.h"
#include "game/world/world_record.h"
#include "platform/store/store.h"

namespace hzfuzz {
namespace {

constexpr std::int32_t kWorldLoadMarkerBytes = 4;

// The bytes of each record of the body's tables by (table, record).
using WorldLoadRecordSlices =
    std::map<std::pair<std::string, std::int32_t>, std::pair<std::int32_t, std::int32_t>>;

std::int32_t WorldLoadMarkEnd(const fixtures::WorldBodyImage& image, std::size_t k) {
  return k + 1 < image.marks.size() ? image.marks[k + 1].position
                                    : static_cast<std::int32_t>(image.bytes.size());
}

WorldLoadRecordSlices WorldLoadSlices(const fixtures::WorldBodyImage& image) {
  WorldLoadRecordSlices slices;
  for (std::size_t k = 0; k < image.marks.size(); ++k) {
    const SaveBodyMark& mark = image.marks[k];
    if (mark.record >= 0)
      slices[{mark.section, mark.record}] = {mark.position, WorldLoadMarkEnd(image, k)};
  }
  return slices;
}

// The table whose records the marks of a section name.
std::optional<RecordTable> WorldLoadTableOf(const std::string& section) {
  for (std::size_t t = 0; t < kRecordTableCount; ++t) {
    if (section == GetRecordTableInfo(static_cast<RecordTable>(t)).className)
      return static_cast<RecordTable>(t);
  }
  return std::nullopt;
}

// The body with every table's count cut to one past its last record in use (valid) that
// differs from a cleared world's with the fixed data read: the load leaves the records past a
// stored count as those two left them, so the save holds the same game in a fraction of the
// bytes (unused slots lose only the defaults the test world gives them).
using WorldLoadRecordsInUse = std::set<std::pair<std::string, std::int32_t>>;

// The records of the image's tables that are valid in the world now.
WorldLoadRecordsInUse WorldLoadValidRecords(const fixtures::WorldBodyImage& image) {
  WorldLoadRecordsInUse valid;
  for (const SaveBodyMark& mark : image.marks) {
    const std::optional<RecordTable> table =
        mark.record >= 0 ? WorldLoadTableOf(mark.section) : std::nullopt;
    const CWorldRecord* record = table ? GetWorld()->GetRecord(*table, mark.record) : nullptr;
    if (record != nullptr && record->IsValid()) valid.insert({mark.section, mark.record});
  }
  return valid;
}

std::vector<std::uint8_t> TrimmedWorldBody(const fixtures::WorldBodyImage& full,
                                           const WorldLoadRecordsInUse& inUse,
                                           const fixtures::WorldBodyImage& cleared) {
  const WorldLoadRecordSlices empty = WorldLoadSlices(cleared);
  const auto same = [&](const std::string& table, std::int32_t record, std::int32_t from,
                        std::int32_t to) {
    const auto it = empty.find({table, record});
    return it != empty.end() && it->second.second - it->second.first == to - from &&
           std::equal(full.bytes.begin() + from, full.bytes.begin() + to,
                      cleared.bytes.begin() + it->second.first);
  };
  std::vector<std::uint8_t> out;
  std::int32_t cursor = 0;
  const std::vector<SaveBodyMark>& marks = full.marks;
  for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
    if (marks[k].record != -1 || marks[k + 1].record != 0 ||
        std::string(marks[k].section) != marks[k + 1].section)
      continue;
    const std::string table = marks[k].section;
    std::size_t last = k + 1;
    while (last + 1 < marks.size() && marks[last + 1].record >= 0 &&
           table == marks[last + 1].section)
      ++last;
    std::int32_t keep = 0;
    for (std::size_t r = k + 1; r <= last; ++r) {
      if (inUse.count({table, marks[r].record}) != 0 &&
          !same(table, marks[r].record, marks[r].position, WorldLoadMarkEnd(full, r)))
        keep = marks[r].record + 1;
    }
    out.insert(out.end(), full.bytes.begin() + cursor, full.bytes.begin() + marks[k].position);
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<std::uint8_t>(keep >> shift));
    // Every table is followed by the next section's int32 marker, which comes before that
    // section's mark: the last record ends four bytes before the next mark.
    const std::int32_t end = WorldLoadMarkEnd(full, last) - kWorldLoadMarkerBytes;
    const std::int32_t kept = keep == marks[last].record + 1
                                  ? end
                                  : marks[k + 1 + static_cast<std::size_t>(keep)].position;
    out.insert(out.end(), full.bytes.begin() + marks[k + 1].position, full.bytes.begin() + kept);
    cursor = end;
    k = last;
  }
  out.insert(out.end(), full.bytes.begin() + cursor, full.bytes.end());
  return out;
}

// What a load writes outside the world and its clear leaves as it was: the per-game options
// and the quest steps. A save refused before their sections would carry an earlier input's
// values past the next load, so every input starts from the set-up's.
constexpr std::int32_t kWorldLoadStepBytes = 64;

struct WorldLoadCarriedState {
  CSystemOptions active;
  CSystemOptions stored;
  std::array<std::uint8_t, kWorldLoadStepBytes> steps{};
};

void TransferWorldLoadSteps(std::array<std::uint8_t, kWorldLoadStepBytes>& steps,
                            std::int32_t mode) {
  CArchive archive(kWorldDataVersion);
  archive.OpenFixedBuffer(steps.data(), kWorldLoadStepBytes, mode, false);
  if (CQuestManager* quests = CQuestManager::Instance()) quests->Serialize(archive);
}

WorldLoadCarriedState CaptureWorldLoadCarriedState() {
  PrepareFuzzWorldFiles();
  CSystemConfig& config = CSystemConfig::GetInstance();
  WorldLoadCarriedState state{config.GetOptions(), config.GetStoredOptions(), {}};
  TransferWorldLoadSteps(state.steps, CArchive::kModeSave);
  return state;
}

const WorldLoadCarriedState& SetUpWorldLoadCarriedState() {
  static const WorldLoadCarriedState state = CaptureWorldLoadCarriedState();
  return state;
}

void RestoreWorldLoadCarriedState() {
  WorldLoadCarriedState state = SetUpWorldLoadCarriedState();
  CSystemConfig& config = CSystemConfig::GetInstance();
  config.GetOptions() = state.active;
  config.GetStoredOptions() = state.stored;
  TransferWorldLoadSteps(state.steps, CArchive::kModeLoad);
}

}  // namespace

void PrepareWorldLoadTarget() { SetUpWorldLoadCarriedState(); }

bool RunWorldLoadInput(std::span<const uint8_t> input) {
  if (!RestoreFuzzWorldFile(FuzzWorldFile::kFixData)) return false;
  RestoreWorldLoadCarriedState();
  const std::string name = GetSaveFileName(kFuzzSaveSlot);
  if (!plat::store::FileWrite(name, input.data(), static_cast<int32_t>(input.size()))) return false;
  return FuzzWorld().world.World().LoadGame(kFuzzSaveSlot, nullptr);
}

// The playable world loaded from its scenario and saved to the slot as the game saves it
// (compressed), and the same save with its body plain.
std::vector<FuzzBytes> WorldLoadSeeds() {
  std::vector<FuzzBytes> seeds;
  SetUpWorldLoadCarriedState();
  if (!RestoreFuzzWorldFile(FuzzWorldFile::kFixData) ||
      !RestoreFuzzWorldFile(FuzzWorldFile::kScenario))
    return seeds;
  CWorld& world = FuzzWorld().world.World();
  if (!world.LoadScenario(kFuzzScenarioNumber)) return seeds;
  if (world.FinishSave(world.SaveGame(kFuzzSaveSlot, nullptr, "fuzz", nullptr)) < 0) return seeds;
  std::vector<uint8_t> file = ReadFuzzCloudFile(GetSaveFileName(kFuzzSaveSlot));
  if (file.empty()) return seeds;
  std::vector<uint8_t> plain = PlainWorldSave(file);
  if (plain.empty()) return seeds;
  // The same world with its tables cut short, plain: the seed the fuzzing mostly works on.
  const fixtures::WorldBodyImage body = fixtures::CaptureWorldBody();
  const WorldLoadRecordsInUse inUse = WorldLoadValidRecords(body);
  // The load reads the save over a cleared world with the fixed data in it.
  world.Clear();
  if (CWorldFileManager().LoadFixData() != 0) return seeds;
  const fixtures::WorldBodyImage cleared = fixtures::CaptureWorldBody();
  std::vector<uint8_t> trimmed(plain.begin(), plain.begin() + CSaveHeader::kBodyOffset);
  const std::vector<uint8_t> trimmedBody = TrimmedWorldBody(body, inUse, cleared);
  trimmed.insert(trimmed.end(), trimmedBody.begin(), trimmedBody.end());
  seeds.push_back(std::move(file));
  seeds.push_back(std::move(plain));
  seeds.push_back(std::move(trimmed));
  return seeds;
}

}  // namespace hzfuzz
