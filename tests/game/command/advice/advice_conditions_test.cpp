// The advice conditions on a small world of the player's clan: the table's order and the
// coalition entry, the realm leader, the two development conditions, the food market, repair, the
// corps advice handed from condition 19 to condition 20, the unmanned front, loyalty, the
// development page's line, the merchant, recruitment, policy, the coalition policy, patrol,
// negotiation, diplomacy budget, gifts, tribes, trait learning, renovation and construction.
#include "game/command/advice/advice_conditions.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/corps_advice_ground.h"
#include "fixtures/world/screens/phase_advice_world.h"
#include "fixtures/world/screens/player_corps.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/command/mission_targets.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_siege.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/kahou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/tables/advice_condition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

namespace ac = advice_condition;

std::int32_t MusterAllowed(std::int32_t*) { return 0; }

// The base's flag of the front line against clans hostile now.
constexpr std::int32_t kFrontLineNowBit = 23;

class AdviceConditionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fixtures::PlayerCorps placed = fixtures::PlacePlayerCorps(world_);
    base_ = placed.base;
    advisor_ = placed.advisor;
    corps_ = base_->GetGundan();
    clan_ = &world_.Seiryoku(1);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
  }
  void TearDown() override {
    SetCoalitionCheck(nullptr);
    if (relationsAllocator_.has_value()) RelationCache::GetInstance().Release();
  }

  // The clans' relation cache, on an allocator of the test's own, released at tear-down.
  void StartRelations() {
    relationsAllocator_.emplace(8 * 1024 * 1024);
    ASSERT_EQ(RelationCache::GetInstance().Init(&*relationsAllocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
  }

  // Development values (kokudaka, shougyou, heishitsu) under maxima of 1,000, workers and gold
  // enough for the development command.
  void Develop(std::int32_t kokudaka, std::int32_t shougyou, std::int32_t heishitsu) {
    base_->SetKokudakaMax(1000);
    base_->SetShougyouMax(1000);
    base_->SetHeishitsuMax(1000);
    base_->SetKokudaka(kokudaka);
    base_->SetShougyou(shougyou);
    base_->SetHeishitsu(heishitsu);
    corps_->SetFreeWorkers(10);
    corps_->SetGold(100000);
  }

  // Clan 2 in play beside the player's clan, holding castles 20.. of a corps of its own; every
  // other clan with a map object is a diplomacy target of the player's clan.
  CSeiryoku* PlaceTargetClan(std::int32_t castles) {
    CSeiryoku* other = &world_.Seiryoku(2);
    world_.MakeSeiryokuValid(other);
    world_.SetSeiryokuInPlay({clan_, other});
    clan_->AddEffect(32, 1);
    for (std::int32_t i = 0; i < castles; ++i) {
      CKyoten* castle = world_.PlaceKyoten(20 + i, other);
      const auto& bases = world_.World().GetKyotenList();
      if (std::find(bases.begin(), bases.end(), castle) == bases.end())
        world_.World().AddKyoten(castle);
      castle->GetGundan()->AddMemberBase(castle);
      other->AddGundan(castle->GetGundan(), false);
    }
    return other;
  }

  // The program's order manager holds the orders the conditions look for (budgets, tasks).
  fixtures::TestWorld world_{fixtures::TestOrderRegistry::kProgram};
  fixtures::ParamOverride params_;
  fixtures::KyotenRuleServicesDouble services_;
  CKyoten* base_ = nullptr;
  CBushou* advisor_ = nullptr;
  CGundan* corps_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  AdviceRound round_;
  std::optional<fixtures::CountingAllocator> relationsAllocator_;
};

TEST_F(AdviceConditionsTest, TheRealmLeaderIsAdvisedWhileThePlayersClanLeadsWithoutUnifying) {
  EXPECT_EQ(ac::AdviseRealmLeader(round_), 0) << "alone with every base: unified, past leading";
  CSeiryoku* other = PlaceTargetClan(1);
  clan_->SetDoumeiMonths(other, 5);
  EXPECT_EQ(ac::AdviseRealmLeader(round_), 0) << "a tie for the most main castles";
  CKyoten* second = world_.PlaceKyoten(11, clan_);
  const auto& bases = world_.World().GetKyotenList();
  if (std::find(bases.begin(), bases.end(), second) == bases.end())
    world_.World().AddKyoten(second);
  if (std::find(bases.begin(), bases.end(), base_) == bases.end()) world_.World().AddKyoten(base_);
  corps_->AddMemberBase(second);
  EXPECT_EQ(ac::AdviseRealmLeader(round_), 15863) << "the most main castles, the rest allied";
  clan_->SetDoumeiMonths(other, 0);
  EXPECT_EQ(ac::AdviseRealmLeader(round_), 0)
      << "a hostile clan's castle in the way, and the capital not held";
}

TEST_F(AdviceConditionsTest, TheTableAsksTheCoalitionCommandsOwnAdviceAtEntry17) {
  ASSERT_EQ(kAdviceConditions.size(), 29u);
  const AdviceCondition& coalition = kAdviceConditions[std::size_t(kCoalitionAdviceEntry)];
  EXPECT_EQ(coalition.evaluate, &ac::AdviseCoalition);
  EXPECT_EQ(coalition.category, kCoalitionAdviceCategory);
  EXPECT_EQ(coalition.command, kCoalitionAdviceCommand);
  EXPECT_EQ(EvaluateAdviceCondition(kCoalitionAdviceEntry, round_), 0) << "no muster test";
  SetCoalitionCheck(&MusterAllowed);
  EXPECT_EQ(EvaluateAdviceCondition(kCoalitionAdviceEntry, round_), kCoalitionAdviceMessage);
  // The proceed button's advice names no command; two pairs of conditions share one.
  EXPECT_EQ(kAdviceConditions[1].command, kAdviceNoCommand);
  EXPECT_EQ(kAdviceConditions[4].command, kAdviceConditions[25].command);
  EXPECT_EQ(kAdviceConditions[5].command, kAdviceConditions[7].command);
  EXPECT_EQ(EvaluateAdviceCondition(-1, round_), 0);
  EXPECT_EQ(EvaluateAdviceCondition(29, round_), 0);
}

TEST_F(AdviceConditionsTest, ALaggingDevelopmentValueFiresBothDevelopmentConditions) {
  // Crafts at 10 % while crops and barracks stand near 90 %.
  Develop(900, 100, 800);
  EXPECT_EQ(ac::AdviseDevelopment(round_), 15820);
  EXPECT_EQ(ac::AdviseBalancedDevelopment(round_), 15827);
  // Crops lagging instead.
  Develop(100, 900, 100);
  base_->SetHeishitsuMax(100);
  EXPECT_EQ(ac::AdviseBalancedDevelopment(round_), 15826);
  // Too few workers, or a base under siege that takes no domestic work: neither speaks.
  Develop(900, 100, 800);
  corps_->SetFreeWorkers(GetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU) - 1);
  EXPECT_EQ(ac::AdviseDevelopment(round_), 0);
  EXPECT_EQ(ac::AdviseBalancedDevelopment(round_), 0);
  Develop(900, 100, 800);
  base_->SetFlag(kyoten_siege::kBitBesieged, 1);
  EXPECT_EQ(ac::AdviseDevelopment(round_), 0);
  EXPECT_EQ(ac::AdviseBalancedDevelopment(round_), 0);
  // Past the early game the first one keeps silent.
  base_->SetFlag(kyoten_siege::kBitBesieged, 0);
  params_.Set(ParamId::JYOGEN_H07_KEIKANENSUU_0, 0).Set(ParamId::JYOGEN_H07_HONJYOUSUU_0, 0);
  CGameDate later = world_.GameState().GetCurrentDate();
  later.month = 5;
  world_.GameState().SetCurrentDate(later);
  EXPECT_FALSE(IsAdviceEarlyGame());
  EXPECT_EQ(ac::AdviseDevelopment(round_), 0);
  EXPECT_EQ(ac::AdviseBalancedDevelopment(round_), 15827);
}

