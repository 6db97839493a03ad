// The ring of battle resume records and its saved form.
#include "game/battle/kaisen_resume_store.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

template <typename Io>
void TransferResumePoint(Io& io, KaisenPoint& point) {
  io.Transfer(point.x);
  io.Transfer(point.y);
}

// A snapshot's fields in the file's order through `io` (the archive, or the packer below);
// false for counts beyond the record's room.
template <typename Io>
bool TransferResumeSnapshot(Io& io, KaisenUnitSnapshot& unit, bool full) {
  for (std::int16_t& id : unit.officerIds) io.Transfer(id);
  io.Transfer(unit.troops);
  TransferResumePoint(io, unit.position);
  TransferResumePoint(io, unit.direction);
  io.Transfer(unit.side);
  io.Transfer(unit.flagA);
  io.Transfer(unit.flagB);
  io.Transfer(unit.classByte);
  for (std::uint8_t& c : unit.colour) io.Transfer(c);
  io.Transfer(unit.colourClass);
  // The effect count comes before the waypoint count in the file.
  std::uint8_t effects = unit.effectCount;
  std::uint8_t waypoints = unit.waypointCount;
  io.Transfer(effects);
  io.Transfer(waypoints);
  if (effects > KaisenUnitSnapshot::kMaxEffects || waypoints > KaisenUnitSnapshot::kMaxWaypoints)
    return false;
  unit.effectCount = effects;
  unit.waypointCount = waypoints;
  for (std::size_t w = 0; w < waypoints; ++w) TransferResumePoint(io, unit.waypoints[w]);
  if (waypoints > 0) {
    for (std::size_t w = 0; w < waypoints; ++w) io.Transfer(unit.waypointTargetUnits[w]);
    for (std::size_t w = 0; w < waypoints; ++w) io.Transfer(unit.waypointTargetCores[w]);
  }
  if (full) {
    TransferResumePoint(io, unit.homePoint);
    TransferResumePoint(io, unit.spawnDirection);
  }
  TransferResumePoint(io, unit.desiredHeading);
  TransferResumePoint(io, unit.forcedDirection);
  if (full) {
    io.Transfer(unit.concealCountdown);
    io.Transfer(unit.panicTime);
    io.Transfer(unit.highestPanicTime);
  }
  io.Transfer(unit.flags);
  for (std::size_t e = 0; e < effects; ++e) {
    KaisenEffectEntry& effect = unit.effects[e];
    io.Transfer(effect.kind);
    io.Transfer(effect.elapsed);
    // The duration is stored twice; a load keeps the second copy.
    std::uint16_t first = effect.duration;
    io.Transfer(first);
    io.Transfer(effect.duration);
    io.Transfer(effect.level);
    io.Transfer(effect.sourceUnit);
  }
  return true;
}

// A save's snapshot laid out in a local block first, so that it reaches the archive in one
// move instead of one per field. The file holds no field the snapshot lacks except the
// second copy of each duration, which bounds the block.
class CResumeSnapshotPacker {
 public:
  template <typename T>
  void Transfer(T& value) {
    std::memcpy(bytes_.data() + size_, &value, sizeof(T));
    size_ += sizeof(T);
  }
  std::uint8_t* Data() { return bytes_.data(); }
  std::size_t Size() const { return size_; }

 private:
  std::array<std::uint8_t,
             sizeof(KaisenUnitSnapshot) + KaisenUnitSnapshot::kMaxEffects * sizeof(std::uint16_t)>
      bytes_;
  std::size_t size_ = 0;
};

// Four cells (of 1,024 position units), squared: a battle farther away resumes `moved`.
constexpr std::int64_t kResumeSameSpotSquared = 16'777'216;

// A structure's strength as the record keeps it: hundreds, and at least 1 while standing.
std::int16_t ResumeStrengthOf(std::int32_t strength) {
  if (strength <= 0) return 0;
  return static_cast<std::int16_t>(std::clamp(strength / 100, 1, 0x7fff));
}

