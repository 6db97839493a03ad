// The non-military rules of the full-size scenario seen acting, each read from the world's
// records at every month start (fixtures/world/checks/rule_census.h): the scenario written by the
// fixture builders and loaded by the game's own path, played headless with every system
// real, watched and with a player's clan. The player's clan answers no to every question and
// gives two commands at its first command phase, as a player would: a gift to a neighbour's
// lord and a standing envoy to the court.
//
// The CI test plays the first months and asks for the rules that act in them; the soak
// (suite FullSizeRulesSoak, CTest label soak) plays three years each way and asks for every
// rule. A rule the census never sees in this world by its own design is listed with the
// reason in kRulesThatStayStill, so that a change in it is noticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/game/full_size_game.h"
#include "fixtures/world/checks/rule_census.h"
#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/full_size/full_size_people.h"
#include "fixtures/world/full_size/full_size_tables.h"
#include "fixtures/world/map/grid_road_world.h"
#include "game/ai/analysis/attack_judgement.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/corps/corps_lists.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/kuni_search.h"
#include "game/command/diplomacy/choutei_command.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/command/diplomacy/koushou_dialog.h"
#include "game/command/diplomacy/koushou_targets.h"
#include "game/command/diplomacy/okurimono_command.h"
#include "game/command/diplomacy/teisen_command.h"
#include "game/command/domestic/kaishuu_candidates.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/command/trade/baibai_command.h"
#include "game/command/trade/merchant_visit.h"
#include "game/core/param_table.h"
#include "game/headless_game.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/records/kahou.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace {

using fixtures::CensusAct;

// A clan of eight main castles whose lord lives through three years: it holds out that long
// though the player gives no orders beyond the first two commands, and it is called into a
// coalition. The computer clans' attacks cross the province graph, and most clans a player
// leaves idle fall before the third year (clan 7, once the choice, falls in 1571).
constexpr std::int32_t kRulesPlayerClan = 14;
constexpr std::int32_t kRulesSoakYears = 3;
constexpr std::int32_t kRulesFirstMonths = 2;

// The rules that act in a watched game: in its first months, and at some time in three years.
const std::vector<CensusAct> kWatchedFirstMonths = {
    CensusAct::kTraitLearned,          CensusAct::kPolicyAdopted,
    CensusAct::kPolicyEffectsChanged,  CensusAct::kInnovationChanged,
    CensusAct::kDisaffectionChanged,   CensusAct::kRoninHired,
    CensusAct::kTribeSupportChanged,   CensusAct::kLordPostGranted,
    CensusAct::kDiplomacyValueChanged,
};
const std::vector<CensusAct> kWatchedYears = {
    CensusAct::kTraitLearned,
    CensusAct::kTraitLost,
    CensusAct::kTacticGiven,
    CensusAct::kMarried,
    CensusAct::kBorn,
    CensusAct::kCreated,
    CensusAct::kCameOfAge,
    CensusAct::kRoninHired,
    CensusAct::kConditionChanged,
    CensusAct::kDisaffectionChanged,
    CensusAct::kPolicyAdopted,
    CensusAct::kPolicyDropped,
    CensusAct::kPolicyEffectsChanged,
    CensusAct::kInnovationChanged,
    CensusAct::kTreasureChangedHands,
    CensusAct::kTreasureGranted,
    CensusAct::kCourtRankGranted,
    CensusAct::kLordPostGranted,
    CensusAct::kDiplomacyValueChanged,
    CensusAct::kAllianceMade,
    CensusAct::kAllianceEnded,
    CensusAct::kTribeLost,
    CensusAct::kTribeSupportChanged,
    CensusAct::kActionLogPosted,
};
// With a player's clan, beside the above.
const std::vector<CensusAct> kPlayerFirstMonths = {
    CensusAct::kMeritAwarded,
    CensusAct::kGiftSent,
    CensusAct::kCourtFavourChanged,
    CensusAct::kActionLogPosted,
};
const std::vector<CensusAct> kPlayerYears = {
    CensusAct::kMeritAwarded,    CensusAct::kGiftSent,        CensusAct::kCourtFavourChanged,
    CensusAct::kAttitudeChanged, CensusAct::kSuzerainChanged, CensusAct::kCoalitionFormed,
};

