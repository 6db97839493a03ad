// The diplomacy planner: the weakest neighbour of a stronger player offers him submission
// and the envoy sets out; with game setting 4 at 2 nobody approaches the player that way
// nor demands submission; a castle-less neighbour is asked to submit at lower settings; the
// difficulty, the lord's affinity and the clan's activity choose allies, and the neighbour
// counts the alliance term. On the same map the tie-breaking planner's break with the
// player.
#include "game/ai/plan/diplomacy_planner.h"
#include "game/ai/plan/tie_break_planner.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_date.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int32_t kGaikouOption4Setting = 14;
// The historical setting (the scripted plans run only while it is on).
constexpr std::int32_t kGaikouHistoricalOption = 9;
// The negotiation codes the proposal leaves in the target's relation record.
constexpr std::int8_t kCodeVassalDemand = 2;
constexpr std::int8_t kCodeSubmissionOffer = 4;
constexpr std::int8_t kCodeAlliance = 0;
constexpr std::int8_t kCodeNone = -1;

// Provinces 0..5 in a row: the player (clan 1) holds three main castles in provinces 0 and 1,
// clan 4 two in province 1, clan 2 one in province 2 and clan 3 one in province 3.
class DiplomacyPlannerTest : public ::testing::Test {
 protected:
  DiplomacyPlannerTest() : world_(6), savedOptions_(CSystemConfig::GetInstance().GetOptions()) {
    player_ = world_.Clan(1);
    weak_ = world_.Clan(2);
    far_ = world_.Clan(3);
    middle_ = world_.Clan(4);
    Lead(player_, world_.PlaceIn(100, player_, 0));
    world_.PlaceIn(101, player_, 0, true, player_->GetGundan(0));
    world_.PlaceIn(102, player_, 1, true, player_->GetGundan(0));
    Lead(middle_, world_.PlaceIn(110, middle_, 1));
    world_.PlaceIn(111, middle_, 1, true, middle_->GetGundan(0));
    Lead(weak_, world_.PlaceIn(120, weak_, 2));
    Lead(far_, world_.PlaceIn(130, far_, 3));
    player_->SetPlayer(true);
    world_.World().GameState().SetPlayerGundan(player_->GetGundan(0));
    world_.World().GameState().ElapsedDays = 1000;
    for (ParamId id :
         {ParamId::GAIKOU_H07_SHINJUU_KOKURYOKUSA, ParamId::GAIKOU_H07_SHINJUU_SOUHEISUUSA,
          ParamId::GAIKOU_H07_SHINJUU_SOUBUSHOUSUUSA})
      world_.Params().Set(id, 0);
  }
  ~DiplomacyPlannerTest() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  void Lead(CSeiryoku* clan, CKyoten* base) {
    CBushou* lord = world_.AddGeneral(base);
    clan->SetDaimyou(lord);
    base->GetGundan()->SetCommander(lord);
  }
  static void SetSetting4(std::int32_t s) {
    CSystemConfig::GetInstance().GetOptions().SetSetting2(kGaikouOption4Setting, s);
  }
  static const SeiryokuRelation& Pending(const CSeiryoku* target, const CSeiryoku* from) {
    return *target->GetRelation(from->GetIndex());
  }

  fixtures::AiProvinceWorld world_;
  CSystemOptions savedOptions_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* weak_ = nullptr;
  CSeiryoku* far_ = nullptr;
  CSeiryoku* middle_ = nullptr;
};

TEST_F(DiplomacyPlannerTest, TheWeakestNeighbourOfTheStrongerPlayerOffersSubmission) {
  SetSetting4(1);
  AiPlanGaikou(weak_->GetGundan(0));
  EXPECT_EQ(Pending(player_, weak_).negotiationKind, kCodeSubmissionOffer);
  EXPECT_GT(Pending(player_, weak_).negotiationDays, 0) << "the envoy is on his way";

  // With the envoy on his way the player's other neighbour sends nothing to him.
  AiPlanGaikou(middle_->GetGundan(0));
  EXPECT_EQ(Pending(player_, middle_).negotiationKind, -1);
}

TEST_F(DiplomacyPlannerTest, OnlyTheLordCorpsProposesAndNotInTheOpeningPeriod) {
  SetSetting4(1);
  CGundan* second = world_.NewCorps(weak_);
  AiPlanGaikou(second);
  EXPECT_EQ(Pending(player_, weak_).negotiationKind, -1) << "not the lord's corps";
  world_.World().GameState().ElapsedDays = 119;  // the opening period is 60 x 2 at setting 1
  AiPlanGaikou(weak_->GetGundan(0));
  EXPECT_EQ(Pending(player_, weak_).negotiationKind, -1);
}

