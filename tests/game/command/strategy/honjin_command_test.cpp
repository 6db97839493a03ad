// The headquarters relocation command: which bases may become the lord corps' headquarters,
// when the command is refused, the before-and-after comparison against the world's
// headquarters preview, and the move, which only the player's lord corps makes.
#include "game/command/strategy/honjin_command.h"

#include "fixtures/world/corps/territory_row.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The player's clan 4 holds A (100, the headquarters, where the lord stands), B, C and D
// (101..103) evenly spaced in a row, all in the lord's corps; a corps' territory
// reaches its neighbours only. Base E (104) belongs to clan 5.
class HonjinCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    row_.emplace(world_, 5, 4);
    ASSERT_TRUE(row_->built);
    clan_ = row_->clan;
    other_ = row_->other;
    lordCorps_ = row_->lordCorps;
    bases_ = row_->bases;
    lord_ = row_->lord;
    lordCorps_->SetCommander(lord_);
    world_.GameState().SetPlayerGundan(lordCorps_);
    const std::int32_t step = bases_[1]->GetPosition().x - bases_[0]->GetPosition().x;
    params_.Set(ParamId::H07_GUNDAN_RADIUS, step + 1).Set(ParamId::H07_GUNDAN_RADIUS_2, 5);
  }
  CBushou* ResideAt(std::int32_t id, CKyoten* base) { return row_->ResideAt(id, base); }
  // A second corps of the clan over the bases.
  CGundan* SecondCorps(bool active, std::initializer_list<CKyoten*> bases) {
    CGundan* corps = AllocClanGundan(clan_, false);
    corps->SetActive(active);
    for (CKyoten* base : bases) {
      lordCorps_->RemoveMemberBase(base);
      base->SetGundan(corps);
      corps->AddMemberBase(base);
    }
    return corps;
  }
  static bool Logged(std::int32_t msgId) {
    const std::string text = "msg " + std::to_string(msgId);
    const CKoudouLog* log = GetKoudouLog();
    if (log == nullptr) return false;
    return std::any_of(log->Entries().begin(), log->Entries().end(),
                       [&](const KoudouLogEntry* e) { return text == e->text; });
  }
  static std::vector<CKyoten*> Sorted(std::vector<CKyoten*> bases) {
    std::sort(bases.begin(), bases.end(),
              [](const CKyoten* a, const CKyoten* b) { return a->GetIndex() < b->GetIndex(); });
    return bases;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  fixtures::GameRulesDouble rules_;
  fixtures::MessageIdPresentation ui_;
  std::optional<fixtures::TerritoryRow> row_;
  CSeiryoku* clan_ = nullptr;
  CSeiryoku* other_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CBushou* lord_ = nullptr;
  std::vector<CKyoten*> bases_;
};

TEST_F(HonjinCommandTest, TargetsAreTheClansBasesOutsideCommanderLedCorps) {
  SecondCorps(true, {bases_[2]});
  CKyoten* outside = bases_[3];
  SecondCorps(false, {outside});
  struct {
    CKyoten* base;
    std::int32_t msgId;
  } const cases[] = {
      {bases_[4], 17366},  // another clan's base
      {bases_[2], 17364},  // a base of an active corps under its own commander
      {bases_[0], 17363},  // the current headquarters
      {bases_[1], 0},      // the lord's corps
      {outside, 0},        // outside control
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckHonjinTarget(lordCorps_, c.base).msgId, c.msgId) << c.base->GetIndex();
  world_.SetInactive(bases_[1]);
  EXPECT_EQ(CheckHonjinTarget(lordCorps_, bases_[1]).msgId, CommandRefusal::kWithoutText);
  EXPECT_EQ(CollectHonjinTargets(lordCorps_), std::vector<CKyoten*>{outside});
  EXPECT_TRUE(CheckHonjinAvailable(lordCorps_).IsAvailable());
}

