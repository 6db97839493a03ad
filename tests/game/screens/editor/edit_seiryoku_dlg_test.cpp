// The clan edit run modally: the friendship of the player's own clan locked and never
// written, the trait steps within 0..99 on the chosen rows, the innovation's fixed flag and
// its reset, a clan without feature flag A kept from its muskets (with the hover text), and
// a typed entry taken into the working copy.
#include "game/screens/editor/edit_seiryoku_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/tokusei.h"
#include "tests/game/screens/editor/data_edit_dlg_fixture.h"

namespace {

namespace esy = edit_seiryoku;
using SV = SeiryokuEditValues;

// The player's clan 6 with lord corps 30, and clan 7 (lord corps 40, trait 12 at 5, 40
// friendship toward the player, feature flag A) with muskets.
class EditSeiryokuDlgTest : public data_edit_dlg_test::DataEditDlgTest {
 protected:
  void SetUp() override {
    DataEditDlgTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
    // again before the world is filled.
    if (IsSkipped() || HasFatalFailure()) return;
    player_ = &world_.Seiryoku(6);
    other_ = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(player_);
    world_.MakeSeiryokuValid(other_);
    LordCorps(player_, 30);
    CGundan* corps = LordCorps(other_, 40);
    corps->SetGold(5000);
    corps->SetMuskets(300);
    other_->AddTokuseiValue(12, 5);
    other_->SetPolicyGate1(true);
    // Friendship is kept per ordered pair. The player's clan gets 10 toward itself and clan 7 gets
    // 40 toward the player, so a stray write to either pair shows, and neither value is 0, which
    // an empty box might be mistaken for.
    SetFriendship(other_, player_, 40);
    SetFriendship(player_, player_, 10);
    // Makes clan 6 the player's clan. It comes after LordCorps, because corps 0 of the clan exists
    // only once that has added it.
    world_.GameState().PlayerGundan = player_->GetGundan(0);
  }
  // Takes the corps record with this id, makes it valid for the clan and then attaches it. It is
  // each clan's first corps, which the tests later read as GetGundan(0).
  CGundan* LordCorps(CSeiryoku* clan, std::int32_t id) {
    CGundan* corps = world_.Record<CGundan>(id);
    world_.MakeGundanValid(corps, clan);
    clan->AddGundan(corps, false);
    return corps;
  }
  void ChooseTrait(CEditSeiryokuDlg& dlg, std::int32_t t) {
    CTokusei* trait = world_.World().GetTokusei(t);
    // FocusRecords takes a half-open range of record pointers, so the address of one local pointer
    // and the address past it choose exactly one trait.
    dlg.GetTraitList()->FocusRecords(&trait, &trait + 1, true);
  }