TEST_F(DiplomacyPlannerTest, Setting4AtTwoMakesNoSubmissionProposals) {
  // A castle-less clan next to clan 4 that clan 4 could order to submit.
  CSeiryoku* small = world_.Clan(5);
  CKyoten* fort = world_.PlaceIn(140, small, 1, false);
  Lead(small, fort);
  for (ParamId id :
       {ParamId::GAIKOU_H07_JUUZOKU_KOKURYOKUSA, ParamId::GAIKOU_H07_JUUZOKU_SOUHEISUUSA,
        ParamId::GAIKOU_H07_JUUZOKU_SOUBUSHOUSUUSA})
    world_.Params().Set(id, 0);
  SetSetting4(2);
  AiPlanGaikou(weak_->GetGundan(0));
  AiPlanGaikou(middle_->GetGundan(0));
  EXPECT_EQ(Pending(player_, weak_).negotiationKind, -1);
  EXPECT_EQ(Pending(small, middle_).negotiationKind, -1);
  SetSetting4(0);
  AiPlanGaikou(middle_->GetGundan(0));
  EXPECT_EQ(Pending(small, middle_).negotiationKind, kCodeVassalDemand);
}

// With setting 4 above 0 and a difficulty (setting 4 plus the clan's activity level) above 3,
// a clan weaker than the player allies with the most active clan around him; otherwise, as
// the weakest of his neighbours, it offers him submission, or an alliance while an active
// lord (level 2 or 3) bars the offer.
TEST_F(DiplomacyPlannerTest, TheDifficultyDecidesBetweenAlliesAroundThePlayerAndThePlayer) {
  const struct {
    std::int32_t setting4, grade;
    std::int8_t toMiddle, toPlayer;
  } cases[] = {
      {1, 0, kCodeNone, kCodeSubmissionOffer}, {0, 0, kCodeNone, kCodeSubmissionOffer},
      {1, 2, kCodeNone, kCodeAlliance},        {0, 3, kCodeNone, kCodeAlliance},
      {1, 3, kCodeAlliance, kCodeNone},        {2, 2, kCodeAlliance, kCodeNone},
      {3, 1, kCodeAlliance, kCodeNone},
  };
  // Clan 4 borders the player and is more active than any other candidate.
  middle_->GetDaimyou()->SetFlagField19(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting4 << " grade " << c.grade);
    for (CSeiryoku* target : {player_, middle_}) {
      target->GetRelation(weak_->GetIndex())->negotiationKind = kCodeNone;
      target->GetRelation(weak_->GetIndex())->negotiationDays = 0;
    }
    SetSetting4(c.setting4);
    weak_->GetDaimyou()->SetFlagField19(c.grade);
    AiPlanGaikou(weak_->GetGundan(0));
    EXPECT_EQ(Pending(middle_, weak_).negotiationKind, c.toMiddle);
    EXPECT_EQ(Pending(player_, weak_).negotiationKind, c.toPlayer);
  }
}

// Clans far from the player: clan 3 in province 3 next to clan 2 (province 2) and clans 5 and 6
// (province 4).
class GaikouFarClanTest : public DiplomacyPlannerTest {
 protected:
  GaikouFarClanTest() {
    for (std::int32_t id : {5, 6}) {
      CSeiryoku* clan = world_.Clan(id);
      Lead(clan, world_.PlaceIn(140 + id, clan, 4));
    }
    SetSetting4(2);
  }
  CSeiryoku* Clan(std::int32_t id) { return &world_.World().Seiryoku(id); }
  void Like(CSeiryoku* clan) { far_->GetDaimyou()->likedBushou.push_back(clan->GetDaimyou()); }
  // The clans to which clan 3 sent an alliance envoy.
  std::vector<std::int32_t> AlliancesSent() {
    std::vector<std::int32_t> sent;
    for (std::int32_t id : {1, 2, 4, 5, 6})
      if (Pending(Clan(id), far_).negotiationKind == kCodeAlliance) sent.push_back(id);
    return sent;
  }
};

// The lord's affinity alone makes a proposal worthwhile: an alliance to the liked lord's
// clan, the lowest id first.
TEST_F(GaikouFarClanTest, TheLordsAffinityChoosesTheAlly) {
  AiPlanGaikou(far_->GetGundan(0));
  EXPECT_EQ(AlliancesSent(), std::vector<std::int32_t>{}) << "no reason to propose";
  Like(Clan(6));
  AiPlanGaikou(far_->GetGundan(0));
  EXPECT_EQ(AlliancesSent(), std::vector<std::int32_t>{6});
}

