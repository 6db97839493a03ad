// The demolition command without a screen: its resource refusals, the target table, the
// confirmation figures and the execution that pays and dismantles the fortress.
#include "game/command/domestic/tekkyo_command.h"
#include "game/command/personnel/personnel_change_rules.h"
#include "game/core/param_table.h"
#include "game/world/turn/expense_ledger.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <vector>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Replaces the personnel rules with a double that only records which bases were to be demolished,
// so the command's own effects can be checked while the fortress object stays in place. The
// fixture installs the double, sets the price to 300 gold and 4 workers, and puts one fortress in
// all four target lists. From there the tests go through the resource check, the target check, the
// confirmation figures and the execution, which all read the same price.
class DemolitionRulesDouble final : public IPersonnelChangeRules {
 public:
  bool TestClanContact(const CSeiryoku*, const CSeiryoku*) override { return false; }
  void ApplyTieBreakPenalty(CSeiryoku*, CSeiryoku*) override {}
  void RefreshAttitude(CSeiryoku*) override {}
  void DemolishKyoten(CKyoten* base) override { demolished.push_back(base); }

  std::vector<const CKyoten*> demolished;
};

class DemolitionCommandTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
    // The call hands back the rules that were installed before. TearDown must put them back,
    // because the double lives inside the fixture and dies with it.
    previous_ = SetPersonnelChangeRules(&rules_);
    params_.Set(ParamId::NAISEI_H07_TEKKYO_COMMAND_COST, 300)
        .Set(ParamId::H07NUMWOKER_CMDNAISEITEKKYO, 4);
    world_.Bushou(kFallbackAdvisor).SetFamilyName("Advisor");
    fortress_ = Fortress(21, lordCorps_);
    // This fortress is in every list and serves as the accepted target; the tests add others to
    // only some of the lists to provoke refusals.
    lists_.a = {fortress_};
    lists_.b = lists_.a;
    lists_.c = lists_.a;
    lists_.d = lists_.a;
  }
  void TearDown() override {
    SetPersonnelChangeRules(previous_);
    StrategyCommandTest::TearDown();
  }
  // Places a further base for the player and links it both ways: the corps lists the base as a
  // member and the base names the corps.
  CKyoten* Fortress(std::int32_t id, CGundan* corps) {
    CKyoten* base = world_.PlaceKyoten(id, player_, false);
    corps->AddMemberBase(base);
    base->SetGundan(corps);
    return base;
  }

  static constexpr std::int32_t kFallbackAdvisor = 2328;
  DemolitionRulesDouble rules_;
  IPersonnelChangeRules* previous_ = nullptr;
  CKyoten* fortress_ = nullptr;
  TekkyoLists lists_;
};

TEST_F(DemolitionCommandTest, ResourcesRefuseInOrderAndExactAmountsSuffice) {
  lordCorps_->SetGold(300);
  lordCorps_->SetFreeWorkers(4);
  EXPECT_TRUE(CheckTekkyoResources(lordCorps_, lists_).IsAvailable());
  // Each step breaks one more condition without repairing the last, which shows the priority: with
  // 3 workers and 299 gold the gold refusal wins, and empty target lists win over both.
  lordCorps_->SetFreeWorkers(3);
  EXPECT_EQ(CheckTekkyoResources(lordCorps_, lists_).msgId, 16812);
  lordCorps_->SetGold(299);
  EXPECT_EQ(CheckTekkyoResources(lordCorps_, lists_).msgId, 16811);
  EXPECT_EQ(CheckTekkyoResources(lordCorps_, TekkyoLists{}).msgId, 16795);
  EXPECT_EQ(CheckTekkyoResources(nullptr, lists_).msgId, CommandRefusal::kWithoutText);
}