// Why a rule stays still in this world; the census must not see it.
struct StillRuleRow {
  CensusAct act;
  const char* because;
};
const std::vector<StillRuleRow> kRulesThatStayStill = {
    {CensusAct::kAbilityChanged,
     "the stored abilities change only in the editors and from registered-officer data; play "
     "grows the growth counters"},
    {CensusAct::kGiriChanged, "an officer's innovation leaning is set only from edit data"},
    {CensusAct::kAmbitionChanged, "an officer's demand is set only from edit data"},
    {CensusAct::kGradeChanged, "an officer's grade is set only from registered-officer data"},
    {CensusAct::kMarriageTieMade,
     "computer clans propose marriages only for the historical pairs of houses and officers "
     "the full-size world does not have"},
    {CensusAct::kTribeAbsorbed,
     "a tribe is absorbed only in a province no hostile clan's object stands in or beside, and "
     "every province of the interleaved full-size world holds several clans"},
};

// The player's first command phase: a treasure of his storehouse to the first lord his
// gift may reach, and an idle officer of his lord corps to the court.
void GiveThePlayersCommands() {
  CSeiryoku* player = GetPlayerSeiryoku();
  ASSERT_NE(player, nullptr);
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, player, false);
  const GameList<CKahou*> treasures = CollectOkurimonoKahou(player);
  ASSERT_FALSE(treasures.empty());
  CSeiryoku* target = nullptr;
  for (CSeiryoku* clan : targets) {
    if (CheckOkurimonoTarget(clan->GetDaimyouLocation(), targets) == okurimono::kAllowed) {
      target = clan;
      break;
    }
  }
  ASSERT_NE(target, nullptr);
  ExecuteOkurimono({target, treasures.front(), GetOkurimonoDays(target, player)});
  CBushou* envoy = nullptr;
  for (CBushou* officer : player->GetGundan(0)->Officers())
    if (officer != player->GetDaimyou() && officer->IsGeneral() &&
        officer->GetMeirei() == nullptr && officer->GetLocationKyoten() != nullptr) {
      envoy = officer;
      break;
    }
  ASSERT_NE(envoy, nullptr);
  ChouteiOrderParams envoyParams;
  envoyParams.newAgent = envoy;
  ASSERT_TRUE(ExecuteChoutei(player, ChouteiTab::kDiplomacy, envoyParams));
}

// Plays the months from the scenario's start, a census look at every month start; the world
// stays consistent throughout.
fixtures::RuleCensus PlayTheRules(std::int32_t months, std::int32_t player) {
  fixtures::RuleCensus census;
  fixtures::FullSizeGameHost host;
  EXPECT_TRUE(host.IsReady());
  CHeadlessGame game;
  if (player != CHeadlessGame::kWatchMode)
    GetHeadlessPresentation().ScriptAnswer(CRecordingPresentation::kAnyQuestion, 0, 1 << 30);
  EXPECT_TRUE(game.StartFromScenario(1, player)) << game.GetError();
  fixtures::GamePointRunner runner(game);
  runner.Rebind();
  census.Look();
  if (player != CHeadlessGame::kWatchMode) {
    EXPECT_TRUE(runner.RunTo(fixtures::GamePoint::kAfterComputerTurns)) << runner.GetError();
    GiveThePlayersCommands();
  }
  for (std::int32_t m = 0; m < months; ++m) {
    if (!runner.RunTo(fixtures::GamePoint::kMonthStart)) {
      ADD_FAILURE() << runner.GetError();
      break;
    }
    census.Look();
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "") << game.GetDate().Format();
  }
  return census;
}

