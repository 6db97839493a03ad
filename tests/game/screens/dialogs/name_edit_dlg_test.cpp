// The officer name entry: the checks of a typed given name (length, the space and at sign on
// even offsets) with OK and the guide line, cancel putting the name back byte for byte, the
// namesake rules, and the input box's length.
#include "game/screens/dialogs/name_edit_dlg.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "game/screens/dialogs/bushou_edit_input_ctrl.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/world/officers/bushou.h"
#include "platform/win/window.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace {

using dialogs_test::DialogsTest;
namespace win = toolkit_test::win;

class NameEditDlgTest : public DialogsTest {
 protected:
  // Writes the names into the world's own record and returns a reference to it. Calling it again
  // with the same id resets the names, which the first test relies on in each pass.
  CBushou& Officer(int32_t id, const char* family, const char* given) {
    CBushou& officer = world_.Bushou(id);
    officer.SetFamilyName(family);
    officer.SetGivenName(given);
    return officer;
  }
};

TEST_F(NameEditDlgTest, ATypedNameIsCheckedByItsBytesAndOkFollowsTheCheck) {
  struct Case {
    const char* what;
    const char* typed;
    bool ok;
    int32_t guide;
    const char* guideText;
  };
  // The length limit is on both names together. "Shibat" has 6 bytes, so "Katsui" makes 12 and
  // passes while "Katsuie" makes 13 and fails. The space and at sign are refused as a pair
  // starting at offset 0 or 2, but "a @b" has them at offset 1 and passes. An empty name turns OK
  // off yet leaves the ordinary prompt in the guide line.
  const Case cases[] = {
      {"6 + 7 bytes", "Katsuie", false, 17400, "The name is too long."},
      {"6 + 6 bytes", "Katsui", true, 17575, "Enter the officer's new name."},
      {"a space and an at sign at offset 0", " @a", false, 17399, "That name cannot be used."},
      {"a space and an at sign at offset 2", "ab @", false, 17399, "That name cannot be used."},
      {"the pair at an odd offset", "a @b", true, 17575, "Enter the officer's new name."},
      {"an empty name", "", false, 17575, "Enter the officer's new name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBushou& officer = Officer(818, "Shibat", "Kazu");
    // The scripted text has to be queued before the dialog runs, because the click on the given
    // name box takes it from there.
    inputs_.script.push_back({c.typed, false});
    CNameEditDlg dialog(&officer);
    // Starts as the opposite of the expected value, so a run that does not get as far as step 2
    // fails.
    bool ok = !c.ok;
    int32_t guide = 0;
    std::string guideText;
    bool okAtStart = false;
    const int32_t result = Run(dialog, [&](int32_t step) {
      if (step == 1) {
        okAtStart = dialog.GetOkButton()->IsEnabled();
        ClickOn(*dialog.GetGivenBox());
      } else if (step == 2) {
        // OK and the guide line are read before Cancel is clicked, while the typed name is still
        // in place.
        ok = dialog.GetOkButton()->IsEnabled();
        guide = dialog.GetGuideMessage();
        guideText = dialog.GetGuide()->GetText();
        ClickOn(*dialog.GetCancelButton());
      }
    });
    // The starting name "Shibat" plus "Kazu" is 10 bytes and passes the check, so OK is on before
    // anything is typed.
    EXPECT_TRUE(okAtStart);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(guide, c.guide);
    EXPECT_EQ(guideText, c.guideText);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(inputs_.requests.size(), 1u);
    // The entry's own limit stays 12 whatever the family name takes up. That is why the 7 bytes of
    // "Katsuie" can be typed at all, leaving the dialog's check to refuse them.
    EXPECT_EQ(inputs_.requests[0].max_length, 12);
    EXPECT_EQ(inputs_.requests[0].text, "Kazu");
    // Emptied in each pass, so that the count of one and the index 0 above refer to the current
    // case.
    inputs_.requests.clear();
  }
}

TEST_F(NameEditDlgTest, OkKeepsTheNewNameAndCancelPutsTheOldOneBackByteForByte) {
  CBushou& officer = Officer(818, "Shibata", "Katsuie");
  // Bytes after the terminator are kept as well.
  std::memcpy(officer.givenName + 8, "zz", 2);
  std::array<char, 19> before{};
  // All 19 bytes are copied, not just the string, so the later comparison also covers the "zz" at
  // offsets 8 and 9.
  std::memcpy(before.data(), officer.givenName, before.size());
  // Cancel has to come first, since it must leave the record as it was for the OK pass. With OK
  // first, the record would already hold "Kaz" when the comparison is made.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "cancel");
    inputs_.script.push_back({"Kaz", false});
    CNameEditDlg dialog(&officer);
    std::string during;
    const int32_t result = Run(dialog, [&](int32_t step) {
      if (step == 1) ClickOn(*dialog.GetGivenBox());
      if (step == 2) {
        // The typed name is in the officer's record while the dialog is still open, so cancelling
        // has to restore the record and not merely drop a pending text.
        during = officer.GetGivenNameText();
        ClickOn(confirm ? *dialog.GetOkButton() : *dialog.GetCancelButton());
      }
    });
    EXPECT_EQ(during, "Kaz");
    // This holds for cancel too: the record goes back to the old name, but the box keeps the typed
    // text.
    EXPECT_EQ(dialog.GetGivenBox()->GetText(), "Kaz");
    EXPECT_EQ(result, confirm ? 1 : 0);
    if (!confirm) {
      EXPECT_EQ(std::memcmp(officer.givenName, before.data(), before.size()), 0);
    } else {
      EXPECT_STREQ(officer.GetGivenNameText(), "Kaz");
    }
  }
}

