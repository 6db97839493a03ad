// Starting and cancelling developments and the development pages' bulk orders: what a start
// or a cancel moves, the out-flags of a refused start, which bases an order touches and in
// which order, and whose development officers stay.
#include "game/command/domestic/development_orders.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/army/ai_think_queue.h"
#include "game/command/base_candidates.h"
#include "game/save/system_config.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/rules/bases/base_posts.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Starts, cancels and reverts developments on real bases and reads the result from four places:
// the base's running bits, the corps' gold and free workers, the kin ledger, and the message
// boxes. ToggleBaseDevelopment is the basic step, and the bulk orders and the page revert are
// checked by the same running bits. A kind is also a bit position, so kind 0 runs as 0b001 and
// kind 2 as 0b100. Option 67, the delegation settings and the ledger are shared state that the
// fixture or the test must set before an order.
constexpr std::int32_t kAgri = 0;
constexpr std::int32_t kCrafts = 1;
constexpr std::int32_t kConscripts = 2;

// The analysis stand-in: the alert levels it was told.
class AlertBuilderDouble final : public IAiClanAnalysisBuilder {
 public:
  // Installs itself for as long as it lives and keeps the builder it replaced, which the
  // destructor puts back. Declare it as a local of the test that needs it.
  AlertBuilderDouble() : previous_(SetAiClanAnalysisBuilder(this)) {}
  ~AlertBuilderDouble() { SetAiClanAnalysisBuilder(previous_); }
  // A copy would put the previous builder back when it dies, while the first double is still meant
  // to be in use.
  AlertBuilderDouble(const AlertBuilderDouble&) = delete;
  AlertBuilderDouble& operator=(const AlertBuilderDouble&) = delete;

  // Ignores which clan is asked about and adds the same alerts for each one.
  void BuildClanAnalysis(CSeiryoku&, AiClanAnalysis& analysis) override {
    for (const auto& [base, level] : alerts) analysis.alertBases[base] = level;
  }
  std::map<CKyoten*, std::int32_t> alerts;

 private:
  IAiClanAnalysisBuilder* previous_;
};

class DevelopmentOrdersTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    // One development: 5 workers and max(1, levels / 100) x 100 gold.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 5)
        .Set(ParamId::NAISEI_H07_KAIHATSU_COST, 100)
        .Set(ParamId::NAISEI_H07_KAIHATSU_KEISUU, 100);
    // With the settings at 0 a base is not closed to the player by delegation; the cancel test
    // switches one on itself.
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    // With option 67 on, a bulk order may replace a base's development officer; with 0 it keeps
    // the one already set. The options are a singleton, so TearDown sets it back to 0.
    SetOption67(1);
    Levels(base_, 150, 100, 50);  // levels 300: cost 300
  }
  void TearDown() override {
    SetOption67(0);
    StrategyCommandTest::TearDown();
  }
  static void SetOption67(std::int32_t v) { CSystemConfig::GetInstance().GetOptions().Set(67, v); }
  // Agriculture, crafts and conscription levels, each cap 1000 (conscription capped by the
  // agriculture level).
  static void Levels(CKyoten* base, std::int32_t agri, std::int32_t crafts,
                     std::int32_t conscripts) {
    base->SetKokudakaMax(1000);
    base->SetShougyouMax(1000);
    base->SetHeishitsuMax(1000);
    base->SetKokudaka(agri);
    base->SetShougyou(crafts);
    base->SetHeishitsu(conscripts);
  }
  // A base of the lord corps with one officer at it.
  CKyoten* MemberBase(std::int32_t id, std::int32_t officer, bool honjou = true) {
    CKyoten* base = world_.PlaceKyoten(id, player_, honjou);
    base->SetGundan(lordCorps_);
    lordCorps_->AddMemberBase(base);
    // Levels 50 + 50 + 10 = 110 give 110 / 100 = 1, so a development here costs 100 gold, against
    // 300 at base_.
    Levels(base, 50, 50, 10);
    // A negative officer id leaves the base without an officer.
    if (officer >= 0) Officer(officer, base, lordCorps_);
    return base;
  }
  // Keeps the three running bits and drops the others, such as the last-order bits that
  // SaveKaihatsuFlags writes.
  static std::uint8_t Running(const CKyoten* base) { return base->GetKaihatsuFlags() & 7u; }

  fixtures::KyotenRuleServicesDouble services_;
};

