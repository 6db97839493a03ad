// The negotiation command's execution: what it writes into the target's relation record,
// what a player proposer pays and is told, and the days of the negotiation.
#include "game/command/diplomacy/koushou_command.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/records/koudou_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One map cell a day: a day is one cell of sites.
constexpr std::int32_t kSpeed = 1;
constexpr std::int32_t kSitePerDay = CShisetsuObj::kSiteUnitsPerCell;

// Clan 1 proposes and clan 2 is the target. ExecuteKoushou writes into the target's record about
// the proposer, which is why the getters below take T first and P second. The message double keeps
// ids instead of texts, so a test can compare sounds, boxes and HUD refreshes by number.
class KoushouCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.SetSeiryokuInPlay({&P(), &T()});
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    P().SetPlayer(true);
    // The speed and prices are fixed here so that the expected numbers do not depend on the game's
    // own parameter values: alliance terms 0, 1 and 2 cost 10, 20 and 40, a marriage 25.
    params_.Set(ParamId::GAIKOU_H07_KOUSHOU_SPEED, kSpeed)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 10)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI1, 20)
        .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI2, 40)
        .Set(ParamId::GAIKOU_H07_COMMAND_ENGUMI, 25);
    ownBase_ = AddBase(40, P(), {100, 100});
    otherBase_ = AddBase(41, T(), {100 + 3 * kSitePerDay, 100});
    // The travel days run from lord to lord, so both lords need a base to stand in.
    P().GetDaimyou()->SetLocationKyoten(ownBase_);
    T().GetDaimyou()->SetLocationKyoten(otherBase_);
    // A cleared proposal has 0 in extra5, which makes the command work out the days from travel.
    proposal_.Clear();
  }

  CSeiryoku& P() { return world_.Seiryoku(1); }
  CSeiryoku& T() { return world_.Seiryoku(2); }
  // Friendship is kept per direction. This is T's record about P, the one the price is taken from.
  SeiryokuRelation& RecordOfTarget() { return *T().GetRelation(P().GetIndex()); }
  CKyoten* AddBase(std::int32_t id, CSeiryoku& clan, MapPoint site) {
    CKyoten* base = world_.PlaceKyoten(id, &clan);
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    // The base takes over its building's new site here, so this has to follow Place. The travel
    // test does the same when it moves a building.
    base->RefreshPosition();
    return base;
  }
  static std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr)
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
    return texts;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::MessageIdPresentation ui_;
  CKyoten* ownBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  CGaikouProposal proposal_;
};

TEST_F(KoushouCommandTest, APlayerAllianceIsRecordedPaidForAndReported) {
  RecordOfTarget().friendship = 70;
  proposal_.amount = 2;
  ExecuteKoushou(&P(), &T(), koushou::kKindAlliance, &proposal_);
  EXPECT_EQ(GetNegotiationKind(&T(), &P()), 0);
  EXPECT_EQ(GetNegotiationTerm(&T(), &P()), 2);
  EXPECT_EQ(GetNegotiationDays(&T(), &P()), 5);  // 3 days of travel, at least 5
  // Term 2 costs 40, which leaves 30. That remainder is what the second execution below starts
  // from.
  EXPECT_EQ(GetFriendship(&T(), &P()), 70 - 40);
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{22});
  EXPECT_EQ(ui_.messageLists, std::vector<std::string>{"msg 18163"});
  EXPECT_EQ(LogTexts(), std::vector<std::string>{"msg 18162"});
  EXPECT_EQ(ui_.hudRefreshes, 1);
  // The price stops at the floor.
  ExecuteKoushou(&P(), &T(), koushou::kKindAlliance, &proposal_);
  // 30 - 40 would be -10, and the result is held at 0.
  EXPECT_EQ(GetFriendship(&T(), &P()), 0);
}

