/*
 * Turns a freshly loaded scenario into a playable new game. StartNewGame runs the whole sequence
 * once over the shared world and game state: it sets the random key, then settles bases, clans,
 * officers, roads, tribes and resources, and ends with records, quests and the display. The order
 * matters, since later steps read what earlier ones wrote. Many choices use RandomKeyed with a
 * record's id, so they depend on the game's random key and not on how many draws came before.
 */
#include "game/world/rules/start/game_start.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/bases/kyoten_districts.h"
#include "game/world/rules/bases/kyoten_placement.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/lifecycle/hime_rules.h"
#include "game/world/rules/officers/loyalty_factors.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/rules/start/start_setup_steps.h"
#include "game/world/rules/start/start_tribe_sites.h"
#include "game/world/rules/world_passes.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/territory_snapshot.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// Base 104 as a branch castle opens three district slots.
constexpr std::int32_t kThreeSlotBase = 104;
constexpr std::int32_t kThreeSlotBaseSlots = 3;
// The officer flag the set-up clears for every record.
constexpr std::uint64_t kStartClearedOfficerFlag = std::uint64_t{1} << 22;
// Loyalty factor of a castellan; the 2-bit game setting of the opening sortie rest.
constexpr std::int32_t kCastellanFactor = 17;
constexpr std::int32_t kSortieRestSetting = 13;
// The maidens the option lets come of age at the start, and the age they must be past.
constexpr std::int32_t kStartMaidenOption = 60;
constexpr std::int32_t kFirstStartMaiden = 1930;
constexpr std::int32_t kLastStartMaiden = 1959;
constexpr std::int32_t kStartMaidenMinAge = 11;
// A road with bit 0 and no usable end is closed, repairable (bit 1) in 60 % of the draws.
constexpr std::int32_t kRoadRepairableChance = 60;
// Ore and mine buildings linked to a base are thinned out by 40 %.
constexpr std::int32_t kBuildingThinningChance = 40;
constexpr std::int32_t kNewGameTutorialMode = 1;
// The renovation designs whose grade makes them known from the start.
constexpr std::int32_t kLastSeenDesign = 84;

// Only lowers values: a development already at or under its maximum stays as it is.
void ClampDevelopmentToMaxima(CKyoten* base) {
  for (std::int32_t c = 0; c < 3; ++c)
    base->SetDevelopment(c, std::min(base->GetDevelopment(c), base->GetDevelopmentMax(c)));
}

// A clan's base without development starts as a newly built branch castle.
void GiveEmptyKyotenStartingDevelopment(CKyoten* base) {
  const std::int32_t startKokudaka = GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA);
  if (base->GetSeiryoku() == nullptr || base->GetShougyou() != 0 || base->GetHeishitsu() != 0)
    return;
  // Either no kokudaka or exactly the starting amount counts as undeveloped. With a starting
  // amount of 500, bases at 0 and 500 go on, while one at 800 keeps its scenario values.
  if (base->GetKokudaka() != 0 && base->GetKokudaka() != startKokudaka) return;
  // All three kinds are cleared first, so a starting amount already present does not add to what
  // the next call gives.
  for (std::int32_t c = 0; c < 3; ++c) base->SetDevelopment(c, 0);
  AddNewBranchCastleDevelopment(base);
}

// Sets durability, popular support and soldiers from the limits computed for the base, so it has
// to run after districts and development are final.
void FillKyotenValues(CKyoten* base) {
  // A negative maximum is stored as 0. The main building keeps a durability of its own, which is
  // brought in line just below.
  base->SetTaikyuu(std::max(CalcMaxTaikyuu(base), 0));
  if (CShisetsuObj* building = base->GetMainBuilding();
      building != nullptr && building->GetTaikyuu() != base->GetTaikyuu())
    building->SetTaikyuu(base->GetTaikyuu());
  const std::int32_t support = CKyoten::CalcTamichuuLimit(base, false, false, 0);
  if (base->GetTamichuu() != support) base->SetTamichuu(support);
  base->SetSoldiers(CKyoten::CalcMaxSoldiers(base));
}

// Makes the base where the lord stands the home base and the headquarters of the player's first
// corps. If the lord is missing or not at a base, the home base already stored is used.
void SetUpPlayerHome(CSeiryoku* player) {
  CBushou* lord = player->GetDaimyou();
  if (CKyoten* home = AsKyoten(lord != nullptr ? lord->GetLocationObject() : nullptr))
    player->SetHomeBase(home);
  CGundan* corps = player->GetGundan(0);
  if (corps == nullptr) return;
  // Must follow SetHomeBase, as the headquarters is read from the home base, and the assignment
  // below reads it back from the corps.
  corps->SetHeadquarters(player->GetHomeBase());
  AssignKyotenToGundan(player, corps->GetHeadquarters(), false);
}