TEST_F(NameEditDlgTest, TheRightButtonCancelsWithSound37) {
  CBushou& officer = Officer(818, "Shibata", "Katsuie");
  inputs_.script.push_back({"Kaz", false});
  CNameEditDlg dialog(&officer);
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (step == 1) ClickOn(*dialog.GetGivenBox());
    if (step == 2) {
      // Both the press and the release are posted, at a point in the window and not on a
      // particular button.
      PostMouse(win::WM_RBUTTONDOWN, 640, 360, win::MK_RBUTTON);
      PostMouse(win::WM_RBUTTONUP, 640, 360);
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(officer.GetGivenNameText(), "Katsuie");
  bool played = false;
  // One matching call is enough, as other sounds may have been recorded during the run.
  for (const auto& call : host_.soundCalls) played |= call[0] == 37 && call[2] == 3;
  EXPECT_TRUE(played);
}

TEST_F(NameEditDlgTest, NamesakesAreOtherOfficersOfTheNameSaveTheAllowedPairsAndRangeNine) {
  Officer(818, "Oda", "Nobu");
  Officer(820, "Oda", "Hide");
  Officer(458, "Ikeda", "Tsune");
  Officer(1185, "Ikeda", "Oki");
  Officer(2320, "Mori", "Ran");    // id range 9
  Officer(1900, "Sakai", "Tada");  // id range 1
  Officer(100, "Honda", "Tada");   // id range 0
  // Officers 1900 and 100 are both gone, so the cases below differ only by id range: 1900 is
  // passed over and 100 is still found.
  world_.Bushou(1900).status = BushouStatus::Gone;
  world_.Bushou(100).status = BushouStatus::Gone;
  // Each row asks who would share the name if the edited officer took it. Pairs depend on the
  // edited officer: "Ikeda Oki" finds 1185 for 818, but nobody for 458, who forms an allowed pair
  // with 1185.
  const struct {
    int32_t edited;
    const char* family;
    const char* given;
    int32_t namesake;  // -1: none
  } cases[] = {
      {818, "Oda", "Hide", -1},     // an allowed pair
      {820, "Oda", "Nobu", -1},     // the same pair the other way round
      {458, "Ikeda", "Oki", -1},    // an allowed pair as well
      {818, "Ikeda", "Oki", 1185},  // not a pair
      {458, "Mori", "Ran", -1},     // range 9 never counts
      {458, "Sakai", "Tada", -1},   // gone, outside range 0
      {458, "Honda", "Tada", 100},  // gone, but of range 0
      {458, "Ikeda", "Tsune", -1},  // his own name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.given);
    // The names are passed as arguments, so no record changes between rows. A null result means
    // there is no namesake and is compared as -1.
    const CBushou* found = FindNamesake(&world_.Bushou(c.edited), c.family, c.given);
    EXPECT_EQ(found != nullptr ? found->GetIndex() : -1, c.namesake);
  }
}

TEST_F(NameEditDlgTest, ANamesakeIsAskedAboutAndNoKeepsTheDialogOpen) {
  // 818 and 1185 are not an allowed pair, so taking the name "Ikeda Oki" must raise the question.
  CBushou& edited = Officer(818, "Ikeda", "Tsune");
  Officer(1185, "Ikeda", "Oki");
  inputs_.script.push_back({"Oki", false});
  CNameEditDlg dialog(&edited);
  int32_t depthAtQuestion = 0;
  bool openAfterNo = false;
  const int32_t result = Run(dialog, [&](int32_t step) {
    if (step == 1) ClickOn(*dialog.GetGivenBox());
    if (step == 2) ClickOn(*dialog.GetOkButton());
    // The question box is up over the dialog: no.
    if (step > 2 && depthAtQuestion == 0 && GetUiHost().GetModalDepth() == 2) {
      depthAtQuestion = 2;
      PressKey('N');
    }
    if (step == 20) {
      // The no must close the question alone, so the dialog has to be running still and not on its
      // way out. Cancel then ends the run.
      openAfterNo = dialog.HasState(widget_state::kModalRunning) && !dialog.IsClosing();
      ClickOn(*dialog.GetCancelButton());
    }
  });
  EXPECT_EQ(depthAtQuestion, 2);
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(result, 0);
  // "Oki" had been typed before the question came up, so the old name is here because Cancel put
  // it back.
  EXPECT_STREQ(edited.GetGivenNameText(), "Tsune");
}

TEST_F(NameEditDlgTest, AnInputBoxOutsideOneToTwelveTakesTwelveBytesAndNoThirteenth) {
  // Lengths outside the range are replaced by 12, not moved to the nearest end: 0 and -1 give 12,
  // not 1.
  const struct {
    int32_t made, length;
  } cases[] = {{0, 12}, {13, 12}, {-1, 12}, {1, 1}, {5, 5}, {12, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.made);
    CBushouEditInputCtrl box(nullptr, 10, 20, 140, 28, "Old", c.made);
    EXPECT_EQ(box.GetMaxLength(), c.length);
    // Thirteen letters leave at least one to cut off for every length in the table. A length of 5,
    // for example, keeps "ABCDE".
    inputs_.script.push_back({"ABCDEFGHIJKLM", false});
    int32_t edits = 0;
    box.edited.Connect([&](widget*) { ++edits; });
    ASSERT_TRUE(box.OpenEntry());
    EXPECT_EQ(box.GetText(), std::string("ABCDEFGHIJKLM").substr(0, std::size_t(c.length)));
    EXPECT_STREQ(box.GetButton()->GetLabelText(), box.GetText().c_str());
    // The signal comes once for the whole entry, not once for each character.
    EXPECT_EQ(edits, 1);
    ASSERT_FALSE(inputs_.requests.empty());
    // The requests are not cleared between passes here, so the newest one is read from the back.
    EXPECT_EQ(inputs_.requests.back().max_length, c.length);
    // The starting text is handed over whole even when the box's length is 1.
    EXPECT_EQ(inputs_.requests.back().text, "Old");
    EXPECT_EQ(inputs_.requests.back().lines, 1);
  }
}

}  // namespace
