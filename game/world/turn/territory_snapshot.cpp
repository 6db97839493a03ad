// The territory history snapshots (see territory_snapshot.h).
#include "game/world/turn/territory_snapshot.h"

#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

using SnapshotRecord = CGameState::OwnerRecord;

constexpr std::int32_t kSnapshotOldestScore = 100000;
constexpr std::int32_t kSnapshotMarkedScore = 100000;
constexpr std::int32_t kSnapshotClanScore = 10000;
constexpr std::int32_t kSnapshotGainScore = 1000;
constexpr std::int32_t kSnapshotLoneScore = 100;
// Days to both neighbours beyond which a snapshot without clan is worth keeping.
constexpr std::int32_t kSnapshotLoneDays = 270;
// Snapshots without clan younger than this are kept when the table is full.
constexpr std::int32_t kSnapshotKeepDays = 2160;

CGameState* SnapshotGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

bool SnapshotHasClan(const SnapshotRecord& record) {
  return record.value != -1 && record.text[0] != '\0';
}

std::int32_t CountSnapshotPlayerProvinces(const SnapshotRecord& record) {
  return static_cast<std::int32_t>(
      std::count_if(std::begin(record.clans), std::end(record.clans),
                    [](const CSeiryoku* clan) { return clan != nullptr && clan->IsPlayer(); }));
}

// Adjacent exchanges from the end toward the front, so that equal entries keep their order;
// the score and the tag of each entry move with it.
template <class Less>
void SnapshotExchangeSort(SnapshotRecord* records, std::int32_t* scores, std::int32_t* tags,
                          Less less) {
  for (std::int32_t pass = 0; pass < kTerritorySnapshots - 1; ++pass) {
    for (std::int32_t i = kTerritorySnapshots - 1; i > pass; --i) {
      const std::int32_t key = scores != nullptr ? scores[i] : 0;
      const std::int32_t keyBefore = scores != nullptr ? scores[i - 1] : 0;
      if (!less(records[i], key, records[i - 1], keyBefore)) continue;
      std::swap(records[i], records[i - 1]);
      if (scores != nullptr) std::swap(scores[i], scores[i - 1]);
      if (tags != nullptr) std::swap(tags[i], tags[i - 1]);
    }
  }
}

bool SnapshotEarlier(const SnapshotRecord& a, std::int32_t, const SnapshotRecord& b, std::int32_t) {
  if (!a.IsInUse()) return false;
  return !b.IsInUse() || a.date.ToHours() < b.date.ToHours();
}

bool SnapshotScoreLower(const SnapshotRecord&, std::int32_t a, const SnapshotRecord&,
                        std::int32_t b) {
  return a < b;
}

// Sorts the records by date (tags move with them) and scores them.
void ScoreSnapshotsByDate(SnapshotRecord* records, std::int32_t* tags,
                          std::int32_t (&scores)[kTerritorySnapshots]) {
  std::fill(std::begin(scores), std::end(scores), 0);
  SnapshotExchangeSort(records, nullptr, tags, SnapshotEarlier);
  scores[0] = kSnapshotOldestScore;
  std::int32_t used = 0;
  while (used < kTerritorySnapshots && records[used].IsInUse()) ++used;
  if (used <= 1) return;
  std::int32_t previousCount = 0;
  for (std::int32_t i = 0; i < used; ++i) {
    const SnapshotRecord& record = records[i];
    const std::int32_t count = CountSnapshotPlayerProvinces(record);
    if (record.last != 0) scores[i] += kSnapshotMarkedScore;
    if (SnapshotHasClan(record)) scores[i] += kSnapshotClanScore;
    if (i > 0 && count > previousCount) scores[i] += kSnapshotGainScore * (count - previousCount);
    if (!SnapshotHasClan(record) && i > 0) {
      const std::int32_t days = record.date.ToDays();
      const std::int32_t before = days - records[i - 1].date.ToDays();
      const std::int32_t after =
          i + 1 < used ? records[i + 1].date.ToDays() - days : kSnapshotLoneDays + 1;
      if (before > kSnapshotLoneDays && after > kSnapshotLoneDays) scores[i] += kSnapshotLoneScore;
    }
    scores[i] += i;
    previousCount = count;
  }
}

