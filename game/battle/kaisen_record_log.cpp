// The battle record log.
#include "game/battle/kaisen_record_log.h"

#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/unit_queries.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

// The triple starts all null and only the unit's filled slots are written, so a unit with two
// officers yields {a, b, null}. Readers must expect null slots.
KaisenOfficerTriple RecordLogOfficersOf(const CKaisenButai& unit) {
  KaisenOfficerTriple officers{};
  for (std::int32_t i = 0; i < std::min(unit.OfficerCount(), kOfficerSlots); ++i)
    officers[static_cast<std::size_t>(i)] = GetSlotBushou(unit, i);
  return officers;
}

bool RecordLogListed(const std::list<CBushou*>& list, const CBushou* officer) {
  return std::find(list.begin(), list.end(), officer) != list.end();
}

CMapObject* RecordLogArmyUnitOf(const CBushou* officer) {
  return officer != nullptr ? officer->GetLocation().GetUsableUnit() : nullptr;
}

}  // namespace

template <class T>
bool CKaisenRecordLog::FixedStore<T>::Init(std::uint32_t size, obgl::IMemoryAllocator* from) {
  // Initialising a store twice frees the first block instead of leaking it, and resets the count
  // to 0.
  Release();
  items = TakeZeroedManagerBlock<T>(from, size);
  // A failed store keeps capacity 0, so Append on it returns null rather than touching memory.
  if (items == nullptr) return false;
  capacity = size;
  allocator = from;
  return true;
}

template <class T>
void CKaisenRecordLog::FixedStore<T>::Release() {
  if (items != nullptr) allocator->Free(items);
  items = nullptr;
  capacity = count = 0;
  allocator = nullptr;
}

template <class T>
T* CKaisenRecordLog::FixedStore<T>::Append() {
  // With capacity 18, the call at count 17 hands out the last slot and the next one returns null.
  // Clearing resets only the count, so a reused slot still holds its old record and the caller
  // must overwrite every field.
  return count < capacity ? &items[count++] : nullptr;
}

bool CKaisenRecordLog::Init(obgl::IMemoryAllocator* allocator) {
  return events_.Init(kKaisenRecordEvents, allocator) &&
         notes_.Init(kKaisenRecordNotes, allocator) &&
         entries_.Init(kKaisenRecordEntries, allocator) != 0;
}

void CKaisenRecordLog::Release() {
  entries_.Release();
  notes_.Release();
  events_.Release();
}

KaisenRecordEntry* CKaisenRecordLog::RegisterUnit(const CKaisenButai& unit) {
  // Capacity is tested before the search, so once the entries are full even a unit already logged
  // gets null.
  if (!unit.IsActive() || entries_.Count() >= entries_.Capacity()) return nullptr;
  const KaisenOfficerTriple officers = RecordLogOfficersOf(unit);
  // Slot order outranks entry order: for a unit {A, B} with B in the first entry and A in the
  // second, A is searched through all entries first and the second entry is returned.
  for (std::int32_t i = 0; i < std::min(unit.OfficerCount(), kOfficerSlots); ++i) {
    const CBushou* officer = officers[static_cast<std::size_t>(i)];
    // An empty slot matches nobody, not the empty slots of other entries.
    if (officer == nullptr) continue;
    for (auto* node = entries_.Head(); node != nullptr; node = node->next) {
      const KaisenOfficerTriple& logged = node->payload.officers;
      if (std::find(logged.begin(), logged.end(), officer) != logged.end()) return &node->payload;
    }
  }
  auto* node = entries_.Take(true);
  if (node == nullptr) return nullptr;
  // Side and troops are set only here; a later match returns the entry with its first values, and
  // its losses go on counting from there.
  node->payload = {officers, unit.side, unit.maxTroops, 0};
  return &node->payload;
}

// Copies the officers rather than keeping the unit's address, so the event can be read without the
// battle unit. Without another unit the second triple is all null.
void CKaisenRecordLog::AppendEvent(KaisenEventKind kind, const CKaisenButai& unit,
                                   const CKaisenButai* other) {
  KaisenRecordEvent* event = events_.Append();
  if (event == nullptr) return;
  *event = {kind, RecordLogOfficersOf(unit),
            other != nullptr ? RecordLogOfficersOf(*other) : KaisenOfficerTriple{}};
}

void CKaisenRecordLog::RecordDefeat(const CKaisenButai& unit, const CKaisenButai* attacker) {
  AppendEvent(KaisenEventKind::kDefeated, unit, attacker);
}

void CKaisenRecordLog::RecordDeparture(const CKaisenButai& unit) {
  AppendEvent(KaisenEventKind::kLeftField, unit, nullptr);
}

bool CKaisenRecordLog::AddNote(KaisenNoteKind kind, CBushou* officer, CWorldRecord* other) {
  KaisenRecordNote* note = notes_.Append();
  if (note == nullptr) return false;
  *note = {kind, officer, other};
  return true;
}

void CKaisenRecordLog::CollectOfficers(std::list<CBushou*>& list, bool leadersOnly,
                                       std::int32_t side) const {
  // The duplicate test runs against the caller's whole list, so officers it already held are not
  // added again.
  for (const auto* node = entries_.Head(); node != nullptr; node = node->next) {
    const KaisenRecordEntry& entry = node->payload;
    if (side != 2 && entry.side != side) continue;
    if (leadersOnly) {
      CBushou* leader = entry.officers[0];
      if (leader != nullptr && !RecordLogListed(list, leader)) list.push_back(leader);
      continue;
    }
    for (CBushou* officer : entry.officers) {
      if (IsValidRecord(officer) && !RecordLogListed(list, officer)) list.push_back(officer);
    }
  }
}

void CKaisenRecordLog::CollectArmyUnits(std::list<CMapObject*>& list, std::int32_t side) const {
  for (const auto* node = entries_.Head(); node != nullptr; node = node->next) {
    const KaisenRecordEntry& entry = node->payload;
    if (side != 2 && entry.side != side) continue;
    // The army unit is looked up from the leader's present location, not remembered from
    // registration, so the result can change between calls.
    CMapObject* unit = RecordLogArmyUnitOf(entry.officers[0]);
    if (IsActiveMapObject(unit) && std::find(list.begin(), list.end(), unit) == list.end())
      list.push_back(unit);
  }
}

// Asks the unit manager's live units, not the log's entries, so clearing the log does not change
// the answer.
bool CKaisenRecordLog::IsFighting(const CBushou* officer) {
  if (officer == nullptr) return false;
  const CMapObject* armyUnit = RecordLogArmyUnitOf(officer);
  for (const auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    if (!unit.IsActive()) continue;
    // Without the null test, an officer with no army unit would match any battle unit whose
    // armyObject is null.
    if (armyUnit != nullptr && unit.armyObject == armyUnit) return true;
    if (unit.SlotOfOfficer(officer) != kNoSlot) return true;
  }
  return false;
}

// Only queues the note and leaves the officer untouched; on false nothing was recorded and the
// caller still has the death to handle.
bool CKaisenRecordLog::QueueDeath(CBushou* officer) {
  return AddNote(KaisenNoteKind::kDeath, officer, nullptr);
}

CKaisenRecordLog& GetRecordLog() {
  static CKaisenRecordLog log;
  return log;
}