void ExpectActed(const fixtures::RuleCensus& census, const std::vector<CensusAct>& acts) {
  for (const CensusAct act : census.NeverSeen(acts))
    ADD_FAILURE() << CensusActName(act) << " never acted";
}

void ExpectStill(const fixtures::RuleCensus& census) {
  for (const StillRuleRow& row : kRulesThatStayStill)
    EXPECT_EQ(census.Count(row.act), 0)
        << CensusActName(row.act) << " acted (" << census.FirstSeen(row.act)
        << ") though it stays still in this world: " << row.because;
}

// The scenario's economy is at a scenario's scale from its start: the autumn harvest about
// feeds the soldiers the bases can hold, a corps' rice lets it march out for a season or two
// rather than a decade, every merchant offers a corps in one visit what its provisions band
// may lack in a season (8,000..50,000 of each good a visit), and the people grow by about a
// hundredth a month (the campaign allows fourfold in ten years; the castles' caps slow it).
TEST(FullSizeRulesTest, TheHarvestFeedsTheSoldiersAndTheMerchantsTradeAtTheScaleOfTheWorld) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  constexpr std::int32_t kAutumn = 2;
  std::int64_t harvest = 0;
  std::int64_t soldiers = 0;
  std::int64_t people = 0;
  std::int64_t growth = 0;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    const std::int32_t rice = CalcRiceIncomeOfBase(base, kAutumn, nullptr);
    const std::int32_t hold = CKyoten::CalcMaxSoldiers(base);
    // A castle's harvest is a good share of its soldiers, a branch castle's more than them.
    EXPECT_GE(rice * 100, hold * 50) << base->GetIndex();
    EXPECT_LE(rice * 100, hold * 200) << base->GetIndex();
    harvest += rice;
    soldiers += hold;
    std::int32_t gain = 0;
    CalcPopulationChange(base, &gain, nullptr, false);
    growth += gain;
    people += base->GetJinkou();
  }
  EXPECT_GE(harvest * 10, soldiers * 8);
  EXPECT_LE(harvest * 10, soldiers * 15);
  EXPECT_GT(growth, 0);
  EXPECT_LT(growth * 80, people);
  // The corps hold about twice their soldiers in rice: above the march's gate of half again
  // their number, but spent in a season or two of war.
  std::int64_t rice = 0;
  for (const CGundan* corps : GetWorld()->GetGundanList()) rice += corps->GetSupplies();
  EXPECT_GE(rice * 10, soldiers * 15);
  EXPECT_LE(rice, soldiers * 3);
  for (const CGundan* corps : GetWorld()->GetGundanList()) {
    SCOPED_TRACE(corps->GetIndex());
    for (std::int32_t kind = 0; kind < 3; ++kind) {
      std::int32_t amounts[4] = {};
      CalcTradeAmounts(corps, kind, &amounts[0], &amounts[1], &amounts[2], &amounts[3]);
      for (const std::int32_t amount : amounts) {
        EXPECT_GE(amount, 8000) << kind;
        EXPECT_LT(amount, 50000) << kind;
      }
    }
  }
}

// The scenario's bases in the seventh castle slot deliver horses and guns every year.
TEST(FullSizeRulesTest, TheDeliveringCastleSlotsDeliverHorsesAndGuns) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  std::int32_t horses = 0;
  std::int32_t guns = 0;
  for (const CKyoten* base : GetWorld()->GetKyotenList()) {
    horses += CalcHorseDelivery(base) > 0 ? 1 : 0;
    guns += CalcGunDelivery(base) > 0 ? 1 : 0;
  }
  EXPECT_GT(horses, 0);
  EXPECT_GT(guns, 0);
}