TEST_F(AdviceConditionsTest, TheFoodMarketAdvisesSellingForGoldOrBuyingOutsideTheHarvest) {
  struct Case {
    std::int32_t gold, food, month, foodWanted, foodOffered, message;
  };
  const std::vector<Case> cases = {
      {999, 5000, 4, 10, 0, 15824},    // short of gold, the market buys food
      {999, 5000, 4, 0, 0, 0},         // short of gold, nobody buys
      {1000, 2999, 10, 0, 10, 15822},  // short of food in autumn, the market sells
      {1000, 2999, 8, 0, 10, 0},       // months 3..8 bring food of their own
      {1000, 3000, 10, 0, 10, 0},      // food enough
      {1000, 2999, 2, 0, 0, 0},        // nothing on offer
  };
  for (const Case& c : cases) {
    corps_->SetGold(c.gold);
    corps_->SetSupplies(c.food);
    CGameDate date = world_.GameState().GetCurrentDate();
    date.month = static_cast<std::uint8_t>(c.month);
    world_.GameState().CurrentDate = date;
    world_.GameState().SetTradeStock(3, c.foodWanted);
    world_.GameState().SetTradeStock(0, c.foodOffered);
    EXPECT_EQ(ac::AdviseFoodTrade(round_), c.message) << c.gold << " " << c.food << " " << c.month;
  }
}

