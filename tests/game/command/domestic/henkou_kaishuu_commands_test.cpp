// The district change and castle renovation commands without their panels: availability,
// the bases they may act on, and the executions that issue their orders.
#include "game/command/domestic/henkou_command.h"
#include "game/command/domestic/kaishuu_command.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/town_builder.h"
#include "game/command/domestic/district_candidates.h"
#include "game/command/domestic/henkou_order.h"
#include "game/command/domestic/kaishuu_order.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/orders/meirei_manager.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Runs the availability checks, base checks and order-issuing functions of two commands directly,
// and compares refusals by message number. A shared fixture adds helpers to the strategy harness;
// one fixture per command then sets its parameters and prepares either a town of districts or a
// set of castle designs on the harness's base. The issuing tests look at the order registry first
// and then at the side effects: gold, free workers, sounds, message boxes, log and HUD refreshes.
// Tables of cases change one condition at a time, so each expected number can be traced to a
// single cause.
constexpr std::int32_t kHenkouCost = 300;
constexpr std::int32_t kHenkouWorkers = 5;
constexpr std::int32_t kKaishuuWorkers = 6;

class CommandBasesTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    // The zeroes are written after the inherited setup, so they hold whatever that setup left in
    // the delegation settings.
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
  }
  // A rival clan's corps, holding the base.
  CGundan* RivalCorps() {
    // Only the clan and its corps are prepared here. The base still belongs to the player
    // afterwards; the calling test hands it over with SetMapObjectSeiryoku and UseCorps.
    CSeiryoku* rival = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(rival);
    CGundan* corps = world_.Record<CGundan>(40);
    world_.MakeGundanValid(corps, rival);
    rival->AddGundan(corps, false);
    return corps;
  }
  // The number to check is the third of exactly three arguments. Any other argument count gives
  // -1, which the case tables use for "this refusal carries no number": 16783 comes with 300,
  // while 16784 comes with -1.
  static std::int32_t ArgNumber(const CommandRefusal& refusal) {
    return refusal.args.size() == 3 ? refusal.args[2].number : -1;
  }

  fixtures::KyotenRuleServicesDouble services_;
};

// ---- district change ---------------------------------------------------------------------

class HenkouCommandTest : public CommandBasesTest {
 protected:
  // The inherited setup has to run first because it creates the base that LayOut dereferences.
  void SetUp() override {
    CommandBasesTest::SetUp();
    params_.Set(ParamId::HENKOU_COMMAND_COST, kHenkouCost)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISECTCHANGE, kHenkouWorkers)
        .Set(ParamId::NAISEI_H07_KUKAKU_KIKAN_POINT, 90);
    // Two agricultural districts and a commercial one, all built.
    LayOut({{4, 0, 0, true}, {4, 0, 0, true}, {4, 1, 0, true}});
  }
  // In a description the second value is the use (0 agricultural, 1 commercial) and the last one
  // tells whether the district is built. Tests call this again to replace the town laid out by
  // SetUp.
  void LayOut(const std::vector<fixtures::TownDistrictDesc>& districts) {
    fixtures::LayOutTown(*base_, districts, {0, 0}, 8, 64);
  }
  // By default district 0 goes from agricultural to commercial. That is a permitted change in the
  // standard town, because district 1 keeps the agricultural use. The officer is the leader
  // standing at the base.
  HenkouRequest Request(std::int32_t district = 0, std::int32_t use = 1) {
    HenkouRequest request;
    request.base = base_;
    request.district = static_cast<std::int8_t>(district);
    request.use = static_cast<std::int8_t>(use);
    request.officers = {leader_};
    return request;
  }
};

