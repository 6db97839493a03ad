/*
 * Connects officers made from registered records to their fathers and lineages. A reference is
 * either a world officer id or, from kFirstEditId up, the key of a registered record; negative
 * values mean none. LinkEditFather sets the father, InheritEditLineage climbs the father chain for
 * a lineage, and LinkEditLineage takes one from the record's relative and carries it to officers
 * placed earlier.
 */
#include "game/world/rules/officers/edit_lineage.h"

#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_store.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

namespace {

// The longest father chain that is followed.
constexpr std::int32_t kEditLineageMaxLinks = 1000;
// The first officer id of the officers created for registered records.
constexpr std::int32_t kEditFirstCreatedBushou = 2622;

bool IsEditWorldOfficerRef(std::int32_t ref) { return ref >= 0 && ref <= kLastWorldOfficerId; }

CBushou* EditWorldBushou(std::int32_t id) {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetBushou(id) : nullptr;
}

CBushou* FindEditCreated(std::span<const EditCreatedBushou> created, std::int32_t key,
                         bool& found) {
  for (const EditCreatedBushou& entry : created) {
    if (entry.key == key) {
      // An entry may hold a null officer; found then is true although the result is null.
      found = true;
      return entry.officer;
    }
  }
  found = false;
  return nullptr;
}

const CEditBushouData* FindEditRecordByKey(std::int32_t key) {
  std::vector<CEditBushouData*> records;
  CEditBushouStore::Instance().ListRecords(records);
  for (const CEditBushouData* record : records) {
    if (record != nullptr && record->editId == key) return record;
  }
  return nullptr;
}

// The officer a lineage reference stands for (see LinkEditLineage); null for none.
CBushou* ResolveEditLineageRef(std::int32_t ref) {
  if (IsEditWorldOfficerRef(ref)) return EditWorldBushou(ref);
  if (ref < kFirstEditId) return nullptr;
  std::vector<CEditBushouData*> records;
  CEditBushouStore::Instance().ListRecords(records);
  std::int32_t newBefore = 0;
  for (const CEditBushouData* record : records) {
    if (record == nullptr) continue;
    const bool inUse = record->enabled != 0;
    // The id depends on the store's list order. If one enabled record with sourceId -1 and one
    // disabled record precede an enabled new one, newBefore is 1 and the officer is 2622 + 1 =
    // 2623.
    if (record->editId == ref)
      return inUse ? EditWorldBushou(kEditFirstCreatedBushou + newBefore) : nullptr;
    if (inUse && record->sourceId == -1) ++newBefore;
  }
  return nullptr;
}

}  // namespace

void LinkEditFather(const CEditBushouData* record, std::int32_t officerId,
                    std::span<const EditCreatedBushou> created) {
  CBushou* officer = EditWorldBushou(officerId);
  // A world officer as father is left alone here; only references to registered records are
  // linked.
  if (record == nullptr || officer == nullptr || record->father < kFirstEditId) return;
  bool found = false;
  officer->SetFather(FindEditCreated(created, record->father, found));
}

void InheritEditLineage(const CEditBushouData* record, std::int32_t officerId,
                        std::span<const EditCreatedBushou> created) {
  CBushou* officer = EditWorldBushou(officerId);
  if (record == nullptr || officer == nullptr) return;
  std::int32_t ref = record->father;
  // The limit ends the walk if records name each other as fathers in a circle. The lineage then
  // stays unchanged.
  for (std::int32_t link = 0; link < kEditLineageMaxLinks && ref >= 0; ++link) {
    if (ref < kFirstEditId) {
      if (const CBushou* ancestor = IsEditWorldOfficerRef(ref) ? EditWorldBushou(ref) : nullptr)
        officer->SetLineage(ancestor->lineage);
      return;
    }
    bool found = false;
    if (const CBushou* ancestor = FindEditCreated(created, ref, found); found) {
      if (ancestor != nullptr) {
        officer->SetLineage(ancestor->lineage);
        return;
      }
    }
    // The ancestor has no officer, so the walk goes on through his record. If that record names
    // world officer 120 as father, the next round takes the lineage of 120.
    const CEditBushouData* parent = FindEditRecordByKey(ref);
    if (parent == nullptr) return;
    ref = parent->father;
  }
}

void LinkEditLineage(const CEditBushouData* record, std::int32_t officerId,
                     std::vector<CBushou*>& placed) {
  if (record == nullptr) return;
  CBushou* officer = EditWorldBushou(officerId);
  const CBushou* source = ResolveEditLineageRef(record->relative);
  if (officer != nullptr && source != nullptr && !IsEditWorldOfficerRef(record->father)) {
    // Read before SetLineage, since the loop needs the old value to find his relatives. If he goes
    // from lineage 300 to 12, placed officers with 300 also become 12.
    const std::int16_t before = officer->lineage;
    const std::int16_t after = source->lineage;
    officer->SetLineage(after);
    for (CBushou* other : placed) {
      if (other != nullptr && other->lineage == before) other->SetLineage(after);
    }
  }
  // Added even when no lineage was changed, so that a later call with the same list can still
  // carry him along.
  if (officer != nullptr) placed.push_back(officer);
}