  fixtures::TestWorld world_;
  // Declared after world_ because it is built from it; members are constructed in this order and
  // destroyed in reverse.
  fixtures::MapDouble map_{world_};
  CSeiryoku* player_ = nullptr;
  CSeiryoku* other_ = nullptr;
};

TEST_F(EditSeiryokuDlgTest, TheOwnClansFriendshipIsEmptyDisabledAndNeverWritten) {
  CEditSeiryokuDlg dlg(player_);
  RunModal(dlg, {[&] {
                   EXPECT_EQ(dlg.GetBox(SV::kFriendship)->GetText(), "");
                   EXPECT_FALSE(dlg.GetBox(SV::kFriendship)->IsInputEnabled());
                   EXPECT_FALSE(dlg.GetButton(esy::kFriendshipEdit)->IsEnabled());
                   EXPECT_FALSE(dlg.GetButton(esy::kOk)->IsEnabled());
                   // One real change is needed: it enables OK and makes the commit run, so the
                   // friendship checks below are made after an actual write to the clan.
                   dlg.SetValue(SV::kGold, 1234);
                   EXPECT_TRUE(dlg.GetButton(esy::kOk)->IsEnabled());
                   ClickOn(dlg.GetButton(esy::kOk));
                 },
                 [] {}, [] {}});
  EXPECT_EQ(dlg.result, 1);
  EXPECT_EQ(player_->GetGundan(0)->GetGold(), 1234);
  // The box was empty, yet the commit stored neither an empty value nor 0 in its place.
  EXPECT_EQ(GetFriendship(player_, player_), 10);
  EXPECT_EQ(GetFriendship(other_, player_), 40);
}

TEST_F(EditSeiryokuDlgTest, TraitStepsOfNinetyNineStayWithinZeroTo99) {
  CEditSeiryokuDlg dlg(other_);
  std::vector<std::int32_t> seen;
  RunModal(dlg, {[&] {
                   ChooseTrait(dlg, 12);
                   // The first button raises by 99 and the one three ids later lowers by 99. From
                   // 5 the first gives 104, held at 99; the second then gives 99 - 99 = 0.
                   for (const std::int32_t id : {esy::kFirstStep, esy::kFirstStep + 3}) {
                     ClickOn(dlg.GetButton(id));
                     // Read from the dialog's working copy after each click; the clan itself is
                     // checked only after OK.
                     seen.push_back(dlg.Values().GetTraitValue(12));
                   }
                   EXPECT_TRUE(dlg.GetButton(esy::kOk)->IsEnabled());
                   ClickOn(dlg.GetButton(esy::kOk));
                 },
                 [] {}, [] {}});
  EXPECT_EQ(seen, (std::vector<std::int32_t>{99, 0}));
  EXPECT_EQ(other_->GetTokuseiValue(12), 0);
}

TEST_F(EditSeiryokuDlgTest, InnovationAtTheComputedValueKeepsTheFixedFlagOffAndResetClearsIt) {
  CEditSeiryokuDlg dlg(other_);
  RunModal(dlg, {[&] {
             // The reference value is asked of the dialog instead of being written here as a
             // number, so the test holds whatever the clan's state yields.
             const std::int32_t computed = dlg.Values().GetReferenceInnovation();
             dlg.SetValue(SV::kInnovation, computed);
             EXPECT_FALSE(dlg.Values().IsInnovationFixed());
             EXPECT_FALSE(dlg.GetButton(esy::kResetInnovation)->IsEnabled());
             // Picks a value sure to differ from the computed one: 100 normally, or 200 when the
             // computed value is itself 100.
             dlg.SetValue(SV::kInnovation, computed == 100 ? 200 : 100);
             EXPECT_TRUE(dlg.Values().IsInnovationFixed());
             EXPECT_TRUE(dlg.GetButton(esy::kResetInnovation)->IsEnabled());
             ClickOn(dlg.GetButton(esy::kResetInnovation));
             EXPECT_FALSE(dlg.Values().IsInnovationFixed());
             EXPECT_EQ(dlg.Values().Get(SV::kInnovation), computed);
             // After the reset the working copy matches what the dialog opened with, so there is
             // nothing left to confirm.
             EXPECT_FALSE(dlg.GetButton(esy::kOk)->IsEnabled());
           }});
  EXPECT_FALSE(other_->IsInnovationFixed());
}

TEST_F(EditSeiryokuDlgTest, AClanWithoutFeatureFlagAKeepsItsMusketsAndSaysWhy) {
  // Switched off before the dialog is built. The lord corps still holds 300 muskets from SetUp, so
  // the empty box comes from the missing flag and not from a count of zero.
  other_->SetPolicyGate1(false);
  CEditSeiryokuDlg dlg(other_);
  RunModal(dlg, {[&] {
             EXPECT_EQ(dlg.GetBox(SV::kMuskets)->GetText(), "");
             EXPECT_FALSE(dlg.GetBox(SV::kMuskets)->IsInputEnabled());
             EXPECT_FALSE(dlg.GetButton(esy::kMusketEdit)->IsEnabled());
             // The enter and leave handlers are called directly, without moving the pointer; the
             // guide must explain the disabled button and then return to its usual text.
             dlg.OnEnter(dlg.GetButton(esy::kMusketEdit));
             EXPECT_EQ(dlg.GetGuideMessage(), esy::kNoMusketsMsg);
             dlg.OnLeave(dlg.GetButton(esy::kMusketEdit));
             EXPECT_EQ(dlg.GetGuideMessage(), esy::kGuideMsg);
           }});
}

TEST_F(EditSeiryokuDlgTest, ATypedEntryBeyondTheRangeIsTakenClamped) {
  CEditSeiryokuDlg dlg(other_);
  RunModal(dlg, {[&] {
                   // The entry is scripted before the click, since the click is what asks for it.
                   // The number is far beyond a 32-bit integer, so it has to be limited to the
                   // maximum without wrapping round.
                   ScriptEntry("99999999999999");
                   ClickOn(dlg.GetBox(SV::kGold));
                 },
                 [&] {
                   // Checked in the following step, once the entry has been taken; the working
                   // value and the shown text must agree.
                   EXPECT_EQ(dlg.Values().Get(SV::kGold), SV::GetMaximum(SV::kGold));
                   EXPECT_EQ(dlg.GetBox(SV::kGold)->GetText(),
                             std::to_string(SV::GetMaximum(SV::kGold)));
                 }});
}

// The dialog writes the clan only through the built commit: gold, a trait and the friendship
// edited through it leave the world the same values leave when applied headless to the world
// as it was before the dialog.
TEST_F(EditSeiryokuDlgTest, AClanEditThroughTheDialogLeavesTheWorldOfTheBuiltCommit) {
  // Both runs start from the world a load of this one gives.
  ASSERT_TRUE(fixtures::LoadWorldBody(fixtures::CaptureWorldBody().bytes));
  const fixtures::WorldBodyImage before = fixtures::CaptureWorldBody();
  // Guards the comparison at the end, where two empty images would count as equal.
  ASSERT_FALSE(before.bytes.empty());
  CEditSeiryokuDlg dlg(other_);
  RunModal(dlg, {[&] {
                   dlg.SetValue(SV::kGold, 4321);
                   dlg.SetValue(SV::kFriendship, 70);
                   ChooseTrait(dlg, 12);
                   ClickOn(dlg.GetButton(esy::kFirstStep));
                   ClickOn(dlg.GetButton(esy::kOk));
                 },
                 [] {}, [] {}});
  ASSERT_EQ(dlg.result, 1);
  // Must be read before the world is loaded again, which puts the trait back to 5. Taking the
  // dialog's result keeps the size of the step out of the headless run.
  const std::int32_t trait = other_->GetTokuseiValue(12);
  const fixtures::WorldBodyImage shown = fixtures::CaptureWorldBody();

  // The same world again, from its saved body.
  ASSERT_TRUE(fixtures::LoadWorldBody(before.bytes));
  SeiryokuEditValues values;
  // Starts from all of the clan's present values, so only the three set below differ. The pointer
  // is used across the reload, so the test relies on the load refilling the same clan record.
  values.InitFromSeiryoku(other_);
  values.Set(SV::kGold, 4321);
  values.Set(SV::kFriendship, 70);
  // Traits share the index space of the other values: trait n is found at kFirstTrait + n.
  values.Set(SV::kFirstTrait + 12, trait);
  ApplySeiryokuEditValues(other_, values);
  const fixtures::WorldBodyImage headless = fixtures::CaptureWorldBody();
  ASSERT_FALSE(shown.bytes.empty());
  // The whole saved bodies are compared, so a side effect of the dialog anywhere in them fails the
  // test too. The summary is built only on failure.
  EXPECT_TRUE(shown.bytes == headless.bytes) << fixtures::SummarizeBodyDifferences(headless, shown);
}

}  // namespace
