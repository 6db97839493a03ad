/*
 * Exercises the working copy of a base's values and its commit. InitFromKyoten loads the copy, Set
 * stores a single value, SetValue also pulls dependent values down to their new maxima, and Get
 * works out the maxima from the current working values. Seven design slots share a cost capacity
 * that the release flag raises, and trimming replaces designs until they fit again.
 * CommitKyotenEditValues writes the copy to the base and ends renovations that no longer suit it.
 */
#include "game/command/edit/kyoten_edit_values.h"

#include "game/command/domestic/kaishuu_order.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <cstring>
#include <vector>

namespace {

// The harness's base 20 (a main castle at level 0) holds one design per category, 17 cost
// points in all, against a capacity of 17 (41 released). Each category's fallback design
// costs 1.
class KyotenEditValuesTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    params_.Set(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV0, 17)
        .Set(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3, 41)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000)
        .Set(ParamId::JINKOU_MINPEI_RATE, 10)
        .Set(ParamId::JINKOU_MINPEI_RATE2, 1)
        .Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 2)
        .Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 1);
    // Category c has its fallback at id 8c and its installed design at 8c + 1, for example 24 and
    // 25 for category 3. The installed costs 3+2+2+3+3+2+2 add up to 17, exactly the capacity, so
    // one point more overflows.
    const std::int32_t fallback[] = {0, 8, 16, 24, 32, 40, 48};
    const std::int32_t installedCost[] = {3, 2, 2, 3, 3, 2, 2};
    for (std::int32_t c = 0; c < 7; ++c) {
      Design(fallback[c], c, 1, 0);
      base_->SetDesign(c, Design(fallback[c] + 1, c, installedCost[c], 100));
    }
    base_->SetKokudakaMax(900);
    base_->SetKokudaka(400);
    base_->SetHeishitsuMax(500);
    base_->SetHeishitsu(300);
    base_->SetJinkou(1000);
    base_->SetTamichuu(50);
    // Set after the designs because the maximum includes their bonuses: 1000 + 7 x 100 = 1700.
    base_->GetMainBuilding()->SetTaikyuu(CalcMaxTaikyuu(base_));
    second_ = &world_.Bushou(11);
    second_->SetLocationKyoten(base_);
    second_->SetStatus(BushouStatus::General);
    second_->SetGundan(lordCorps_);
    third_ = &world_.Bushou(12);
    third_->SetLocationKyoten(base_);
    third_->SetStatus(BushouStatus::General);
    third_->SetGundan(lordCorps_);
  }
  // Writes into the world's own record for that id and returns it, so using an id again changes
  // the design wherever it is installed or planned. Cost and category are narrowed to 8 bits and
  // the bonus to 16, so the arguments must fit.
  CKaishuuDesign* Design(std::int32_t id, std::int32_t category, std::int32_t cost,
                         std::int32_t taikyuu) {
    CKaishuuDesign* design = world_.World().GetKaishuuDesign(id);
    std::strcpy(design->name, "Wall");
    design->category = static_cast<std::int8_t>(category);
    design->cost = static_cast<std::int8_t>(cost);
    design->taikyuuBonus = static_cast<std::int16_t>(taikyuu);
    design->workAmount = 300;
    design->goldCost = 10;
    return design;
  }
  // The first officer goes through Setup and the others are added on both sides, to the order and
  // to the officer. At least one officer is needed, and the part to renovate is the design's
  // category.
  CMeireiKaishuu* Issue(CKaishuuDesign* design, std::vector<CBushou*> officers) {
    auto* order = static_cast<CMeireiKaishuu*>(CreateAndRegisterMeirei(CMeireiKaishuu::kKind));
    KaishuuArgs args;
    args.design = design;
    args.officers.push_back(officers.front());
    args.part = static_cast<std::int8_t>(design->GetCategory());
    EXPECT_TRUE(order->Setup(args));
    for (std::size_t i = 1; i < officers.size(); ++i) {
      order->AddOfficer(officers[i]);
      SetBushouMeirei(officers[i], order);
    }
    return order;
  }
  // Relies on the seven design values standing one after another from kFirstDesign.
  std::vector<std::int32_t> DesignIds() const {
    std::vector<std::int32_t> ids;
    for (std::int32_t c = 0; c < 7; ++c)
      ids.push_back(values_.Get(KyotenEditValues::kFirstDesign + c));
    return ids;
  }

  KyotenEditValues values_;
  CBushou* second_ = nullptr;
  CBushou* third_ = nullptr;
};