TEST_F(HonjinCommandTest, AClanWhoseOnlyCandidateIsTheHeadquartersCannotMove) {
  SecondCorps(true, {bases_[1], bases_[2], bases_[3]});
  const CommandRefusal refusal = CheckHonjinAvailable(lordCorps_);
  EXPECT_EQ(refusal.msgId, 15884);
  EXPECT_EQ(CheckHonjinAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(HonjinCommandTest, ThePreviewCountsWhatTheWorldsPreviewLists) {
  ResideAt(40, bases_[0]);
  ResideAt(41, bases_[1]);
  ResideAt(42, bases_[3]);
  std::vector<CKyoten*> lordAfter;
  std::vector<CKyoten*> outsideAfter;
  PreviewHeadquarters(bases_[1], bases_[0], lordAfter, outsideAfter, false);
  // From B the corps keeps A, B and C; D, with an officer, is left outside control.
  EXPECT_EQ(Sorted(lordAfter), (std::vector<CKyoten*>{bases_[0], bases_[1], bases_[2]}));
  EXPECT_EQ(outsideAfter, std::vector<CKyoten*>{bases_[3]});

  const HonjinPreview preview = PreviewHonjinMove(lordCorps_, bases_[1]);
  EXPECT_EQ(preview.lordBasesAfter, lordAfter);
  EXPECT_EQ(preview.outsideBasesAfter, outsideAfter);
  EXPECT_EQ(preview.lordBasesNow, 4);
  EXPECT_EQ(preview.outsideBasesNow, 0);  // the clan has no corps in slot 1
  EXPECT_EQ(preview.outsideOfficersNow, 0);
  EXPECT_EQ(preview.lordOfficersNow, 3);
  EXPECT_EQ(preview.lordOfficersAfter, 2);
  EXPECT_EQ(preview.outsideOfficersAfter, 1);
  EXPECT_EQ(preview.adviceMsgId, 15806);
  EXPECT_EQ(PreviewHonjinMove(lordCorps_, nullptr).adviceMsgId, 15807);
  // Resting on B shows the base that would leave the lord's corps.
  EXPECT_EQ(CollectHonjinHoverBases(lordCorps_, bases_[1], nullptr),
            std::vector<CKyoten*>{bases_[3]});
  EXPECT_TRUE(CollectHonjinHoverBases(lordCorps_, bases_[1], bases_[1]).empty());
  EXPECT_TRUE(CollectHonjinHoverBases(lordCorps_, bases_[0], nullptr).empty());
}

TEST_F(HonjinCommandTest, TheAdvisorWarnsOfALoneOfficerWhileAnotherMovesBetweenTheGroups) {
  ResideAt(40, bases_[0]);
  ResideAt(42, bases_[3]);
  // An officer on his way from D (left outside control) to A (kept by the lord's corps).
  CMeireiIdou move;
  move.SetKyoten(bases_[3]);
  CEntityRef to;
  to.SetKyoten(bases_[0]);
  move.AddTarget(to);
  bases_[0]->AwayOrders().push_back(&move);
  EXPECT_EQ(PreviewHonjinMove(lordCorps_, bases_[1]).adviceMsgId, 15967);
  // With a second officer the lord's corps is not left to one.
  ResideAt(41, bases_[1]);
  EXPECT_EQ(PreviewHonjinMove(lordCorps_, bases_[1]).adviceMsgId, 15806);
  bases_[0]->AwayOrders().clear();
}

TEST_F(HonjinCommandTest, TheLordCorpsMovesItsHeadquartersAsPreviewed) {
  ResideAt(42, bases_[3]);
  const HonjinPreview preview = PreviewHonjinMove(lordCorps_, bases_[1]);
  ExecuteHonjinMove(lordCorps_, bases_[1]);
  EXPECT_EQ(lordCorps_->GetHeadquarters(), bases_[1]);
  const std::vector<CKyoten*> members(lordCorps_->MemberBases().begin(),
                                      lordCorps_->MemberBases().end());
  EXPECT_EQ(Sorted(members), Sorted(preview.lordBasesAfter));
  ASSERT_NE(clan_->GetGundan(1), nullptr);
  EXPECT_EQ(bases_[3]->GetGundan(), clan_->GetGundan(1));
  EXPECT_TRUE(Logged(17417));
  EXPECT_NE(std::find(ui_.sounds.begin(), ui_.sounds.end(), 15), ui_.sounds.end());
  EXPECT_EQ(ui_.boxes.front().first, "msg 15885");
  EXPECT_EQ(ui_.boxes.front().second, lord_);
}

TEST_F(HonjinCommandTest, AnotherCorpsConfirmsWithoutChangingTheWorld) {
  CGundan* second = SecondCorps(false, {bases_[3]});
  ResideAt(42, bases_[3]);
  world_.GameState().SetPlayerGundan(second);
  const std::int32_t refreshes = ui_.hudRefreshes;
  ExecuteHonjinMove(second, bases_[1]);
  EXPECT_EQ(lordCorps_->GetHeadquarters(), bases_[0]);
  EXPECT_EQ(bases_[1]->GetGundan(), lordCorps_);
  EXPECT_EQ(bases_[3]->GetGundan(), second);
  EXPECT_FALSE(Logged(17417));
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(ui_.hudRefreshes, refreshes + 1);
}

}  // namespace
