// Corps officer choice, workers and transport amounts.
#include "game/world/corps/gundan_evaluation.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the corps evaluation on one valid clan with a single base, whose corps is the subject of
// the tests. The constructor builds these in order of dependence: cleared world, date, clan, base,
// then the corps taken from the base. Tests add officers, stocks or orders and compare the results
// with sums worked out by hand. Game parameters live outside the world, so tests change them
// through Param, and the destructor puts the old values back.
class GundanEvaluationTest : public ::testing::Test {
 protected:
  GundanEvaluationTest() {
    InstallMeireiManager();
    world_.World().Clear();
    CGameDate today;
    today.Set(1560, 5, 10, 8);
    world_.StartGame(today);
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    base_ = world_.PlaceKyoten(100, &world_.Seiryoku(1));
    corps_ = base_->GetGundan();
    corps_->AddMemberBase(base_);
  }
  ~GundanEvaluationTest() override {
    // Values go back in the order they were saved, so a test should set an id just once: a second
    // Param call would save the first override and leave that behind.
    for (const auto& [id, value] : savedParams_) SetParam(id, value);
  }
  void Param(ParamId id, std::int32_t value) {
    // The old value has to be read before the next line overwrites it.
    savedParams_.emplace_back(id, GetParam(id));
    SetParam(id, value);
  }
  CBushou* Resident(std::int32_t id, std::int32_t politics, std::int32_t intelligence,
                    std::int32_t birthYear) {
    CBushou& officer = world_.Bushou(id);
    officer.SetSeiji(politics);
    officer.SetChiryaku(intelligence);
    officer.SetBirthYear(static_cast<std::int16_t>(birthYear));
    officer.SetGundan(corps_);
    // The officer is entered on both sides: his own link names the corps, and list 0 of the base
    // names him.
    base_->Residents(0)->push_back(&officer);
    return &officer;
  }

  fixtures::TestWorld world_;
  CKyoten* base_ = nullptr;
  CGundan* corps_ = nullptr;
  std::vector<std::pair<ParamId, std::int32_t>> savedParams_;
};

TEST_F(GundanEvaluationTest, TheBestOfficerHasTheMostPoliticsAndIntelligenceThenAgeThenId) {
  // With no officer to choose from, the fallback record is returned instead of null; a null corps,
  // at the end of the test, gives the same.
  EXPECT_EQ(PickBestOfficer(corps_, nullptr), world_.World().GetBushou(kFallbackBushouId));
  CBushou* young = Resident(10, 60, 60, 1540);
  CBushou* old = Resident(11, 70, 50, 1520);
  EXPECT_EQ(PickBestOfficer(corps_, nullptr), old);  // equal sums: the older
  CBushou* twin = Resident(12, 50, 70, 1520);
  EXPECT_EQ(PickBestOfficer(corps_, nullptr), twin);  // equal sums and ages: the higher id
  // The sum of 90 + 60 = 150 beats the 120 of the other three, although this officer is the
  // youngest and has the lowest id.
  CBushou* sharp = Resident(9, 90, 60, 1545);
  EXPECT_EQ(PickBestOfficer(corps_, nullptr), sharp);
  const std::vector<const CBushou*> exclusion = {sharp, twin, old};
  EXPECT_EQ(PickBestOfficer(corps_, &exclusion), young);
  EXPECT_EQ(PickBestOfficer(nullptr, nullptr), world_.World().GetBushou(kFallbackBushouId));
}

TEST_F(GundanEvaluationTest, WorkersComeFromPopulationWithAFloor) {
  Param(ParamId::JINKOU_NINSOKU_RATE, 1);
  Param(ParamId::JINKOU_NINSOKU_RATE2, 10);
  Param(ParamId::JINKOU_H07_NINSOKU_MIN, 50);
  // A corps without bases still gets the floor of 50, but a null corps gets 0.
  corps_->MemberBases().clear();
  EXPECT_EQ(CalcWorkers(corps_, false), 50);
  corps_->AddMemberBase(base_);
  base_->SetJinkou(20000);
  // 20000 people at a rate of 1 to 10 give 2000 workers, well above the floor.
  EXPECT_EQ(CalcWorkers(corps_, false), 2000);
  EXPECT_EQ(CalcWorkers(nullptr, false), 0);
}

