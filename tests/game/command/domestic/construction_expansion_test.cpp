// The construction and expansion commands once chosen: what an issued order takes, who is
// told, and the availability tests' refusals in their order.
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/town_builder.h"
#include "game/command/base_candidates.h"
#include "game/command/command_workers.h"
#include "game/command/domestic/construction_command.h"
#include "game/command/domestic/expansion_command.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/shisetsu.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <cstdio>
#include <string>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Builds the text under which a message id appears in refusals, boxes and the log, so tests can
// compare by number.
std::string DomesticMsg(std::int32_t id) { return "msg " + std::to_string(id); }

// The fixture gives a corps that can afford every command and a town where both are possible:
// district 3 is built and empty for a construction, and district 4 is unbuilt for an expansion.
// Tests then take away one condition at a time or issue the order and look at gold, workers,
// ledger, boxes, sounds and log.
class ConstructionExpansionTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    // These are the thresholds the availability tests probe from both sides: 7 workers for a
    // construction, 4 workers and 250 gold for an expansion.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU, 7)
        .Set(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND, 4)
        .Set(ParamId::KAKUCHOU_COMMAND_COST, 250);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    // Districts 0 (site type 0, basic kind 9 at level 100) and 1..3 built, 4 open next to 0.
    fixtures::LayOutTown(
        *base_,
        {{4, 0, 0, true}, {4, 1, 0, true}, {4, 2, 0, true}, {4, 0, 0, true}, {4, 1, 0, false}},
        {0, 0}, 8, 64);
    // A bit mask by district number: bit 0 set means that district 4 borders district 0.
    base_->District(4).adjacentDistricts = 0b00001;
    for (std::int32_t id = 9; id <= 50; ++id) Kind(id, 300, nullptr);
    // Must follow the loop, because Kind writes LinkedShisetsu every time and the loop would set
    // the parent of kind 10 back to null.
    Kind(10, 300, Kind(9));
    SetDistrictFacility(base_, 0, 9, 2, 0);
    base_->District(0).furtherByte = 100;
    second_ = Officer(11, base_, lordCorps_);
  }
  CShisetsu* Kind(std::int32_t id) { return world_.World().GetShisetsu(id); }
  // Param8 holds the price that issuing a construction takes from the corps, 300 for the kinds set
  // up here. Calling it again for the same id overwrites the earlier values.
  CShisetsu* Kind(std::int32_t id, std::int32_t gold, CShisetsu* parent) {
    CShisetsu* kind = Kind(id);
    std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
    kind->SubName[0] = ' ';
    kind->Param8 = static_cast<std::int16_t>(gold);
    kind->Param7 = -1;
    kind->BuildAmount = 100;
    kind->LinkedShisetsu = parent;
    return kind;
  }
  // A request that can be issued as it stands: kind 12 for 300 gold in district 3. It names two
  // officers, with leader_ first.
  KenchikuRequest Request() {
    KenchikuRequest request;
    request.Reset(base_);
    request.facility = Kind(12);
    request.officers.push_back(leader_);
    request.officers.push_back(second_);
    request.district = 3;
    return request;
  }
  // Counts exact matches of the whole log text, so a message with anything added to it would not
  // be counted.
  static std::int32_t CountLogs(std::int32_t msgId) {
    std::int32_t n = 0;
    for (const std::string& text : LogTexts()) n += text == DomesticMsg(msgId) ? 1 : 0;
    return n;
  }

  fixtures::KyotenRuleServicesDouble services_;
  CBushou* second_ = nullptr;
};

TEST_F(ConstructionExpansionTest, ANewRequestIsEmpty) {
  const KenchikuRequest construction;
  EXPECT_EQ(construction.base, nullptr);
  EXPECT_EQ(construction.facility, nullptr);
  EXPECT_TRUE(construction.officers.empty());
  EXPECT_EQ(construction.district, -1);
  KenchikuRequest reset = Request();
  // Starts from a filled request, so this shows that Reset drops the earlier choice: the facility
  // and officers go and district 3 becomes -1, while the base passed in stays.
  reset.Reset(base_);
  EXPECT_EQ(reset.base, base_);
  EXPECT_EQ(reset.facility, nullptr);
  EXPECT_TRUE(reset.officers.empty());
  EXPECT_EQ(reset.district, -1);
  KakuchouRequest expansion;
  expansion.officers.push_back(leader_);
  expansion.district = 3;
  expansion.Reset(base_);
  EXPECT_EQ(expansion.base, base_);
  EXPECT_EQ(expansion.district, -1);
  EXPECT_EQ(expansion.districtKind, 0);
  EXPECT_TRUE(expansion.officers.empty());
}