TEST_F(GaikouFarClanTest, AmongLikedLordsTheLowerClanIdGoesFirst) {
  Like(Clan(6));
  Like(weak_);
  AiPlanGaikou(far_->GetGundan(0));
  EXPECT_EQ(AlliancesSent(), std::vector<std::int32_t>{2});
}

// An active clan (level 3) with enough castle-holding neighbours (5 less setting 4) allies
// with the most active of them, then the most powerful; its corps' policy must be one of
// the first three.
TEST_F(GaikouFarClanTest, AnActiveClanAlliesWithTheMostActiveNeighbour) {
  const struct {
    std::int32_t setting4, grade, policy;
    std::vector<std::int32_t> sent;
  } cases[] = {
      {2, 3, 0, {5}}, {2, 3, 2, {5}}, {2, 3, 3, {}}, {2, 2, 0, {}}, {3, 3, 0, {5}},
  };
  Clan(5)->GetDaimyou()->SetFlagField19(2);
  Clan(6)->GetDaimyou()->SetFlagField19(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting4 << " " << c.grade << " " << c.policy);
    for (std::int32_t id : {1, 2, 4, 5, 6}) {
      Clan(id)->GetRelation(far_->GetIndex())->negotiationKind = kCodeNone;
      Clan(id)->GetRelation(far_->GetIndex())->negotiationDays = 0;
    }
    SetSetting4(c.setting4);
    far_->GetDaimyou()->SetFlagField19(c.grade);
    far_->GetGundan(0)->SetPolicyById(c.policy);
    ASSERT_NE(far_->GetGundan(0)->GetPolicy(), nullptr);
    AiPlanGaikou(far_->GetGundan(0));
    EXPECT_EQ(AlliancesSent(), c.sent);
  }
}

// The alliance term follows the smaller of the proposer's and the target's neighbour
// counts: 6 months (term 0) up to two, 12 (term 1) with three, 24 (term 2) with four or more.
TEST_F(GaikouFarClanTest, TheAllianceTermFollowsTheNeighbourCounts) {
  const struct {
    std::int32_t extraClans;  // more clans in province 4 beside clans 5 and 6
    std::int8_t term;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}};
  Like(Clan(5));
  std::int32_t nextId = 7;
  std::int32_t extra = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extraClans);
    for (; extra < c.extraClans; ++extra, ++nextId) {
      CSeiryoku* clan = world_.Clan(nextId);
      Lead(clan, world_.PlaceIn(140 + nextId, clan, 4));
    }
    Clan(5)->GetRelation(far_->GetIndex())->negotiationKind = kCodeNone;
    Clan(5)->GetRelation(far_->GetIndex())->negotiationDays = 0;
    AiPlanGaikou(far_->GetGundan(0));
    ASSERT_EQ(Pending(Clan(5), far_).negotiationKind, kCodeAlliance);
    EXPECT_EQ(Pending(Clan(5), far_).negotiationTerm, c.term);
  }
}

// The scripted alliance of house 22 under lord 144 with house 60 (clan 5), with the
// historical setting on: a long alliance (term 2) that needs no other reason and ignores the
// target's allied count, held back only while house 60 is bound to house 40 (clan 6).
TEST_F(GaikouFarClanTest, House22UnderLord144AlliesWithHouse60) {
  enum class Change { kNone, kOtherLord, kBoundTo40, kUnboundHouse40, kTargetAlliedThrice, kOff };
  const struct {
    Change change;
    bool sent;
  } cases[] = {{Change::kNone, true},
               {Change::kOtherLord, false},
               {Change::kBoundTo40, false},
               {Change::kUnboundHouse40, true},
               {Change::kTargetAlliedThrice, true},
               {Change::kOff, false}};
  CBushou* lord144 = &world_.World().Bushou(144);
  lord144->SetStatus(BushouStatus::General);
  lord144->SetGundan(far_->GetGundan(0));
  lord144->SetLocationKyoten(world_.World().World().GetKyoten(130));
  world_.World().World().GetKyoten(130)->AddResident(0, lord144);
  CBushou* otherLord = far_->GetDaimyou();
  far_->SetHouseCode(22);
  Clan(5)->SetHouseCode(60);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.change));
    Clan(5)->GetRelation(far_->GetIndex())->negotiationKind = kCodeNone;
    Clan(5)->GetRelation(far_->GetIndex())->negotiationDays = 0;
    far_->SetDaimyou(c.change == Change::kOtherLord ? otherLord : lord144);
    Clan(6)->SetHouseCode(
        c.change == Change::kBoundTo40 || c.change == Change::kUnboundHouse40 ? 40 : 0);
    Clan(5)->SetDoumeiMonths(Clan(6), c.change == Change::kBoundTo40 ? 12 : 0);
    for (CSeiryoku* ally : {player_, weak_, middle_})
      Clan(5)->SetDoumeiMonths(ally, c.change == Change::kTargetAlliedThrice ? 12 : 0);
    CSystemConfig::GetInstance().GetOptions().Set(kGaikouHistoricalOption,
                                                  c.change == Change::kOff ? 0 : 1);
    AiPlanGaikou(far_->GetGundan(0));
    EXPECT_EQ(AlliancesSent(), c.sent ? std::vector<std::int32_t>{5} : std::vector<std::int32_t>{});
    if (c.sent) {
      EXPECT_EQ(Pending(Clan(5), far_).negotiationTerm, 2);
    }
  }
}

