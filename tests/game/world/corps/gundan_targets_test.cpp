// Corps targets (deadline a year on), the transport instruction and the designated bases.
#include "game/world/corps/gundan_targets.h"

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"

#include <gtest/gtest.h>

namespace {

// Follows a corps target from being set to being dropped, and checks the transport instruction and
// designated bases a corps stores. Setting a target records a deadline and marks the units given;
// the target then ends when the deadline is reached, when its last marked unit is released, or
// when its holder no longer counts as hostile. The fixture links one corps, its base and one unit,
// with an enemy base to aim at.
class GundanTargetTest : public ::testing::Test {
 protected:
  GundanTargetTest() {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    world_.MakeSeiryokuValid(&world_.Seiryoku(2));
    base_ = world_.PlaceKyoten(100, &world_.Seiryoku(1));
    corps_ = base_->GetGundan();
    world_.Seiryoku(1).AddGundan(corps_, false);
    corps_->AddMemberBase(base_);
    enemy_ = world_.PlaceKyoten(200, &world_.Seiryoku(2));
    unit_ = world_.PlaceButai(3, &world_.Seiryoku(1));
    base_->AddButai(unit_);
  }

  fixtures::TestWorld world_;
  CKyoten* base_ = nullptr;
  CKyoten* enemy_ = nullptr;
  CGundan* corps_ = nullptr;
  CButai* unit_ = nullptr;
};

TEST_F(GundanTargetTest, ATargetSetOnDay1000IsClearedOnDay1360) {
  SetCorpsTarget(corps_, enemy_, {unit_}, 1000);
  EXPECT_EQ(corps_->GetTarget(), enemy_);
  // A year counts as 360 days here: 1000 + 360 = 1360.
  EXPECT_EQ(corps_->GetTargetDeadline().ToDays(), 1360);
  EXPECT_TRUE(HasCorpsTargetMark(unit_));
  EXPECT_EQ(unit_->GetOrderFlags(), CButai::kOrderCorpsPlan);
  EXPECT_EQ(unit_->GetFlags() & CButai::kFlagTurnOnly, 0U);  // not the main flag word's bit
  // The deadline day itself is already too late: day 1359 keeps the target, while day 1360 clears
  // it, resets the deadline to 0 and takes the mark off the unit.
  CheckTargetDeadline(corps_, 1359);
  EXPECT_EQ(corps_->GetTarget(), enemy_);
  CheckTargetDeadline(corps_, 1360);
  EXPECT_EQ(corps_->GetTarget(), nullptr);
  EXPECT_EQ(corps_->GetTargetDeadline().ToDays(), 0);
  EXPECT_FALSE(HasCorpsTargetMark(unit_));
  SetCorpsTarget(corps_, nullptr, {unit_}, 1000);
  EXPECT_EQ(corps_->GetTarget(), nullptr);
}

TEST_F(GundanTargetTest, TheTargetGoesWithTheLastMarkedUnit) {
  unit_->SetHome([this] {
    CEntityRef home;
    home.SetKyoten(base_);
    return home;
  }());
  SetCorpsTarget(corps_, enemy_, {unit_}, 10);
  ReleaseBaseUnitsFromTarget(base_);
  EXPECT_EQ(corps_->GetTarget(), nullptr);
  // The release by base has already cleared the target, so it is set again to try the release of a
  // single unit.
  SetCorpsTarget(corps_, enemy_, {unit_}, 10);
  ReleaseUnitFromTarget(unit_);
  EXPECT_EQ(corps_->GetTarget(), nullptr);
}

// After a change of ties every corps keeps only targets held by clans it may still treat
// as enemies.
TEST_F(GundanTargetTest, ARevalidationDropsTargetsNoLongerHostile) {
  world_.World().RelinkAllRecords();  // the corps in play are listed
  CSeiryoku& own = world_.Seiryoku(1);
  CSeiryoku& other = world_.Seiryoku(2);
  struct Case {
    const char* name;
    CKyoten* target;
    bool suzerain;  // the target's clan is the corps' clan's suzerain
    bool kept;
  };
  // The first two rows aim at the same base and differ only in the suzerain tie, so that tie alone
  // decides whether the target is kept.
  const Case cases[] = {{"a hostile clan's base", enemy_, false, true},
                        {"the suzerain's base", enemy_, true, false},
                        {"a base of its own clan", base_, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    own.SetSuzerain(c.suzerain ? &other : nullptr);
    // No units are marked here, and the target still stands until something drops it.
    SetCorpsTarget(corps_, c.target, {}, 10);
    RevalidateGundanTargets();
    EXPECT_EQ(corps_->GetTarget(), c.kept ? c.target : nullptr);
    // Keeps a target that survived one case from carrying over into the next.
    ClearCorpsTarget(corps_);
  }
  own.SetSuzerain(nullptr);
}

TEST_F(GundanTargetTest, ATransportToAnInvalidPartnerStoresNoneAndZeroLevels) {
  const std::int8_t levels[4] = {1, 2, 3, 3};
  CGundan* partner = world_.CorpsOf(&world_.Seiryoku(2));
  SetTransportInstruction(corps_, partner, levels, true);
  EXPECT_EQ(corps_->GetTransportPartner(), partner);
  EXPECT_EQ(corps_->GetTransportLevel(TransportGood::Horses), 2);
  // A valid instruction is already stored, so this call has to overwrite the partner and all four
  // levels rather than leave them as they were.
  SetTransportInstruction(corps_, world_.World().GetGundan(90), levels, false);
  EXPECT_EQ(corps_->GetTransportPartner(), nullptr);
  for (TransportGood good : {TransportGood::Gold, TransportGood::Horses, TransportGood::Supplies,
                             TransportGood::Muskets})
    EXPECT_EQ(corps_->GetTransportLevel(good), 0);
}

TEST_F(GundanTargetTest, ACorpsWhoseDesignatedBasesAreAllRemovedFallsBackToModeZero) {
  // Modes 2 and 4 fall back to 0 once the last designated base is gone, while mode 3 stays.
  for (std::int32_t mode : {2, 4, 3}) {
    corps_->SetOperationMode(mode);
    corps_->SetDesignatedBase(0, enemy_);
    corps_->SetDesignatedBase(1, base_);
    // One of the two designated bases remains after this, which is enough to keep any of the three
    // modes.
    RemoveDesignatedBases(&world_.Seiryoku(1), {enemy_});
    EXPECT_EQ(corps_->GetOperationMode(), mode) << mode;
    RemoveDesignatedBases(&world_.Seiryoku(1), {base_});
    EXPECT_EQ(corps_->GetOperationMode(), mode == 3 ? 3 : 0) << mode;
    corps_->ClearDesignatedBases();
  }
}

}  // namespace
