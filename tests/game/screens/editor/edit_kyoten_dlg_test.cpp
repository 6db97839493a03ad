// The base edit and its design choice run modally: a typed support beyond the limit shows
// the limit, OK follows the difference from the base, a fixed design's slot is disabled
// with its hover text, OK writes the values, the cost-limit release, and the design choice
// with its current design (OK disabled) and a successor that does not fit (19355).
#include "game/screens/editor/edit_kyoten_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/screens/command/panels/domestic/kaishuu_cost_gauge.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/editor/edit_kyoten_kaishuu_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "tests/game/screens/editor/data_edit_dlg_fixture.h"

namespace {

namespace eky = edit_kyoten;
namespace ekk = edit_kyoten_kaishuu;
using KV = KyotenEditValues;

// The player's main castle 20 holds one design per category (designs 1, 9, 17, 25, 33, 41
// and 49), 17 cost points against a capacity of 17 (41 released); each category's fallback
// design (0, 8, ...) costs 1.
class EditKyotenDlgTest : public data_edit_dlg_test::DataEditDlgTest {
 protected:
  // Builds the base the tests edit. The numbers matter later: population 1000 and support 50 are
  // the values a dialog's copy has to differ from before OK is enabled.
  void SetUp() override {
    DataEditDlgTest::SetUp();
    // A skip or fatal failure in the parent SetUp only returns from that function, so it is
    // checked again here before the world is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    params_.Set(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV0, 17)
        .Set(ParamId::COST_H07ZV_HONJOU_HIRAJIRO_MAX_LV3, 41)
        .Set(ParamId::TAIKYUU_H07_HONJOU_MAX_LV0, 1000)
        .Set(ParamId::JINKOU_MINPEI_RATE, 10)
        .Set(ParamId::JINKOU_MINPEI_RATE2, 1)
        .Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 2);
    world_.World().Clear();
    player_ = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    base_ = world_.PlaceKyoten(20, player_);
    world_.GameState().PlayerGundan = base_->GetGundan();
    const std::int32_t fallback[] = {0, 8, 16, 24, 32, 40, 48};
    // These sum to 17 (3+2+2+3+3+2+2), exactly the unreleased capacity, so a dearer design in any
    // slot goes over it.
    const std::int32_t installedCost[] = {3, 2, 2, 3, 3, 2, 2};
    for (std::int32_t c = 0; c < 7; ++c) {
      // Called for its effect on the world's design record; the fallback is not installed, so the
      // returned pointer is dropped.
      Design(fallback[c], c, 1, 0);
      base_->SetDesign(c, Design(fallback[c] + 1, c, installedCost[c], 100));
    }
    base_->SetKokudakaMax(900);
    base_->SetKokudaka(400);
    base_->SetHeishitsuMax(500);
    base_->SetHeishitsu(300);
    base_->SetJinkou(1000);
    base_->SetTamichuu(50);
    // Comes after the seven designs are installed, because the maximum is worked out from the base
    // as it stands at this call.
    base_->GetMainBuilding()->SetTaikyuu(CalcMaxTaikyuu(base_));
  }
  // Fills the world's own record for the id in place and returns it, so a second call with the
  // same id overwrites the first. The world keeps ownership. Cost and category are narrowed to 8
  // bits and the bonus to 16, so keep test values within those ranges. nextDesign is not touched.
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

  // Declared before map_, which is constructed from it; members are built in declaration order and
  // destroyed in reverse.
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  fixtures::GameRulesDouble rules_;
  fixtures::MapDouble map_{world_};
  // Both point into world_ and are not owned.
  CSeiryoku* player_ = nullptr;
  CKyoten* base_ = nullptr;
};

