// The information answers over hand-built records: district yields and capacities, the
// yield grades and letters, the facility kinds' products, the defence grades, the
// popularity limit and growth with the clans' live policy effects, and the marks of roads,
// facilities and map objects.
#include "game/world/info/base_info.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seisaku.h"
#include "game/world/map/kaidou.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every test gets a fresh world in which clan 3 owns base 150, with three districts laid out over
// cells 0 to 13. The helpers write into the world's own policy and design records, and the tests
// then ask the information functions what they make of them.
class BaseInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    base_ = world_.PlaceKyoten(150, clan_);
    base_->SetNodeIndex(40);
    // Districts 0..2: cells 0..4, 5..7 and 8..13.
    fixtures::LayOutTown(*base_, {{5, 0, 2, true}, {3, 1, 0, true}, {6, 2, 4, true}}, {0, 0}, 8,
                         64);
    // The popularity test runs CalcTamichuuLimit on the base in this state and asserts a result
    // strictly between 0 and 100, so check a change of these figures against that.
    base_->SetJinkou(30000);
    base_->SetTamichuu(60);
    base_->SetKokudaka(2000);
    base_->SetShougyou(1000);
  }

  // Hands out the world's own record, so effects set through one call are still there at the next.
  // Only the name is rewritten.
  CSeisaku& Policy(std::int32_t id) {
    CSeisaku& p = *world_.Record<CSeisaku>(id);
    std::strcpy(p.name, "Policy");
    return p;
  }

  // A design with blockade (stat 0) and storm (stat 1) values in slot 0.
  void InstallDefence(std::int32_t blockade, std::int32_t storm) {
    // Each call rewrites the same design 5 and puts it into slot 0 again, so the values of
    // successive calls replace one another and never add up.
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(5);
    std::strcpy(design->name, "Walls");
    design->SetStat(0, blockade);
    design->SetStat(1, storm);
    base_->SetDesign(0, design);
  }

  // Declared first, so it is built before the other members and destroyed after them.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::KyotenSourcesDouble sources_;
  // Not owned: SetUp points both at records that belong to world_.
  CSeiryoku* clan_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(BaseInfoTest, CellYieldSumsOnlyTheDistrictsCellsOfTheKind) {
  // District 2 covers cells 8..13: three crops cells, two crafts cells, one conscripts cell.
  const struct {
    std::int32_t cell;
    std::int8_t category;
    std::int16_t value;
  } cells[] = {{8, 0, 10}, {9, 0, 20}, {10, 1, 7}, {11, 0, 5}, {12, 1, 9}, {13, 2, 40}};
  for (const auto& c : cells) {
    base_->Cell(c.cell).category = c.category;
    base_->Cell(c.cell).value = c.value;
  }
  // Cells just outside the district do not count.
  base_->Cell(7).category = 0;
  // The value is large enough to show a range that is off by one at either end: kind 0 would then
  // sum to 1035 in place of 35.
  base_->Cell(7).value = 1000;
  base_->Cell(14).category = 0;
  base_->Cell(14).value = 1000;

  // Kind 0 is 10 + 20 + 5 = 35 and kind 1 is 7 + 9 = 16. A kind that no cell has, a district past
  // the three laid out and a negative district each give 0.
  const struct {
    std::int32_t district;
    std::int32_t kind;
    std::int32_t sum;
  } cases[] = {{2, 0, 35}, {2, 1, 16}, {2, 2, 40}, {2, 5, 0}, {10, 0, 0}, {-1, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CKukaku::SumCellYield(base_, c.district, c.kind), c.sum)
        << "district " << c.district << " kind " << c.kind;
  EXPECT_EQ(CKukaku::SumCellYield(nullptr, 2, 0), 0);
}

// Only kinds 0 and 1 select their own entry; every other kind tested, even -1, reads entry 2. An
// unknown kind therefore gives a capacity here, where SumCellYield gives 0.
TEST_F(BaseInfoTest, CapacityReadsCropsCraftsAndConscriptsForAnyOtherKind) {
  CKukaku& district = base_->District(1);
  district.capacity[0] = 300;
  district.capacity[1] = 200;
  district.capacity[2] = 100;
  const std::int32_t expected[][2] = {{0, 300}, {1, 200}, {2, 100}, {7, 100}, {-1, 100}};
  for (const auto& e : expected) EXPECT_EQ(district.GetCapacity(e[0]), e[1]) << "kind " << e[0];
}

TEST_F(BaseInfoTest, GradeLettersAndYieldsFollowTheGradeTable) {
  // Pins the factor in the yield, so that the products expected below do not depend on the
  // configured value.
  params_.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 30);
  // The rows stand at the edges of the bands: 0 to 2 is F, 6 to 8 is B, 9 to 11 is A and 12 to 18
  // is S. Grades outside 0 to 18 get the dash.
  const struct {
    std::int32_t grade;
    const char* letter;
  } letters[] = {{0, "F"}, {2, "F"},  {3, "E"},  {4, "D"},  {5, "C"},    {6, "B"},   {8, "B"},
                 {9, "A"}, {11, "A"}, {12, "S"}, {18, "S"}, {19, " - "}, {-1, " - "}};
  for (const auto& l : letters)
    EXPECT_EQ(std::string(GetYieldGradeLetter(l.grade)), l.letter) << "grade " << l.grade;
  // Grade 4 over six cells: 5 x 30 x 6.
  EXPECT_EQ(CalcDistrictYield(4, 6), 5 * 30 * 6);
  EXPECT_EQ(CalcDistrictYield(0, 0), 0);
  // The district's own grade is its capacity level.
  CKukaku& district = base_->District(2);
  // The level set for kind 0 comes back as the grade, and with the six cells from SetUp it gives
  // the same 900 as the direct call above.
  district.SetLevel(0, 4);
  EXPECT_EQ(district.GetYieldGrade(0), 4);
  EXPECT_EQ(std::string(GetYieldGradeLetter(district.GetYieldGrade(0))), "D");
  EXPECT_EQ(CalcDistrictYield(district.GetYieldGrade(0), district.cellCount), 5 * 30 * 6);
}