// When gold and workers are both short, the gold refusal wins: 299 gold with 0 workers gives 16783
// and the number 300, not 16810. Message number 0 means the command is available.
TEST_F(HenkouCommandTest, AvailabilityGivesTheFirstFailure) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::int32_t msgId, number;
  } cases[] = {
      {"available", [] {}, 0, -1},
      {"poor", [this] { lordCorps_->SetGold(kHenkouCost - 1); }, 16783, kHenkouCost},
      {"poor and short of workers",
       [this] {
         lordCorps_->SetGold(kHenkouCost - 1);
         lordCorps_->SetFreeWorkers(0);
       },
       16783, kHenkouCost},
      {"short of workers", [this] { lordCorps_->SetFreeWorkers(kHenkouWorkers - 1); }, 16810,
       kHenkouWorkers},
      {"nothing to change",
       [this] {
         // One agricultural and one commercial district: no use occurs twice, so the base has
         // nothing to change although both districts are built.
         LayOut({{4, 0, 0, true}, {4, 1, 0, true}});
       },
       16784, -1},
      {"inactive base", [this] { world_.SetInactive(base_); }, 16784, -1},
  };
  for (const auto& c : cases) {
    // Everything a case may alter is put back first, since all cases share one world. Without this
    // the 299 gold of "poor" would still be there in "short of workers" and give 16783 instead of
    // 16810.
    LayOut({{4, 0, 0, true}, {4, 0, 0, true}, {4, 1, 0, true}});
    world_.SetActive(base_);
    lordCorps_->SetGold(10000);
    lordCorps_->SetFreeWorkers(100);
    c.arrange();
    const CommandRefusal refusal = CheckHenkouAvailable(lordCorps_);
    EXPECT_EQ(refusal.msgId, c.msgId) << c.what;
    EXPECT_EQ(ArgNumber(refusal), c.number) << c.what;
  }
  EXPECT_EQ(CheckHenkouAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(HenkouCommandTest, OnlyBasesOfTheCorpsThatHaveSomethingToChangeArePicked) {
  std::string reason;
  EXPECT_TRUE(IsValidHenkouTarget(lordCorps_, base_, &reason));
  EXPECT_EQ(reason, "");
  // A staffed base of the lord corps with the districts given.
  const auto lordBase = [this](std::int32_t id,
                               const std::vector<fixtures::TownDistrictDesc>& districts) {
    // The officer's number is derived from the base's, so base 22 gets officer 122 and no two
    // bases share one. Staffing each base keeps a missing officer from being the reason for a
    // refusal.
    CKyoten* base = world_.PlaceKyoten(id, player_);
    base->SetGundan(lordCorps_);
    Officer(100 + id, base, lordCorps_);
    fixtures::LayOutTown(*base, districts, {0, 0}, 8, 64);
    return base;
  };
  const std::vector<fixtures::TownDistrictDesc> twice = {{4, 0, 0, true}, {4, 0, 0, true}};
  CKyoten* otherCorps = lordBase(22, twice);
  // The base is first made fully eligible and only then moved to the second corps, which leaves
  // the corps as the one difference from a base that would be accepted.
  otherCorps->SetGundan(otherCorps_);
  CKyoten* otherClan = world_.PlaceKyoten(23, &world_.Seiryoku(7));
  CKyoten* changing = lordBase(24, twice);
  // The order is registered but never set up; its kind, in the base's list of staying orders, is
  // enough to make the base count as changing.
  changing->StayingOrders().push_back(CreateAndRegisterMeirei(CMeireiHenkou::kKind));
  const struct {
    const char* what;
    CKyoten* base;
    std::int32_t msgId;
  } cases[] = {
      {"another corps", otherCorps, 17372},
      {"another clan", otherClan, 17569},
      {"a change running", changing, 19159},
      {"no use twice", lordBase(25, {{4, 0, 0, true}, {4, 1, 0, true}, {4, 2, 0, true}}), 19320},
      {"nothing built", lordBase(26, {{4, 0, 0, false}, {4, 1, 0, false}}), 19158},
  };
  for (const auto& c : cases) {
    // Cleared so that a text left by the previous case cannot satisfy the comparison below.
    reason.clear();
    EXPECT_FALSE(IsValidHenkouTarget(lordCorps_, c.base, &reason)) << c.what;
    EXPECT_EQ(reason, "msg " + std::to_string(c.msgId)) << c.what;
  }
  EXPECT_FALSE(IsValidHenkouTarget(nullptr, base_, nullptr));
}

// The expected amounts follow from the harness's 10000 gold and 100 workers: 9700 and 95 remain,
// and the 300 also appears in the ledger under category 3.
TEST_F(HenkouCommandTest, TheLordCorpsChangeIsChargedToldAndLogged) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  IssueHenkouOrder(Request());
  ASSERT_EQ(Orders(CMeireiHenkou::kKind).size(), 1u);
  const auto* order = static_cast<CMeireiHenkou*>(Orders(CMeireiHenkou::kKind).front());
  EXPECT_EQ(order->GetTargetKukakuIndex(), 0);
  EXPECT_EQ(order->GetDevelopmentKind(), 1);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - kHenkouCost);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100 - kHenkouWorkers);
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), kHenkouCost);
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{22});
  EXPECT_TRUE(Said(16785));
  EXPECT_TRUE(HasLog("msg 19162"));
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(HenkouCommandTest, AComputerCorpsChangeIsOnlyCharged) {
  CGundan* corps = RivalCorps();
  // The base changes clan before UseCorps gives it the rival corps, so its clan and corps agree.
  // UseCorps also moves the leader over and refills the corps to 10000 gold, which is why 9700 is
  // expected again.
  world_.SetMapObjectSeiryoku(base_, corps->GetSeiryoku());
  UseCorps(corps);
  // The scene is the same as in the player's test, so the missing box, sound and log entry come
  // from who owns the corps and not from the phase.
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  IssueHenkouOrder(Request());
  EXPECT_EQ(Orders(CMeireiHenkou::kKind).size(), 1u);
  EXPECT_EQ(corps->GetGold(), 10000 - kHenkouCost);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(HenkouCommandTest, NoOrderMeansNoReport) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  // Uses up the registry with orders of another kind until it returns null, so the command below
  // cannot obtain an order. The untouched gold shows that the charge depends on an order having
  // been created; the HUD is refreshed once all the same.
  while (CreateAndRegisterMeirei(0) != nullptr) {}
  IssueHenkouOrder(Request());
  EXPECT_TRUE(Orders(CMeireiHenkou::kKind).empty());
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

TEST_F(HenkouCommandTest, ASpecialSiteWithAnotherOfItsUseIsChangedLikeTheOthers) {
  // Districts 0 and 1 share use 3, so district 0 may give it up. The request turns it into use 2,
  // which no district has yet.
  LayOut({{4, 3, 0, true}, {4, 3, 0, true}, {4, 1, 0, true}});
  EXPECT_TRUE(CanHenkouKukaku(&base_->District(0), nullptr));
  IssueHenkouOrder(Request(0, 2));
  EXPECT_EQ(Orders(CMeireiHenkou::kKind).size(), 1u);
}

// ---- castle renovation -------------------------------------------------------------------

class KaishuuCommandTest : public CommandBasesTest {
 protected:
  void SetUp() override {
    CommandBasesTest::SetUp();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, kKaishuuWorkers)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000);
    // The main castle has 20 cost points at every level.
    for (const ParamId id :
         {ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV0, ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV1,
          ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV2, ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3,
          ParamId::COST_H07ZV_HONJOU_YAMAJIRO_MAX_LV0, ParamId::COST_H07ZV_HONJOU_YAMAJIRO_MAX_LV1,
          ParamId::COST_H07ZV_HONJOU_YAMAJIRO_MAX_LV2, ParamId::COST_H07ZV_HONJOU_YAMAJIRO_MAX_LV3})
      params_.Set(id, 20);
    // Part 0: the plain design 20 installed, designs 21 and 22 follow it.
    base_->SetDesign(0, Design(20, 0, 1, 10, 1, -1));
    // Two successors of design 20 that differ only in price, 300 and 500 gold. The cheaper one
    // sets the affordability limit, and the dearer one serves as an earlier plan to be replaced.
    Design(21, 0, 2, 300, 1, 20);
    Design(22, 0, 2, 500, 1, 20);
    // Part 1: design 31 follows 30 but needs more cost points than the base has.
    base_->SetDesign(1, Design(30, 1, 1, 10, 1, -1));
    // At 100 gold this is the cheapest successor of all, but its 100 cost points exceed the
    // castle's 20. A check that ignored the fit would accept the base with 100 gold.
    Design(31, 1, 2, 100, 100, 30);
  }
  // Looks up a record without changing it, so the six-argument form must have filled that record
  // before its values matter.
  CKaishuuDesign* Design(std::int32_t id) { return world_.World().GetKaishuuDesign(id); }
  CKaishuuDesign* Design(std::int32_t id, std::int32_t part, std::int32_t grade, std::int32_t gold,
                         std::int32_t cost, std::int32_t predecessor) {
    CKaishuuDesign* design = Design(id);
    std::strcpy(design->name, "Part");
    design->category = static_cast<std::int8_t>(part);
    design->designClass = static_cast<std::int8_t>(grade);
    design->goldCost = static_cast<std::int16_t>(gold);
    design->cost = static_cast<std::int8_t>(cost);
    design->workAmount = 90;
    // Despite its name the field holds the design this one follows: design 21 stores 20 here. A
    // value of -1 marks a design that follows none.
    design->nextDesign = predecessor;
    return design;
  }
  // The part is fixed at 0, which matches designs 21 and 22; a design of another part would need
  // its own category.
  KaishuuSelection Selection(std::int32_t design = 21) {
    KaishuuSelection selection;
    selection.base = base_;
    selection.design = Design(design);
    selection.officers = {leader_};
    selection.category = 0;
    return selection;
  }
};