using KEV = KyotenEditValues;

TEST_F(KyotenEditValuesTest, TheCopyStartsUnchangedWithTheBasesValues) {
  values_.InitFromKyoten(base_);
  EXPECT_FALSE(values_.IsChanged());
  EXPECT_EQ(values_.Get(KEV::kChanged), 0);
  EXPECT_EQ(values_.Get(0), 900);
  EXPECT_EQ(values_.Get(KEV::kPopulation), 1000);
  EXPECT_EQ(values_.Get(KEV::kKyoten), base_->GetIndex());
  EXPECT_EQ(DesignIds(), (std::vector<std::int32_t>{1, 9, 17, 25, 33, 41, 49}));
  EXPECT_EQ(values_.GetTotalCost(), 17);
  EXPECT_EQ(values_.GetCapacity(), 17);
  // Changed means different from the loaded values: 1001 sets it, and going back to 1000 clears
  // it.
  values_.Set(KEV::kPopulation, 1001);
  EXPECT_TRUE(values_.IsChanged());
  values_.Set(KEV::kPopulation, 1000);
  EXPECT_FALSE(values_.IsChanged());
  values_.Set(KEV::kPopulation, 500000);
  EXPECT_EQ(values_.Get(KEV::kPopulation), 99999);
}

TEST_F(KyotenEditValuesTest, ReadingRecomputesTheMaximaFromTheWorkingValues) {
  values_.InitFromKyoten(base_);
  // 50 x (1000 x 10 / 1) / 100 x 100 / 100 militia + 2 x 300 / 2 soldiers of the conscripts.
  EXPECT_EQ(values_.Get(KEV::kMaxSoldiers), 5000 + 300);
  values_.Set(KEV::kPopulation, 2000);
  // With population 2000 and 100 conscripts the maximum becomes 50 x 20000 / 100 = 10000 militia
  // plus 2 x 100 / 2 = 100 soldiers.
  values_.Set(KEV::kDevelopment2, 100);
  EXPECT_EQ(values_.Get(KEV::kMaxSoldiers), 10000 + 100);
  // The conscript maximum is the lower of the base's 500 and its kokudaka: 400 at first, then 200
  // once the kokudaka is lowered to that.
  EXPECT_EQ(values_.Get(KEV::kEffectiveMax2), 400);
  values_.Set(KEV::kDevelopment0, 200);
  EXPECT_EQ(values_.Get(KEV::kEffectiveMax2), 200);
  EXPECT_EQ(values_.Get(KEV::kMaxDurability), 1000 + 7 * 100);
  // The fallback brings no durability bonus, so one of the seven hundreds drops out and 1600
  // remains.
  values_.SetDesign(0, world_.World().GetKaishuuDesign(0));
  EXPECT_EQ(values_.Get(KEV::kMaxDurability), 1000 + 6 * 100);
  const std::int32_t support = values_.Get(KEV::kMaxSupport);
  // The design record is altered after it was chosen, and the next read already shows it: the copy
  // looks the bonus up at reading time. The sum is capped at 100.
  world_.World().GetKaishuuDesign(0)->stat10 = 5;
  EXPECT_EQ(values_.Get(KEV::kMaxSupport), std::min(100, support + 5));
}