TEST_F(DevelopmentOrdersTest, StartingAnotherKindRefundsTheRunningOneAndKeepsNetGold) {
  ToggleBaseDevelopment(base_, kAgri, nullptr, nullptr, nullptr);
  EXPECT_EQ(Running(base_), 0b001);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 95);
  EXPECT_EQ(GetKinLedger().GetCategory(0, false), 300);
  // With no gold left the refund of the running kind still pays for the new one.
  lordCorps_->SetGold(0);
  lordCorps_->SetFreeWorkers(0);
  std::int32_t noGold = 0, noWorkers = 0, atCap = 0;
  // The running kind is given back before the new one is paid: 0 + 300 - 300 gold and 0 + 5 - 5
  // workers.
  ToggleBaseDevelopment(base_, kCrafts, &noGold, &noWorkers, &atCap);
  EXPECT_EQ(Running(base_), 0b010);
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 0);
  EXPECT_EQ(GetKinLedger().GetCategory(0, false), 300);
  // The refund is not booked on this side of the ledger. It lowers the spending instead: 300 - 300
  // + 300 = 300.
  EXPECT_EQ(GetKinLedger().GetCategory(0, true), 0);
  EXPECT_EQ(noGold + noWorkers + atCap, 0);
  // Cancelling gives back the current cost, booked as a negative spending.
  ToggleBaseDevelopment(base_, kCrafts, nullptr, nullptr, nullptr);
  EXPECT_EQ(Running(base_), 0);
  EXPECT_EQ(lordCorps_->GetGold(), 300);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 5);
  EXPECT_EQ(GetKinLedger().GetCategory(0, false), 0);
}