// The snapshot's leader serves in a participant of the list.
bool ResumeLeaderServesIn(const KaisenUnitSnapshot& unit, const GameList<CMapObject*>& side) {
  const std::int32_t id = unit.officerIds[0];
  if (id == -1) return false;
  const CBushou* leader = GetBushou(id);
  if (!IsValidRecord(leader)) return false;
  return std::any_of(side.begin(), side.end(), [leader](const CMapObject* participant) {
    return participant != nullptr && ListContains(participant->GetResidents(), leader);
  });
}

// The officer still stands in an active army unit.
const CBushou* ResumeKeptOfficer(std::int32_t id) {
  const CBushou* officer = GetBushou(id);
  if (!IsValidRecord(officer) || officer->GetLocation().GetUsableUnit() == nullptr) return nullptr;
  return officer;
}

}  // namespace

CKaisenResumeStore::CKaisenResumeStore() { Reset(); }

void CKaisenResumeStore::Reset() {
  // Whole records: a save writes a free record's fields too, so nothing of an earlier game
  // may stay in them.
  records_.fill(KaisenResumeRecord{});
  nextIndex_ = 0;
}

KaisenResumeRecord& CKaisenResumeStore::Record(std::int32_t i) {
  return records_[static_cast<std::size_t>(std::clamp(i, 0, kRecords))];
}

const KaisenResumeRecord& CKaisenResumeStore::Record(std::int32_t i) const {
  return records_[static_cast<std::size_t>(std::clamp(i, 0, kRecords))];
}

void CKaisenResumeStore::SetNextIndex(std::int32_t index) {
  if (index >= 0 && index < kRecords) nextIndex_ = index;
}

void CKaisenResumeStore::Capture(const CKaisenButaiManager& manager, const CGameDate& today) {
  KaisenResumeRecord& record = Record(nextIndex_);
  record.unitCount = 0;
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    if (node->payload == nullptr || record.unitCount >= KaisenResumeRecord::kMaxUnits) continue;
    node->payload->SaveState(record.units[static_cast<std::size_t>(record.unitCount++)]);
  }
  record.gauge0 = manager.sideRecord[0].gauge;
  record.gauge1 = manager.sideRecord[1].gauge;
  // Entries past the structures written keep what they held, as the saved form expects.
  if (const IKaisenCastleStructures* structures = manager.castleStructures) {
    std::size_t written = 0;
    for (std::int32_t i = 0;
         i < structures->TowerCount() && written < record.structureStrength.size(); ++i)
      record.structureStrength[written++] = ResumeStrengthOf(structures->TowerStrength(i));
    for (std::int32_t i = 0;
         i < structures->FenceCount() && written < record.structureStrength.size(); ++i)
      record.structureStrength[written++] = ResumeStrengthOf(structures->FenceStrength(i));
  }
  record.pointX = manager.battlePoint.x;
  record.pointY = manager.battlePoint.y;
  record.battleType = manager.conditions.battleType;
  record.openingMode = manager.openingMode;
  record.secondMode = manager.secondMode;
  record.date.Assign(today);
  nextIndex_ = (nextIndex_ + 1) % kRecords;
}

void CKaisenResumeStore::Capture() { Capture(GetUnitManager(), GetTodayDate()); }

KaisenResumeRecord* CKaisenResumeStore::FindMatch(const GameList<CMapObject*>& side0,
                                                  const GameList<CMapObject*>& side1,
                                                  std::int32_t battleType,
                                                  battle_math::IntVec point,
                                                  const CGameDate& today) {
  const std::int32_t daySpan = GetParam(ParamId::KSN_RESUME_DAY_SPAN);
  KaisenResumeRecord* candidate = nullptr;
  for (std::int32_t i = 0; i < kRecords; ++i) {
    KaisenResumeRecord& record = Record(i);
    record.moved = 0;
    if (record.IsFree()) continue;
    if (today.ToDays() - record.date.ToDays() > daySpan) {
      record.unitCount = 0;
      continue;
    }
    // Only the leaders count, each against the list of his own side.
    const bool matches =
        std::any_of(record.units.begin(), record.units.begin() + record.unitCount,
                    [&](const KaisenUnitSnapshot& unit) {
                      return ResumeLeaderServesIn(unit, unit.side == 0 ? side0 : side1);
                    });
    if (!matches) continue;
    if (record.battleType != battleType) {
      record.battleType = battleType;
      record.moved = 1;
    }
    if (battle_math::SquaredDistance(point, {record.pointX, record.pointY}) >
        kResumeSameSpotSquared)
      record.moved = 1;
    // The later record of the ring wins; the one it replaces is freed.
    if (candidate != nullptr) candidate->unitCount = 0;
    candidate = &record;
  }
  return candidate;
}