TEST_F(DemolitionCommandTest, TargetTable) {
  CKyoten* hostileNear = Fortress(22, lordCorps_);
  CKyoten* engaged = Fortress(23, lordCorps_);
  CKyoten* busy = Fortress(24, lordCorps_);
  CKyoten* headquarters = Fortress(25, lordCorps_);
  // The headquarters belongs to the corps like any other member here, so its refusal comes from
  // its role alone.
  lordCorps_->SetHeadquarters(headquarters);
  CKyoten* otherCorps = Fortress(26, otherCorps_);
  CSeiryoku* rival = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(rival);
  CKyoten* foreign = world_.PlaceKyoten(27, rival, false);
  // Whatever the lists hold, the main castle and the headquarters are never offered.
  for (CKyoten* base : {hostileNear, headquarters, base_}) lists_.b.push_back(base);
  lists_.a.push_back(headquarters);
  lists_.a.push_back(base_);
  lists_.c.push_back(engaged);
  lists_.c.push_back(hostileNear);
  lists_.d.push_back(busy);
  struct Case {
    const CMapObject* object;
    std::int32_t msgId;
  };
  // The message id 0 stands for an accepted target. The corps still has ample gold and workers at
  // this point, so every refusal in the table is due to the target itself. The last two differ in
  // ownership: otherCorps belongs to another corps of the player, foreign to another clan.
  const Case cases[] = {{fortress_, 0},      {hostileNear, 19241},  {engaged, 17313},
                        {busy, 17315},       {headquarters, 19312}, {base_, 19239},
                        {otherCorps, 19311}, {foreign, 19310}};
  for (const Case& c : cases)
    EXPECT_EQ(CheckTekkyoTarget(lordCorps_, lists_, c.object).msgId, c.msgId) << c.msgId;
  // The accepted fortress is now refused for lack of resources. As in the resource check gold
  // comes before workers, but the message ids are different ones.
  lordCorps_->SetFreeWorkers(3);
  EXPECT_EQ(CheckTekkyoTarget(lordCorps_, lists_, fortress_).msgId, 17318);
  lordCorps_->SetGold(0);
  EXPECT_EQ(CheckTekkyoTarget(lordCorps_, lists_, fortress_).msgId, 17317);
  EXPECT_EQ(CheckTekkyoTarget(lordCorps_, lists_, nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(DemolitionCommandTest, FiguresNeverGoBelowZero) {
  lordCorps_->SetGold(100);
  lordCorps_->SetFreeWorkers(2);
  // 100 - 300 and 2 - 4 would both be negative; the figures after the demolition are held at 0.
  const TekkyoFigures figures = GetTekkyoFigures(lordCorps_);
  EXPECT_EQ(figures.goldNow, 100);
  EXPECT_EQ(figures.goldAfter, 0);
  EXPECT_EQ(figures.workersNow, 2);
  EXPECT_EQ(figures.workersAfter, 0);
}

TEST_F(DemolitionCommandTest, LordCorpsPaysBooksReportsLogsAndDismantles) {
  ExecuteTekkyo(lordCorps_, fortress_);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100 - 4);
  // The price is also booked as an expense, under category 3 of the ledger.
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), 300);
  EXPECT_TRUE(Said(16796));
  EXPECT_EQ(ui_.sounds, (std::vector<std::int32_t>{22}));
  EXPECT_TRUE(HasLog("msg 19198"));
  EXPECT_EQ(rules_.demolished, (std::vector<const CKyoten*>{fortress_}));
  EXPECT_EQ(ui_.hudRefreshes, 1);
  // Without a fortress nothing more is dismantled: the list still holds the one entry from the
  // first call.
  ExecuteTekkyo(lordCorps_, nullptr);
  EXPECT_EQ(rules_.demolished.size(), 1u);
}

TEST_F(DemolitionCommandTest, TheSavedBookmarksForgetTheDemolishedFortressWithoutAHud) {
  CKyoten* kept = Fortress(22, lordCorps_);
  // The demolished fortress sits in two slots with another base between them, so clearing just the
  // first match, or clearing every slot, would fail.
  world_.GameState().SetMapObjectSlot(2, fortress_);
  world_.GameState().SetMapObjectSlot(5, kept);
  world_.GameState().SetMapObjectSlot(7, fortress_);
  ExecuteTekkyo(lordCorps_, fortress_);
  EXPECT_EQ(world_.GameState().MapObjectSlots[2], nullptr);
  EXPECT_EQ(world_.GameState().MapObjectSlots[5], kept);
  EXPECT_EQ(world_.GameState().MapObjectSlots[7], nullptr);
}

}  // namespace