TEST_F(KaishuuCommandTest, ABaseIsAffordableWhenTheGoldReachesTheCheapestFittingSuccessor) {
  const struct {
    std::int32_t gold;
    bool affordable;
  } cases[] = {{300, true}, {299, false}, {100, false}};  // design 31 does not fit
  for (const auto& c : cases) {
    lordCorps_->SetGold(c.gold);
    EXPECT_EQ(CanKaishuuAtBase(base_), c.affordable) << c.gold;
  }
  // The last case left 100 gold. Refilling it makes sure that the refusal below comes from the
  // running renovation and not from a lack of gold.
  lordCorps_->SetGold(10000);
  // A renovation at work on part 0 leaves nothing.
  KaishuuArgs args;
  args.design = Design(21);
  args.officers = {leader_};
  auto* order = static_cast<CMeireiKaishuu*>(CreateAndRegisterMeirei(CMeireiKaishuu::kKind));
  // A fatal check, because without a working order the base would still be renovatable and the
  // next expectation would say nothing about running orders.
  ASSERT_TRUE(order->Setup(args));
  EXPECT_FALSE(CanKaishuuAtBase(base_));
  EXPECT_FALSE(CanKaishuuAtBase(nullptr));
}

TEST_F(KaishuuCommandTest, AvailabilityListsTheBasesAndGivesItsReasons) {
  GameList<CKyoten*> candidates, affordable;
  EXPECT_FALSE(CollectBases(lordCorps_, &candidates, &affordable).IsRefused());
  EXPECT_EQ(candidates, GameList<CKyoten*>{base_});
  EXPECT_EQ(affordable, GameList<CKyoten*>{base_});

  // A candidate through the plain design of part 2, none affordable, too few workers.
  base_->SetDesign(2, Design(40, 2, 2, 10, 1, -1));
  // Design 41 costs 10 gold but follows no design. With 250 gold the base is therefore still a
  // candidate, yet it is not affordable, since the successor 21 costs 300.
  Design(41, 2, 1, 10, 1, -1);
  lordCorps_->SetGold(250);
  lordCorps_->SetFreeWorkers(kKaishuuWorkers - 1);
  candidates.clear();
  affordable.clear();
  CommandRefusal refusal = CollectBases(lordCorps_, &candidates, &affordable);
  EXPECT_EQ(refusal.msgId, 16891);
  EXPECT_EQ(ArgNumber(refusal), kKaishuuWorkers);
  EXPECT_EQ(candidates, GameList<CKyoten*>{base_});
  EXPECT_TRUE(affordable.empty());

  // Without candidates: for lack of gold, or none at all.
  lordCorps_->SetGold(0);
  // The workers are still one short here, so the missing candidates are reported ahead of the
  // workers. Both output lists may be null.
  EXPECT_EQ(CollectBases(lordCorps_, nullptr, nullptr).msgId, 16890);
  // The gold stays at 0, yet the answer changes from 16890 to 16889: having no usable base
  // outranks having no gold.
  world_.SetInactive(base_);
  EXPECT_EQ(CollectBases(lordCorps_, nullptr, nullptr).msgId, 16889);
  EXPECT_EQ(CollectBases(nullptr, nullptr, nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(KaishuuCommandTest, TheLordCorpsRenovationIsChargedToldAndLogged) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  // An earlier plan for design 22 with progress 40. Issuing design 21 must replace it and start
  // again from 0, not carry the 40 over.
  base_->SetPlannedDesign(0, Design(22), 40);
  IssueKaishuuOrder(Selection());
  ASSERT_EQ(Orders(CMeireiKaishuu::kKind).size(), 1u);
  EXPECT_EQ(base_->GetPlannedDesign(0), Design(21));
  EXPECT_EQ(base_->GetDesignProgress(0), 0);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100 - kKaishuuWorkers);
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{22});
  EXPECT_TRUE(Said(16892));
  EXPECT_TRUE(HasLog("msg 19365"));
  EXPECT_EQ(ui_.hudRefreshes, 1);
}

