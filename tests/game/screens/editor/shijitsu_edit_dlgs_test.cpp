// The historical-data editor's dialogs run modally over the program's historical store: the
// sub-menu with no edited officer (its disabled items, their hover text and the counts), the
// apply/defer switches reverted by Back with the store's dirty flag, the menu's frame without
// combat-only faces and the two face sets sharing their option.
#include "game/screens/editor/shijitsu_edit_dlgs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/save/edit_data_builder.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/editor/data_edit_dlg_fixture.h"
#include "tests/game/screens/editor/officer_editor_boxes.h"

namespace {

namespace se = shijitsu_edit;

// Officers 5, 7 and 9 of the world (among the others with a birth year) are editable.
class ShijitsuEditDlgsTest : public data_edit_dlg_test::DataEditDlgTest {
 protected:
  void SetUp() override {
    DataEditDlgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The birth year is what makes these three officers editable, so the tests can rely on their
    // ids having records.
    for (std::int32_t id : {5, 7, 9}) world_.Bushou(id).birthYear = 1540;
    CreateHistEditStore(
        {home_.User().string(), home_.BaseUser().string(), home_.Documents().string()});
    // Record() dereferences this global without a check; a fatal failure here keeps the test body
    // from running.
    ASSERT_NE(g_histEditStore, nullptr);
  }
  void TearDown() override {
    // The store is a global and would outlive the test. It is released while the temporary home
    // and the world still exist, as members are destroyed only after TearDown.
    ReleaseHistEditStore();
    DataEditDlgTest::TearDown();
  }
  static HistEditRecord& Record(std::int32_t id) { return *g_histEditStore->GetRecordById(id); }
  // Edited says that the officer has an edit, Enabled that the edit is applied. The fields are
  // written directly, so the officer's values stay as they were and the store's dirty flag is not
  // touched.
  static void MarkEdited(std::int32_t id, bool enabled) {
    Record(id).Edited = 1;
    Record(id).Enabled = enabled ? 1 : 0;
  }