// The castles stand with their defensive works renovated as a scenario's do (a main castle's at
// grade 2 to 4, a branch castle's at 1 to 3), their storehouses plain, at their full durability;
// each slot's next grade is on offer, and a higher grade raises the castle's maximum durability
// by the designs' difference in bonus.
TEST(FullSizeRulesTest, TheCastleDesignsGradeUpAndRaiseTheMaximumDurability) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  // grades[main castle][grade]: how many castles stand at each grade of their works.
  std::int32_t grades[2][5] = {};
  for (CKyoten* base : GetWorld()->GetKyotenList()) {
    SCOPED_TRACE(base->GetIndex());
    const CKaishuuDesign* keep = base->GetDesign(0);
    ASSERT_NE(keep, nullptr);
    const std::int32_t grade = keep->GetIndex() - fixtures::FullSizePlainDesignOfSlot(0) + 1;
    ASSERT_GE(grade, 1);
    ASSERT_LE(grade, 4);
    ++grades[base->IsHonjou() ? 1 : 0][grade];
    for (std::int32_t slot = 0; slot < fixtures::kFullSizeDesignSlots; ++slot) {
      const CKaishuuDesign* installed = base->GetDesign(slot);
      ASSERT_NE(installed, nullptr) << slot;
      const std::int32_t expected = slot < fixtures::kFullSizeRenovatedSlots ? grade : 1;
      EXPECT_EQ(installed->GetIndex(), fixtures::FullSizePlainDesignOfSlot(slot) + expected - 1)
          << slot;
    }
    EXPECT_EQ(CalcMaxTaikyuu(base), base->GetTaikyuu());
  }
  EXPECT_EQ(grades[1][1], 0);
  EXPECT_GT(grades[1][2] * grades[1][3] * grades[1][4], 0);
  EXPECT_GT(grades[0][1] * grades[0][2] * grades[0][3], 0);
  EXPECT_EQ(grades[0][4], 0);

  CKyoten* base = GetWorld()->GetKyoten(1);
  ASSERT_NE(base, nullptr);
  for (std::int32_t slot = 0; slot < fixtures::kFullSizeDesignSlots; ++slot) {
    SCOPED_TRACE(slot);
    GameList<CKaishuuDesign*> offered;
    BuildKaishuuCandidates(offered, base, slot, nullptr, nullptr);
    const CKaishuuDesign* next =
        GetWorld()->GetKaishuuDesign(base->GetDesign(slot)->GetIndex() + 1);
    EXPECT_NE(std::find(offered.begin(), offered.end(), next), offered.end());
  }
  const std::int32_t before = CalcMaxTaikyuu(base);
  CKaishuuDesign* walls = GetWorld()->GetKaishuuDesign(base->GetDesign(1)->GetIndex() + 2);
  const std::int32_t gain = walls->GetTaikyuuBonus() - base->GetDesign(1)->GetTaikyuuBonus();
  base->SetDesign(1, walls);
  EXPECT_EQ(CalcMaxTaikyuu(base), before + gain);
  EXPECT_GT(gain, 0);
}