TEST_F(GundanEvaluationTest, FreeWorkersStayWithin0And999) {
  Param(ParamId::JINKOU_NINSOKU_RATE, 1);
  Param(ParamId::JINKOU_NINSOKU_RATE2, 1);
  base_->SetJinkou(50000);
  EXPECT_EQ(CalcFreeWorkers(corps_), 999);
  // A staying order (kind 0) binds the workers of command 3: 100 each.
  Param(ParamId::H07NUMWOKER_CMDNAISEISETSUEI, 100);
  base_->SetJinkou(900);
  // The total is read back because this test does not set the floor. Two of the three orders bind
  // 100 each, so a total of 900 would leave 700 free.
  const std::int32_t all = CalcWorkers(corps_, false);
  for (std::int32_t i = 0; i < 3; ++i) {
    CMeirei* order = CreateAndRegisterMeirei(i == 2 ? 7 : 0);  // kind 7 binds no workers
    order->SetKyoten(base_);
    base_->StayingOrders().push_back(order);
  }
  EXPECT_EQ(CalcFreeWorkers(corps_), std::max(all - 200, 0));
  base_->SetJinkou(100);
  // The bound 200 exceed what 100 people supply, and the result stops at 0 instead of going
  // negative.
  EXPECT_EQ(CalcFreeWorkers(corps_), 0);
  // Stores the result in the corps, where the getter then reads it.
  RecomputeFreeWorkers(corps_);
  EXPECT_EQ(corps_->GetFreeWorkers(), 0);
}

TEST_F(GundanEvaluationTest, TransportAmountIsTheLevelsRateOfTheStock) {
  Param(ParamId::GUNDAN_YUSOU_RESOURCE_RATE3, 50);
  Param(ParamId::GUNDAN_YUSOU_RESOURCE_RATE0, 0);
  corps_->SetGold(1000);
  corps_->SetMuskets(400);
  const std::int8_t levels[4] = {3, 0, 0, 7};  // gold, horses, supplies, muskets
  // The rate is a percentage: 1000 * 50 / 100 = 500 gold, and in the same way 400 muskets give
  // 200.
  EXPECT_EQ(TransportAmount(corps_, 0, levels), 500);
  EXPECT_EQ(TransportAmount(corps_, 3, levels), 200);  // level 7 counts as 3
  EXPECT_EQ(TransportAmount(corps_, 0, nullptr), 0);   // the corps' own level 0
  corps_->SetTransportLevel(TransportGood::Gold, 3);
  EXPECT_EQ(TransportAmount(corps_, 0, nullptr), 500);
  // Good 4 lies past the four levels, so it must give 0 without reading the array.
  EXPECT_EQ(TransportAmount(corps_, 4, levels), 0);
}

TEST_F(GundanEvaluationTest, DevelopmentSumsAddTheMemberBases) {
  CKyoten* second = world_.PlaceKyoten(101, &world_.Seiryoku(1));
  corps_->AddMemberBase(second);
  base_->SetKokudakaMax(5000);
  second->SetKokudakaMax(7000);
  base_->SetKokudaka(1000);
  second->SetKokudaka(2500);
  base_->SetShougyouMax(300);
  second->SetShougyouMax(400);
  base_->SetShougyou(100);
  second->SetShougyou(50);
  EXPECT_EQ(SumDevelopmentValues(corps_, 0), 3500);
  EXPECT_EQ(SumDevelopmentValues(corps_, 1), 150);
  EXPECT_EQ(SumDevelopmentMaxima(corps_, 0), 12000);
  EXPECT_EQ(SumDevelopmentMaxima(corps_, 1), 700);
  // An index without a development value adds up to 0, as does a null corps.
  EXPECT_EQ(SumDevelopmentValues(corps_, 3), 0);
  EXPECT_EQ(SumDevelopmentMaxima(corps_, -1), 0);
  EXPECT_EQ(SumDevelopmentValues(nullptr, 0), 0);
  // Bases without districts have no facility and no built district.
  EXPECT_EQ(SumDistrictsWithFacility(corps_, 1), 0);
  EXPECT_EQ(SumBuiltDistrictsOfCategory(corps_, 1), 0);
}

// A scenario holds the stand-in speaker's record: a report of a corps with no officer to give
// it names him, and the action log keeps him as its officer.
TEST(GundanEvaluationFullSizeTest, TheStandInSpeakerOfAScenarioIsARecordOutOfPlay) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world, fixtures::FullSizeShape::NewGame);
  const CBushou* speaker = PickBestOfficer(nullptr, nullptr);
  ASSERT_NE(speaker, nullptr);
  // The record is valid although its status is Unset, so validity alone does not show that an
  // officer is in play.
  EXPECT_TRUE(speaker->IsValid());
  EXPECT_EQ(speaker->status, BushouStatus::Unset);
}

}  // namespace
