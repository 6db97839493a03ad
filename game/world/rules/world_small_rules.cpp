/*
 * Carries out small, mostly independent changes on world records: null-tolerant setters, passes
 * over the world's clan, province and base lists, and rules that combine several records. The
 * passes fetch the world afresh through GetWorld and return quietly when there is none. Abandoning
 * a base and switching portraits are handed to the installed world rule hooks. The one piece of
 * state kept here is the castellan snapshot, which stays as taken until SnapshotCastellans runs
 * again.
 */
#include "game/world/rules/world_small_rules.h"

#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/rules/world_rule_hooks.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The achievement of the complete officer collection.
constexpr std::int32_t kOfficerCollectionAchievement = 36;
constexpr std::size_t kGivenNameChars = 18;
constexpr std::int32_t kFixCorpsSlots = 11;
// The system option that chooses the alternative portrait set (1 set A, 2 set B).
constexpr std::int32_t kPortraitSetOption = 33;

// The process-wide castellan snapshot: written only by SnapshotCastellans.
std::map<const CMapObject*, CBushou*>& CastellanSnapshot() {
  // Keys and values are plain pointers, so an entry can be followed only while the records it
  // names still exist.
  static std::map<const CMapObject*, CBushou*> snapshot;
  return snapshot;
}

}  // namespace

void SetBushouFaceId(CBushou* officer, std::int32_t id) {
  if (officer != nullptr) officer->SetKaoId(static_cast<std::int16_t>(id));
}

void SetBushouGivenName(CBushou* officer, const char* text) {
  if (officer == nullptr) return;
  // The zero fill has to come first: strncpy adds no terminator when the text fills the count, and
  // the copy stops at least one byte before the field's end, so the last byte stays zero. A null
  // text leaves the name empty.
  std::memset(officer->givenName, 0, sizeof officer->givenName);
  if (text != nullptr)
    std::strncpy(officer->givenName, text,
                 std::min(kGivenNameChars, sizeof officer->givenName - 1));
}

void SetBushouFlag3(CBushou* officer, bool on) {
  if (officer != nullptr) officer->SetFlag3(on ? 1 : 0);
}

void SetGundanPolicy(CGundan* corps, std::int32_t id) {
  if (corps != nullptr) corps->SetPolicyById(id);
}

void SetSeiryokuCrest(CSeiryoku* clan, std::int32_t v) {
  // Asks for a valid record, where most setters here ask only for a non-null one.
  if (IsValidRecord(clan)) clan->SetKamon(v);
}

void RefreshBushou(CBushou* officer) {
  if (officer != nullptr) officer->Refresh();
}

void SetSeiryokuMark(CSeiryoku* clan, std::int32_t v) {
  if (clan != nullptr) clan->SetSignedValue(v);
}

void SetAllSeiryokuFlag(bool on, std::int32_t which) {
  CWorld* world = GetWorld();
  // The loop treats every which other than 0 as the second gate, so a stray value has to be
  // stopped here.
  if (world == nullptr || (which != 0 && which != 1)) return;
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    if (clan == nullptr) continue;
    if (which == 0)
      clan->SetPolicyGate1(on);
    else
      clan->SetPolicyGate2(on);
  }
}

void SetAllKuniFlag(bool on, std::int32_t which) {
  CWorld* world = GetWorld();
  if (world == nullptr || (which != 0 && which != 1)) return;
  const std::uint8_t value = on ? 1 : 0;
  for (CKuni* province : world->GetKuniList()) {
    if (province == nullptr) continue;
    if (which == 0)
      province->SetEventFlagA(value);
    else
      province->SetEventFlagB(value);
  }
}

void SetKukakuSpeciality(CKukaku* district, std::int32_t kind) {
  if (district != nullptr) district->specialKind = static_cast<std::int16_t>(kind);
}

void SetKokujinFlag3(CKokujin* tribe, bool on) {
  if (tribe != nullptr) tribe->SetRandomKindFlag(on);
}

void ClearKokujinLink(CKokujin* tribe) {
  if (tribe != nullptr) tribe->SetHistoricalHead(nullptr);
}

std::int32_t GetMapNodeEnd() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetTableView(RecordTable::MapNode).count : 0;
}

bool BushouRelationEither(const CBushou* a, const CBushou* b, bool sameLineageFirst) {
  if (sameLineageFirst) return CBushou::IsSameLineage(a, b) || CBushou::IsKin(a, b);
  return CBushou::IsKin(a, b) || CBushou::IsSameLineage(a, b);
}