TEST_F(EditKyotenDlgTest, ATypedSupportBeyondItsLimitShowsTheLimitAndOkFollowsTheChange) {
  CEditKyotenDlg dlg(base_);
  RunModal(dlg, {[&] {
                   EXPECT_FALSE(dlg.GetButton(eky::kOk)->IsEnabled());
                   // The entry's answer has to be queued before the click that opens the entry
                   // window.
                   ScriptEntry("2000");
                   ClickOn(dlg.GetBox(4));
                 },
                 [&] {
                   // The limit is read from the dialog's copy rather than written out here. The
                   // typed 2000 must be above it for the clamp to show.
                   const std::int32_t limit = dlg.Values().Get(KV::kMaxSupport);
                   EXPECT_EQ(dlg.Values().Get(KV::kSupport), limit);
                   EXPECT_EQ(dlg.GetBox(4)->GetText(), std::to_string(limit));
                   EXPECT_EQ(dlg.GetMaximumLabel(4)->GetText(), "/" + std::to_string(limit));
                   // If the limit happened to equal the base's 50, the clamped value would be no
                   // change and OK would stay disabled.
                   EXPECT_EQ(dlg.GetButton(eky::kOk)->IsEnabled(), limit != 50);
                   // Back to the base's value: nothing to apply.
                   dlg.SetValue(4, 50);
                   EXPECT_FALSE(dlg.GetButton(eky::kOk)->IsEnabled());
                   // Index 3 is the population, as the check on GetJinkou below shows; index 4 is
                   // the support.
                   dlg.SetValue(3, 2500);
                   EXPECT_TRUE(dlg.GetButton(eky::kOk)->IsEnabled());
                   // The empty steps after this one give the click main-loop turns to close the
                   // dialog before RunModal starts ending what is still open.
                   ClickOn(dlg.GetButton(eky::kOk));
                 },
                 [] {}, [] {}});
  EXPECT_EQ(dlg.result, 1);
  EXPECT_EQ(base_->GetJinkou(), 2500);
  EXPECT_EQ(base_->GetTamichuu(), 50);
}

// The dialog writes the base only through the built commit: the population and support edited
// through it leave the world the same values leave when committed headless to the world as it
// was before the dialog.
TEST_F(EditKyotenDlgTest, ABaseEditThroughTheDialogLeavesTheWorldOfTheBuiltCommit) {
  // Both runs start from the world a load of this one gives.
  ASSERT_TRUE(fixtures::LoadWorldBody(fixtures::CaptureWorldBody().bytes));
  // Taken after the load, so anything loading itself alters is already in the starting point of
  // both runs.
  const fixtures::WorldBodyImage before = fixtures::CaptureWorldBody();
  // Two empty images would compare equal and let the test pass without checking anything.
  ASSERT_FALSE(before.bytes.empty());
  CEditKyotenDlg dlg(base_);
  RunModal(dlg, {[&] {
                   dlg.SetValue(3, 2500);
                   dlg.SetValue(4, 40);
                   ClickOn(dlg.GetButton(eky::kOk));
                 },
                 [] {}, [] {}});
  ASSERT_EQ(dlg.result, 1);
  const fixtures::WorldBodyImage shown = fixtures::CaptureWorldBody();

  ASSERT_TRUE(fixtures::LoadWorldBody(before.bytes));
  KyotenEditValues values;
  // base_ still dates from SetUp, so this relies on the load refilling the same base object.
  values.InitFromKyoten(base_);
  // Same values in the same order as through the dialog: population first, then support.
  values.SetValue(KV::kPopulation, 2500);
  values.SetValue(KV::kSupport, 40);
  CommitKyotenEditValues(values);
  const fixtures::WorldBodyImage headless = fixtures::CaptureWorldBody();
  // Compared as a bool so that a failure prints the summary of differences instead of the raw
  // bytes.
  EXPECT_TRUE(shown.bytes == headless.bytes) << fixtures::SummarizeBodyDifferences(headless, shown);
}

