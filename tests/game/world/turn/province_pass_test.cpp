// Province disaster flags: a first heavy snow only sets its bit, a second marks the bases of
// the province and its neighbours; other kinds set their bit alone.
#include "game/world/turn/province_pass.h"

#include "fixtures/world/test_world.h"

#include <gtest/gtest.h>

namespace {

// Lays out three provinces in a row with one base each, so the bases show how far a disaster
// spreads. The tests set flags through ApplyKuniSaigai or directly, run the month pass, then read
// the province bits and the bases' refresh marks. SetUp clears those marks last, so any mark found
// later comes from the call being tested.
class ProvincePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSeiryoku* clan = &world_.Seiryoku(1);
    for (std::int32_t i = 0; i < 3; ++i) {
      bases_[i] = world_.PlaceKyoten(200 + i, clan);
      provinces_[i] = world_.World().GetKuni(10 + i);
      provinces_[i]->AddBase(bases_[i]);
      world_.MakeKuniValid(provinces_[i]);
    }
    world_.World().RelinkAllRecords();
    // 10 - 11 - 12 in a row: 12 is not a neighbour of 10.
    provinces_[0]->Neighbours().push_back(provinces_[1]);
    // Each list holds one direction only, so every link is entered from both sides.
    provinces_[1]->Neighbours().push_back(provinces_[0]);
    provinces_[1]->Neighbours().push_back(provinces_[2]);
    provinces_[2]->Neighbours().push_back(provinces_[1]);
    for (CKyoten* base : bases_) base->SetRefreshPending(false);
  }

  fixtures::TestWorld world_;
  CKyoten* bases_[3] = {};
  CKuni* provinces_[3] = {};
};

TEST_F(ProvincePassTest, ASecondHeavySnowMarksTheProvinceAndItsNeighbours) {
  ApplyKuniSaigai(provinces_[0], kKuniSaigaiHeavySnow);
  EXPECT_TRUE(provinces_[0]->GetFlag(kKuniSaigaiHeavySnow));
  for (CKyoten* base : bases_) EXPECT_FALSE(base->IsRefreshPending());

  ApplyKuniSaigai(provinces_[0], kKuniSaigaiHeavySnow);
  // The marks travel a single step: province 10 borders only 11, so the base in 12 stays unmarked.
  EXPECT_TRUE(bases_[0]->IsRefreshPending());
  EXPECT_TRUE(bases_[1]->IsRefreshPending());
  EXPECT_FALSE(bases_[2]->IsRefreshPending());
}

TEST_F(ProvincePassTest, OtherKindsSetTheirBitAlone) {
  for (const std::int32_t kind : {kKuniSaigaiGoodHarvest, kKuniSaigaiBadHarvest,
                                  kKuniSaigaiMonthly}) {
    // Applied twice because a repeat is what makes heavy snow spread; the middle province borders
    // both others, so any spread would show.
    ApplyKuniSaigai(provinces_[1], kind);
    ApplyKuniSaigai(provinces_[1], kind);
    EXPECT_TRUE(provinces_[1]->GetFlag(kind)) << kind;
  }
  EXPECT_FALSE(provinces_[1]->GetFlag(kKuniSaigaiHeavySnow));
  for (CKyoten* base : bases_) EXPECT_FALSE(base->IsRefreshPending());
  // Neither a kind beyond bits 0 to 3 nor a null province has an expectation here; the calls only
  // have to return.
  ApplyKuniSaigai(provinces_[1], 4);
  ApplyKuniSaigai(nullptr, kKuniSaigaiHeavySnow);
}

TEST_F(ProvincePassTest, APassClearsOnlyItsKindOnEveryProvince) {
  for (CKuni* province : provinces_) {
    // With all four bits set, clearing more than the requested one would show.
    for (std::int32_t bit = 0; bit < 4; ++bit) province->SetFlag(bit, true);
  }
  RunProvinceMonthPass(kKuniSaigaiGoodHarvest);
  for (CKuni* province : provinces_) {
    EXPECT_FALSE(province->GetFlag(0));
    EXPECT_TRUE(province->GetFlag(1));
    EXPECT_TRUE(province->GetFlag(2));
    EXPECT_TRUE(province->GetFlag(3));
  }
  // Snow on the middle province marks all three.
  provinces_[0]->SetFlag(2, false);
  provinces_[2]->SetFlag(2, false);
  // Only province 11 still has its snow bit, so the bases of 10 and 12 can be marked only as its
  // neighbours. The pass has to act on the bit before clearing it.
  RunProvinceMonthPass(kKuniSaigaiHeavySnow);
  for (CKyoten* base : bases_) EXPECT_TRUE(base->IsRefreshPending());
  EXPECT_FALSE(provinces_[1]->GetFlag(2));
}

}  // namespace