TEST_F(AdviceConditionsTest, RepairIsAdvisedForADamagedBaseAndNeverForOneWithoutMaximum) {
  corps_->SetGold(100000);
  corps_->SetFreeWorkers(10);
  world_.RepairMainBuilding(base_);
  const std::int32_t most = CalcMaxTaikyuu(base_);
  ASSERT_GT(most, 0);
  base_->GetMainBuilding()->SetTaikyuuQuiet(most);
  EXPECT_EQ(ac::AdviseRepair(round_), 0) << "undamaged";
  base_->GetMainBuilding()->SetTaikyuuQuiet(most / 2);
  EXPECT_EQ(ac::AdviseRepair(round_), 15838);
  corps_->SetGold(GetParam(ParamId::NAISEI_H07_KAISHUU_COMMAND_COST) - 1);
  EXPECT_EQ(ac::AdviseRepair(round_), 0) << "too poor";
  corps_->SetGold(100000);
  // A base whose maximum durability comes out 0 has no percentage to fall below.
  for (ParamId id :
       {ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, ParamId::TAIKYUU_H07_HONJOU_MAX_LV1,
        ParamId::TAIKYUU_H07_HONJOU_MAX_LV2, ParamId::TAIKYUU_H07_HONJOU_MAX_LV3,
        ParamId::TAIKYUU_H07_HONJOU_YAMAJIRO_MAX_LV0, ParamId::TAIKYUU_H07_HONJOU_YAMAJIRO_MAX_LV1,
        ParamId::TAIKYUU_H07_HONJOU_YAMAJIRO_MAX_LV2, ParamId::TAIKYUU_H07_HONJOU_YAMAJIRO_MAX_LV3})
    params_.Set(id, 0);
  ASSERT_EQ(CalcMaxTaikyuu(base_), 0);
  base_->GetMainBuilding()->SetTaikyuuQuiet(0);
  EXPECT_EQ(ac::AdviseRepair(round_), 0);
}