  fixtures::EditDataHome home_;
  fixtures::TestWorld world_;
};

TEST_F(ShijitsuEditDlgsTest, WithNoEditedOfficerResetAndApplyAreDisabledAndTheCountsReadZero) {
  std::vector<CBushou*> editable;
  // The total depends on the world's officers, so it is counted through the store instead of being
  // fixed here.
  g_histEditStore->ListEditableBushou(editable, false);
  char of[16];
  // Counts are padded to four places: 12 officers would give "/  12".
  std::snprintf(of, sizeof of, "/%4d", static_cast<int>(editable.size()));
  const std::string all = of;
  CShijitsuEditSubMenuDlg dlg;
  RunModal(dlg, {[&] {
             EXPECT_TRUE(dlg.GetItem(0)->IsEnabled());
             // Items 1 and 2 are reset and apply, which need at least one edited officer. The
             // enter handler is called directly to get the hover text of a disabled item.
             for (std::int32_t item : {1, 2}) {
               EXPECT_FALSE(dlg.GetItem(item)->IsEnabled());
               dlg.OnEnter(item);
               EXPECT_EQ(dlg.GetGuideMessage(), se::kNoEditGuide);
             }
             EXPECT_EQ(std::string(dlg.GetCount(0)->GetText()), "   0" + all);
             EXPECT_STREQ(dlg.GetCount(1)->GetText(), "   0/   0");
           }});
  MarkEdited(5, true);
  MarkEdited(7, false);
  // A second dialog, built after the marks, shows the new counts. With officer 5 applied and
  // officer 7 deferred, the first label reads 2 edited of all editable and the second 1 applied of
  // 2 edited.
  CShijitsuEditSubMenuDlg counted;
  RunModal(counted, {[&] {
             EXPECT_TRUE(counted.GetItem(1)->IsEnabled());
             EXPECT_EQ(std::string(counted.GetCount(0)->GetText()), "   2" + all);
             EXPECT_STREQ(counted.GetCount(1)->GetText(), "   1/   2");
           }});
}

TEST_F(ShijitsuEditDlgsTest, BackAfterThreeSwitchesRestoresTheFlagsAndTheDirtyFlag) {
  // Officers 5 and 9 start applied and 7 deferred, so the switches are tried in both directions.
  for (std::int32_t id : {5, 7, 9}) MarkEdited(id, id != 7);
  // Gives the flag a known start; Back must bring back this false and not merely leave the flag as
  // the switches set it.
  g_histEditStore->SetDirty(false);
  // The constructor's argument is the mode: 0 opens the sheet for editing, 1 resets and 2 switches
  // between apply and defer.
  CShijitsuEditBushouSelectDlg dlg(2);
  RunModal(dlg, {[&] {
                   EXPECT_FALSE(dlg.GetButton(se::kDecide)->IsEnabled());
                   // Each choice flips Enabled in the store's record at once, before anything is
                   // decided: 5 goes from 1 to 0 and 7 from 0 to 1. Back therefore has to undo
                   // changes already made.
                   for (std::int32_t id : {5, 7, 9}) dlg.OnDecideBushou(&world_.Bushou(id));
                   EXPECT_EQ(Record(5).Enabled, 0);
                   EXPECT_EQ(Record(7).Enabled, 1);
                   EXPECT_TRUE(g_histEditStore->IsDirty());
                   EXPECT_TRUE(dlg.GetButton(se::kDecide)->IsEnabled());
                   ClickOn(dlg.GetButton(se::kSelectBack));
                 },
                 [] {}, [] {}});
  EXPECT_EQ(Record(5).Enabled, 1);
  EXPECT_EQ(Record(7).Enabled, 0);
  EXPECT_EQ(Record(9).Enabled, 1);
  EXPECT_FALSE(g_histEditStore->IsDirty());
}

TEST_F(ShijitsuEditDlgsTest, ResetReturnsTheChosenOfficersToTheirOwnDataAfterTheQuestion) {
  MarkEdited(5, true);
  // A changed value besides the flags, so that the reset has to restore the officer's data as well
  // as clear the marks.
  Record(5).Tousotsu = 99;
  CShijitsuEditBushouSelectDlg dlg(1);
  RunModal(dlg, {[&] {
                   CBushou* officer = &world_.Bushou(5);
                   // The officer is focused in the list and then decided, which enables the
                   // button. The click on it only raises a question; the next step answers yes.
                   dlg.GetList()->FocusRecords(&officer, &officer + 1, true);
                   dlg.OnDecideBushou(officer);
                   EXPECT_TRUE(dlg.GetButton(se::kDecide)->IsEnabled());
                   ClickOn(dlg.GetButton(se::kDecide));
                 },
                 [] { EXPECT_TRUE(editor_test::AnswerTop(true)); }, [] {}, [] {}});
  EXPECT_EQ(Record(5).Edited, 0);
  EXPECT_EQ(Record(5).Enabled, 0);
  // Compares the record with the data of officer 5 himself, which proves that the 99 is gone.
  EXPECT_FALSE(Record(5).DiffersFrom(5));
  EXPECT_TRUE(g_histEditStore->IsDirty());
}

TEST_F(ShijitsuEditDlgsTest, WithoutCombatFacesTheMenuIsShortAndItsFourthItemDisabled) {
  // The menu's layout depends on this, so the test stops here if the test data ever supplies such
  // faces.
  ASSERT_FALSE(HasCombatOnlyFaces());
  CShijitsuEditMenuDlg dlg;
  RunModal(dlg, {[&] {
             EXPECT_EQ(dlg.GetFrame()->height, se::kMenuFrameHeight);
             EXPECT_FALSE(dlg.GetItem(se::kCombatFaces)->IsEnabled());
             // Not shown below the short frame.
             EXPECT_TRUE(dlg.GetItem(se::kCombatFaces)->HasState(widget_state::kHidden));
             // An item that stays enabled shows that the fourth one is disabled for its own reason
             // and not along with the whole menu.
             EXPECT_TRUE(dlg.GetItem(se::kFirstFaceSet)->IsEnabled());
           }});
}

TEST_F(ShijitsuEditDlgsTest, TheSecondFaceSetSwitchesTheFirstOff) {
  // A copy taken by value. The configuration is one object for the whole process, so later tests
  // would otherwise see the options this one stores.
  const CSystemOptions stored = CSystemConfig::GetInstance().GetStoredOptions();
  // One option serves both sets: 1 means the first and 2 the second, so they cannot both be on.
  CSystemConfig::GetInstance().GetOptions().Set(se::kFaceSetOption, 1);
  CShijitsuEditMenuDlg dlg;
  RunModal(
      dlg,
      {[&] {
         // Each set has a label for on (1) and one for off (0); the one that does not apply is
         // hidden.
         EXPECT_FALSE(dlg.GetStateLabel(se::kFirstFaceSet, 1)->HasState(widget_state::kHidden));
         EXPECT_TRUE(dlg.GetStateLabel(se::kFirstFaceSet, 0)->HasState(widget_state::kHidden));
         // The click brings up a message and then a question, handled in that order by the next
         // two steps. The helpers return false when the other kind of box is on top, so a changed
         // order fails.
         ClickOn(dlg.GetItem(se::kSecondFaceSet));
       },
       [] { EXPECT_TRUE(editor_test::DismissTop()); },
       [] { EXPECT_TRUE(editor_test::AnswerTop(true)); },
       [&] {
         EXPECT_EQ(dlg.WorkingOptions().Get(se::kFaceSetOption), 2);
         EXPECT_TRUE(dlg.GetStateLabel(se::kFirstFaceSet, 1)->HasState(widget_state::kHidden));
         EXPECT_FALSE(dlg.GetStateLabel(se::kSecondFaceSet, 1)->HasState(widget_state::kHidden));
       }});
  // The choice must reach the options in use and also the stored ones.
  EXPECT_EQ(CSystemConfig::GetInstance().GetOptions().Get(se::kFaceSetOption), 2);
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().Get(se::kFaceSetOption), 2);
  CSystemConfig::GetInstance().SetStoredOptions(stored);
}