TEST_F(KyotenEditValuesTest, StoringAValueClampsTheValuesThatDependOnIt) {
  values_.InitFromKyoten(base_);
  // 5300 is exactly the maximum, 5000 militia and 300 soldiers, so it is stored as given.
  values_.SetValue(KEV::kSoldiers, 5300);
  EXPECT_EQ(values_.Get(KEV::kSoldiers), 5300);
  // Less kokudaka lowers the conscript maximum and with it the conscripts and the soldiers.
  values_.SetValue(KEV::kDevelopment0, 100);
  EXPECT_EQ(values_.Get(KEV::kEffectiveMax2), 100);
  EXPECT_EQ(values_.Get(KEV::kDevelopment2), 100);
  EXPECT_EQ(values_.Get(KEV::kSoldiers), 5100);
  // Support of 10 leaves 10 x 10000 / 100 = 1000 militia, and the 100 soldiers from the conscripts
  // stay.
  values_.SetValue(KEV::kSupport, 10);
  EXPECT_EQ(values_.Get(KEV::kSoldiers), 1000 + 100);
  values_.SetValue(KEV::kDurability, 99999);
  EXPECT_EQ(values_.Get(KEV::kDurability), 1700);
}

TEST_F(KyotenEditValuesTest, ReleasingAndTakingItBackTrimsTheDearDesigns) {
  values_.InitFromKyoten(base_);
  values_.ToggleRelease();
  ASSERT_TRUE(values_.IsReleased());
  // Costs 10 in place of 3, so the total rises to 24, which fits the released 41 but not 17.
  // Taking the release back swaps it for fallback 32 at cost 1, total 15, and trimming stops
  // before category 3.
  values_.SetDesign(4, Design(34, 4, 10, 0));
  values_.ToggleRelease();
  EXPECT_FALSE(values_.IsReleased());
  EXPECT_EQ(values_.Get(KEV::kFirstDesign + 4), 32);
  EXPECT_EQ(values_.Get(KEV::kFirstDesign + 3), 25);
  EXPECT_TRUE(values_.IsChanged());
  // Neither the dear design nor its fallback has a bonus, so the maximum is 1600 and the
  // durability loaded as 1700 has come down with it.
  EXPECT_EQ(values_.Get(KEV::kDurability), 1600);
}