// The leader stands at the harness's base, so naming another base leaves the selection without an
// officer on the spot. A selection turned down like this does not even refresh the HUD.
TEST_F(KaishuuCommandTest, WithoutBaseDesignOrAnOfficerThereNothingIsIssued) {
  CKyoten* elsewhere = world_.PlaceKyoten(21, player_);
  const struct {
    const char* what;
    std::function<void(KaishuuSelection&)> spoil;
  } cases[] = {
      {"no base", [](KaishuuSelection& s) { s.base = nullptr; }},
      {"no design", [](KaishuuSelection& s) { s.design = nullptr; }},
      {"no officer", [](KaishuuSelection& s) { s.officers.clear(); }},
      {"the officer elsewhere", [elsewhere](KaishuuSelection& s) { s.base = elsewhere; }},
  };
  for (const auto& c : cases) {
    KaishuuSelection selection = Selection();
    c.spoil(selection);
    IssueKaishuuOrder(selection);
    EXPECT_TRUE(Orders(CMeireiKaishuu::kKind).empty()) << c.what;
  }
  EXPECT_EQ(lordCorps_->GetGold(), 10000);
  EXPECT_EQ(ui_.hudRefreshes, 0);
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(KaishuuCommandTest, TheMapPickAcceptsCandidatesAndNamesWhyOthersAreRefused) {
  std::string reason;
  EXPECT_TRUE(CheckKaishuuBase(lordCorps_, base_, {base_}, &reason));
  EXPECT_EQ(reason, "");
  CKyoten* otherCorps = world_.PlaceKyoten(22, player_);
  otherCorps->SetGundan(otherCorps_);
  CKyoten* otherClan = world_.PlaceKyoten(23, &world_.Seiryoku(7));
  CKyoten* busy = world_.PlaceKyoten(24, player_);
  busy->SetGundan(lordCorps_);
  busy->SetFlag(7, 1);
  CKyoten* bare = world_.PlaceKyoten(25, player_);  // no design installed
  bare->SetGundan(lordCorps_);
  // An officer is placed here so that the missing design is what refuses the base, not an empty
  // castle.
  Officer(125, bare, lordCorps_);
  const struct {
    const char* what;
    CKyoten* base;
    std::int32_t gold, msgId;
  } cases[] = {
      {"another corps", otherCorps, 10000, 17372},
      {"another clan", otherClan, 10000, 17569},
      {"busy", busy, 10000, 17891},
      {"no part to renovate", bare, 10000, 19350},
      {"no part for lack of gold", base_, 0, 19356},
      {"renovatable but not a candidate", base_, 10000, 19351},
  };
  for (const auto& c : cases) {
    lordCorps_->SetGold(c.gold);
    reason.clear();
    // The candidate list is empty on purpose. The last two cases use the same base: with 0 gold
    // the refusal names the gold, with 10000 only its absence from the list is left to name.
    EXPECT_FALSE(CheckKaishuuBase(lordCorps_, c.base, {}, &reason)) << c.what;
    EXPECT_EQ(reason, "msg " + std::to_string(c.msgId)) << c.what;
  }
  EXPECT_FALSE(CheckKaishuuBase(nullptr, base_, {base_}, nullptr));
}

}  // namespace