TEST_F(AdviceConditionsTest, CorpsAdviceOfCondition19SilencesCondition20InTheSameRound) {
  // An unassigned base held by the clan's corps slot 1, and a formed corps without its
  // headquarters yet.
  fixtures::CorpsAdviceGround ground(world_, *clan_);
  ASSERT_EQ(clan_->GetGundan(1), ground.uncontrolled);
  ASSERT_EQ(clan_->GetGundan(2), ground.formed);
  ground.formed->SetHeadquarters(nullptr);
  EXPECT_EQ(ac::AdviseNewCorps(round_), 15963);
  round_.corpsAdvice = true;
  EXPECT_EQ(ac::AdviseNewCorps(round_), 0);
  // No formed corps can take the base over: condition 19 clears the advice and stays silent.
  EXPECT_EQ(ac::AdviseCorpsTakeOver(round_), 0);
  EXPECT_FALSE(round_.corpsAdvice);
  EXPECT_EQ(ac::AdviseNewCorps(round_), 15963);
  // From its headquarters the formed corps reaches the loose base: condition 19 speaks and
  // condition 20 keeps silent in the same round.
  ground.formed->SetHeadquarters(ground.headquarters);
  EXPECT_EQ(ac::AdviseCorpsTakeOver(round_), 15962);
  EXPECT_TRUE(round_.corpsAdvice);
  EXPECT_EQ(ac::AdviseNewCorps(round_), 0);
  // A headquarters off the map reaches nothing.
  world_.SetInactive(ground.headquarters);
  EXPECT_EQ(ac::AdviseCorpsTakeOver(round_), 0);
  EXPECT_EQ(ac::AdviseNewCorps(round_), 15963);
  // Without a spare officer in the lord's corps there is nobody to lead a new one.
  base_->RemoveResident(0, advisor_);
  EXPECT_EQ(ac::AdviseNewCorps(round_), 0);
}

TEST_F(AdviceConditionsTest, AnUnmannedFrontBaseIsAdvisedTwiceAndCountedForTheProceedButton) {
  CKyoten* outpost = world_.PlaceKyoten(11, clan_, false);
  corps_->AddMemberBase(outpost);
  EXPECT_EQ(ac::AdviseUnmannedFrontProceed(round_), 0) << "no base on the front";
  EXPECT_EQ(round_.proceedCount, 0);
  // Both bases on the front line (hostile now); the advisor holds base 10.
  for (CKyoten* base : {base_, outpost}) base->SetFlag(kFrontLineNowBit, 1);
  EXPECT_EQ(ac::AdviseUnmannedFrontProceed(round_), 15846);
  EXPECT_EQ(round_.proceedCount, 1);
  EXPECT_EQ(ac::AdviseUnmannedFront(round_), 15846);
  // An officer of the clan at the outpost holds it.
  world_.PlaceStratagemOfficer(501, outpost, 0, 100);
  EXPECT_EQ(ac::AdviseUnmannedFrontProceed(round_), 0);
  EXPECT_EQ(round_.proceedCount, 0);
  EXPECT_EQ(ac::AdviseUnmannedFront(round_), 0);
}

TEST_F(AdviceConditionsTest, ATribeOfLowSupportThatCanBeWonOverIsAdvisedInTheEarlyGame) {
  fixtures::KokujinServicesDouble tribes;
  CKokujin* tribe = world_.PlaceKokujin(5, nullptr);
  tribe->SetHead(&world_.Bushou(205));
  tribe->NearbyBases().push_back({base_, 1});
  corps_->SetGold(100000);
  const std::int32_t border = GetParam(ParamId::JYOGEN_H07_KAIJUU_SHIJIRITSU_BORDER_0);
  tribe->SetRate(clan_, border - 1);
  EXPECT_EQ(ac::AdviseTribeAppeasement(round_), 15860);
  tribe->SetRate(clan_, border);
  EXPECT_EQ(ac::AdviseTribeAppeasement(round_), 0) << "support enough";
  tribe->SetRate(clan_, border - 1);
  tribe->SetHead(nullptr);
  EXPECT_EQ(ac::AdviseTribeAppeasement(round_), 0) << "nobody to win over";
  tribe->SetHead(&world_.Bushou(205));
  EXPECT_EQ(ac::AdviseTribeAppeasement(round_), 15860);
  // Past the early game the tribes are left alone.
  params_.Set(ParamId::JYOGEN_H07_KEIKANENSUU_0, 0).Set(ParamId::JYOGEN_H07_HONJYOUSUU_0, 0);
  CGameDate later = world_.GameState().GetCurrentDate();
  later.month = 5;
  world_.GameState().SetCurrentDate(later);
  ASSERT_FALSE(IsAdviceEarlyGame());
  EXPECT_EQ(ac::AdviseTribeAppeasement(round_), 0);
}

