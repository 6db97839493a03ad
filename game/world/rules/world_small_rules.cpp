#include "game/world/rules/world_small_rules.h"

#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_stats.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/meirei_transfer.h"
#include "game/world/rules/ronin_rules.h"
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

// The process-wide castellan snapshot: written only by SnapshotCastellans.
std::map<const CMapObject*, CBushou*>& CastellanSnapshot() {
  static std::map<const CMapObject*, CBushou*> snapshot;
  return snapshot;
}

}  // namespace

void SetBushouFaceId(CBushou* officer, std::int32_t id) {
  if (officer != nullptr) officer->SetKaoId(static_cast<std::int16_t>(id));
}

void SetBushouGivenName(CBushou* officer, const char* text) {
  if (officer == nullptr) return;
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
  if (IsValidRecord(clan)) clan->SetKamon(v);
}

void RefreshBushou(CBushou* officer) {
  if (officer != nullptr) officer->Refresh();
}

void CheckOfficerCollectionComplete() {
  if (!CanUpdateRecords()) return;
  CSystemConfig& config = CSystemConfig::GetInstance();
  CAchievementRecord& record = config.GetAchievements();
  if (record.IsUnlocked(kOfficerCollectionAchievement)) return;
  if (record.CheckAchievement(kOfficerCollectionAchievement, true, false)) config.SystemSave();
}

void EvacuateBushouList(std::span<CBushou* const> officers) {
  // The walk moves officers between lists: it runs over its own copy.
  const std::vector<CBushou*> evacuees(officers.begin(), officers.end());
  for (CBushou* officer : evacuees) {
    if (officer == nullptr) continue;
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

void FixMapObjectCorps() {
  CWorld* world = GetWorld();
  if (world == nullptr) return;
  const GameList<CKyoten*> bases = world->GetKyotenList();
  for (CKyoten* base : bases) {
    CGundan* recorded = base != nullptr ? base->GetGundan() : nullptr;
    if (recorded == nullptr || recorded->HasMemberBase(base)) continue;
    CSeiryoku* clan = recorded->GetSeiryoku();
    CGundan* main = clan != nullptr ? clan->GetGundan(0) : nullptr;
    if (main == nullptr) continue;
    for (std::int32_t slot = 0; slot < kFixCorpsSlots; ++slot) {
      CGundan* holder = clan->GetGundan(slot);
      if (holder == nullptr || !holder->HasMemberBase(base)) continue;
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
  snapshot.clear();
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  for (const CKyoten* base : world->GetKyotenList()) {
    if (base != nullptr) snapshot[base] = base->GetJoushu();
  }
}

const std::map<const CMapObject*, CBushou*>& GetCastellanSnapshot() { return CastellanSnapshot(); }
