#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_world_commands.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/officers/bushou_relocation.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <span>
#include <vector>

namespace {

// The clans of the exchange of territory (script 2) by house code.
constexpr std::int32_t kExchangeClanA = 44;
constexpr std::int32_t kExchangeClanB = 42;
// The provinces whose bases pass from A to B, and from B to A.
constexpr std::int32_t kProvincesAToB[] = {10, 11, 12, 13, 14, 15, 16, 17, 28};
constexpr std::int32_t kProvincesBToA[] = {18, 19, 20, 29, 30, 31, 32, 33, 34};
struct OfficerPost {
  std::int32_t officer;
  std::int32_t base;
};
// Where the officers of each clan stand after the exchange.
constexpr OfficerPost kPostsOfA[] = {{393, 293}, {396, 29}, {398, 30},
                                     {595, 31},  {397, 32}, {370, 34}};
constexpr OfficerPost kPostsOfB[] = {{174, 11},  {307, 12}, {312, 14}, {283, 15},
                                     {298, 154}, {311, 98}, {317, 17}, {1434, 28}};
// The scripts that give a clan an alternative name: house code and name index.
struct ScriptRename {
  std::int32_t script;
  std::int32_t houseCode;
  std::int32_t name;
};
constexpr ScriptRename kScriptRenames[] = {
    {1, 37, 2}, {1, 61, 3}, {3, 975, 4}, {4, 201, 5}, {5, 860, 6}};
constexpr std::int32_t kScenarioBaseCount = 601;
constexpr std::int32_t kScenarioOfficerCount = 3622;

// The bases of the provinces that `from` holds pass to `to`'s main corps, their officers sent
// out first; within a province the passing stops while `from` holds a single base.
void HandOverProvinces(const CWorld& world, std::span<const std::int32_t> provinces,
                       CSeiryoku* from, CSeiryoku* to) {
  CGundan* corps = to->GetGundan(0);
  if (!IsValidRecord(corps)) return;
  for (const std::int32_t id : provinces) {
    const CKuni* province = world.GetKuni(id);
    if (province == nullptr) continue;
    const std::vector<CKyoten*> bases(province->Bases().begin(), province->Bases().end());
    for (CKyoten* base : bases) {
      if (!IsActiveMapObject(base) || base->GetSeiryoku() != from) continue;
      if (from->CountKyoten(false) <= 1) break;
      std::vector<CBushou*> officers;
      for (CBushou* officer : base->GetResidents())
        if (IsValidRecord(officer)) officers.push_back(officer);
      EvacuateBushouList(officers);
      TransferKyoten(base, corps, nullptr, false, false, false, false);
    }
  }
}

// Each officer of the clan takes his post at a base of the clan within its corps; a lord
// only at a base whose corps a lord commands.
void PostOfficers(const CWorld& world, std::span<const OfficerPost> posts, const CSeiryoku* clan) {
  for (const OfficerPost& post : posts) {
    if (post.officer >= kScenarioOfficerCount || post.base >= kScenarioBaseCount) continue;
    CBushou* officer = world.GetBushou(post.officer);
    CKyoten* base = world.GetKyoten(post.base);
    if (!IsValidRecord(officer) || officer->IsNotBorn() || officer->IsUnderage()) continue;
    if (officer->GetLocation().GetUsableUnit() != nullptr || !officer->IsGeneral()) continue;
    if (officer->GetSeiryoku() != clan || !IsActiveMapObject(base)) continue;
    if (base->GetSeiryoku() != clan) continue;
    CGundan* corps = base->GetGundan();
    if (officer->IsDaimyou()) {
      const CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
      if (commander == nullptr || !commander->IsDaimyou()) continue;
    }
    CEntityRef place;
    place.SetKyoten(base);
    MoveBushou(officer, corps, &place, true);
    if (IGameRules* rules = GetGameRules()) rules->RefreshKyotenPosts(base);
  }
}

void RunTerritoryExchange(const CWorld& world) {
  CSeiryoku* a = FindQuestClan(world, kExchangeClanA);
  CSeiryoku* b = FindQuestClan(world, kExchangeClanB);
  if (a == nullptr || b == nullptr) return;
  HandOverProvinces(world, kProvincesAToB, a, b);
  HandOverProvinces(world, kProvincesBToA, b, a);
  PostOfficers(world, kPostsOfA, a);
  PostOfficers(world, kPostsOfB, b);
  ValidateWorldState();
}

}  // namespace

void QuestRunScenarioScript(CWorld& world, std::int32_t script) {
  if (script == 2) {
    RunTerritoryExchange(world);
    return;
  }
  IQuestWorldServices& services = GetQuestWorldServices();
  for (const ScriptRename& rename : kScriptRenames) {
    if (rename.script != script) continue;
    CSeiryoku* clan = FindQuestClan(world, rename.houseCode);
    const char* name = services.GetAlternativeClanName(rename.name);
    if (clan != nullptr && name != nullptr) clan->SetName(name);
  }
}