TEST_F(BaseInfoTest, FacilityKindsProduceByTheirFlagBits) {
  CShisetsu kind;
  // Bits 0x2, 0x4 and 0x8 stand for crops, crafts and conscripts and are independent, so 0xE gives
  // all three. The bits on either side, 0x1 and 0x10, produce nothing.
  const struct {
    std::int16_t flags;
    bool crops, crafts, conscripts;
  } cases[] = {{0x0, false, false, false}, {0x2, true, false, false}, {0x4, false, true, false},
               {0x8, false, false, true},  {0xE, true, true, true},   {0x1, false, false, false},
               {0x10, false, false, false}};
  for (const auto& c : cases) {
    kind.Param10 = c.flags;
    EXPECT_EQ(kind.ProducesCrops(), c.crops) << c.flags;
    EXPECT_EQ(kind.ProducesCrafts(), c.crafts) << c.flags;
    EXPECT_EQ(kind.ProducesConscripts(), c.conscripts) << c.flags;
  }
}

TEST_F(BaseInfoTest, DefenceGradesUseTheThresholdsOfTheirKind) {
  // With no override set, both kinds step up at 10, 20, 30 and 40. Rows such as 9 with 10 and 40
  // with 39 put the two stats on different sides of a step, so reading the wrong stat would show.
  const struct {
    std::int32_t blockade, storm;
    const char* blockadeText;
    const char* stormText;
  } cases[] = {{0, 0, "D", "D"},   {9, 10, "D", "C"},  {10, 19, "C", "C"}, {20, 29, "B", "B"},
               {39, 30, "A", "A"}, {40, 39, "S", "A"}, {400, 40, "S", "S"}};
  for (const auto& c : cases) {
    InstallDefence(c.blockade, c.storm);
    EXPECT_EQ(std::string(GetDefenceGradeText(base_, DefenceKind::Blockade)), c.blockadeText)
        << c.blockade;
    EXPECT_EQ(std::string(GetDefenceGradeText(base_, DefenceKind::Storm)), c.stormText) << c.storm;
  }
  EXPECT_EQ(GetDefenceGrade(nullptr, DefenceKind::Storm), 0);
  // The storm thresholds are their own parameters.
  params_.Set(ParamId::KAISHUU_H07ZV_TAIKYOUKOU_PARAM03, 100);
  // The same 40 is now S (4) for blockade but only A (3) for storm, whose top threshold has been
  // raised to 100.
  InstallDefence(40, 40);
  EXPECT_EQ(GetDefenceGrade(base_, DefenceKind::Blockade), 4);
  EXPECT_EQ(GetDefenceGrade(base_, DefenceKind::Storm), 3);
}