void SetNewGameDates(CGameState& state) {
  const CGameDate today = state.GetCurrentDate();
  state.SetAiDate(today);
  // Starts as today, so with the setting at any value but 0 the plan date is the start day itself.
  // At 0 it moves ahead by the parameter's days: a value of 30 adds 30 times kHoursPerDay hours.
  CGameDate sortieFree = today;
  if (CSystemConfig::GetInstance().GetOptions().GetSetting2(kSortieRestSetting) == 0)
    today.AddHoursTo(
        sortieFree, GetParam(ParamId::ALGO_H07_SHUTSUJIN_NG_PERIOD_EASY) * CGameDate::kHoursPerDay);
  state.SetPlanDate(sortieFree);
}

// One base in a province with the flag is enough, whichever corps of the clan holds it; second
// chooses flag B instead of flag A.
bool ClanHasBaseInFeatureKuni(const CSeiryoku* clan, bool second) {
  for (const CGundan* corps : clan->GetGundanList())
    for (const CKyoten* base : corps->MemberBases()) {
      const CKuni* province = base->GetKuni();
      if (province != nullptr &&
          (second ? province->GetEventFlagB() : province->GetEventFlagA()) != 0)
        return true;
    }
  return false;
}

void SetUpClan(CSeiryoku* clan, CSeiryoku* player, const CGameDate& startDate) {
  RecordSeiryokuStart(clan, startDate);
  if (player != nullptr && clan != player) RaiseFriendshipFloorsTowardPlayer(clan, player);
  // The gates are only ever opened here. A gate the scenario already opened is kept without
  // searching the provinces.
  if ((clan->GetFlags() & CSeiryoku::kFlagPolicyGate1) == 0 &&
      ClanHasBaseInFeatureKuni(clan, false))
    clan->SetPolicyGate1(true);
  if ((clan->GetFlags() & CSeiryoku::kFlagPolicyGate2) == 0 && ClanHasBaseInFeatureKuni(clan, true))
    clan->SetPolicyGate2(true);
}

// The flag is cleared even on invalid records, which then get nothing else. Loyalty factors need a
// general in a valid clan, while the trait growth at the end runs for every valid officer.
void SetUpOfficer(CBushou* officer) {
  officer->flags &= ~kStartClearedOfficerFlag;
  if (!officer->IsValid()) return;
  CSeiryoku* clan = officer->GetSeiryoku();
  if (officer->IsGeneral() && clan != nullptr && clan->IsValid()) {
    SetClanStatusLoyaltyFactors(officer, clan, false);
    const CKyoten* base = AsKyoten(officer->GetLocationObject());
    // The castellan factor goes to an officer who holds the castle he is in and is not the clan's
    // lord. The parameter is narrowed to 8 bits, so it must stay within -128 to 127.
    if (clan->GetDaimyou() != officer && base != nullptr && base->GetJoushu() == officer)
      officer->SetChuuseiFactor(
          kCastellanFactor, static_cast<std::int8_t>(GetParam(ParamId::CHUUSEI_H07_JOUSHU_HOSEI)));
    SetStartTreasureFactor(officer);
  }
  GrowTokuseiRequest request;
  request.officer = officer;
  GrowTokusei(request);
}

void SetUpRoads(CWorld* world) {
  // Road ids are walked until the first null, so the loop relies on ids without gaps.
  for (std::int32_t id = 0;; ++id) {
    CKaidou* road = world->GetKaidou(id);
    if (road == nullptr) break;
    if (!road->IsValid() || !road->IsFlag0()) continue;
    // A road is usable when both ends are valid records and at least one of them is a vertex of
    // the road network. One missing vertex is accepted, one invalid end is not.
    const bool usable = (GetNodeNetworkVertex(road->ends[0]) != nullptr ||
                         GetNodeNetworkVertex(road->ends[1]) != nullptr) &&
                        IsValidRecord(road->ends[0]) && IsValidRecord(road->ends[1]);
    if (usable) continue;
    // The draw is keyed by the road id, so each road has its own result. A draw of 59 closes the
    // road but leaves it repairable; 60 closes it for good.
    if (RandomKeyed(100, 1, id, 0, 0, 0) < kRoadRepairableChance)
      road->SetClosed();
    else
      road->SetClosedForGood(true);
  }
}

void ThinOutMineBuildings(CWorld* world) {
  // Candidates are collected first and removed in a second loop, so a removal cannot disturb the
  // walk over the building ids.
  std::vector<CShisetsuObj*> mines;
  for (std::int32_t id = 0;; ++id) {
    CShisetsuObj* building = world->GetShisetsuObj(id);
    if (building == nullptr) break;
    if (building->IsKind56or57() && building->GetOwnerKind() == ShisetsuOwnerKind::Kyoten)
      mines.push_back(building);
  }
  for (CShisetsuObj* building : mines)
    if (RandomKeyed(100, 1, building->GetIndex(), 0, 0, 0) < kBuildingThinningChance)
      RemoveShisetsuObj(building, nullptr);
}

