// The castle part lookups: the slots each part category's tree offers on mountain sites and in
// branch castles, the appearance class and the comparison of a new design with the installed
// one, which never writes the world.
#include "game/command/domestic/kaishuu_views.h"

#include "game/command/domestic/kaishuu_command.h"
#include "game/command/domestic/kaishuu_order.h"

#include "fixtures/world/checks/save_anatomy.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten_formulas.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

namespace kv = kaishuu_views;

class KaishuuViewsTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  CKaishuuDesign* Design(std::int32_t id) { return world_.World().GetKaishuuDesign(id); }
  CKaishuuDesign* MakeDesign(std::int32_t id, std::int32_t category) {
    CKaishuuDesign* design = Design(id);
    std::strcpy(design->name, "Part");
    design->category = static_cast<std::int8_t>(category);
    design->cost = 1;
    return design;
  }
  static std::vector<std::uint8_t> SaveWorld() { return fixtures::CaptureWorldBody().bytes; }
  void SetMountain(bool on) { sources_.SetMountainNode(base_->GetNodeIndex(), on); }

  fixtures::KyotenSourcesDouble sources_;
};

TEST_F(KaishuuViewsTest, MountainSitesAndBranchCastlesCloseTheirSlots) {
  // Rows: category; columns: slot 0..5; -1 closed or empty. Plain main castle, main castle on
  // a mountain site, branch castle.
  struct Case {
    std::int32_t category;
    std::array<std::int32_t, 6> plain, mountain, branch;
  };
  const Case cases[] = {
      {0, {0, 1, 4, 2, 5, 3}, {0, 1, 4, 2, 5, -1}, {0, 1, 4, 2, 5, 3}},
      {1, {8, 9, 10, 11, 12, -1}, {8, 9, 10, 11, 12, -1}, {8, 9, 10, 11, 12, -1}},
      {2, {16, 17, 18, -1, -1, -1}, {16, 17, 18, -1, -1, -1}, {16, 17, 18, -1, -1, -1}},
      {3, {24, 25, 27, 26, 28, -1}, {24, 25, 27, -1, 28, -1}, {24, 25, 27, 26, -1, -1}},
      {4, {32, 33, 34, 35, 36, -1}, {32, 33, 34, 35, 36, -1}, {32, 33, 34, 35, 36, -1}},
      {5, {40, 41, 42, -1, -1, -1}, {40, 41, 42, -1, -1, -1}, {40, 41, 42, -1, -1, -1}},
      {6, {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    for (std::int32_t slot = 0; slot < 6; ++slot) {
      const auto s = static_cast<std::size_t>(slot);
      world_.SetHonjou(base_, true);
      SetMountain(false);
      EXPECT_EQ(GetKaishuuSlotDesign(base_, c.category, slot), c.plain[s]) << c.category << slot;
      SetMountain(true);
      EXPECT_EQ(GetKaishuuSlotDesign(base_, c.category, slot), c.mountain[s]) << c.category << slot;
      SetMountain(false);
      world_.SetHonjou(base_, false);
      EXPECT_EQ(GetKaishuuSlotDesign(base_, c.category, slot), c.branch[s]) << c.category << slot;
    }
  }
  // The facilities fill slots 6..16 with designs 48..58, wherever the castle stands.
  SetMountain(true);
  EXPECT_EQ(GetKaishuuSlotDesign(base_, 6, 6), 48);
  EXPECT_EQ(GetKaishuuSlotDesign(base_, 6, 16), 58);
  EXPECT_EQ(GetKaishuuSlotDesign(base_, 0, 6), -1);
  EXPECT_EQ(GetKaishuuSlotDesign(base_, 6, 17), -1);
  EXPECT_EQ(GetKaishuuSlotDesign(nullptr, 0, 0), -1);
}

TEST_F(KaishuuViewsTest, TheAppearanceClassCoversTheSixteenCombinations) {
  std::vector<bool> seen(16, false);
  for (std::int32_t level = 0; level < 4; ++level)
    for (const bool mountain : {false, true})
      for (const bool main : {true, false}) {
        base_->SetLevel(level);
        SetMountain(mountain);
        world_.SetHonjou(base_, main);
        const std::int32_t appearance = GetKaishuuAppearance(base_);
        EXPECT_EQ(appearance, 4 * level + (mountain ? 2 : 0) + (main ? 0 : 1));
        ASSERT_GE(appearance, 0);
        ASSERT_LT(appearance, 16);
        seen[static_cast<std::size_t>(appearance)] = true;
      }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 16);
  EXPECT_EQ(GetKaishuuAppearance(nullptr), kv::kNoAppearance);
}

TEST_F(KaishuuViewsTest, TheComparisonShowsTheFirstTwoChangesAndLeavesTheWorldAlone) {
  params_.Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000)
      .Set(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM00, 10)
      .Set(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM01, 20)
      .Set(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM02, 30)
      .Set(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM03, 40);
  base_->SetLevel(0);
  CKaishuuDesign* installed = MakeDesign(16, 2);
  installed->taikyuuBonus = 100;
  base_->SetDesign(2, installed);
  // Durability, blockade and storm all change: only the first two are shown.
  CKaishuuDesign* next = MakeDesign(17, 2);
  next->taikyuuBonus = 400;
  next->SetStat(0, 25);  // stat 0, the blockade
  next->SetStat(1, 5);   // stat 1, the storm
  SaveWorld();           // the first save settles the shared objects' numbering
  const std::vector<std::uint8_t> before = SaveWorld();
  const KaishuuStatComparison comparison = CompareKaishuuStats(base_, next);
  EXPECT_EQ(SaveWorld(), before);
  EXPECT_EQ(base_->GetDesign(2), installed);
  EXPECT_EQ(comparison.kinds[0], kv::kMaxHp);
  EXPECT_EQ(comparison.kinds[1], kv::kBlockade);
  EXPECT_EQ(comparison.before[0], CalcMaxTaikyuu(base_));
  EXPECT_EQ(comparison.after[0], CalcMaxTaikyuu(base_) + 300);
  EXPECT_EQ(comparison.before[1], 0);
  EXPECT_EQ(comparison.after[1], 2);

  // One change leaves the second kind empty; none leaves both.
  next->taikyuuBonus = 100;
  next->SetStat(0, 0);
  const KaishuuStatComparison one = CompareKaishuuStats(base_, next);
  EXPECT_EQ(one.kinds[0], kv::kStorm);
  EXPECT_EQ(one.kinds[1], kv::kNoValue);
  next->SetStat(1, 0);
  EXPECT_EQ(CompareKaishuuStats(base_, next).kinds[0], kv::kNoValue);
  // Without an installed design of the category nothing is listed.
  base_->SetDesign(2, nullptr);
  next->taikyuuBonus = 400;
  EXPECT_EQ(CompareKaishuuStats(base_, next).kinds[0], kv::kNoValue);
}