// Mode 0: an officer chosen opens the sheet in the historical mode over his record. A sheet
// without a change keeps OK inert and its Cancel commits nothing; a changed value confirmed
// marks the officer edited and applied and the store dirty; an edited officer set back to his
// own data and confirmed is neither.
TEST_F(ShijitsuEditDlgsTest, TheSheetsConfirmedEditMarksTheOfficerOnlyWhenItDiffersFromHisData) {
  // The sheet confirms only an officer with both names.
  for (std::int32_t id : {5, 7}) {
    world_.Bushou(id).SetFamilyName("Aki");
    world_.Bushou(id).SetGivenName("Ren");
  }
  MarkEdited(7, true);
  Record(7).Tousotsu = 99;
  // Taken from the world's officer and not from the store's record, which already holds 99.
  const std::int32_t ownCommand = std::int32_t(world_.Bushou(7).tousotsu);
  // One run of the sheet. The expected value edited is used for both Edited and Enabled, as a
  // confirmed difference sets both and a confirmed return to the own data clears both.
  struct Case {
    const char* what;
    std::int32_t id;
    std::function<void(CEditBushouData&)> change;
    bool confirm;
    std::uint8_t edited;
    bool dirty;
  };
  // The order matters: the first two cases share officer 5, and the first expects him still
  // unedited. The last expects a dirty store although no edit remains, because dropping an edit is
  // also a change to save.
  const Case cases[] = {
      {"no change, OK then Cancel", 5, nullptr, false, 0, false},
      {"a changed command confirmed", 5, [](CEditBushouData& e) { e.tousotsu = e.tousotsu + 1; },
       true, 1, true},
      {"an edit set back to the own data", 7,
       [ownCommand](CEditBushouData& e) { e.tousotsu = ownCommand; }, true, 0, true},
  };
  for (const Case& c : cases) {
    // Earlier cases leave the flag set, so each case begins by clearing it.
    g_histEditStore->SetDirty(false);
    CShijitsuEditBushouSelectDlg dlg(0);
    // Declared outside the steps because one step finds the sheet and later ones use it.
    CBushouEditDlg* sheet = nullptr;
    bool inert = false;
    RunModal(dlg, {[&] { dlg.OnDecideBushou(&world_.Bushou(c.id)); }, [] {},
                   [&] {
                     sheet = dynamic_cast<CBushouEditDlg*>(GetTopModalWindow());
                     ASSERT_NE(sheet, nullptr) << c.what;
                     EXPECT_EQ(sheet->GetMode(), 1);
                     // An empty function stands for the case without a change; calling it would
                     // throw.
                     if (c.change) {
                       // The working copy is altered behind the sheet's back, so the sheet has to
                       // be refreshed to take notice of it.
                       c.change(sheet->MutableWorking());
                       sheet->RefreshSheet();
                     }
                   },
                   [&] { ClickOn(sheet->GetButton(bushou_edit_dlg::kOk)); }, [] {},
                   [&] {
                     // If OK did nothing, the sheet is still the top window and must be closed by
                     // Cancel. Otherwise it has closed, so the pointer is only compared and not
                     // used.
                     inert = GetTopModalWindow() == sheet;
                     if (inert) ClickOn(sheet->GetButton(bushou_edit_dlg::kCancel));
                   },
                   [] {}, [] {}});
    EXPECT_EQ(inert, !c.confirm) << c.what;
    EXPECT_EQ(Record(c.id).Edited, c.edited) << c.what;
    EXPECT_EQ(Record(c.id).Enabled, c.edited) << c.what;
    EXPECT_EQ(g_histEditStore->IsDirty(), c.dirty) << c.what;
  }
}

}  // namespace