TEST_F(ConstructionExpansionTest, ThePlayersConstructionPaysReleasesTheDevelopmentPostAndReports) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  // The leader holds the development post when the order is issued. Construction needs him, so the
  // post passes to second_, the other officer at the base.
  base_->SetKaihatsuBushou(leader_);
  IssueConstructionOrder(Request(), true);
  const std::vector<CMeirei*> orders = Orders(CMeireiKenchiku::kKind);
  ASSERT_EQ(orders.size(), 1u);
  // The request names two officers, but the construction takes just the first.
  EXPECT_EQ(orders.front()->GetOfficerCount(), 1);
  EXPECT_EQ(orders.front()->GetLeader(), leader_);
  EXPECT_EQ(lordCorps_->GetGold(), 10000 - 300);
  // The worker count depends on the leader and the order id, so the expectation is computed from
  // them and not written as a fixed 7.
  EXPECT_EQ(lordCorps_->GetFreeWorkers(),
            100 - GetCommandWorkerCount(9, leader_, orders.front()->GetId()));
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), 300);
  EXPECT_EQ(base_->GetKaihatsuBushou(), second_);
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{22});
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes.front(),
            std::make_pair(DomesticMsg(16773), static_cast<const CBushou*>(leader_)));
  EXPECT_EQ(CountLogs(19106), 1);
  EXPECT_GE(ui_.hudRefreshes, 1);
}

TEST_F(ConstructionExpansionTest, AComputerCorpsOrderIsOnlyMadeAndPaid) {
  // The order is now paid by a corps other than the player's. Its gold falls by 300, while the
  // player's ledger, sounds, boxes and log stay untouched.
  UseCorps(otherCorps_);
  IssueConstructionOrder(Request(), false);
  EXPECT_EQ(Orders(CMeireiKenchiku::kKind).size(), 1u);
  EXPECT_EQ(otherCorps_->GetGold(), 10000 - 300);
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), 0);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(CountLogs(19106), 0);
}

TEST_F(ConstructionExpansionTest, AConstructionWithoutAnOrderChangesNothing) {
  SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
  struct Case {
    const char* what;
    bool fillRegistry;
    bool officers;
  };
  // Filling the registry has to be the last case, because nothing empties it again between rounds.
  for (const Case& c :
       {Case{"no leader", false, false}, Case{"every order id taken", true, true}}) {
    KenchikuRequest request = Request();
    if (!c.officers) request.officers.clear();
    // Creates orders of kind 0 until registration returns null. They are of another kind, so the
    // search for construction orders below does not find them.
    if (c.fillRegistry)
      while (CreateAndRegisterMeirei(0) != nullptr) {}
    IssueConstructionOrder(request, true);
    // An order that could not be set up is finished at once; the pass removes it.
    for (const CMeirei* order : Orders(CMeireiKenchiku::kKind))
      EXPECT_TRUE(order->IsFinished()) << c.what;
    // Payment depends on a successful setup: neither gold nor workers may be taken for an order
    // that never came about, and the district stays empty.
    EXPECT_EQ(lordCorps_->GetGold(), 10000) << c.what;
    EXPECT_EQ(lordCorps_->GetFreeWorkers(), 100) << c.what;
    EXPECT_EQ(base_->District(3).facility.kind, CKukakuShisetsu::kNoKind) << c.what;
    EXPECT_TRUE(ui_.sounds.empty()) << c.what;
    EXPECT_TRUE(LogTexts().empty()) << c.what;
  }
}

TEST_F(ConstructionExpansionTest, TheConstructionCheckReportsOnlyItsFirstFailure) {
  // Nothing passes: no base (its only district is taken by the delegation), no gold and no
  // workers; each repair uncovers the next refusal.
  base_->SetFlag(kKyotenDelegatedBit, 1);
  world_.GameState().SetDelegationSetting(delegation_category::kConstruction, 1);
  lordCorps_->SetGold(50);
  // One worker short of 7, so this refusal stays hidden until base and gold are in order.
  lordCorps_->SetFreeWorkers(6);
  EXPECT_EQ(CheckConstructionCommand().Text(), DomesticMsg(16771));
  // Switching off the delegation setting frees the base although its own delegated flag is still
  // set. Gold (50 of 300) and workers (6 of 7) both fail now, and gold is named first.
  world_.GameState().SetDelegationSetting(delegation_category::kConstruction, 0);
  EXPECT_EQ(CheckConstructionCommand().Text(), DomesticMsg(16770));
  // Exactly the price of the cheapest kind; equality is enough, as it is for the 7 workers below.
  lordCorps_->SetGold(300);
  EXPECT_EQ(CheckConstructionCommand().Text(), DomesticMsg(16805));
  lordCorps_->SetFreeWorkers(7);
  EXPECT_TRUE(CheckConstructionCommand().IsAvailable());
  // Without a player corps there is no one to give a reason to, so the refusal carries the special
  // id and no message.
  world_.GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(CheckConstructionCommand().msgId, CommandRefusal::kWithoutText);
}