KaisenResumeRecord* CKaisenResumeStore::FindMatch(const GameList<CMapObject*>& side0,
                                                  const GameList<CMapObject*>& side1,
                                                  std::int32_t battleType,
                                                  battle_math::IntVec point) {
  return FindMatch(side0, side1, battleType, point, GetTodayDate());
}

void CKaisenResumeStore::Validate() {
  for (std::int32_t i = 0; i < kRecords; ++i) {
    KaisenResumeRecord& record = Record(i);
    if (record.IsFree()) continue;
    const CBushou* anchor = nullptr;
    std::vector<const CBushou*> kept;
    for (std::int32_t u = 0; u < record.unitCount; ++u) {
      for (std::int16_t& id : record.units[static_cast<std::size_t>(u)].officerIds) {
        if (id == -1) continue;
        const CBushou* officer = ResumeKeptOfficer(id);
        if (officer == nullptr) {
          id = -1;
          continue;
        }
        kept.push_back(officer);
        if (anchor == nullptr) anchor = officer;
      }
    }
    const bool opposed = anchor != nullptr &&
                         std::any_of(kept.begin(), kept.end(), [anchor](const CBushou* officer) {
                           return officer != anchor &&
                                  CheckSeiryokuHostility(anchor->GetSeiryoku(),
                                                         officer->GetSeiryoku(), false, nullptr);
                         });
    if (!opposed) record.unitCount = 0;
  }
}

bool CKaisenResumeStore::RejectCount(CArchive& archive) {
  archive.CountError();
  if (archive.IsLoading()) Reset();
  return false;
}

bool CKaisenResumeStore::Serialize(CArchive& archive) {
  if (archive.IsTyped()) return archive.IsHealthy();
  const std::int32_t version = archive.GetVersion();
  if (version <= kNoRingVersion) {
    Reset();
    return archive.IsHealthy();
  }
  const bool full = version > kShortLayoutVersion;
  const std::int32_t count = version <= kFourRecordsVersion ? 4 : kRecords;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!SerializeRecord(archive, Record(i), full)) return false;
  }
  std::int32_t next = nextIndex_;
  archive.Transfer(next);
  if (archive.IsLoading()) {
    if (next < 0 || next >= kRecords) return RejectCount(archive);
    nextIndex_ = next;
  }
  return archive.IsHealthy();
}

bool CKaisenResumeStore::SerializeRecord(CArchive& archive, KaisenResumeRecord& record, bool full) {
  std::int32_t units = record.unitCount;
  archive.Transfer(units);
  // The count is checked before anything is read into the snapshots it counts.
  if (units < 0 || units > KaisenResumeRecord::kMaxUnits) return RejectCount(archive);
  record.unitCount = units;
  for (std::int32_t u = 0; u < units; ++u) {
    if (!SerializeSnapshot(archive, record.units[static_cast<std::size_t>(u)], full))
      return RejectCount(archive);
  }
  archive.Transfer(record.gauge0);
  archive.Transfer(record.gauge1);
  if (full) {
    for (std::int16_t& strength : record.structureStrength) archive.Transfer(strength);
  }
  archive.Transfer(record.battleType);
  if (full) {
    archive.Transfer(record.openingMode);
    archive.Transfer(record.secondMode);
  }
  archive.Transfer(record.pointX);
  archive.Transfer(record.pointY);
  record.date.Serialize(archive);
  return true;
}

bool CKaisenResumeStore::SerializeSnapshot(CArchive& archive, KaisenUnitSnapshot& unit, bool full) {
  if (archive.IsLoading() || archive.IsByteSwap())
    return TransferResumeSnapshot(archive, unit, full);
  CResumeSnapshotPacker packer;
  if (!TransferResumeSnapshot(packer, unit, full)) return false;
  archive.TransferByteRun(packer.Data(), packer.Size());
  return true;
}

CKaisenResumeStore& GetResumeStore() {
  static CKaisenResumeStore store;
  return store;
}
