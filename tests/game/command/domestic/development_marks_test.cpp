// Clearing the development marks of the player's bases when the command panels are built.
#include "game/command/domestic/development_marks.h"

#include "tests/game/command/domestic/domestic_order_harness.h"

namespace {

// Marks three bases of the player's clan, one active and one inactive in the lord corps and one in
// another corps, then runs the reset and reads the marks back. The reset takes no argument and
// finds its corps through the game state, so each test sets the player corps first.
class DevelopmentMarksTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    inactive_ = world_.PlaceKyoten(21, player_);
    world_.SetInactive(inactive_);
    foreign_ = world_.PlaceKyoten(22, player_);
    foreign_->SetGundan(otherCorps_);
    for (CKyoten* base : {base_, inactive_}) lordCorps_->AddMemberBase(base);
    otherCorps_->AddMemberBase(foreign_);
    // All three kind bits are set, 0b111 = 7, so the masks below show a mark that was wrongly kept
    // or cleared.
    for (CKyoten* base : {base_, inactive_, foreign_})
      for (std::int32_t kind = 0; kind < 3; ++kind) base->SetKaihatsuFlag(kind, true);
  }

  CKyoten* inactive_ = nullptr;
  CKyoten* foreign_ = nullptr;
};

TEST_F(DevelopmentMarksTest, OnlyThePlayerCorpsActiveBasesLoseTheirMarks) {
  world_.GameState().SetPlayerGundan(lordCorps_);
  ResetPlayerBaseDevelopmentMarks();
  EXPECT_EQ(base_->GetKaihatsuFlags() & 7, 0);
  EXPECT_EQ(inactive_->GetKaihatsuFlags() & 7, 7);
  EXPECT_EQ(foreign_->GetKaihatsuFlags() & 7, 7);  // another corps of the clan
}

TEST_F(DevelopmentMarksTest, WithoutAPlayerCorpsNothingChanges) {
  world_.GameState().SetPlayerGundan(nullptr);
  ResetPlayerBaseDevelopmentMarks();
  EXPECT_EQ(base_->GetKaihatsuFlags() & 7, 7);
}

}  // namespace