TEST_F(ConstructionExpansionTest, ThePlayersExpansionPaysLogsAndSpeaksOnlyWhenReporting) {
  struct Case {
    bool commandPhase;
    bool report;
    bool speaks;
  };
  // Sound and box need both the command phase and the report flag; each of the last two cases
  // lacks one of them.
  for (const Case& c :
       {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    SetSceneTypeSource(c.commandPhase ? &domestic_order_harness::CommandPhaseScene : nullptr);
    ui_.sounds.clear();
    ui_.boxes.clear();
    // Ledger and gold are put back each round, so every check sees the price of one order and not
    // a running total.
    GetKinLedger().Clear();
    lordCorps_->SetGold(10000);
    KakuchouRequest request;
    request.Reset(base_);
    request.district = 4;
    request.districtKind = 1;
    request.officers.push_back(leader_);
    IssueExpansionOrder(request, 0, c.report);
    const std::vector<CMeirei*> orders = Orders(CMeireiKakuchou::kKind);
    // Orders ended in earlier rounds may still be listed, so the count is left open and the newest
    // is taken from the back.
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(lordCorps_->GetGold(), 10000 - 250);
    EXPECT_EQ(GetKinLedger().GetCategory(3, false), 250);
    EXPECT_EQ(ui_.boxes.size(), c.speaks ? 1u : 0u);
    EXPECT_EQ(Said(16782), c.speaks);
    EXPECT_EQ(ui_.sounds, c.speaks ? std::vector<std::int32_t>{22} : std::vector<std::int32_t>{});
    // Ending the order releases the leader and district 4, which the next round uses again.
    orders.back()->Cancel();
    orders.back()->Finish();
  }
  // The log is not cleared between rounds: three orders give three entries, so logging depends on
  // neither the phase nor the report flag.
  EXPECT_EQ(CountLogs(19153), 3);
}

TEST_F(ConstructionExpansionTest, TheExpansionLeaderHasTheBestPoliticsAndAComputerCorpsIsNotTold) {
  UseCorps(otherCorps_);
  second_->SetGundan(otherCorps_);
  // second_ is listed last but given the higher politics, so he can become leader only by being
  // chosen for it.
  second_->SetSeiji(200);
  KakuchouRequest request;
  request.Reset(base_);
  request.district = 4;
  request.officers.push_back(leader_);
  request.officers.push_back(second_);
  // Reporting is asked for here, so the silence checked below comes from the corps and not from
  // the flag.
  IssueExpansionOrder(request, 0, true);
  const std::vector<CMeirei*> orders = Orders(CMeireiKakuchou::kKind);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders.front()->GetLeader(), second_);
  // The choice is made in the caller's own request: its officer list is reordered with the leader
  // in front.
  EXPECT_EQ(request.officers.front(), second_);
  EXPECT_EQ(otherCorps_->GetGold(), 10000 - 250);
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), 0);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(CountLogs(19153), 0);
}

TEST_F(ConstructionExpansionTest, TheExpansionCheckReportsOnlyItsFirstFailure) {
  world_.GameState().SetDelegationSetting(delegation_category::kExpansion, 1);
  base_->SetFlag(kKyotenDelegatedBit, 1);
  // Gold and workers are each one short, 249 of 250 and 3 of 4, so both refusals wait behind the
  // one for the base.
  lordCorps_->SetGold(249);
  lordCorps_->SetFreeWorkers(3);
  EXPECT_EQ(CheckExpansionCommand().Text(), DomesticMsg(16781));
  // This time the base's own flag is cleared while the setting stays on. Delegation needs both, so
  // lifting either frees the base.
  base_->SetFlag(kKyotenDelegatedBit, 0);
  EXPECT_EQ(CheckExpansionCommand().Text(), DomesticMsg(16780));
  lordCorps_->SetGold(250);  // the cost itself suffices
  EXPECT_EQ(CheckExpansionCommand().Text(), DomesticMsg(16809));
  lordCorps_->SetFreeWorkers(4);
  EXPECT_TRUE(CheckExpansionCommand().IsAvailable());
}

TEST_F(ConstructionExpansionTest, TheExpansionBasePickNamesAnotherCorpsOrClan) {
  std::string reason;
  EXPECT_TRUE(CanConfirmExpansionBase(base_, true, &reason));
  lordCorps_->SetGold(249);
  // The second argument decides whether gold counts: with 249 the same base is refused with true
  // and accepted with false. The reason pointer may be null.
  EXPECT_FALSE(CanConfirmExpansionBase(base_, true, nullptr));
  EXPECT_TRUE(CanConfirmExpansionBase(base_, false, nullptr));
  CKyoten* sibling = world_.PlaceKyoten(21, player_);
  sibling->SetGundan(otherCorps_);
  // Gold is still 249, so false is passed to make sure the refusal comes from ownership. A base of
  // the same clan under another corps gives 17372, a base of another clan 17569.
  EXPECT_FALSE(CanConfirmExpansionBase(sibling, false, &reason));
  EXPECT_EQ(reason, DomesticMsg(17372));
  CSeiryoku* rival = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(rival);
  CKyoten* foreign = world_.PlaceKyoten(22, rival);
  EXPECT_FALSE(CanConfirmExpansionBase(foreign, false, &reason));
  EXPECT_EQ(reason, DomesticMsg(17569));
}

}  // namespace