TEST_F(BaseInfoTest, PopularityLimitAddsTheLivePolicyEffectLessTheStoredOneAndClamps) {
  const std::int32_t raw = CKyoten::CalcTamichuuLimit(base_, false, false, 0);
  // The clamped rows rest on these bounds: with raw above 0, raw + 127 passes 100, and with raw
  // below 100, both raw - 127 and raw - 100 fall below 0.
  ASSERT_GT(raw, 0);
  ASSERT_LT(raw, 100);
  // Live effect 13 over held policies; stored effect 13 as the month start left it.
  const struct {
    std::int32_t live, stored, expected;
  } cases[] = {{0, 0, raw},   {8, 3, raw + 5}, {3, 8, raw - 5},
               {127, 0, 100}, {0, 127, 0},     {-100, 0, 0}};
  clan_->SetPolicyAdopted(4, true);
  for (const auto& c : cases) {
    // The effect is a signed byte, so 127 is the highest live value a single policy can give.
    Policy(4).effect[13] = static_cast<std::int8_t>(c.live);
    // Cleared first so that the stored effect is exactly this row's and nothing is left from the
    // row before.
    clan_->ClearEffects();
    clan_->AddEffect(13, c.stored);
    EXPECT_EQ(GetEffectivePopularityLimit(base_), std::clamp(c.expected, 0, 100))
        << "live " << c.live << " stored " << c.stored;
  }
  // The pass over all clans agrees with the per-clan answer.
  Policy(4).effect[13] = 9;
  clan_->ClearEffects();
  clan_->AddEffect(13, 2);
  // The result is indexed by clan index. Here the live 9 less the stored 2 gives 7, and passing
  // that delta in must give the same limit as letting the function work it out.
  const std::vector<std::int32_t> deltas = GetLivePolicyEffectDeltas(13);
  EXPECT_EQ(deltas.at(static_cast<std::size_t>(clan_->GetIndex())), 7);
  EXPECT_EQ(GetLivePolicyEffectDelta(clan_, 13), 7);
  EXPECT_EQ(GetEffectivePopularityLimit(base_, deltas[static_cast<std::size_t>(clan_->GetIndex())]),
            GetEffectivePopularityLimit(base_));
  // A policy the clan does not hold adds nothing.
  clan_->ClearEffects();
  Policy(5).effect[13] = 20;
  // The held policy is set to zero, so any change from raw could come only from policy 5, which
  // the clan has not adopted.
  Policy(4).effect[13] = 0;
  EXPECT_EQ(GetEffectivePopularityLimit(base_), raw);
  EXPECT_EQ(GetEffectivePopularityLimit(nullptr), 0);
}

TEST_F(BaseInfoTest, PopulationGrowthAddsTheLivePolicyEffectLessTheStoredOne) {
  clan_->SetPolicyAdopted(6, true);
  // With neither a live nor a stored effect, the answer must equal the bare formula.
  Policy(6).effect[10] = 0;
  std::int32_t plain = 0;
  CalcPopulationChange(base_, &plain, nullptr, false);
  EXPECT_EQ(GetEffectivePopulationGrowth(base_), plain);
  // The stored effect is in the formula's own gain; the live one replaces it.
  Policy(6).effect[10] = 40;
  clan_->AddEffect(10, 15);
  // The formula is run again because its gain now includes the stored 15. Taking that off and
  // adding the live 40 keeps the policy from counting twice.
  std::int32_t withStored = 0;
  CalcPopulationChange(base_, &withStored, nullptr, false);
  EXPECT_EQ(GetEffectivePopulationGrowth(base_), withStored + 40 - 15);
  // An inactive base answers 0, whatever its clan's policies would add.
  world_.SetInactive(base_);
  EXPECT_EQ(GetEffectivePopulationGrowth(base_), 0);
}

TEST_F(BaseInfoTest, RoadMarksFacilityPlainnessAndCrests) {
  const struct {
    bool closed, closedForGood, marked;
  } roads[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const auto& r : roads) {
    // A new road for each row, so no flag carries over. Either flag alone is enough for the mark.
    CKaidou road;
    if (r.closed) road.SetClosed();
    road.SetClosedForGood(r.closedForGood);
    EXPECT_EQ(IsRoadMarked(road), r.marked) << "flags " << int(road.GetFlags());
  }

  EXPECT_FALSE(IsPlainFacility(nullptr));
  // In category 2, kinds 53 to 57 are the exceptions that are not plain; 50 to 52 and 58 to 59 are
  // tested on either side of them.
  for (std::int32_t id = 50; id <= 59; ++id) {
    CShisetsu* kind = world_.Record<CShisetsu>(id);
    std::strcpy(kind->Name, "Kind");
    kind->Category = 2;
    CShisetsuObj facility;
    facility.Place(kind, {0, 0}, 0, 2, false);
    EXPECT_EQ(IsPlainFacility(&facility), id < 53 || id > 57) << "kind " << id;
    // The category changes after the facility was placed and the same facility must answer
    // differently, so the check has to follow the kind's record and not a copy taken at placement.
    kind->Category = 7;
    EXPECT_FALSE(IsPlainFacility(&facility)) << "class 7, kind " << id;
  }

  // A base shows its owner's crest; -1 means no crest and is the answer both for a base without a
  // clan and for a null object.
  EXPECT_EQ(GetMapObjectCrestId(base_), clan_->GetKamonPictureId(0));
  EXPECT_EQ(GetMapObjectCrestId(world_.PlaceKyoten(151, nullptr)), -1);
  EXPECT_EQ(GetMapObjectCrestId(nullptr), -1);
}

}  // namespace