// Every built district with a use holds the basic facility of its use, ready to be upgraded, and
// the construction command offers a base's district the upgrades of its kind's tree (the fixed
// data's district facility kinds): the corps' construction has kinds to build from the start.
TEST(FullSizeRulesTest, TheDistrictsHoldTheirBasicFacilitiesAndOfferTheirUpgrades) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  std::int32_t districts[3] = {};
  for (CKyoten* base : GetWorld()->GetKyotenList()) {
    if (!base->IsOnMap()) continue;
    SCOPED_TRACE(base->GetIndex());
    for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) {
      const CKukaku& district = base->District(d);
      const std::int32_t use = district.GetUse();
      if (!district.IsValid() || !district.IsBuilt() || use < 0 || use > 2) continue;
      ++districts[use];
      EXPECT_EQ(district.facility.kind,
                CShisetsu::kBasicFacilityKinds[static_cast<std::size_t>(use)])
          << d;
      EXPECT_EQ(district.facility.state, CKukakuShisetsu::kStateComplete) << d;
      EXPECT_EQ(GetKukakuLevel(&district), kenchiku_candidates::kUpgradeLevel) << d;
    }
  }
  EXPECT_GT(districts[0] * districts[1] * districts[2], 0);

  const CKyoten* base = GetWorld()->GetKyoten(1);
  ASSERT_NE(base, nullptr);
  std::int32_t offered = 0;
  for (std::int32_t d = 0; d < base->GetDistrictCount(); ++d) {
    const CKukaku& district = base->District(d);
    if (!district.IsBuilt() || district.GetUse() < 0 || district.GetUse() > 2) continue;
    SCOPED_TRACE(d);
    const CShisetsu* basic = district.facility.GetKindRecord();
    ASSERT_NE(basic, nullptr);
    GameList<CShisetsu*> kinds;
    std::string reason;
    ListKenchikuShisetsuByIndex(base, d, true, &reason, &kinds);
    EXPECT_FALSE(kinds.empty()) << reason;
    for (const CShisetsu* kind : kinds) EXPECT_EQ(GetShisetsuParent(kind), basic);
    offered += static_cast<std::int32_t>(kinds.size());
  }
  EXPECT_GT(offered, 0);
}

// The scripted player's trade and hiring actions: the trade page's purchase and the
// masterless-officer command's hiring for the player's lord corps, each as the panel pays it;
// a purchase beyond what the market sells fails the run with its reason.
TEST(FullSizeRulesTest, ThePlayersRicePurchaseAndHiringPayAsThePanelsDo) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, kRulesPlayerClan)) << game.GetError();
  fixtures::GamePointRunner runner(game);
  ASSERT_TRUE(runner.RunTo(fixtures::GamePoint::kAfterComputerTurns)) << runner.GetError();
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(corps, nullptr);

  HeadlessPlayerAction buy;
  buy.kind = HeadlessPlayerAction::Kind::kBuySupplies;
  buy.date = game.GetDate();
  buy.amount = GetBaibaiOptionAmount(corps, baibai_kind::kBuySupplies, 1);
  ASSERT_GT(buy.amount, 0);
  const std::int64_t rice = corps->GetSupplies();
  const std::int64_t gold = corps->GetGold();
  ASSERT_TRUE(game.PerformAction(buy)) << game.GetError();
  EXPECT_EQ(corps->GetSupplies(), rice + buy.amount);
  EXPECT_EQ(corps->GetGold(),
            gold - std::int64_t{buy.amount} * GetBaibaiRates(corps).buySupplies / 100);

  // A masterless officer staying at the lord's castle.
  CKyoten* home = corps->MemberBases().front();
  CBushou* ronin = nullptr;
  for (CBushou* officer : GetWorld()->GetBushouList())
    if (ronin == nullptr && officer->IsValid() && officer->IsRonin() &&
        officer->GetLocationKyoten() != nullptr && officer->AcceptsEmployment(corps->GetSeiryoku()))
      ronin = officer;
  ASSERT_NE(ronin, nullptr);
  ronin->GetLocationKyoten()->RemoveResident(2, ronin);
  ronin->SetLocationKyoten(home);
  home->AddResident(2, ronin);
  HeadlessPlayerAction hire;
  hire.kind = HeadlessPlayerAction::Kind::kHireRonin;
  hire.date = game.GetDate();
  hire.officers = {ronin->GetIndex()};
  const std::int64_t before = corps->GetGold();
  const std::int32_t cost = CalcBushouGoldCost(ronin);
  ASSERT_TRUE(game.PerformAction(hire)) << game.GetError();
  EXPECT_EQ(ronin->GetGundan(), corps);
  EXPECT_EQ(corps->GetGold(), before - cost);

  std::int32_t most = 0;
  ASSERT_EQ(CheckBaibaiMarket(corps, baibai_kind::kBuySupplies, &most), -1);
  buy.amount = most + 10;
  EXPECT_FALSE(game.PerformAction(buy));
  EXPECT_NE(game.GetError().find("the market does not sell"), std::string::npos) << game.GetError();
}