TEST_F(AdviceConditionsTest, ATraitOfTheClansStockThatAServingOfficerCanLearnIsAdvised) {
  // Only traits 20 (ordinary) and 30 (a lord post) exist; the stock is empty.
  for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
    world_.World().GetTokusei(id)->Reset();
    clan_->AddTokuseiValue(id, -clan_->GetTokuseiValue(id));
  }
  const auto make = [this](std::int32_t id, std::int32_t category) {
    CTokusei& trait = *world_.World().GetTokusei(id);
    world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(category);
    trait.tier = 1;
  };
  make(20, 1);
  make(30, CTokusei::kCategoryRank);
  advisor_->ClearTokusei();
  clan_->AddTokuseiValue(30, 1);
  EXPECT_EQ(ac::AdviseTraitLearning(round_), 0) << "lord posts are not taught";
  clan_->AddTokuseiValue(20, 1);
  EXPECT_EQ(ac::AdviseTraitLearning(round_), 15855);
  advisor_->SetTokusei(20, 1);
  EXPECT_EQ(ac::AdviseTraitLearning(round_), 0) << "the one serving officer holds it";
}

TEST_F(AdviceConditionsTest, AnOfficerOfLowLoyaltyIsAdvisedAndALoyalOneIsNot) {
  EXPECT_EQ(ac::AdviseLowLoyalty(round_), 0);
  world_.PlaceStratagemOfficer(501, base_, 0, 0);
  EXPECT_EQ(ac::AdviseLowLoyalty(round_), 15854);
}

TEST_F(AdviceConditionsTest, TheDevelopmentPageLineFollowsTheBasesState) {
  Develop(900, 100, 800);
  EXPECT_EQ(GetDevelopmentAdviceMessage(nullptr, 0), 0);
  EXPECT_EQ(GetDevelopmentAdviceMessage(base_, 0), 16878) << "no district in use";
  base_->District(0).cellCount = 10;
  base_->SetDistrictCount(1);
  base_->SetFlag(kyoten_siege::kBitBesieged, 1);
  EXPECT_EQ(GetDevelopmentAdviceMessage(base_, 0), 16833) << "no domestic work under siege";
  base_->SetFlag(kyoten_siege::kBitBesieged, 0);
  Develop(1000, 1000, 1000);
  EXPECT_EQ(GetDevelopmentAdviceMessage(base_, 0), 16841) << "fully developed";
  // Without a player clan the page has no line.
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(GetDevelopmentAdviceMessage(base_, 0), 0);
  EXPECT_STREQ(GetDevelopmentAdviceText(base_, 0), "");
}

TEST_F(AdviceConditionsTest, TheMerchantAdvisesAnAffordableTreasureThenHisGoods) {
  CKahou* treasure = world_.World().GetKahou(3);
  treasure->SetNameHead("Tea bowl");
  treasure->SetState(CKahou::kStateUnowned);
  treasure->SetValue(2);
  CGameState& state = world_.GameState();
  state.SetMerchantKahou(0, treasure);
  state.SetTradeStock(1, 100);  // horses on offer
  state.SetPanelKind(2);
  corps_->SetGold(4000);
  EXPECT_EQ(ac::AdviseMerchant(round_), 15832) << "2 x 2,000 gold";
  corps_->SetGold(3999);
  EXPECT_EQ(ac::AdviseMerchant(round_), 0) << "below the trading minimum as well";
  corps_->SetGold(GetParam(ParamId::JYOGEN_H07_TORIHIKI_KINSEN_MIN) + 1);
  treasure->SetValue(1000);
  EXPECT_EQ(ac::AdviseMerchant(round_), 15834) << "the great merchant";
  state.SetPanelKind(1);
  EXPECT_EQ(ac::AdviseMerchant(round_), 15835);
  state.SetTradeStock(1, 0);
  EXPECT_EQ(ac::AdviseMerchant(round_), 0) << "nothing to trade";
}

