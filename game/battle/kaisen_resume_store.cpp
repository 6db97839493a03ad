// The ring of battle resume records and its saved form.
#include "game/battle/kaisen_resume_store.h"

#include "game/save/archive.h"

#include <algorithm>

namespace {

void TransferResumePoint(CArchive& archive, KaisenPoint& point) {
  archive.Transfer(point.x);
  archive.Transfer(point.y);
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
  for (std::int16_t& id : unit.officerIds) archive.Transfer(id);
  archive.Transfer(unit.troops);
  TransferResumePoint(archive, unit.position);
  TransferResumePoint(archive, unit.direction);
  archive.Transfer(unit.side);
  archive.Transfer(unit.flagA);
  archive.Transfer(unit.flagB);
  archive.Transfer(unit.classByte);
  for (std::uint8_t& c : unit.colour) archive.Transfer(c);
  archive.Transfer(unit.colourClass);
  // The effect count comes before the waypoint count in the file.
  std::uint8_t effects = unit.effectCount;
  std::uint8_t waypoints = unit.waypointCount;
  archive.Transfer(effects);
  archive.Transfer(waypoints);
  if (effects > KaisenUnitSnapshot::kMaxEffects || waypoints > KaisenUnitSnapshot::kMaxWaypoints)
    return false;
  unit.effectCount = effects;
  unit.waypointCount = waypoints;
  for (std::size_t w = 0; w < waypoints; ++w) TransferResumePoint(archive, unit.waypoints[w]);
  if (waypoints > 0) {
    for (std::size_t w = 0; w < waypoints; ++w) archive.Transfer(unit.waypointTargetUnits[w]);
    for (std::size_t w = 0; w < waypoints; ++w) archive.Transfer(unit.waypointTargetCores[w]);
  }
  if (full) {
    TransferResumePoint(archive, unit.homePoint);
    TransferResumePoint(archive, unit.spawnDirection);
  }
  TransferResumePoint(archive, unit.desiredHeading);
  TransferResumePoint(archive, unit.forcedDirection);
  if (full) {
    archive.Transfer(unit.concealCountdown);
    archive.Transfer(unit.panicTime);
    archive.Transfer(unit.highestPanicTime);
  }
  archive.Transfer(unit.flags);
  for (std::size_t e = 0; e < effects; ++e) {
    KaisenEffectEntry& effect = unit.effects[e];
    archive.Transfer(effect.kind);
    archive.Transfer(effect.elapsed);
    // The duration is stored twice; a load keeps the second copy.
    std::uint16_t first = effect.duration;
    archive.Transfer(first);
    archive.Transfer(effect.duration);
    archive.Transfer(effect.level);
    archive.Transfer(effect.sourceUnit);
  }
  return true;
}

CKaisenResumeStore& GetResumeStore() {
  static CKaisenResumeStore store;
  return store;
}