// Marks the treasures held by the player's clan or by one of its officers as seen, then the
// designs known from the start. The treasures are recorded in every kind of start.
void RecordAchievements(CWorld* world, CGameState& state, CSeiryoku* player) {
  CAchievementRecord& achievements = CSystemConfig::GetInstance().GetAchievements();
  for (const CKahou* treasure : world->GetKahouList()) {
    if (player == nullptr || !treasure->IsValid()) continue;
    const CBushou* holder = treasure->GetHolder();
    if (treasure->GetOwnerClan() == player ||
        (holder != nullptr && holder->GetSeiryoku() == player))
      achievements.SetKahouSeen(treasure->GetIndex(), true);
  }
  // Tutorial games and starts from edited data stop here, so they neither set the castle-less flag
  // nor mark designs as seen.
  if (state.GetPlayMode() == kNewGameTutorialMode || state.GetEditedDataStartFlag() != 0) return;
  if (player != nullptr && player->CountKyoten(true) == 0) state.SetCastleLessStartFlag(1);
  for (std::int32_t id = 0; id <= kLastSeenDesign; ++id) {
    const CKaishuuDesign* design = world->GetKaishuuDesign(id);
    if (IsValidRecord(design) && (design->GetDesignClass() == 1 || design->GetDesignClass() == 7))
      achievements.SetDesignSeen(id, true);
  }
}

}  // namespace

// Raises the friendship between a clan and the player to the floor of each tie they share:
// alliance, league, marriage or vassalage in either direction. It never lowers a value.
void RaiseFriendshipFloorsTowardPlayer(CSeiryoku* clan, CSeiryoku* player) {
  if (clan == nullptr || player == nullptr) return;
  CBushou* brideA = nullptr;
  CBushou* brideB = nullptr;
  GetEngumiBushouPair(clan, player, brideA, brideB);
  const std::array<std::pair<bool, ParamId>, 4> floors{{
      {player->GetDoumeiMonths(clan) > 0, ParamId::GAIKOU_H07_BASE_DOUMEI},
      {IsSameRengou(clan, player), ParamId::GAIKOU_H07ZV_BASE_RENGOU},
      {brideA != nullptr && brideB != nullptr, ParamId::GAIKOU_H07_BASE_ENGUMI},
      {IsSuzerain(clan, player) || IsSuzerain(player, clan), ParamId::GAIKOU_H07_BASE_JUUZOKU},
  }};
  // Friendship is read again for each tie, so the highest floor wins whatever the order. From 40
  // with floors of 50 and 70 it goes to 50 and then 70; from 80 it stays at 80.
  for (const auto& [holds, param] : floors)
    if (holds && GetFriendship(clan, player) < GetParam(param))
      SetFriendship(clan, player, GetParam(param));
}

// Fills the game state's clan list in a random order that is the same for the same random key, so
// the key must be set before this runs.
void OrderSeiryokuForNewGame() {
  CWorld* world = GetWorld();
  GameList<CSeiryoku*>& order = world->GetGameState()->GetSeiryokuRefList();
  std::vector<std::pair<std::int32_t, CSeiryoku*>> keyed;
  for (CSeiryoku* clan : world->GetSeiryokuList())
    keyed.emplace_back(RandomKeyed(65536, 1, clan->GetIndex(), 0, 0, 0), clan);
  // Equal keys fall back to the clan index, which makes the order definite. Clans 0, 1 and 2 with
  // keys 500, 20 and 500 come out as 1, 0, 2.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->GetIndex() < b.second->GetIndex();
  });
  order.clear();
  for (const auto& entry : keyed) order.push_back(entry.second);
}

// Works in separate loops over all bases, so each stage is complete everywhere before the next
// begins: clamping and open districts, upgrades and construction, starting development, and last
// the values derived from them.
void FillKyotenForNewGame() {
  CWorld* world = GetWorld();
  for (CKyoten* base : world->GetKyotenList()) {
    ClampDevelopmentToMaxima(base);
    // The count from the population is held between 0 and the slots the base has: 5 computed for a
    // base with 3 slots opens 3. The slot count must therefore be final before this.
    base->SetOpenDistrictCount(
        std::clamp(CalcOpenDistrictCount(base->GetJinkou()), 0, base->GetDistrictCount()));
  }
  // Pass p checks the upgrades of development kind p; the construction check, the resource
  // dealing and the site models follow each pass.
  for (CKyoten* base : world->GetKyotenList())
    for (std::int32_t pass = 0; pass < 3; ++pass) {
      CheckKukakuUpgrade(base, pass, false, false);
      CheckKukakuConstruction(base, false);
      AssignDistrictResources(base);
      InitKyotenDistrictFlags(base);
    }
  for (CKyoten* base : world->GetKyotenList()) GiveEmptyKyotenStartingDevelopment(base);
  for (CKyoten* base : world->GetKyotenList()) FillKyotenValues(base);
}