// The walls of the base: design 16 installed; design 17 follows it (300 gold, 5 points of the
// base's 20).
class KaishuuReasonsTest : public KaishuuViewsTest {
 protected:
  void SetUp() override {
    KaishuuViewsTest::SetUp();
    for (const ParamId id :
         {ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV0, ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV1,
          ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV2, ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3})
      params_.Set(id, 20);
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 6);
    base_->SetLevel(0);
    world_.SetHonjou(base_, true);
    installed_ = MakeDesign(16, 2);
    installed_->designClass = 1;
    installed_->cost = 2;
    base_->SetDesign(2, installed_);
    next_ = MakeDesign(17, 2);
    next_->designClass = 2;
    next_->goldCost = 300;
    next_->cost = 5;
    next_->workAmount = 90;
    next_->nextDesign = 16;
  }
  // Design 17 without requirements.
  static void Plain(CKaishuuDesign& d) {
    d.flags = 0;
    d.cost = 5;
    d.goldCost = 300;
    d.nextDesign = 16;
    d.extraValues[0] = d.extraValues[1] = d.extraValues[2] = -1;
    d.linkedKinds[0] = d.linkedKinds[1] = -1;
    d.requirementKind[0] = d.requirementKind[1] = -1;
    d.requirementValue[0] = d.requirementValue[1] = 0;
  }
  CKaishuuDesign* installed_ = nullptr;
  CKaishuuDesign* next_ = nullptr;
};