namespace {

// The demo scenarios' officers, as the historical-data editor's sheet shows them: a living
// officer's years run from his birth to his year of death, his lifespan is the years between.
class ShijitsuEditDemoOfficerTest : public data_edit_dlg_test::DataEditDlgTest {
 protected:
  void SetUp() override {
    DataEditDlgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Uses the first demo scenario, so the officers' years come from scenario data and not from
    // values set by the test.
    fixtures::BuildPlayableWorld(world_, fixtures::DemoScenarioDescs()[0]);
    CreateHistEditStore(
        {home_.User().string(), home_.BaseUser().string(), home_.Documents().string()});
    ASSERT_NE(g_histEditStore, nullptr);
  }
  void TearDown() override {
    ReleaseHistEditStore();
    DataEditDlgTest::TearDown();
  }

  fixtures::EditDataHome home_;
  fixtures::TestWorld world_;
};

TEST_F(ShijitsuEditDemoOfficerTest, TheSheetShowsALivingOfficersYearsAndHisLifespan) {
  CBushou& officer = world_.Bushou(0);
  // Kept from the world's record, to compare with what the sheet prints.
  const std::int32_t birth = officer.birthYear;
  std::string years;
  std::int32_t lifespan = 0;
  CShijitsuEditBushouSelectDlg dlg(0);
  CBushouEditDlg* sheet = nullptr;
  RunModal(dlg, {[&] { dlg.OnDecideBushou(&officer); }, [] {},
                 [&] {
                   sheet = dynamic_cast<CBushouEditDlg*>(GetTopModalWindow());
                   ASSERT_NE(sheet, nullptr);
                   // The texts are copied while the sheet is open, since its labels cannot be
                   // relied on after Cancel. Row 15 holds the years and row 17 the lifespan.
                   years = sheet->GetRowValue(15)->GetText();
                   lifespan = std::stoi(sheet->GetRowValue(17)->GetText());
                   ClickOn(sheet->GetButton(bushou_edit_dlg::kCancel));
                 },
                 [] {}, [] {}});
  // Four digits, a one-byte separator and four digits. It is fatal because the positions read
  // below depend on this length.
  ASSERT_EQ(years.size(), 9u);
  EXPECT_EQ(std::stoi(years.substr(0, 4)), birth);
  EXPECT_EQ(years[4], '\xC7');
  const std::int32_t death = std::stoi(years.substr(5));
  // He is alive in the scenario, so his year of death must lie after the current year.
  EXPECT_GT(death, world_.GameState().GetCurrentDate().year);
  // Both end years count: from 1540 to 1600 the lifespan is 61.
  EXPECT_EQ(lifespan, death - birth + 1);
}

}  // namespace