void CheckOfficerCollectionComplete() {
  if (!CanUpdateRecords()) return;
  CSystemConfig& config = CSystemConfig::GetInstance();
  CAchievementRecord& record = config.GetAchievements();
  // Leaving early for an unlocked achievement also avoids saving the configuration again on every
  // call.
  if (record.IsUnlocked(kOfficerCollectionAchievement)) return;
  if (record.CheckAchievement(kOfficerCollectionAchievement, true, false)) config.SystemSave();
}

void EvacuateBushouList(std::span<CBushou* const> officers) {
  // The walk moves officers between lists: it runs over its own copy.
  const std::vector<CBushou*> evacuees(officers.begin(), officers.end());
  for (CBushou* officer : evacuees) {
    if (officer == nullptr) continue;
    // An officer whose place is neither a unit nor a base is not moved, but he is still refreshed
    // below.
    CMapObject* place = officer->GetLocationObject();
    if (place != nullptr && place->IsButai()) {
      SendBushouToKyoten(officer, place->GetPosition(), nullptr);
    } else if (CKyoten* base = AsKyoten(place)) {
      CKyoten* refuge = FindRetreatKyoten(officer->GetGundan(), base, base->GetPosition());
      if (refuge == nullptr)
        MakeRonin(officer, nullptr);
      else
        SendBushouToKyoten(officer, base->GetPosition(), refuge);
    }
    officer->Refresh();
  }
}

void AbandonKyotenChecked(CKyoten* base) {
  IWorldRuleHooks* hooks = GetWorldRuleHooks();
  if (base == nullptr || hooks == nullptr) return;
  // The checks run while the base is still on the map and in its corps and province; AbandonKyoten
  // takes it out of all three.
  hooks->RunKyotenChecks(base);
  hooks->AbandonKyoten(base);
}

void ApplyPortraitOption() {
  IWorldRuleHooks* hooks = GetWorldRuleHooks();
  if (hooks == nullptr) return;
  switch (CSystemConfig::GetInstance().GetOptions().Get(kPortraitSetOption)) {
    case 1:
      // The set being left goes off before the other goes on. Turning a set off gives its officers
      // their own faces, which would overwrite the new face of an officer who is in both sets.
      hooks->ApplyPortraitSetB(false);
      hooks->ApplyPortraitSetA(true);
      break;
    case 2:
      hooks->ApplyPortraitSetA(false);
      hooks->ApplyPortraitSetB(true);
      break;
    default:
      // Both sets go off first, because that step writes own faces and would undo a downloadable
      // face applied before it.
      hooks->ApplyPortraitSetA(false);
      hooks->ApplyPortraitSetB(false);
      hooks->RestoreMissingPortraits();
      hooks->ApplyDlcPortraits();
      break;
  }
}

void FixMapObjectCorps() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const GameList<CKyoten*> bases = world->GetKyotenList();
  for (CKyoten* base : bases) {
    CGundan* recorded = base != nullptr ? base->GetGundan() : nullptr;
    if (recorded == nullptr || recorded->HasMemberBase(base)) continue;
    CSeiryoku* clan = recorded->GetSeiryoku();
    CGundan* main = clan != nullptr ? clan->GetGundan(0) : nullptr;
    // Without a main corps there is nowhere to move the base, so it keeps its recorded corps.
    if (main == nullptr) continue;
    // When no slot lists the base, the loop runs out and nothing is changed.
    for (std::int32_t slot = 0; slot < kFixCorpsSlots; ++slot) {
      CGundan* holder = clan->GetGundan(slot);
      if (holder == nullptr || !holder->HasMemberBase(base)) continue;
      // If the main corps already lists the base, just the base's own record is corrected.
      // Otherwise, a base recorded under slot 3 but listed in slot 5 leaves the list of slot 5,
      // joins that of slot 0 and then records slot 0.
      if (holder != main) {
        holder->RemoveMemberBase(base);
        main->AddMemberBase(base);
      }
      base->SetGundan(main);
      break;
    }
  }
}

void RecomputeAllInnovation() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (CSeiryoku* clan : world->GetSeiryokuList()) {
    if (clan != nullptr) clan->SetInnovation(CalcInnovation(clan));
  }
}

void SnapshotCastellans() {
  std::map<const CMapObject*, CBushou*>& snapshot = CastellanSnapshot();
  // Cleared before the world is looked up, so a call without a world leaves an empty snapshot and
  // not an outdated one.
  snapshot.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (const CKyoten* base : world->GetKyotenList()) {
    if (base != nullptr) snapshot[base] = base->GetJoushu();
  }
}

const std::map<const CMapObject*, CBushou*>& GetCastellanSnapshot() { return CastellanSnapshot(); }