TEST_F(DevelopmentOrdersTest, ARefusedStartSetsOneFlagAndChangesNothing) {
  struct Case {
    const char* what;
    std::int32_t gold, workers, conscripts;
    bool clanEffect21;
    std::int32_t kind;
    std::int32_t noGold, noWorkers, atCap;
  };
  // Gold is tested before workers here, so the first row sets just noGold. The kind button's check
  // works the other way round and names the workers first. Conscription at 150 is far below its
  // cap of 1000, but it has reached the agriculture level of 150; clan effect 21 lifts that limit.
  const Case cases[] = {
      {"gold and workers short", 299, 4, 50, false, kAgri, 1, 0, 0},
      {"workers short", 300, 4, 50, false, kAgri, 0, 1, 0},
      {"conscription at the agriculture level", 300, 5, 150, false, kConscripts, 0, 0, 1},
      {"the same with clan effect 21", 300, 5, 150, true, kConscripts, 0, 0, 0},
      {"exactly enough", 300, 5, 50, false, kAgri, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so the clan effect of one row does not carry over.
    fixtures::KyotenSourcesDouble sources;
    sources.SetClanFlag(player_, 21, c.clanEffect21);
    // Needed because the rows share the base. Conscription started in the fourth row would
    // otherwise be refunded by the fifth, leaving 300 gold instead of 0.
    base_->ClearKaihatsuFlags();
    GetKinLedger().Clear();
    // Crafts take up what conscripts leave, 100 or 0, so the levels add up to 300 and the cost is
    // 300 in each row.
    Levels(base_, 150, 300 - 150 - c.conscripts, c.conscripts);  // levels 300: cost 300
    lordCorps_->SetGold(c.gold);
    lordCorps_->SetFreeWorkers(c.workers);
    std::int32_t noGold = 0, noWorkers = 0, atCap = 0;
    ToggleBaseDevelopment(base_, c.kind, &noGold, &noWorkers, &atCap);
    EXPECT_EQ(noGold, c.noGold) << c.what;
    EXPECT_EQ(noWorkers, c.noWorkers) << c.what;
    EXPECT_EQ(atCap, c.atCap) << c.what;
    const bool started = c.noGold + c.noWorkers + c.atCap == 0;
    EXPECT_EQ(base_->TestKaihatsuFlag(c.kind), started) << c.what;
    EXPECT_EQ(lordCorps_->GetGold(), started ? c.gold - 300 : c.gold) << c.what;
    EXPECT_EQ(GetKinLedger().GetCategory(0, false), started ? 300 : 0) << c.what;
  }
}

TEST_F(DevelopmentOrdersTest,
       CancellingKeepsWorkersAndGoldWithinTheirBoundsAndOtherCorpsOffTheLedger) {
  ToggleBaseDevelopment(base_, kAgri, nullptr, nullptr, nullptr);
  // The cancel would give 999 + 5 workers and 300 gold above the maximum; both must stop at their
  // bound.
  lordCorps_->SetFreeWorkers(999);
  lordCorps_->SetGold(CGundan::kMaxGold);
  ToggleBaseDevelopment(base_, kAgri, nullptr, nullptr, nullptr);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 999);
  EXPECT_EQ(lordCorps_->GetGold(), CGundan::kMaxGold);
  // Another corps of the player's clan pays but is no part of the lord corps' report.
  GetKinLedger().Clear();
  // From here otherCorps_ pays for base_, as its gold shows below.
  UseCorps(otherCorps_);
  ToggleBaseDevelopment(base_, kCrafts, nullptr, nullptr, nullptr);
  EXPECT_EQ(otherCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(GetKinLedger().GetCategory(0, false), 0);
  // An inactive base and a kind outside 0..2 change nothing.
  ToggleBaseDevelopment(base_, 3, nullptr, nullptr, nullptr);
  world_.SetInactive(base_);
  // Crafts are running, so a toggle that took effect would cancel them, clear the bit and bring
  // the gold back to 10000.
  ToggleBaseDevelopment(base_, kCrafts, nullptr, nullptr, nullptr);
  EXPECT_EQ(otherCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(Running(base_), 0b010);
}

TEST_F(DevelopmentOrdersTest, TheBestOfficerForAKindIsRankedWithoutBeingStored) {
  // The higher id is created first, so the tie at 90 below cannot be won by order of arrival.
  CBushou* strong = Officer(12, base_, lordCorps_);
  CBushou* twin = Officer(11, base_, lordCorps_);
  leader_->SetSeiji(60);
  strong->SetSeiji(90);
  twin->SetSeiji(90);
  base_->SetKaihatsuBushou(leader_);
  EXPECT_EQ(PickKaihatsuBushou(base_, kAgri), twin);  // equal aptitude: the lower id
  EXPECT_EQ(base_->GetKaihatsuBushou(), leader_);
  // The best officer is passed over when the rule services call him unavailable, and the next one
  // in rank is picked.
  services_.unavailable.insert(twin);
  EXPECT_EQ(PickKaihatsuBushou(base_, kCrafts), strong);
  EXPECT_EQ(PickKaihatsuBushou(nullptr, kAgri), nullptr);
}

TEST_F(DevelopmentOrdersTest, LastOrderRestartsOnlyMainAndBranchCastles) {
  CKyoten* branch = MemberBase(41, 11, false);
  CKyoten* fort = MemberBase(42, 12);
  CShisetsu* fortKind = world_.World().GetShisetsu(60);
  std::snprintf(fortKind->Name, sizeof fortKind->Name, "Fort");
  fortKind->SubName[0] = ' ';
  // The fort kind replaces the main building, so the base is neither a main nor a branch castle.
  // The two asserts below confirm that it is still active, otherwise it would be skipped for the
  // wrong reason.
  fort->GetMainBuilding()->Place(fortKind, {}, 0, CShisetsuObj::kStateStanding, false);
  world_.RepairMainBuilding(fort);
  ASSERT_TRUE(IsActiveMapObject(fort));
  ASSERT_FALSE(fort->IsHonjou() || fort->IsShijou());
  ToggleBaseDevelopment(base_, kAgri, nullptr, nullptr, nullptr);
  ToggleBaseDevelopment(branch, kCrafts, nullptr, nullptr, nullptr);
  ToggleBaseDevelopment(fort, kAgri, nullptr, nullptr, nullptr);
  for (CKyoten* base : {base_, branch, fort}) base->SaveKaihatsuFlags();  // the phase's last order
  // The fort now runs crafts while its saved order is agriculture, so a plain cancel, a restart
  // and an untouched base can be told apart.
  ToggleBaseDevelopment(fort, kCrafts, nullptr, nullptr, nullptr);
  // 3 lies outside the kinds 0..2 and asks for the saved last order of each base.
  OrderKaihatsuByCastle(lordCorps_, 3);
  EXPECT_EQ(Running(base_), 0b001);
  EXPECT_EQ(Running(branch), 0b010);
  EXPECT_EQ(Running(fort), 0);  // cancelled, not restarted
  EXPECT_TRUE(Said(16875));
  // A kind order starts that kind at the castles only.
  OrderKaihatsuByCastle(lordCorps_, kConscripts);
  // Conscription replaces what was running, agriculture here and crafts at the branch.
  EXPECT_EQ(Running(base_), 0b100);
  EXPECT_EQ(Running(branch), 0b100);
  EXPECT_EQ(Running(fort), 0);
  EXPECT_TRUE(Said(16887));
}

TEST_F(DevelopmentOrdersTest, OrderAllStartsInTheOrderOfItsKeys) {
  AlertBuilderDouble alerts;
  // Expected order: the front base, the base near the front, two plain bases by id, a base
  // of a higher development grade, a base without an idle officer, a threatened base.
  CKyoten* front = MemberBase(46, 21);
  CKyoten* nearFront = MemberBase(45, 22);
  CKyoten* plainLow = MemberBase(41, 23);
  CKyoten* plainHigh = MemberBase(42, 24);
  // The ids run against the expected order: the front base has the highest, 46, and the threatened
  // one the lowest, 38. Sorting by id alone would fail.
  CKyoten* developed = MemberBase(40, 25);
  CKyoten* unmanned = MemberBase(39, -1);
  CKyoten* threatened = MemberBase(38, 26);
  for (CKyoten* base : {front, nearFront}) base->SetRefreshPending(false);
  front->SetFlag(23, 1);
  nearFront->SetFlag(21, 1);
  // Lowering the caps raises the grade but not the cost, which follows the levels and stays at 100
  // like the other bases.
  developed->SetKokudakaMax(100);
  developed->SetShougyouMax(100);  // 50 of 100: grade 5
  alerts.alerts[threatened] = 4;
  // base_ would cost 300 and take a place in the order, which would upset the count of 100 gold
  // per base below.
  lordCorps_->MemberBases().remove(base_);
  const std::vector<CKyoten*> expected = {front,     nearFront, plainLow,  plainHigh,
                                          developed, unmanned,  threatened};
  // The order is read from the budget: n x 100 gold pays for exactly n bases, so with 300 gold the
  // started ones must be the first three expected. Running from 0 to 7 checks each place in turn.
  for (std::size_t n = 0; n <= expected.size(); ++n) {
    // Clearing the bits, unlike a cancel, pays nothing back, so the gold set below is the whole
    // budget.
    for (CKyoten* base : expected) base->ClearKaihatsuFlags();
    lordCorps_->SetGold(static_cast<std::int32_t>(n) * 100);
    // Seven starts need 35 workers, so gold is the one thing that can run short.
    lordCorps_->SetFreeWorkers(100);
    OrderKaihatsuAll(lordCorps_, kConscripts);
    std::set<CKyoten*> started;
    for (CKyoten* base : expected)
      if (base->TestKaihatsuFlag(kConscripts)) started.insert(base);
    EXPECT_EQ(started, std::set<CKyoten*>(expected.begin(), expected.begin() + n)) << n;
    EXPECT_EQ(Said(16761), n < expected.size()) << n;
    EXPECT_EQ(Said(16887), n == expected.size()) << n;
    // A message from this round would otherwise still be found by the next one.
    ui_.boxes.clear();
  }
}

TEST_F(DevelopmentOrdersTest,
       OrderAllLetsThePlannerChooseAtBasesAtTheCapAndKeepsOfficersWithOption67Off) {
  CKyoten* full = MemberBase(41, 11);
  CKyoten* kept = MemberBase(42, 12);
  CBushou* better = Officer(13, kept, lordCorps_);
  better->SetSeiji(200);
  // Agriculture at its cap; the planner prefers crafts to conscripts away from a border.
  full->SetKokudakaMax(50);
  struct Case {
    std::int32_t option67;
    CBushou* officer;
  };
  for (const Case& c : {Case{0, &world_.Bushou(12)}, Case{1, better}}) {
    SetOption67(c.option67);
    // Put back in each round so both settings start from officer 12, with the stronger officer 13
    // at the same base.
    kept->SetKaihatsuBushou(&world_.Bushou(12));
    OrderKaihatsuAll(lordCorps_, kAgri);
    EXPECT_EQ(kept->GetKaihatsuBushou(), c.officer) << c.option67;
    // Also holds in the second round, where agriculture is already running: repeating the order
    // does not switch it off as a toggle would.
    EXPECT_EQ(Running(kept), 0b001);
    EXPECT_EQ(Running(full), 0b010);
    EXPECT_TRUE(Said(16885));
  }
}

TEST_F(DevelopmentOrdersTest,
       DelegatingLetsThePlannerStartAndKeepsThePlayersOfficersWithOption67Off) {
  CKyoten* chosen = MemberBase(41, 11);
  CKyoten* open = MemberBase(42, 12);
  Officer(13, chosen, lordCorps_)->SetSeiji(200);
  world_.GameState().ElapsedDays = 0;
  // Compares the whole running mask with one bit, so it yields -1 when no kind or more than one is
  // running.
  const auto runningKind = [](const CKyoten* base) {
    for (std::int32_t kind = 0; kind < 3; ++kind)
      if (Running(base) == 1u << kind) return kind;
    return -1;
  };
  for (const std::int32_t option67 : {0, 1}) {
    SetOption67(option67);
    chosen->SetKaihatsuBushou(&world_.Bushou(11));
    open->SetKaihatsuBushou(nullptr);
    ToggleBaseDevelopment(chosen, kAgri, nullptr, nullptr, nullptr);
    DelegateDevelopmentToAi(lordCorps_);
    // Which kind the planner picks is left open. The test reads it back and asks for the best
    // officer for that very kind, and the asserts keep -1 from being used as a kind.
    const std::int32_t atChosen = runningKind(chosen);
    const std::int32_t atOpen = runningKind(open);
    ASSERT_NE(atChosen, -1) << option67;
    ASSERT_NE(atOpen, -1) << option67;
    EXPECT_EQ(chosen->GetKaihatsuBushou(),
              option67 != 0 ? PickKaihatsuBushou(chosen, atChosen) : &world_.Bushou(11))
        << option67;
    EXPECT_NE(open->GetKaihatsuBushou(), nullptr) << option67;
    // A base without an officer is given the best one under either setting; option 67 matters just
    // where an officer is already set.
    EXPECT_EQ(open->GetKaihatsuBushou(), PickKaihatsuBushou(open, atOpen)) << option67;
    EXPECT_TRUE(Said(16877));
  }
}

TEST_F(DevelopmentOrdersTest, CancelAllTouchesOnlyPickableBases) {
  CKyoten* delegated = MemberBase(41, 11);
  ToggleBaseDevelopment(base_, kAgri, nullptr, nullptr, nullptr);
  ToggleBaseDevelopment(delegated, kAgri, nullptr, nullptr, nullptr);
  // Delegated after its development has started, so it is running at the moment the base stops
  // being pickable.
  delegated->SetFlag(kKyotenDelegatedBit, 1);
  world_.GameState().SetDelegationSetting(delegation_category::kDevelopment, 1);
  EXPECT_FALSE(CanConfirmKaihatsuBase(lordCorps_, delegated));
  CancelAllKaihatsu(lordCorps_);
  EXPECT_EQ(Running(base_), 0);
  EXPECT_EQ(Running(delegated), 0b001);
  EXPECT_TRUE(Said(16888));
}

TEST_F(DevelopmentOrdersTest, RevertRestartsWhatRanAtTheOpeningAndFlagsAFailedRestart) {
  CBushou* other = Officer(11, base_, lordCorps_);
  base_->SetKaihatsuBushou(leader_);
  ToggleBaseDevelopment(base_, kCrafts, nullptr, nullptr, nullptr);
  // Holds crafts running and leader_ as officer; the edits below change both, and the revert must
  // bring back both.
  const KaihatsuPageState opened = CaptureKaihatsuPage(base_);
  ToggleBaseDevelopment(base_, kAgri, nullptr, nullptr, nullptr);
  base_->SetKaihatsuBushou(other);
  std::int32_t failed = 0;
  RevertBaseKaihatsu(opened, &failed);
  EXPECT_EQ(Running(base_), 0b010);
  EXPECT_EQ(base_->GetKaihatsuBushou(), leader_);
  // The refund of agriculture pays for restarting crafts, so one cost of 300 remains spent.
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(failed, 0);
  // Cancelled and the refund spent elsewhere: the restart cannot be paid and says so.
  ToggleBaseDevelopment(base_, kCrafts, nullptr, nullptr, nullptr);
  lordCorps_->SetGold(0);
  // The cancel had returned 300, which is gone now. The restart is refused, the base stays without
  // a development, and the failure flag is the one sign of it.
  RevertBaseKaihatsu(opened, &failed);
  EXPECT_EQ(Running(base_), 0);
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_EQ(failed, 1);
}

TEST_F(DevelopmentOrdersTest, RevertRestoresADevelopmentThatReachedItsCapOnTheLastGold) {
  ToggleBaseDevelopment(base_, kCrafts, nullptr, nullptr, nullptr);
  const KaihatsuPageState opened = CaptureKaihatsuPage(base_);
  // The development brought the level to its cap while it ran; the corps has spent the rest.
  base_->SetShougyouMax(base_->GetDevelopment(kCrafts));
  lordCorps_->SetGold(0);
  // Read while crafts run: the cancel frees 5 workers and the revert takes them again, so the
  // count must end where it was.
  const std::int32_t workers = lordCorps_->GetFreeWorkers();
  ToggleBaseDevelopment(base_, kCrafts, nullptr, nullptr, nullptr);
  ASSERT_EQ(lordCorps_->GetGold(), 300) << "the cancel gave the cost back";
  std::int32_t failed = 0;
  RevertBaseKaihatsu(opened, &failed);
  EXPECT_EQ(Running(base_), 0b010) << "the development that ran is not lost at its cap";
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), workers);
  EXPECT_EQ(failed, 0);
}

}  // namespace