// Without a world or game state nothing is changed. The player's clan may be null: steps that need
// it are skipped and the rest still run.
void StartNewGame() {
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return;
  // A seed that was set stands for the clock's reading: a windowed and a headless start of it
  // play the same game.
  const std::optional<std::uint32_t> seed = CSystemConfig::GetInstance().GetNewGameSeed();
  const std::uint64_t now = seed ? *seed : GetTimeMs();
  // Must come before the first RandomKeyed call. The key takes the low 16 bits, so a seed of 70000
  // gives 4464, while the sequential generator below is seeded with the low 32 bits.
  state->SetGameRandomKey(static_cast<std::int32_t>(now & 0xFFFF));
  SetRandomState(static_cast<std::uint32_t>(now));
  CSeiryoku* player = state->GetPlayerSeiryoku();

  OrderSeiryokuForNewGame();
  // Done before the districts are refreshed and filled, because the number of open districts is
  // capped by this count.
  if (CKyoten* base = world->GetKyoten(kThreeSlotBase);
      base != nullptr && base->IsOnMap() && base->IsShijou())
    base->SetDistrictCount(kThreeSlotBaseSlots);
  RefreshAllKyotenDistricts();
  FillKyotenForNewGame();
  ClearFlag7OfAllKyoten();
  if (player != nullptr) SetUpPlayerHome(player);
  SetNewGameDates(*state);
  if (player != nullptr)
    for (CSeiryoku* clan : world->GetSeiryokuList())
      if (clan != player && clan->IsValid()) RefreshAttitudeToPlayer(clan, false, false, false);
  for (CSeiryoku* clan : world->GetSeiryokuList()) SetUpClan(clan, player, state->GetStartDate());
  ApplyFeatureStartModes(*state);

  // Runs before the officer loop, so a maiden whose status changes here is set up under her new
  // status.
  if (CSystemConfig::GetInstance().GetOptions().Get(kStartMaidenOption) != 0)
    for (std::int32_t id = kFirstStartMaiden; id <= kLastStartMaiden; ++id) {
      CBushou* maiden = world->GetBushou(id);
      // The birth year counts as age 1. In a 1560 start, a maiden born in 1549 is 12 and passes,
      // while one born in 1550 is 11 and does not.
      if (maiden != nullptr && maiden->IsValid() && maiden->IsHime() &&
          state->GetCurrentDate().year - maiden->birthYear + 1 > kStartMaidenMinAge)
        DecideHimeComingOfAge(maiden, false);
    }
  for (std::int32_t id = 0;; ++id) {
    CBushou* officer = world->GetBushou(id);
    if (officer == nullptr) break;
    SetUpOfficer(officer);
  }
  RecomputeAllInnovation();
  for (CKyoten* base : world->GetKyotenList()) RefreshBasePosts(base, nullptr);
  // Follows the officer loop and the refresh of the posts, so it works on the factors and posts
  // they leave behind.
  UpdateAllChuuseiHosei();
  SetUpRoads(world);

  // Tribes with a fixed place go first, then the free sites are given out. Areas, reach and ties
  // are worked out afterwards from the finished placement.
  PlaceFixedKokujin();
  AssignFreeTribeSites();
  RebuildKokujinAreasForNewGame();
  RefreshKokujinReach();
  TieKokujinForNewGame();
  ThinOutMineBuildings(world);
  SettleStartResources(state->GetPlayMode(), state->GetStartDate().year);
  MarkFreeTitlesAndReviewGundan();

  RecordAchievements(world, *state, player);
  CheckOfficerCollectionComplete();
  DrawOpeningValues(*state);

  world->GetTutorial().Reset();
  // A new game starts the quests afresh: nothing of an earlier game's quest state stays.
  if (CQuestManager* quests = CQuestManager::Instance()) {
    // Reset comes before LoadScripts, otherwise it would clear what the scripts had just set up.
    // Without a quest manager the game starts all the same.
    quests->Reset();
    quests->LoadScripts();
  }
  RefreshRoadDisplay();
  MarkRelatedKyotenForRefresh(nullptr, nullptr, false, false, -1, nullptr, nullptr);
  // Taken near the end, once the steps above have settled the bases and their owners, so the
  // snapshot shows the territory the game opens with.
  RecordTerritorySnapshot(nullptr, {0, 0}, {0, 0}, 0);
  GetSimPresentation().RegisterDlcFaceTextures();
}