// The scripted player's diplomacy: the diplomacy budget command's envoy, paid a month on
// confirming, works on a clan's friendship; the truce command ends a war through a clan that
// may mediate, which pays the truce with its friendship; the negotiation command proposes an
// alliance that the friendship pays for; with the one war in truce the
// command is not available and a second truce fails the run with that reason.
TEST(FullSizeRulesTest, ThePlayersEnvoyTruceAndAllianceGoThroughTheDiplomacyCommands) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, kRulesPlayerClan)) << game.GetError();
  fixtures::GamePointRunner runner(game);
  ASSERT_TRUE(runner.RunTo(fixtures::GamePoint::kAfterComputerTurns)) << runner.GetError();
  CSeiryoku* player = GetPlayerSeiryoku();
  CGundan* corps = GetWorld()->GetGameState()->GetPlayerGundan();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(corps, nullptr);

  CGaikouYosanCommand budget;
  ASSERT_EQ(budget.CheckCommandState(), 0);
  CSeiryoku* courted = nullptr;
  for (CSeiryoku* clan : budget.GetTargetClans())
    if (courted == nullptr &&
        budget.CheckTarget(clan->GetDaimyouLocation()) == GaikouYosanTarget::kValid)
      courted = clan;
  ASSERT_NE(courted, nullptr);
  CBushou* envoy = nullptr;
  for (CBushou* officer : corps->Officers())
    if (envoy == nullptr && officer->IsGeneral() && !officer->IsDaimyou() &&
        !officer->IsKaihatsuBushou() && officer->GetMeirei() == nullptr &&
        officer->GetLocationKyoten() != nullptr)
      envoy = officer;
  ASSERT_NE(envoy, nullptr);
  HeadlessPlayerAction send;
  send.kind = HeadlessPlayerAction::Kind::kDiplomacyEnvoy;
  send.date = game.GetDate();
  send.clan = courted->GetIndex();
  send.officers = {envoy->GetIndex()};
  const std::int64_t gold = corps->GetGold();
  ASSERT_TRUE(game.PerformAction(send)) << game.GetError();
  const CMeireiGaikouYosan* order = FindBudgetOrder(courted);
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(envoy->GetMeirei(), order);
  EXPECT_EQ(corps->GetGold(), gold - GetParam(ParamId::GAIKOU_H07_WORK_MONEY));

  // A war with the weakest clan in reach; every other clan in reach a full friend, so that
  // the stronger of them may mediate.
  GameList<CSeiryoku*> targets;
  CollectGaikouTargetClans(targets, player, false);
  CSeiryoku* enemy = nullptr;
  for (CSeiryoku* clan : targets)
    if (enemy == nullptr || CalcKokuryoku(clan) < CalcKokuryoku(enemy)) enemy = clan;
  ASSERT_NE(enemy, nullptr);
  player->SetKousenMonths(enemy, 12);
  enemy->SetKousenMonths(player, 12);
  for (CSeiryoku* clan : targets)
    if (clan != enemy) SetFriendship(clan, player, 100);
  TeisenCommandState state;
  ASSERT_TRUE(CanExecuteTeisen(state));
  state.truceClan = enemy;
  ASSERT_TRUE(BuildTeisenMediators(state));
  CSeiryoku* mediator = nullptr;
  std::size_t i = 0;
  for (CSeiryoku* clan : GetWorld()->GetSeiryokuList())
    if (i < state.mediatorCodes.size() && state.mediatorCodes[i++] == 0 && mediator == nullptr)
      mediator = clan;
  ASSERT_NE(mediator, nullptr);
  HeadlessPlayerAction truce;
  truce.kind = HeadlessPlayerAction::Kind::kTruce;
  truce.date = game.GetDate();
  truce.clan = enemy->GetIndex();
  truce.mediator = mediator->GetIndex();
  ASSERT_TRUE(game.PerformAction(truce)) << game.GetError();
  EXPECT_GT(player->GetTeisenMonths(enemy), 0);
  EXPECT_GT(enemy->GetTeisenMonths(player), 0);
  EXPECT_LT(GetFriendship(mediator, player), 100);

  // An alliance proposed to a full friend: the envoy leaves, the friendship pays the term's
  // price and the clan is no target while the negotiation is under way.
  CSeiryoku* friendClan = nullptr;
  for (CSeiryoku* clan : targets)
    if (friendClan == nullptr && clan != enemy && clan != mediator &&
        IsKoushouTarget(player, clan->GetDaimyouLocation()) &&
        CheckKoushouKind(player, clan, koushou::kKindAlliance) == 0)
      friendClan = clan;
  ASSERT_NE(friendClan, nullptr);
  HeadlessPlayerAction propose;
  propose.kind = HeadlessPlayerAction::Kind::kProposeAlliance;
  propose.date = game.GetDate();
  propose.clan = friendClan->GetIndex();
  propose.amount = GetHighestAllianceTerm(player, friendClan);
  ASSERT_GE(propose.amount, 0);
  ASSERT_TRUE(game.PerformAction(propose)) << game.GetError();
  EXPECT_EQ(GetFriendship(friendClan, player),
            100 - GetKoushouKindCost(koushou::kKindAlliance, propose.amount));
  EXPECT_FALSE(IsKoushouTarget(player, friendClan->GetDaimyouLocation()));

  EXPECT_FALSE(game.PerformAction(truce));
  EXPECT_NE(game.GetError().find("the truce command is not available"), std::string::npos)
      << game.GetError();
}