TEST_F(AdviceConditionsTest, RecruitmentNeedsAMasterlessVisitorAndTheGoldBorder) {
  corps_->SetGold(GetParam(ParamId::JYOGEN_H07_TOUYOU_KINSEN_BORDER_0));
  EXPECT_EQ(ac::AdviseRecruitment(round_), 0) << "nobody visits";
  CBushou& ronin = world_.Bushou(600);
  ronin.SetStatus(BushouStatus::Ronin);
  base_->AddResident(2, &ronin);
  EXPECT_EQ(ac::AdviseRecruitment(round_), 15819);
  corps_->SetGold(corps_->GetGold() - 1);
  EXPECT_EQ(ac::AdviseRecruitment(round_), 0);
}

TEST_F(AdviceConditionsTest, APolicyIsAdvisedUntilTheClanAdoptsOne) {
  fixtures::MakePolicyAdoptable(world_, params_, *clan_, *base_);
  EXPECT_EQ(ac::AdvisePolicy(round_), 15829);
  clan_->SetPolicyAdopted(0, true);
  EXPECT_EQ(ac::AdvisePolicy(round_), 0);
}

TEST_F(AdviceConditionsTest, TheCoalitionPolicyIsAdvisedToAMemberOfALongStandingCoalition) {
  fixtures::MakePolicyAdoptable(world_, params_, *clan_, *base_);
  CSeisaku& policy = *world_.Record<CSeisaku>(36);
  std::strcpy(policy.name, "Coalition");
  policy.maxInnovation = 1000;
  policy.aiUse = 1;
  CSeiryoku* leader = &world_.Seiryoku(2);
  world_.SetSeiryokuInPlay({clan_, leader});
  CRengou* coalition = world_.World().GetRengou(0);
  world_.MakeRengouValid(coalition, leader);
  const std::int32_t months = GetParam(ParamId::JYOGEN_H07ZV_GASSHOUSAKU);
  world_.GameState().CoalitionRecruitCounter = months;
  EXPECT_EQ(ac::AdviseCoalitionPolicy(round_), 0) << "not a member";
  if (!coalition->HasMember(clan_)) coalition->Members().push_back(clan_);
  clan_->SetRengou(coalition);
  EXPECT_EQ(ac::AdviseCoalitionPolicy(round_), 0) << "a coalition of one";
  if (!coalition->HasMember(leader)) coalition->Members().push_back(leader);
  EXPECT_EQ(ac::AdviseCoalitionPolicy(round_), 15966);
  world_.GameState().CoalitionRecruitCounter = months - 1;
  EXPECT_EQ(ac::AdviseCoalitionPolicy(round_), 0) << "too young a coalition";
  world_.GameState().CoalitionRecruitCounter = months;
  clan_->SetPolicyAdopted(36, true);
  EXPECT_EQ(ac::AdviseCoalitionPolicy(round_), 0) << "adopted already";
}

TEST_F(AdviceConditionsTest, PatrolIsAdvisedWhereAPatrolWouldBringAFeatureToLight) {
  corps_->SetGold(GetParam(ParamId::H07_JUNSATSU_COST));
  CKukaku& district = base_->District(0);
  district.cellCount = 10;
  base_->SetDistrictCount(1);
  EXPECT_EQ(ac::AdvisePatrol(round_), 0) << "nothing to find";
  district.specialKind = 66;
  EXPECT_EQ(ac::AdvisePatrol(round_), 15861);
  corps_->SetGold(GetParam(ParamId::H07_JUNSATSU_COST) - 1);
  EXPECT_EQ(ac::AdvisePatrol(round_), 0) << "too poor";
  corps_->SetGold(GetParam(ParamId::H07_JUNSATSU_COST));
  // A base patrolled already is no patrol target, and the clan holds no other.
  base_->SetFlag(kKyotenPatrolledBit, 1);
  EXPECT_EQ(ac::AdvisePatrol(round_), 0);
}