TEST_F(KaishuuReasonsTest, AHoveredDesignTellsTheFirstReasonThatApplies) {
  const struct {
    const char* what;
    std::function<void(CKaishuuDesign&)> arrange;
    bool enabled;
    std::int32_t msgId;
  } cases[] = {
      {"choosable", [](CKaishuuDesign&) {}, true, 19359},
      {"choosable without points", [](CKaishuuDesign& d) { d.cost = 0; }, true, 19372},
      // Unlock flag A comes before the walls and the development that also fail.
      {"unlock A first",
       [](CKaishuuDesign& d) {
         d.flags = 0x01 | 0x02 | 0x40;
         d.extraValues[0] = 500;
       },
       false, 19361},
      {"unlock B", [](CKaishuuDesign& d) { d.flags = 0x02 | 0x40; }, false, 19362},
      {"districts",
       [](CKaishuuDesign& d) {
         d.requirementKind[0] = 20;
         d.requirementKind[1] = 21;
         d.requirementValue[0] = 1;
         d.linkedKinds[1] = 5;
       },
       false, 19417},
      {"attached facility", [](CKaishuuDesign& d) { d.linkedKinds[1] = 5; }, false, 19418},
      {"walls", [](CKaishuuDesign& d) { d.flags = 0x40; }, false, 19419},
      {"graded walls", [](CKaishuuDesign& d) { d.flags = 0x80; }, false, 19419},
      {"development", [](CKaishuuDesign& d) { d.extraValues[1] = 500; }, false, 19420},
      {"beyond the capacity", [](CKaishuuDesign& d) { d.cost = 30; }, false, 19355},
      // It fits but costs more gold than the corps has: not the plain refusal.
      {"gold", [](CKaishuuDesign& d) { d.goldCost = 20000; }, false, 19356},
      {"no successor", [](CKaishuuDesign& d) { d.nextDesign = 18; }, false, 19363},
  };
  for (const auto& c : cases) {
    Plain(*next_);
    c.arrange(*next_);
    EXPECT_EQ(GetKaishuuDesignReason(base_, next_, c.enabled), c.msgId) << c.what;
  }
  // The installed design is never offered; its text says whether it takes points.
  EXPECT_EQ(GetKaishuuDesignReason(base_, installed_, false), 19360);
  installed_->cost = 0;
  EXPECT_EQ(GetKaishuuDesignReason(base_, installed_, false), 19373);
}

TEST_F(KaishuuReasonsTest, AHoveredPartTellsWhyItCannotBeRenovated) {
  Plain(*next_);
  EXPECT_EQ(GetKaishuuCategoryReason(base_, 2, true), 19353);
  // Too dear for the corps: lack of gold.
  lordCorps_->SetGold(100);
  EXPECT_EQ(GetKaishuuCategoryReason(base_, 2, false), 19356);
  lordCorps_->SetGold(10000);
  // A design of the final grade.
  installed_->designClass = 7;
  next_->nextDesign = 18;
  EXPECT_EQ(GetKaishuuCategoryReason(base_, 2, false), 19424);
  installed_->designClass = 1;
  EXPECT_EQ(GetKaishuuCategoryReason(base_, 2, false), 19357) << "nothing to collect";
  next_->nextDesign = 16;
  // A disabled part whose designs can be collected gives no text.
  EXPECT_EQ(GetKaishuuCategoryReason(base_, 2, false), 0);
  // No other design of the walls' slots fits the capacity.
  next_->cost = 30;
  MakeDesign(18, 2)->cost = 30;
  EXPECT_EQ(GetKaishuuCategoryReason(base_, 2, false), 19355);
  next_->cost = 5;
  // A renovation order works on the walls.
  KaishuuSelection selection;
  selection.base = base_;
  selection.design = next_;
  selection.officers = {leader_};
  selection.category = 2;
  base_->AddResident(0, leader_);
  IssueKaishuuOrder(selection);
  ASSERT_EQ(base_->GetPlannedDesign(2), next_);
  EXPECT_EQ(GetKaishuuCategoryReason(base_, 2, false), 19354);
}

}  // namespace