// The clan scripts choose corps policies by number: record 3 for a clan that goes all out, record
// 4 for one under threat. Those records carry the military style of their number, so a computer
// lord without a script of its own weighs no target against its policy.
TEST(FullSizeRulesTest, TheClanScriptsPoliciesCarryTheMilitaryStyleOfTheirNumber) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  for (std::int32_t id = 0; id <= 4; ++id)
    EXPECT_EQ(GetWorld()->GetGundanHoushin(id)->GetMilitaryStyle(), id) << id;
  constexpr std::int32_t kAllOutPolicy = 3;
  std::int32_t allOut = 0;
  for (const CGundan* corps : GetWorld()->GetGundanList()) {
    if (!corps->IsDaimyouGundan() || corps->GetPolicy() == nullptr ||
        corps->GetPolicy()->GetIndex() != kAllOutPolicy)
      continue;
    ++allOut;
    for (const CKyoten* target : GetWorld()->GetKyotenList()) {
      const CGundan* owner = target->GetGundan();
      if (owner == nullptr || owner->GetSeiryoku() == corps->GetSeiryoku() ||
          owner->GetRiskCounter() > 0 || target->GetKuni() == nullptr)
        continue;
      bool ownProvince = false;
      for (const CKyoten* mine : corps->MemberBases())
        ownProvince = ownProvince || mine->GetKuni() == target->GetKuni();
      if (ownProvince) continue;
      EXPECT_EQ(JudgeAttackByPolicy(corps, target), AttackPolicyJudgement::Allowed)
          << corps->GetIndex() << " against " << target->GetIndex();
      break;
    }
  }
  EXPECT_GT(allOut, 0);
}