TEST_F(AdviceConditionsTest, TheDiplomacyBudgetIsAdvisedForAClanWithinTheFriendshipBand) {
  CSeiryoku* other = PlaceTargetClan(1);
  corps_->SetGold(GetParam(ParamId::GAIKOU_H07_WORK_MONEY) + 1);
  const std::int32_t border = GetParam(ParamId::JYOGEN_H07_KOUSAKU_SHINYOU_BORDER_0);
  SetFriendship(other, clan_, border);
  EXPECT_EQ(ac::AdviseDiplomacyBudget(round_), 15847);
  SetFriendship(other, clan_, border - 1);
  EXPECT_EQ(ac::AdviseDiplomacyBudget(round_), 15848) << "a cold clan, in the early game";
  SetFriendship(other, clan_, GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUN));
  EXPECT_EQ(ac::AdviseDiplomacyBudget(round_), 0) << "warm enough for a request";
  SetFriendship(other, clan_, border);
  other->SetAttitude(static_cast<std::int32_t>(GaikouStance::Danzetsu));
  EXPECT_EQ(ac::AdviseDiplomacyBudget(round_), 0) << "a clan that broke with us";
  other->SetAttitude(static_cast<std::int32_t>(GaikouStance::Futsuu));
  corps_->SetGold(GetParam(ParamId::GAIKOU_H07_WORK_MONEY));
  EXPECT_EQ(ac::AdviseDiplomacyBudget(round_), 0) << "gold for no month's work";
}

TEST_F(AdviceConditionsTest, AGiftIsAdvisedToAStrongerHostileClanOfACoolAttitude) {
  StartRelations();
  CSeiryoku* other = PlaceTargetClan(2);
  CKahou* treasure = world_.World().GetKahou(3);
  treasure->SetNameHead("Tea bowl");
  treasure->SetState(CKahou::kStateOwned);
  treasure->SetValue(5);
  clan_->AddKahou(treasure);
  other->SetAttitude(static_cast<std::int32_t>(GaikouStance::Tekishi));
  EXPECT_EQ(ac::AdviseTreasureGift(round_), 15852);
  // A gift already on its way, a scripted attitude still running, a treasure of little worth,
  // a trusting clan: no advice.
  other->SetGiftShort(3);
  EXPECT_EQ(ac::AdviseTreasureGift(round_), 0);
  other->SetGiftShort(0);
  SetScriptedAttitude(other, 2, 10, 3, nullptr);
  EXPECT_EQ(ac::AdviseTreasureGift(round_), 0);
  SetScriptedAttitude(other, 2, 10, 0, nullptr);
  EXPECT_EQ(ac::AdviseTreasureGift(round_), 15852);
  treasure->SetValue(4);
  EXPECT_EQ(ac::AdviseTreasureGift(round_), 0);
  treasure->SetValue(5);
  other->SetAttitude(static_cast<std::int32_t>(GaikouStance::Shinrai));
  EXPECT_EQ(ac::AdviseTreasureGift(round_), 0);
}

TEST_F(AdviceConditionsTest, NegotiationIsAdvisedWithAnOpenAdversaryOnly) {
  StartRelations();
  CSeiryoku* other = PlaceTargetClan(1);
  EXPECT_EQ(ac::AdviseNegotiation(round_), 15850);
  // An ally is no adversary, and one clan makes no ring of hostile neighbours.
  clan_->SetDoumeiMonths(other, 12);
  other->SetDoumeiMonths(clan_, 12);
  RelationCache::GetInstance().MarkPairsStale();
  EXPECT_EQ(ac::AdviseNegotiation(round_), 0);
  clan_->SetDoumeiMonths(other, 0);
  other->SetDoumeiMonths(clan_, 0);
  RelationCache::GetInstance().MarkPairsStale();
  EXPECT_EQ(ac::AdviseNegotiation(round_), 15850);
  // A vassal clan leaves negotiation to its suzerain.
  clan_->SetSuzerain(other);
  EXPECT_EQ(ac::AdviseNegotiation(round_), 0);
}