// ---- the break with the player (the tie-breaking planner, on the same map)

// Clan 2 is allied with the player and both its other neighbours; from the third year of
// play, with game setting 4 at 2, it breaks with the player.
class TieBreakWithPlayerTest : public DiplomacyPlannerTest {
 protected:
  TieBreakWithPlayerTest() {
    CGameDate start;
    start.Set(1560, 1, 1, 0);
    world_.World().GameState().SetStartDate(start);
    Played(720);
    for (CSeiryoku* other : {player_, middle_, far_}) Ally(other, 12);
    SetSetting4(2);
  }
  void Ally(CSeiryoku* other, std::int32_t months) {
    weak_->SetDoumeiMonths(other, months);
    other->SetDoumeiMonths(weak_, months);
  }
  void Played(std::int32_t days) {
    CGameDate today;
    today.Set(1560, 1, 1, 0);
    today.FromDays(today.ToDays() + days);
    world_.World().GameState().CurrentDate.Assign(today);
  }
  void ClearBreak() { player_->GetRelation(weak_->GetIndex())->negotiationKind = kCodeNone; }
  bool BrokeWithPlayer() {
    AiPlanJuuzokuHaki(weak_->GetGundan(0));
    return Pending(player_, weak_).negotiationKind == kCodeBreak;
  }
  static constexpr std::int8_t kCodeBreak = 3;
};

TEST_F(TieBreakWithPlayerTest, OnlySetting4AtTwoBreaksWithThePlayer) {
  for (std::int32_t setting : {0, 1, 2, 3}) {
    SCOPED_TRACE(setting);
    ClearBreak();
    SetSetting4(setting);
    EXPECT_EQ(BrokeWithPlayer(), setting == 2);
  }
}

TEST_F(TieBreakWithPlayerTest, EveryConditionOfTheBreakMustHold) {
  enum class Change { kDay719, kNeighbourAt11Months, kLocked361, kDateAhead, kVassal };
  const struct {
    Change change;
    const char* what;
  } cases[] = {
      {Change::kDay719, "the day before the third year of play"},
      {Change::kNeighbourAt11Months, "a neighbour with 11 months of alliance left"},
      {Change::kLocked361, "the player's tie marked with 361 months"},
      {Change::kDateAhead, "the clan's earliest break date still ahead"},
      {Change::kVassal, "a vassal of another clan"},
  };
  EXPECT_TRUE(BrokeWithPlayer());
  CGameDate later;
  later.Set(1570, 1, 1, 0);
  for (const auto& c : cases) {
    ClearBreak();
    switch (c.change) {
      case Change::kDay719:
        Played(719);
        break;
      case Change::kNeighbourAt11Months:
        Ally(far_, 11);
        break;
      case Change::kLocked361:
        player_->SetDoumeiMonths(weak_, 361);
        break;
      case Change::kDateAhead:
        weak_->SetDate(4, later);
        break;
      case Change::kVassal:
        weak_->SetSuzerain(middle_);
        break;
    }
    EXPECT_FALSE(BrokeWithPlayer()) << c.what;
    // Back to the state that breaks.
    Played(720);
    Ally(far_, 12);
    player_->SetDoumeiMonths(weak_, 12);
    weak_->SetDate(4, CGameDate{});
    weak_->SetSuzerain(nullptr);
    ClearBreak();
    EXPECT_TRUE(BrokeWithPlayer()) << "after " << c.what;
  }
}

}  // namespace