// Drops one snapshot of a full table: the lowest-scored one that is not a recent snapshot
// without clan (the one just written, tag `written`, may go), then clears the last entry.
void DropTerritorySnapshot(CGameState& state, std::int32_t written) {
  SnapshotRecord* records = state.OwnerRecords;
  std::int32_t tags[kTerritorySnapshots];
  for (std::int32_t i = 0; i < kTerritorySnapshots; ++i) tags[i] = i;
  std::int32_t scores[kTerritorySnapshots];
  ScoreSnapshotsByDate(records, tags, scores);
  SnapshotExchangeSort(records, scores, tags, SnapshotScoreLower);
  const std::int32_t today = state.GetCurrentDate().ToDays();
  for (std::int32_t i = 0; i < kTerritorySnapshots - 1; ++i) {
    const SnapshotRecord& record = records[i];
    if (!SnapshotHasClan(record) && today - record.date.ToDays() <= kSnapshotKeepDays &&
        tags[i] != written) {
      continue;
    }
    std::move(records + i + 1, records + kTerritorySnapshots, records + i);
    break;
  }
  state.ResetOwnerRecord(kTerritorySnapshots - 1);
}

}  // namespace

void ScoreTerritorySnapshots(std::int32_t (&scores)[kTerritorySnapshots]) {
  CGameState* state = SnapshotGameState();
  if (state == nullptr) {
    std::fill(std::begin(scores), std::end(scores), 0);
    return;
  }
  ScoreSnapshotsByDate(state->OwnerRecords, nullptr, scores);
}

std::int32_t RecordTerritorySnapshot(CSeiryoku* clan, MapPoint a, MapPoint b, std::int32_t marked) {
  CGameState* state = SnapshotGameState();
  if (state == nullptr) return 0;
  const CWorld* world = GetWorld();
  CSeiryoku* owners[CGameState::kProvinces] = {};
  std::int32_t mainCastles = 0;
  for (const CKyoten* base : world->GetKyotenList()) {
    if (mainCastles >= CGameState::kProvinces) break;
    if (base == nullptr || !base->IsHonjou()) continue;
    ++mainCastles;
    const CKuni* province = base->GetKuni();
    const std::int32_t index =
        province != nullptr && province->IsValid() ? province->GetIndex() : -1;
    if (index >= 0 && index < CGameState::kProvinces) owners[index] = base->GetSeiryoku();
  }

  SnapshotRecord* records = state->OwnerRecords;
  const auto freeEntry = [records]() {
    return std::find_if(records, records + kTerritorySnapshots,
                        [](const SnapshotRecord& r) { return !r.IsInUse(); });
  };
  // A table filled by a marked snapshot has no free entry: it makes room first, and the
  // new snapshot takes the freed place (the table stays full, nothing more is dropped).
  const bool full = freeEntry() == records + kTerritorySnapshots;
  if (full) DropTerritorySnapshot(*state, -1);
  SnapshotRecord* entry = freeEntry();
  entry->date.Assign(state->GetCurrentDate());
  std::memset(entry->text, 0, sizeof entry->text);
  if (clan != nullptr) std::strncpy(entry->text, clan->GetName(), sizeof entry->text - 1);
  entry->value = clan != nullptr ? clan->GetColourIndex() : -1;
  entry->first[0] = static_cast<std::uint32_t>(a.x);
  entry->first[1] = static_cast<std::uint32_t>(a.y);
  entry->second[0] = static_cast<std::uint32_t>(b.x);
  entry->second[1] = static_cast<std::uint32_t>(b.y);
  std::copy(std::begin(owners), std::end(owners), entry->clans);
  entry->last = marked;

  const auto used = std::count_if(records, records + kTerritorySnapshots,
                                  [](const SnapshotRecord& r) { return r.IsInUse(); });
  if (full || used < kTerritorySnapshots || marked != 0) return 1;
  DropTerritorySnapshot(*state, static_cast<std::int32_t>(entry - records));
  return 1;
}