TEST_F(KyotenEditValuesTest, FitsCapacityWeighsTheDesignAgainstTheOneItReplaces) {
  values_.InitFromKyoten(base_);
  struct Case {
    std::int32_t id, category, cost;
    bool fits;
  };
  // The replaced design's cost is taken off first. In category 0 a cost of 3 keeps 17 while 4
  // gives 18; in category 1, where 2 is installed, 1 and 2 fit and 3 doesn't.
  const Case cases[] = {
      {2, 0, 3, true}, {3, 0, 4, false}, {10, 1, 1, true}, {11, 1, 3, false}, {12, 1, 2, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(values_.FitsCapacity(Design(c.id, c.category, c.cost, 0)), c.fits) << c.id;
  }
  // Design 11, refused above at a total of 18, fits under 41. A null design is refused even then.
  values_.Set(KEV::kRelease, 1);
  EXPECT_TRUE(values_.FitsCapacity(world_.World().GetKaishuuDesign(11)));
  EXPECT_FALSE(values_.FitsCapacity(nullptr));
}

TEST_F(KyotenEditValuesTest, TrimFallsBackInTheFixedOrderUntilTheDesignsFit) {
  values_.InitFromKyoten(base_);
  values_.Set(KEV::kRelease, 1);
  values_.SetDesign(2, Design(18, 2, 6, 0));
  values_.SetDesign(3, Design(29, 3, 10, 0));
  values_.SetDesign(4, Design(34, 4, 10, 0));
  values_.SetDesign(6, Design(50, 6, 6, 0));
  ASSERT_EQ(values_.GetTotalCost(), 39);  // fits only while released
  values_.Set(KEV::kRelease, 0);
  // ToggleRelease trims by itself; here the flag is stored with Set and the trimming is called
  // directly, which tests it apart from the toggle.
  values_.TrimDesigns();
  // 4, 3 and 6 fall back (39 -> 30 -> 21 -> 16); the dear category-2 design stays.
  EXPECT_EQ(DesignIds(), (std::vector<std::int32_t>{1, 9, 18, 24, 32, 41, 48}));
  EXPECT_EQ(values_.GetTotalCost(), 16);
  EXPECT_TRUE(values_.IsChanged());
}

TEST_F(KyotenEditValuesTest, TrimStepsDownACategory3DesignABranchCastleCannotHold) {
  world_.SetHonjou(base_, false);
  // Designs 27 and 28 cost the same, so the step from 28 to 27 saves nothing. It comes from the
  // kind of castle, and it goes one design down instead of straight to fallback 24.
  Design(27, 3, 3, 0);
  base_->SetDesign(3, Design(28, 3, 3, 0));
  values_.InitFromKyoten(base_);
  values_.Set(KEV::kRelease, 1);
  values_.TrimDesigns();
  EXPECT_EQ(values_.Get(KEV::kFirstDesign + 3), 27);
}

TEST_F(KyotenEditValuesTest, CommitEndsRenovationsOnChangedDesignsAndWritesTheValues) {
  CKaishuuDesign* newKeep = Design(2, 0, 3, 300);
  // Two renovations run in different categories. The edit replaces the design of category 0 alone,
  // so the order there ends with both its officers freed, while the one in category 1 keeps its
  // officer and its planned design.
  CMeireiKaishuu* onChanged = Issue(Design(4, 0, 3, 100), {leader_, second_});
  CMeireiKaishuu* onKept = Issue(Design(13, 1, 2, 100), {third_});
  values_.InitFromKyoten(base_);
  values_.SetDesign(0, newKeep);
  values_.Set(KEV::kPopulation, 4321);
  values_.Set(KEV::kMorale, 777);
  // Read before the commit, since it is worked out from the base itself. The new design brings 300
  // in place of 100, hence the 200 added afterwards.
  const std::int32_t maxBefore = CalcMaxTaikyuu(base_);
  CommitKyotenEditValues(values_);

  EXPECT_TRUE(onChanged->IsFinished());
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  EXPECT_EQ(second_->GetMeirei(), nullptr);
  EXPECT_FALSE(onKept->IsFinished());
  EXPECT_EQ(third_->GetMeirei(), onKept);
  EXPECT_EQ(base_->GetDesign(0), newKeep);
  EXPECT_EQ(base_->GetPlannedDesign(0), nullptr);
  EXPECT_EQ(base_->GetPlannedDesign(1), world_.World().GetKaishuuDesign(13));
  EXPECT_EQ(CalcMaxTaikyuu(base_), maxBefore + 200);
  EXPECT_EQ(base_->GetJinkou(), 4321);
  // The value kept under kMorale is written to the base's defence.
  EXPECT_EQ(base_->GetDefence(), 777);
  EXPECT_FALSE(base_->TestFlag(CKyoten::kFlagForcedCostMax));
}

TEST_F(KyotenEditValuesTest, AnOverflowEndsTheRenovationOfAnUnchangedCategoryToo) {
  // The planned design of category 1 costs 8 more than the installed one.
  CMeireiKaishuu* planned = Issue(Design(14, 1, 10, 100), {leader_});
  values_.InitFromKyoten(base_);
  // No design is edited here. The planned design would bring the total to 17 - 2 + 10 = 25, above
  // 17, and that alone ends the renovation; the installed design 9 stays.
  values_.Set(KEV::kMorale, 5);
  CommitKyotenEditValues(values_);
  EXPECT_TRUE(planned->IsFinished());
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  EXPECT_EQ(base_->GetPlannedDesign(1), nullptr);
  EXPECT_EQ(base_->GetDesign(1), world_.World().GetKaishuuDesign(9));
}

TEST_F(KyotenEditValuesTest, TheReleaseBitIsWritten) {
  values_.InitFromKyoten(base_);
  values_.Set(KEV::kRelease, 1);
  // The release flag counts as a change by itself, with no other value edited.
  EXPECT_TRUE(values_.IsChanged());
  EXPECT_EQ(values_.GetCapacity(), 41);
  CommitKyotenEditValues(values_);
  EXPECT_TRUE(base_->TestFlag(CKyoten::kFlagForcedCostMax));
}

}  // namespace