// The provinces of the loaded scenario border one another as the map's blocks do: the load
// rebuilds every province's neighbours from its saved adjacency, and the province routes, the
// sortie areas, the front lines and the clans' neighbours all read them.
TEST(FullSizeRulesTest, TheLoadedProvincesBorderOneAnotherAsTheMapsBlocksDo) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  using fixtures::GridRoadWorld;
  constexpr std::int32_t kColumns = GridRoadWorld::kBlockCols;
  constexpr std::int32_t kRows = GridRoadWorld::kProvinces / kColumns;
  CKuniSearch& search = CKuniSearch::GetInstance();
  for (std::int32_t k = 0; k < GridRoadWorld::kProvinces; ++k) {
    SCOPED_TRACE(k);
    const CKuni* province = GetWorld()->GetKuni(k);
    const std::int32_t column = k % kColumns;
    const std::int32_t row = k / kColumns;
    const auto borders = (column > 0 ? 1u : 0u) + (column + 1 < kColumns ? 1u : 0u) +
                         (row > 0 ? 1u : 0u) + (row + 1 < kRows ? 1u : 0u);
    EXPECT_EQ(province->Neighbours().size(), borders);
    if (column + 1 < kColumns)
      EXPECT_EQ(search.KuniDistance(province, GetWorld()->GetKuni(k + 1), false), 1);
  }
  const CKuni* corner = GetWorld()->GetKuni(0);
  const CKuni* far = GetWorld()->GetKuni(GridRoadWorld::kProvinces - 1);
  EXPECT_EQ(search.KuniDistance(corner, far, false), kColumns - 1 + kRows - 1);
  // A lord's clan has clans around it.
  GameList<CSeiryoku*> around;
  ListNeighbourClans(GetWorld()->GetSeiryoku(0), around, false, -1);
  EXPECT_GE(around.size(), 2u);
}

// The bases within a tribe's reach weigh its support every month; a save does not carry
// them, and a loaded game finds them again as the game it was saved from held them.
TEST(FullSizeRulesTest, ALoadedGameKnowsTheBasesWithinItsTribesReach) {
  fixtures::FullSizeGameHost host;
  ASSERT_TRUE(host.IsReady());
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  fixtures::GamePointRunner runner(game);
  runner.Rebind();
  ASSERT_TRUE(runner.RunTo(fixtures::GamePoint::kMonthStart)) << runner.GetError();
  const auto reach = [] {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const CKokujin* tribe : GetWorld()->GetKokujinList())
      for (const KokujinNearbyBase& near : tribe->NearbyBases())
        out.emplace_back(near.base != nullptr ? near.base->GetIndex() : -1, near.distance);
    return out;
  };
  const auto played = reach();
  ASSERT_FALSE(played.empty());
  ASSERT_TRUE(game.SaveSlot(1)) << game.GetError();
  ASSERT_TRUE(game.StartFromSave(1)) << game.GetError();
  EXPECT_EQ(reach(), played);
}

TEST(FullSizeRulesTest, TheRulesOfTheFirstMonthsActWatchedAndWithAPlayersClan) {
  const fixtures::RuleCensus watched = PlayTheRules(kRulesFirstMonths, CHeadlessGame::kWatchMode);
  ExpectActed(watched, kWatchedFirstMonths);
  ExpectStill(watched);
  const fixtures::RuleCensus played = PlayTheRules(kRulesFirstMonths, kRulesPlayerClan);
  ExpectActed(played, kPlayerFirstMonths);
  ExpectStill(played);
}

TEST(FullSizeRulesSoak, EveryRuleActsInThreeYearsWatchedAndWithAPlayersClan) {
  const fixtures::RuleCensus watched =
      PlayTheRules(12 * kRulesSoakYears, CHeadlessGame::kWatchMode);
  std::printf("watched:\n%s", watched.Report().c_str());
  ExpectActed(watched, kWatchedYears);
  ExpectStill(watched);
  const fixtures::RuleCensus played = PlayTheRules(12 * kRulesSoakYears, kRulesPlayerClan);
  std::printf("with the player's clan %d:\n%s", kRulesPlayerClan, played.Report().c_str());
  ExpectActed(played, kWatchedYears);
  ExpectActed(played, kPlayerYears);
  ExpectStill(played);
}

}  // namespace
