// The renovation page over the information fixture world: the parts and their designs in
// force, the renovation marks, the defence letters at the thresholds and the cost gauge's
// used and planned costs (a planned design with no design in force adds nothing).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/command/domestic/renovation_status.h"
#include "game/resource/text_tables.h"
#include "game/screens/command/panels/domestic/kaishuu_cost_gauge.h"
#include "game/screens/view/info/info_page_kaishuu.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/world.h"
#include "tests/game/screens/view/info/info_fixture_world.h"
#include "tests/game/screens/view/info/info_page_csv.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
namespace ksp = kaishuu_page;

// Each test works on the headquarters base, whose parts SetUp empties of designs in force and
// planned, so the page and the cost sums see only what the test sets. Design() rewrites a design
// record of the fixture world, the test attaches it to a part, and Show() hands the base to the
// page. Results are then read from the page's labels, pictures and gauge thresholds. After a
// change to the base or to a design the tests call Show() again before they read the page.
constexpr const char* kKaishuuPageCsv =
#include "tests/game/screens/view/info/info_page_kaishuu.csv"
    ;

TEST(KaishuuPageLayout, EqualsItsTranscription) {
  info_test::ExpectLayoutMatchesTranscription(ksp::kPage, kKaishuuPageCsv);
}

class KaishuuPageTest : public InfoPagesTest {
 protected:
  void SetUp() override {
    InfoPagesTest::SetUp();
    // A skip or a fatal failure in the parent's SetUp does not end this function, so it must
    // return here before it uses a world that may not have been built.
    if (IsSkipped() || HasFatalFailure()) return;
    base_ = Fixture().Base(info_test::kHqBase);
    for (std::int32_t part = 0; part < ksp::kParts; ++part) {
      base_->SetDesign(part, nullptr);
      base_->SetPlannedDesign(part, nullptr, 0);
    }
  }
  // Rewrites the world's record for this id instead of making a new one, so designs used together
  // in a test need different ids. Names too long for their fields are cut by snprintf.
  CKaishuuDesign* Design(std::int32_t id, const char* name, std::int32_t cost) {
    CKaishuuDesign* design = Fixture().World().World().GetKaishuuDesign(id);
    std::snprintf(design->name, sizeof design->name, "%s", name);
    std::snprintf(design->name2, sizeof design->name2, "%s", " ");
    // The cost is narrowed to eight signed bits, which hold up to 127; the largest cost used here
    // is 50.
    design->cost = std::int8_t(cost);
    // Zeroed so that a sum over the base's designs holds only what a test sets. Stats 2 and 7 are
    // left as they are.
    for (std::int32_t n : {0, 1, 3, 4, 5, 6, 8, 9}) design->SetStat(n, 0);
    return design;
  }
  void Show(CInfoPageBase& page) {
    const CEntityRef ref = BaseRef(base_);
    page.SetSubject(&ref);
  }

  CKyoten* base_ = nullptr;
};

TEST_F(KaishuuPageTest, PartsDesignsAndMarks) {
  CKaishuuDesign* keep = Design(40, "Keep", 30);
  CKaishuuDesign* gate = Design(41, "Gate", 20);
  base_->SetDesign(0, keep);
  base_->SetDesign(1, gate);
  // Only part 1 gets a plan, so part 0 serves as the counterpart whose mark must stay hidden.
  base_->SetPlannedDesign(1, Design(42, "Iron Gate", 25), 0);
  auto* page = MakePage<CInfoPageKaishuu>();
  Show(*page);
  ASSERT_TRUE(page->IsShown());
  for (std::int32_t part = 0; part < ksp::kParts; ++part)
    EXPECT_EQ(Text(*page, ksp::kFirstPartLabel + part), GetKaishuuPartName(part)) << part;
  EXPECT_EQ(Text(*page, ksp::kFirstDesignLabel), keep->GetName());
  EXPECT_EQ(Text(*page, ksp::kFirstDesignLabel + 1), gate->GetName());
  // A planned design without a running order: the pending mark; nothing planned: no mark.
  EXPECT_EQ(page->Picture(ksp::kFirstMarkerPicture + 1)->GetImageId(), kRenovationMarkerPending);
  EXPECT_TRUE(Shown(page->Picture(ksp::kFirstMarkerPicture + 1)));
  EXPECT_FALSE(Shown(page->Picture(ksp::kFirstMarkerPicture)));
  EXPECT_FALSE(Shown(page->Picture(ksp::kBusyPicture)));
  base_->SetBusyState2(1);  // an uprising: busy level 16
  // The page is shown a second time to take up the new state; the same picture was hidden after
  // the first Show().
  Show(*page);
  EXPECT_TRUE(Shown(page->Picture(ksp::kBusyPicture)));
}

TEST_F(KaishuuPageTest, TheCostGaugeTakesTheUsedAndPlannedCosts) {
  base_->SetDesign(0, Design(40, "Keep", 30));
  base_->SetPlannedDesign(0, Design(41, "Great Keep", 45), 0);  // more: counted
  base_->SetDesign(1, Design(42, "Gate", 20));
  base_->SetPlannedDesign(1, Design(43, "Small Gate", 10), 0);  // less: the gate's 20
  base_->SetPlannedDesign(2, Design(44, "Walls", 50), 0);       // nothing in force: nothing
  const ksp::RenovationCosts costs = ksp::CalcRenovationCosts(*base_);
  // The designs in force cost 30 + 20. Part 2 has only a plan, so its 50 enters neither sum.
  EXPECT_EQ(costs.used, 50);
  // Each part with a design in force counts the dearer of that design and its plan: 45 over 30 for
  // part 0, 20 over 10 for part 1.
  EXPECT_EQ(costs.planned, 45 + 20);
  auto* page = MakePage<CInfoPageKaishuu>();
  Show(*page);
  const kaishuu_cost_gauge::Thresholds& t = page->CostGauge()->GetThresholds();
  EXPECT_EQ(t.kept, 50);
  EXPECT_EQ(t.added, 0);
  EXPECT_EQ(t.committed, 65);
  EXPECT_EQ(t.maximum, CKyoten::GetMaxCost(base_, false));
}

TEST_F(KaishuuPageTest, TheBlockadeLetterTurnsToSAtItsLastThreshold) {
  fixtures::ParamOverride params;
  // With thresholds 10, 20, 30 and 40 the cases sit on the edges: 39 is one short of the last and
  // still gives A, 40 reaches it and gives S, and 9 is below the first and gives D.
  params.Set(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM00, 10)
      .Set(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM01, 20)
      .Set(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM02, 30)
      .Set(ParamId::KAISHUU_H07ZV_TAIHOUI_PARAM03, 40);
  CKaishuuDesign* keep = Design(40, "Keep", 10);
  base_->SetDesign(0, keep);
  auto* page = MakePage<CInfoPageKaishuu>();
  struct Case {
    std::int16_t blockade;
    const char* letter;
  };
  for (const Case c : {Case{39, "A"}, Case{40, "S"}, Case{9, "D"}}) {
    keep->SetStat(0, c.blockade);
    // The keep is the only design in force, so the base's sum must equal the stat just set;
    // otherwise the letter would be tested against the wrong number.
    ASSERT_EQ(base_->SumDesignStat(0, false), c.blockade);
    Show(*page);
    EXPECT_EQ(Text(*page, ksp::kBlockadeLabel), c.letter) << c.blockade;
  }
}

}  // namespace