TEST(AdviceConditionsOnPhaseWorlds, RenovationAndConstructionAreAdvisedWhereTheyCanBePaid) {
  AdviceRound round;
  {
    fixtures::PhaseAdviceWorld world(PhaseAdvice::kRenovation);
    world.corps->SetFreeWorkers(10);
    EXPECT_EQ(ac::AdviseRenovation(round), 15938);
    world.corps->SetGold(99);  // below the cheaper successor's 100
    EXPECT_EQ(ac::AdviseRenovation(round), 0);
  }
  {
    fixtures::PhaseAdviceWorld world(PhaseAdvice::kConstruction);
    EXPECT_EQ(ac::AdviseConstruction(round), 15836) << "kind 9 of district 0 grows into kind 10";
    world.corps->SetGold(99);  // below every facility's 100
    EXPECT_EQ(ac::AdviseConstruction(round), 0);
  }
}

// Condition 9's second rule: no open adversary is left once the clans at the head of the list
// take a budget, yet two hostile clans hold the main castles of provinces next to the player's
// main castle and the field outweighs him: negotiation is advised all the same.
TEST_F(AdviceConditionsTest, TwoHostileNeighboursOfAStrongerFieldStillAdviseNegotiation) {
  ASSERT_NE(GetMeireiManager(), nullptr);
  StartRelations();
  CSeiryoku* second = PlaceTargetClan(1);  // castle 20
  CSeiryoku* third = &world_.Seiryoku(3);
  world_.MakeSeiryokuValid(third);
  world_.SetSeiryokuInPlay({clan_, second, third});
  CKyoten* thirdCastle = world_.PlaceKyoten(30, third);
  thirdCastle->GetGundan()->AddMemberBase(thirdCastle);
  third->AddGundan(thirdCastle->GetGundan(), false);
  const auto& bases = world_.World().GetKyotenList();
  if (std::find(bases.begin(), bases.end(), thirdCastle) == bases.end())
    world_.World().AddKyoten(thirdCastle);
  ASSERT_TRUE(base_->IsHonjou());
  CKuni* home = world_.World().GetKuni(0);
  CKuni* east = world_.World().GetKuni(1);
  CKuni* west = world_.World().GetKuni(2);
  base_->SetNodeIndex(5);
  world_.World().GetMapNode(5)->SetKuni(home);
  east->AddBase(world_.World().GetKyoten(20));
  west->AddBase(thirdCastle);
  home->Neighbours().push_back(east);
  home->Neighbours().push_back(west);
  RelationCache::GetInstance().MarkPairsStale();
  ASSERT_EQ(ac::AdviseNegotiation(round_), 15850) << "open adversaries first";

  for (CSeiryoku* clan : {second, third}) {
    auto* budget =
        static_cast<CMeireiGaikouYosan*>(CreateAndRegisterMeirei(CMeireiGaikouYosan::kKind));
    ASSERT_NE(budget, nullptr);
    GaikouYosanArgs args;
    args.target = clan;
    args.officers.push_back(advisor_);
    budget->Setup(args);
    ASSERT_EQ(FindBudgetOrder(clan), budget);
  }
  // Friendly enough for an alliance, the one kind that makes negotiation possible.
  params_.Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 0)
      .Set(ParamId::JYOGEN_H07_KOUSHOU_SENRYOKUP_BORDER_0, -1000000);
  EXPECT_EQ(ac::AdviseNegotiation(round_), 15849);
  params_.Set(ParamId::JYOGEN_H07_KOUSHOU_SENRYOKUP_BORDER_0, 1000000);
  EXPECT_EQ(ac::AdviseNegotiation(round_), 0) << "a field no stronger than the player";
  params_.Set(ParamId::JYOGEN_H07_KOUSHOU_SENRYOKUP_BORDER_0, -1000000);
  home->Neighbours().pop_back();
  EXPECT_EQ(ac::AdviseNegotiation(round_), 0) << "one hostile neighbour is no ring";
}

}  // namespace