TEST_F(KoushouCommandTest, AComputerProposerPaysNothingAndIsNotReported) {
  P().SetPlayer(false);
  RecordOfTarget().friendship = 70;
  proposal_.amount = 1;
  ExecuteKoushou(&P(), &T(), koushou::kKindAlliance, &proposal_);
  EXPECT_EQ(GetNegotiationKind(&T(), &P()), 0);
  EXPECT_EQ(GetNegotiationTerm(&T(), &P()), 1);
  // Term 1 would cost a player 20. The negotiation is recorded all the same, but the friendship
  // stays whole.
  EXPECT_EQ(GetFriendship(&T(), &P()), 70);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(ui_.messageLists.empty());
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(KoushouCommandTest, EachKindWritesItsCodeAndOnlyMarriageCostsBeyondTheAlliance) {
  // The code stored in the record is not the kind passed in, so each row pairs a kind with its
  // code, the box and log messages and the price.
  const struct {
    std::int32_t kind, code, boxMsg, logMsg, price;
  } cases[] = {{koushou::kKindMarriage, 1, 18206, 18205, 25},
               {koushou::kKindDissolve, 3, 18176, 18175, 0},
               {koushou::kKindVassal, 2, 18192, 18191, 0},
               {koushou::kKindSubmit, 4, 18321, 18320, 0}};
  for (const auto& c : cases) {
    // A fresh record keeps the previous kind's code and price out of this pass. A marriage then
    // leaves 60 - 25 = 35 and the other three kinds leave 60.
    RecordOfTarget() = SeiryokuRelation{};
    RecordOfTarget().friendship = 60;
    ui_.messageLists.clear();
    ExecuteKoushou(&P(), &T(), c.kind, &proposal_);
    EXPECT_EQ(GetNegotiationKind(&T(), &P()), c.code) << c.kind;
    EXPECT_EQ(GetNegotiationTerm(&T(), &P()), -1) << c.kind;
    EXPECT_EQ(GetFriendship(&T(), &P()), 60 - c.price) << c.kind;
    EXPECT_EQ(ui_.messageLists, std::vector<std::string>{"msg " + std::to_string(c.boxMsg)});
    // The log grows over the whole loop, so only its last entry belongs to this kind, while the
    // box list is emptied on each pass.
    EXPECT_EQ(LogTexts().back(), "msg " + std::to_string(c.logMsg)) << c.kind;
  }
}

TEST_F(KoushouCommandTest, KindsTheCommandDoesNotStartOnlyRefreshTheHud) {
  for (const std::int32_t kind : {0, 3, 9, -1, 14}) {
    ExecuteKoushou(&P(), &T(), kind, &proposal_);
    EXPECT_EQ(GetNegotiationKind(&T(), &P()), -1) << kind;
    EXPECT_EQ(GetNegotiationDays(&T(), &P()), 0) << kind;
  }
  // One refresh for each of the five calls, even though nothing was started.
  EXPECT_EQ(ui_.hudRefreshes, 5);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(KoushouCommandTest, AnAllianceWithoutAValidTermIsNotStarted) {
  RecordOfTarget().friendship = 70;
  // Terms run from 0 to 2, and these are the values just outside on either side.
  for (const std::int32_t term : {-1, 3}) {
    proposal_.amount = term;
    ExecuteKoushou(&P(), &T(), koushou::kKindAlliance, &proposal_);
    EXPECT_EQ(GetNegotiationKind(&T(), &P()), -1) << term;
  }
  EXPECT_EQ(GetFriendship(&T(), &P()), 70);
  // Unlike an unknown kind, a bad term ends the command before the HUD refresh.
  EXPECT_EQ(ui_.hudRefreshes, 0);
  EXPECT_TRUE(LogTexts().empty());
}

TEST_F(KoushouCommandTest, InvalidClansChangeNothing) {
  CSeiryoku& nobody = world_.Seiryoku(50);
  ASSERT_FALSE(nobody.IsValid());
  ExecuteKoushou(&P(), &nobody, koushou::kKindDissolve, &proposal_);
  ExecuteKoushou(&nobody, &T(), koushou::kKindDissolve, &proposal_);
  ExecuteKoushou(nullptr, &T(), koushou::kKindDissolve, &proposal_);
  EXPECT_EQ(ui_.hudRefreshes, 0);
  EXPECT_EQ(GetNegotiationKind(&T(), &nobody), -1);
}

TEST_F(KoushouCommandTest, TheDaysComeFromTheProposalOrTheLordsTravel) {
  P().SetPlayer(false);
  // Travel days are held between 5 and 25, so 3 becomes 5 and 40 becomes 25. Any proposal value
  // other than 0 replaces the travel and is held between 0 and 31: 7 stays, 40 becomes 31 and -4
  // becomes 0.
  const struct {
    std::int32_t travelDays, proposalDays, expected;
  } cases[] = {{3, 0, 5}, {12, 0, 12}, {40, 0, 25}, {12, 7, 7}, {12, 40, 31}, {12, -4, 0}};
  for (const auto& c : cases) {
    CShisetsuObj* building = otherBase_->GetMainBuilding();
    // The proposer's base stays at x = 100, so the distance is exactly travelDays cells.
    building->Place(building->GetShisetsu(), {100 + c.travelDays * kSitePerDay, 100}, 0,
                    CShisetsuObj::kStateStanding, false);
    otherBase_->RefreshPosition();
    proposal_.extra5 = c.proposalDays;
    ExecuteKoushou(&P(), &T(), koushou::kKindVassal, &proposal_);
    EXPECT_EQ(GetNegotiationDays(&T(), &P()), c.expected)
        << c.travelDays << " travel, " << c.proposalDays << " proposed";
  }
  // A lord who stands nowhere on the map gives no travel days.
  proposal_.extra5 = 0;
  // extra5 had to go back to 0 first: the -4 left by the last row would also give 0 days and hide
  // the travel path. The result is 0 here, not the minimum of 5.
  world_.SetInactive(otherBase_);
  ExecuteKoushou(&P(), &T(), koushou::kKindVassal, &proposal_);
  EXPECT_EQ(GetNegotiationDays(&T(), &P()), 0);
}

TEST_F(KoushouCommandTest, MarriagePartnersAreSortedByClan) {
  P().SetPlayer(false);
  CBushou* own = &world_.Bushou(10);
  own->SetGundan(world_.CorpsOf(&P()));
  CBushou* theirs = &world_.Bushou(11);
  theirs->SetGundan(world_.CorpsOf(&T()));
  // Whichever role each officer has, the record must name P's officer as the partner and T's as
  // its own.
  for (const bool ownFirst : {true, false}) {
    proposal_.bride = ownFirst ? own : theirs;
    proposal_.groom = ownFirst ? theirs : own;
    ExecuteKoushou(&P(), &T(), koushou::kKindMarriage, &proposal_);
    EXPECT_EQ(GetNegotiationPartnerBushou(&T(), &P()), own) << ownFirst;
    EXPECT_EQ(GetNegotiationOwnBushou(&T(), &P()), theirs) << ownFirst;
  }
}

TEST_F(KoushouCommandTest, ANullProposalCountsAsACleared) {
  P().SetPlayer(false);
  ExecuteKoushou(&P(), &T(), koushou::kKindAlliance, nullptr);
  EXPECT_EQ(GetNegotiationKind(&T(), &P()), 0);
  EXPECT_EQ(GetNegotiationTerm(&T(), &P()), 0);
  // The three cells between the bases give 3 days, raised to 5, the same as for a cleared
  // proposal.
  EXPECT_EQ(GetNegotiationDays(&T(), &P()), 5);
}

}  // namespace