TEST_F(EditKyotenDlgTest, ASlotHoldingAFixedDesignIsDisabledAndSaysWhy) {
  // Installed before the dialog is constructed, so the slot is set up with it. Slot 1 keeps its
  // ordinary design and shows that only the one slot is disabled.
  base_->SetDesign(0, Design(6, 0, 3, 0));
  CEditKyotenDlg dlg(base_);
  RunModal(dlg, {[&] {
             image_button* slot = dlg.GetSlot(0)->GetButton();
             EXPECT_FALSE(slot->IsEnabled());
             EXPECT_TRUE(dlg.GetSlot(1)->GetButton()->IsEnabled());
             // The handler is called directly, so the hover text is tested without moving the
             // pointer. Leaving must bring the general guide text back.
             dlg.OnButtonEnter(slot);
             EXPECT_EQ(dlg.GetGuideMessage(), eky::kFixedDesignMsg);
             dlg.OnButtonLeave(slot);
             EXPECT_EQ(dlg.GetGuideMessage(), eky::kGuideMsg);
           }});
}

TEST_F(EditKyotenDlgTest, TheReleaseRaisesTheCapacityAndMarksTheCopyChanged) {
  CEditKyotenDlg dlg(base_);
  RunModal(dlg, {[&] {
                   EXPECT_EQ(dlg.GetCostGauge()->GetThresholds().maximum, 17);
                   ClickOn(dlg.GetReleaseButton());
                   EXPECT_TRUE(dlg.Values().IsReleased());
                   EXPECT_EQ(dlg.GetCostGauge()->GetThresholds().maximum, 41);
                   EXPECT_EQ(dlg.GetGuideMessage(), eky::kReleaseMsg + 1);
                   EXPECT_TRUE(dlg.GetButton(eky::kOk)->IsEnabled());
                   // The button toggles: this second click takes the release back, which leaves
                   // the copy equal to the base. The third click releases again so that OK has
                   // something to write.
                   ClickOn(dlg.GetReleaseButton());
                   EXPECT_FALSE(dlg.GetButton(eky::kOk)->IsEnabled());
                   ClickOn(dlg.GetReleaseButton());
                   ClickOn(dlg.GetButton(eky::kOk));
                 },
                 [] {}, [] {}});
  EXPECT_EQ(dlg.result, 1);
  // Read from the base itself, not the dialog's copy, so it proves that OK carried the release
  // over.
  EXPECT_EQ(CKyoten::GetMaxCost(base_, false), 41);
}

TEST_F(EditKyotenDlgTest, TheDesignChoiceDisablesOkOnTheCurrentDesignAndExplainsASuccessor) {
  // A successor of the wall (design 1) that costs beyond the capacity.
  CKaishuuDesign* dear = Design(2, 0, 20, 0);
  // The link is stored on the dear design and holds the id of the installed one. Swapping design 1
  // (cost 3) for this one gives 17 - 3 + 20 = 34, above the capacity of 17.
  dear->nextDesign = 1;
  CEditKyotenDlg dlg(base_);
  CEditKyotenKaishuuDlg* choice = nullptr;
  // The idle second step gives the design choice a turn to open on top of the base dialog before
  // the third looks for it.
  RunModal(dlg, {[&] { ClickOn(dlg.GetSlot(0)->GetButton()); }, [] {},
                 [&] {
                   choice = dynamic_cast<CEditKyotenKaishuuDlg*>(GetTopModalWindow());
                   ASSERT_NE(choice, nullptr);
                   EXPECT_FALSE(choice->GetButton(ekk::kOk)->IsEnabled());
                   const std::int32_t entry = choice->EntryOf(dear);
                   // A negative entry added to kFirstEntry would address a button outside the
                   // entries, so the step stops here.
                   ASSERT_GE(entry, 0);
                   image_button* button = choice->GetButton(ekk::kFirstEntry + entry);
                   EXPECT_FALSE(button->IsEnabled());
                   choice->OnEnter(button);
                   EXPECT_EQ(choice->GetGuideMessage(), ekk::kDoesNotFitMsg);
                   ClickOn(choice->GetButton(ekk::kCancel));
                 },
                 [] {}, [] {}});
  // Fails if the step never found the choice. The pointer is only compared, since the window may
  // be gone by now.
  EXPECT_NE(choice, nullptr);
  // Cancelling the choice leaves the copy with the design the base holds.
  EXPECT_EQ(dlg.Values().GetDesign(0), base_->GetDesign(0));
}

}  // namespace
