// The play configuration on the toolkit's frame fixture: the dialog runs modally, clicks are
// posted through the null window driver, the boxes it asks are answered from the test, and a
// recording host stands for the stage, the sound, the display and the world's background
// requests. Decide and back, the stage's refresh of a change, the volume rows, the window-mode
// availability, the sub-pages and the kept or reverted screen size.
#include "game/screens/startup/play_config_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/save/temp_cloud.h"
#include "game/resource/msg_data.h"
#include "game/save/system_config.h"
#include "game/screens/startup/config_system.h"
#include "game/screens/startup/kaizoudo_dialog.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/world/turn/map_display_mode.h"
#include "lib/owinsys/app/d3d_system.h"
#include "platform/os/clock.h"
#include "platform/win/window.h"
#include "tests/game/screens/startup/play_config_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace win = plat::win;

namespace cs = config_system_page;

// Each test calls Run, which blocks in the dialog's modal loop. The test's own code runs inside
// that loop as a callback, and what happened is read afterwards from the journal of config_, from
// asked_ and shown_, and from the active and stored options.
class PlayConfigTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.ResetToDefaults();
    CSystemOptions& active = config.GetOptions();
    // With the graphics options already at the quality's preset, the preset a decide applies finds
    // none of them to change. The tests that need a graphics change make it themselves.
    active.ApplyCgQualityPreset();
    // The shift binds before the or: width in the low 16 bits, height above them. 1280 | 720 << 16
    // is 47,185,920 + 1,280 = 47,187,200.
    active.Set(cs::kScreenSizeOption, 1280 | 720 << 16);
    active.Set(43, 1);
    active.Set(cs::kWindowModeOption, 1);
    // Active and stored options start equal, so a dialog left without a change has nothing to ask
    // about.
    config.SetStoredOptions(active);
    std::string error;
    // The boxes take their texts from these messages, and the tests compare the texts word for
    // word.
    ASSERT_TRUE(fixtures::WriteMsgDataFromSource(messages_.Path(), kTexts, error)) << error;
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    // A monitor of 1920 x 1080 whose work area is 40 lines lower in height, with two modes. The
    // larger one becomes the first row of the resolution list, which the full-screen test relies
    // on.
    win::SetNullScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1040},
                       {{32, 1920, 1080, 60}, {32, 1280, 720, 60}});
    MakeRoot();
  }
  void TearDown() override {
    // The hook is dropped first, so that no step during the tear-down can reach a dialog that is
    // gone.
    host_.onStep = nullptr;
    CMsgData::Instance().Clear();
    CSystemConfig::GetInstance().ResetToDefaults();
    ToolkitFrameTest::TearDown();
  }

  // Runs the dialog on a copy of the active options: `act` once its control shows, the
  // question boxes answered from `answers_` (the text kept), the resolution dialog by
  // `onResolution`; the modal result.
  int32_t Run(int32_t mode, const std::function<void(CPlayConfigDlg&, config_system&)>& act) {
    // A member and not a local: the dialog gets its address and edits it in place, so a test can
    // also write an option through working_ while the dialog is open.
    working_ = CSystemConfig::GetInstance().GetOptions();
    CPlayConfigDlg dialog(&working_, mode, &config_);
    bool acted = false;
    // One call per step of whichever modal loop is innermost. The order of the checks matters: the
    // step limit, then the boxes, then the resolution dialog, and last the play configuration
    // itself, so the topmost window is always served before the one under it.
    host_.onStep = [&](int32_t step) {
      // Fades and waits run on the test clock, so they pass here without real time.
      plat::os::AdvanceTestClockMs(kFrameMs);
      modal_window* top = GetTopModalWindow();
      if (step > kStepLimit) {
        // A box nobody answers, or a dialog that never closes: the test fails and ends.
        if (step == kStepLimit + 1) ADD_FAILURE() << "the dialog did not close";
        // Past the limit the windows are taken down from the top: a box is answered no, and the
        // dialog ends with -1 once it is topmost. The failure is added on the first such step
        // alone, while this part repeats until the loops have ended.
        if (auto* box = dynamic_cast<message_box*>(top); box != nullptr && !box->IsClosing())
          box->OnChoice(message_result::kNo);
        else if (top == &dialog)
          dialog.EndModal(-1);
        return;
      }
      // Tried before the general message_box check, so that a question uses up an answer and is
      // logged in asked_ instead of being closed as a plain message.
      if (auto* box = dynamic_cast<question_box*>(top)) {
        // The same box may be seen on several steps. Without this check, steps before its loop
        // runs or while it closes would take answers meant for a later question.
        if ((box->state & widget_state::kModalRunning) == 0 || box->IsClosing()) return;
        if (answers_.empty()) {
          // No answer: the box's own wait runs out.
          plat::os::AdvanceTestClockMs(1000);
          return;
        }
        // The text is copied into a string before the choice is made, as the box may close on it.
        asked_.emplace_back(box->GetBody()->GetText());
        box->OnChoice(answers_.front());
        answers_.pop_front();
        return;
      }
      if (auto* box = dynamic_cast<message_box*>(top)) {
        // A plain message is closed as by a click.
        if ((box->state & widget_state::kModalRunning) != 0 && !box->IsClosing()) {
          // A box of another kind has no text to read here and is logged as an empty string, so
          // shown_ still counts it.
          const auto* plain = dynamic_cast<const plain_message_box*>(box);
          shown_.emplace_back(plain != nullptr ? plain->GetBody()->GetText() : "");
          box->Close();
        }
        return;
      }
      if (auto* resolution = dynamic_cast<CKaizoudoDialog*>(top)) {
        // Called again at every step while the resolution dialog is on top, so a handler has to
        // check IsDecided itself or it would decide twice.
        if (onResolution && resolution->List() != nullptr) onResolution(*resolution);
        return;
      }
      // The control may not exist yet on the first steps, and it passes through its fade before
      // kShown. Acting earlier would click on a page that is not open.
      CPlayConfigCtrl* control = dialog.Control();
      if (acted || top != &dialog || control == nullptr ||
          control->GetState() != startup_state::kShown)
        return;
      // Set before the call: act may click a button or go back, which opens a box with its own
      // modal loop, and that loop runs this hook again while act has not returned.
      acted = true;
      // The cast is unchecked and holds because the page shown first is the config_system page.
      act(dialog, *static_cast<config_system*>(control->Page()));
    };
    const int32_t result = dialog.DoModal();
    // The hook captures the dialog and acted by reference, and both end with this function.
    host_.onStep = nullptr;
    // Read while the dialog still exists, so the tests can check them after Run has returned.
    closed_ = dialog.IsClosed();
    displayChanged_ = dialog.IsDisplayChanged();
    return result;
  }
  static void Decide(CPlayConfigDlg& dialog) { dialog.Control()->OnDecide(); }
  static void Back(CPlayConfigDlg& dialog) { dialog.Control()->OnBack(); }

  static constexpr uint64_t kFrameMs = 16;
  // 3000 steps of 16 ms are 48 seconds of test clock, far beyond the fades and the waits of these
  // tests.
  static constexpr int32_t kStepLimit = 3000;
  // Source text for the message builder: each @file line gives a range of numbers and a file name,
  // and the lines after it give a number and its text. Each number has to lie within the range
  // above it.
  static constexpr const char* kTexts =
      "@file 17000 17999 other.h07\n17582 Discard the changes?\n"
      "@file 19000 19999 settings.h07\n19433 No account\n19548 BGM help\n19551 Window help\n19566 "
      "Settings help\n"
      "19567 Keep this screen size?\n";
  fixtures::CTempFolder messages_;
  fixtures::CTempCloud cloud_;
  startup_test::RecordingConfigHost config_;
  CSystemOptions working_;
  // Taken from the front, one for each question. When it is empty, a question is left to time out.
  std::deque<int32_t> answers_;
  std::vector<std::string> asked_;
  std::vector<std::string> shown_;
  // Left empty by the tests that do not open the resolution dialog; it is checked before it is
  // called.
  std::function<void(CKaizoudoDialog&)> onResolution;
  bool closed_ = false;
  bool displayChanged_ = false;
};

TEST_F(PlayConfigTest, BackAfterAVolumeChangeRestoresTheStoredVolumesAndKeepsTheActiveOptions) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  // The stored volumes are 70, 50 and 40, three different values, so each restored channel can be
  // told apart in the journal.
  config.GetOptions().Set(10, 70);
  config.GetStoredOptions().Set(10, 70);
  config.GetStoredOptions().Set(11, 50);
  config.GetStoredOptions().Set(12, 40);
  const CSystemOptions before = config.GetOptions();
  answers_ = {message_result::kYes};
  const int32_t result = Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
    // A row's first button is volume 0 and each one after it adds ten, so the button 3 places on
    // writes 30.
    page.OnClick(page.Button(cs::kVolumeRowFirst[0] + 3));
    Back(dialog);
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(closed_);
  // The step was heard at once, then the stored volumes came back.
  const std::ptrdiff_t heard = config_.IndexOf("SetBgmVolume 30 0");
  // The second call has to come from the back: 70 is the stored value, and the click wrote 30.
  const std::ptrdiff_t restored = config_.IndexOf("SetBgmVolume 70 0");
  EXPECT_LT(heard, restored);
  EXPECT_TRUE(config_.Has("SetSeVolume 50"));
  EXPECT_TRUE(config_.Has("SetVoiceVolume 40"));
  EXPECT_TRUE(config_.Has("PlayVoiceClip 338 0") == false);
  // The volume is one of the options back asks about.
  EXPECT_EQ(asked_, (std::vector<std::string>{"Discard the changes?"}));
  EXPECT_EQ(config.GetOptions().Get(10), 70);
  // The click went to the working copy, so the active options are still those noted before the
  // dialog ran.
  EXPECT_FALSE(config.GetOptions().StoredFieldsDiffer(before));
  EXPECT_FALSE(config_.Has("SaveConfiguration"));
}

// The close applies option 64 of the active options to the province list: on only in the
// province modes 16..19, and a back out leaves the active option, so the list as it was.
TEST_F(PlayConfigTest, TheCloseSwitchesTheProvinceListByTheActiveOption64AndTheDisplayMode) {
  // The display mode may exist already. The flag tells whether this test made it, and only then is
  // it deleted at the end.
  const bool created = CreateMapDisplayMode();
  CMapDisplayMode& display = *GetMapDisplayMode();
  struct Case {
    const char* name;
    bool decide;
    int32_t working;  // option 64 on the page
    int32_t mode;
    bool shownBefore;
    bool shown;
  };
  // Each case starts from the opposite of what it expects, so a close that left the list alone
  // would fail. Mode 17 with the option on gives a shown list; mode 5 is outside 16..19, so even a
  // decided "on" hides it; in the last case the back leaves the active option at 0, which hides
  // the list in mode 16.
  const Case cases[] = {
      {"decided on in a province mode", true, 1, 17, false, true},
      {"decided on in another mode", true, 1, 5, true, false},
      {"decided off in a province mode", true, 0, 19, true, false},
      {"on, backed out of", false, 1, 16, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, since a decided "on" stays in the active options and would reach the
    // next one.
    CSystemConfig::GetInstance().GetOptions().Set(CMapDisplayMode::kProvinceInfoOption, 0);
    display.SetMode(c.mode);
    display.SetProvinceInfoShown(c.shownBefore);
    answers_ = {message_result::kYes};
    Run(1, [&](CPlayConfigDlg& dialog, config_system&) {
      // The page works on this very object, so the write stands for a click on the option's
      // button.
      working_.Set(CMapDisplayMode::kProvinceInfoOption, c.working);
      if (c.decide)
        Decide(dialog);
      else
        Back(dialog);
    });
    EXPECT_TRUE(closed_);
    EXPECT_EQ(display.IsProvinceInfoShown(), c.shown);
  }
  if (created) DeleteMapDisplayMode();
}

// The question runs inside Back, so when Back returns, the no has been given and the dialog must
// be as it was. The decide then proves that the change survived: row 1, step 2 is a stored volume
// of 20.
TEST_F(PlayConfigTest, BackAnsweredNoKeepsTheDialogOpen) {
  answers_ = {message_result::kNo};
  const int32_t result = Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
    page.OnClick(page.Button(cs::kVolumeRowFirst[1] + 2));
    Back(dialog);
    EXPECT_FALSE(dialog.IsClosed());
    EXPECT_EQ(dialog.Control()->GetState(), startup_state::kShown);
    Decide(dialog);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().Get(11), 20);
}

TEST_F(PlayConfigTest, DecideReloadsANewVoiceLanguageAndWritesTheFileOnceTheRequestsEnded) {
  struct Case {
    bool requestsSucceed;
    bool saved;
  };
  // The second case has the background requests fail. The dialog still closes with 1 and the
  // options are still taken over; the configuration file alone is not written.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.requestsSucceed);
    config_.journal.clear();
    config_.requestsSucceed = c.requestsSucceed;
    // The first case leaves the new language in both sets of options. Without this reset the
    // second would have no language change and no reload.
    CSystemConfig::GetInstance().GetStoredOptions().Set(68, 0);
    CSystemConfig::GetInstance().GetOptions().Set(68, 0);
    const int32_t result = Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
      // Button 19 writes 1 to option 68, the voice language. The volume step on the next line
      // writes 50 to option 12, so one decide carries both kinds of change.
      page.OnClick(page.Button(19));
      page.OnClick(page.Button(cs::kVolumeRowFirst[2] + 5));
      Decide(dialog);
    });
    EXPECT_EQ(result, 1);
    const CSystemConfig& config = CSystemConfig::GetInstance();
    EXPECT_EQ(const_cast<CSystemConfig&>(config).GetStoredOptions().Get(68), 1);
    EXPECT_EQ(const_cast<CSystemConfig&>(config).GetOptions().Get(12), 50);
    // The reload saw the old stored language; the file waited for the background requests.
    const std::ptrdiff_t reload = config_.IndexOf("ReloadVoiceLanguage 0 stored 0");
    const std::ptrdiff_t wait = config_.IndexOf("WaitWorkerRequests");
    // Checks that the reload is in the journal at all, before its place is compared.
    ASSERT_LT(reload, std::ptrdiff_t(config_.journal.size()));
    EXPECT_LT(reload, wait);
    EXPECT_EQ(config_.Has("SaveConfiguration"), c.saved);
    if (c.saved) {
      EXPECT_LT(wait, config_.IndexOf("SaveConfiguration"));
    }
  }
}

TEST_F(PlayConfigTest, ADecideRedoesWhatTheChangedGraphicsOptionNeeds) {
  struct Case {
    // The exact calls in their order. Option 22, for instance, needs the settings reloaded before
    // the layers are rebuilt and the render targets made again, while option 20 needs the reload
    // alone.
    int32_t option;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {22, {"ReloadStageSettings", "RebuildStageLayers", "RecreateRenderTargets"}},
      {21, {"ReleaseEffects", "ReloadStageSettings", "RecreateEffects"}},
      {17, {"ReloadStageSettings", "RefreshEnvironment"}},
      {20, {"ReloadStageSettings"}},
      {18, {"ReloadStageSettings", "RebuildStageLayers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    config_.journal.clear();
    // The active options differ from the quality's preset in this one option alone: the
    // decide's preset brings it back.
    CSystemOptions& active = CSystemConfig::GetInstance().GetOptions();
    active.ApplyCgQualityPreset();
    const int32_t preset = active.Get(c.option);
    // A preset of 0 becomes 1 and any other value becomes 0, so the option differs from its preset
    // whatever that is.
    active.Set(c.option, preset == 0 ? 1 : 0);
    ASSERT_NE(active.Get(c.option), preset);
    EXPECT_EQ(Run(1, [](CPlayConfigDlg& dialog, config_system&) { Decide(dialog); }), 1);
    std::vector<std::string> stage;
    // The journal also holds calls that have nothing to do with the stage, such as volumes and the
    // save. Only lines with one of the four words are kept, in journal order, so the comparison
    // covers both content and sequence.
    for (const std::string& line : config_.journal)
      if (line.find("Stage") != std::string::npos || line.find("Effects") != std::string::npos ||
          line.find("Render") != std::string::npos || line.find("Environment") != std::string::npos)
        stage.push_back(line);
    EXPECT_EQ(stage, c.calls);
  }
}

TEST_F(PlayConfigTest, AVolumeOf35SelectsTheFirstThreeStepsAndAStepWritesItsTens) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  // 35 lies between two steps and is rounded down to 3 of them. The option itself keeps 35 until a
  // button of the row is clicked.
  config.GetOptions().Set(10, 35);
  config.GetOptions().Set(26, 0);  // the effects are off: their row is disabled
  answers_ = {message_result::kYes};
  Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
    const int32_t first = cs::kVolumeRowFirst[0];
    // Runs to kVolumeSteps inclusive: button 0 stands for silence and is followed by one button
    // per step. At 35 buttons 1, 2 and 3 are checked and button 0 is not.
    for (int32_t k = 0; k <= cs::kVolumeSteps; ++k)
      EXPECT_EQ(page.Button(first + k)->IsChecked(), k >= 1 && k <= 3) << k;
    EXPECT_EQ(page.GetVolumeCursor(0), first + 3);
    for (int32_t k = 0; k <= cs::kVolumeSteps; ++k)
      EXPECT_FALSE(page.Button(cs::kVolumeRowFirst[1] + k)->IsEnabled()) << k;
    // This button already holds the cursor, yet the click still writes its value, so 35 becomes
    // 30.
    page.OnClick(page.Button(first + 3));
    EXPECT_EQ(page.Options()->Get(10), 30);
    // Volume 0 is the one case where the first button is checked, and then the steps after it are
    // cleared.
    page.OnClick(page.Button(first));
    EXPECT_EQ(page.Options()->Get(10), 0);
    EXPECT_TRUE(page.Button(first)->IsChecked());
    EXPECT_FALSE(page.Button(first + 1)->IsChecked());
    Back(dialog);
  });
}

TEST_F(PlayConfigTest, TheChoicesShowTheOptionsAndAClickWritesItsValue) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  config.GetOptions().Set(2, 1);  // no Auto Read button stands for 1
  // Option 7 at 3 has a button that stands for it, button 7, in contrast to option 2 above, where
  // none may be checked.
  config.GetOptions().Set(7, 3);
  config_.workArea = {1024, 700};  // a 1,280 x 720 window does not fit
  answers_ = {message_result::kYes};
  Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
    for (int32_t i = 11; i <= 15; ++i) EXPECT_FALSE(page.Button(i)->IsChecked()) << i;
    EXPECT_TRUE(page.Button(7)->IsChecked());
    // The small work area rules out the framed window alone. Full screen and the frameless window
    // do not depend on it and stay enabled.
    EXPECT_FALSE(page.Button(cs::kWindowButton)->IsEnabled());
    EXPECT_TRUE(page.Button(cs::kFullScreenButton)->IsEnabled());
    EXPECT_TRUE(page.Button(cs::kNoFrameButton)->IsEnabled());
    EXPECT_STREQ(page.WidthLabel()->GetText(), "1280");
    EXPECT_STREQ(page.HeightLabel()->GetText(), "720");
    // Auto Read: 0, 2, 3, 4, 5.
    const int32_t expected[] = {0, 2, 3, 4, 5};
    for (int32_t i = 11; i <= 15; ++i) {
      page.OnClick(page.Button(i));
      EXPECT_EQ(page.Options()->Get(2), expected[i - 11]);
    }
    Back(dialog);
  });
}

TEST_F(PlayConfigTest, ThePageButtonsMoveThroughTheThreeSubPages) {
  Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
    // Every sub-page's buttons exist at all times and only their hidden flag changes, so a button
    // of another page can be asked for without a null check.
    const auto shown = [&page](int32_t i) {
      return (page.Button(i)->state & widget_state::kHidden) == 0;
    };
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(cs::kNextPageButton));
    EXPECT_FALSE(shown(cs::kPreviousPageButton));
    EXPECT_FALSE(shown(20));
    // Page 2 has 20 and 39 but not 40, which marks its end. Both page buttons are visible here, as
    // there is a page on either side.
    page.OnClick(page.Button(cs::kNextPageButton));
    EXPECT_EQ(page.GetSubPage(), 2);
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(cs::kVolumeRowFirst[0]));
    EXPECT_TRUE(shown(20));
    EXPECT_TRUE(shown(39));
    EXPECT_FALSE(shown(40));
    EXPECT_TRUE(shown(cs::kPreviousPageButton));
    EXPECT_STREQ(page.PageLabel()->GetText(), "2");
    // The last page hides the next button, just as the first page hides the previous one.
    page.OnClick(page.Button(cs::kNextPageButton));
    EXPECT_TRUE(shown(44));
    EXPECT_FALSE(shown(cs::kNextPageButton));
    EXPECT_FALSE(shown(39));
    // Two steps back from page 3 reach page 1, and the last step of the third volume row must be
    // visible again.
    page.OnClick(page.Button(cs::kPreviousPageButton));
    page.OnClick(page.Button(cs::kPreviousPageButton));
    EXPECT_EQ(page.GetSubPage(), 1);
    EXPECT_TRUE(shown(cs::kVolumeRowFirst[2] + 10));
    // Moving between the pages changes no option, so the back asks nothing and needs no entry in
    // answers_.
    Back(dialog);
  });
}

TEST_F(PlayConfigTest, OnlyThePagesOwnOptionsMakeBackAsk) {
  struct Case {
    int32_t option;
    bool modified;
  };
  for (const Case c : {Case{61, false}, Case{62, false}, Case{66, false}, Case{43, true},
                       Case{53, true}, Case{56, true}}) {
    SCOPED_TRACE(c.option);
    asked_.clear();
    // Assigned anew for each case: the cases that ask nothing leave their answer unused, and it
    // must not pile up for the next one.
    answers_ = {message_result::kYes};
    Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
      // Switches between zero and nonzero, so the value changes whatever it was before.
      page.Options()->Set(c.option, page.Options()->Get(c.option) == 0 ? 1 : 0);
      EXPECT_EQ(page.IsModified(), c.modified);
      Back(dialog);
    });
    // An option the page does not count as its own lets the dialog close without a question, even
    // though its value has changed.
    EXPECT_EQ(asked_.size(), c.modified ? 1u : 0u);
  }
}

TEST_F(PlayConfigTest, ARightClickBacksOutWithItsSoundOnlyWithOption43On) {
  for (const int32_t option43 : {1, 0}) {
    SCOPED_TRACE(option43);
    CSystemConfig::GetInstance().GetOptions().Set(43, option43);
    // Option 43 is one of those that make back ask. Setting it in both places keeps it from
    // counting as a change, and answers_ is empty here.
    CSystemConfig::GetInstance().GetStoredOptions().Set(43, option43);
    host_.sounds.clear();
    const int32_t result = Run(1, [&](CPlayConfigDlg& dialog, config_system&) {
      input_event event;
      dialog.OnRButtonUp(event);
      // With the option off the right click does nothing, so the dialog has to be closed by hand
      // or it would run to the step limit.
      if (option43 == 0) {
        EXPECT_FALSE(dialog.IsClosed());
        EXPECT_EQ(dialog.Control()->GetState(), startup_state::kShown);
        Back(dialog);
      }
    });
    EXPECT_EQ(result, 0);
    // With option 43 off the dialog was still left through Back, so the absence of sound 37 also
    // shows that Back does not play it.
    EXPECT_EQ(std::count(host_.sounds.begin(), host_.sounds.end(), 37) > 0, option43 == 1);
  }
}

TEST_F(PlayConfigTest, AFullScreenSizeIsKeptOnlyWhenTheQuestionIsAnsweredYes) {
  enum class Answer { kYes, kNo, kNone };
  // kNone leaves the question without an answer until its wait runs out, which must revert the
  // size just as a no does.
  for (const Answer answer : {Answer::kYes, Answer::kNo, Answer::kNone}) {
    SCOPED_TRACE(int(answer));
    CSystemConfig& config = CSystemConfig::GetInstance();
    // A kept size is written to both sets of options, so each pass has to start again from 1280 x
    // 720.
    config.GetOptions().Set(cs::kScreenSizeOption, 1280 | 720 << 16);
    config.GetStoredOptions().Set(cs::kScreenSizeOption, 1280 | 720 << 16);
    config.GetOptions().Set(cs::kWindowModeOption, 0);
    config_.windowed = false;
    config_.journal.clear();
    asked_.clear();
    answers_.clear();
    if (answer == Answer::kYes) answers_ = {message_result::kYes};
    if (answer == Answer::kNo) answers_ = {message_result::kNo};
    onResolution = [](CKaizoudoDialog& resolution) {
      // The handler runs at every step, and the resolution dialog stays on top for a while after
      // the decision.
      if (resolution.IsDecided()) return;
      // Row 0 is 1920 x 1080, the larger of the two modes given in SetUp. The click is sent
      // through the row button's own signal, so the list selects the row as it would for the
      // mouse.
      CResolutionRowButton* row = resolution.List()->Rows()[0]->Button();
      row->sig_click(row);
      resolution.OnButton(kaizoudo::kDecideButton);
    };
    bool changed = false;
    Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
      page.OnClick(page.Button(cs::kChangeButton));
      // The resolution dialog and the question both run inside the click, so the flag is final
      // when OnClick returns.
      changed = dialog.IsDisplayChanged();
      Back(dialog);
    });
    onResolution = nullptr;
    EXPECT_TRUE(changed);
    EXPECT_TRUE(config_.Has("ApplyDisplaySize 1920x1080"));
    // The new size is applied first in all three cases, as the question is asked on the new
    // screen. A yes stores it; otherwise 1280 x 720 is applied again and nothing is stored, since
    // the stored size was never replaced.
    const bool kept = answer == Answer::kYes;
    EXPECT_EQ(config_.Has("StoreScreenSize 1920x1080"), kept);
    EXPECT_EQ(config_.Has("ApplyDisplaySize 1280x720"), !kept);
    EXPECT_FALSE(config_.Has("StoreScreenSize 1280x720"));
    // The parentheses are needed, as ?: binds more loosely than the or. A kept size is 70,778,880
    // + 1,920 = 70,780,800.
    EXPECT_EQ(config.GetOptions().Get(cs::kScreenSizeOption),
              kept ? (1920 | 1080 << 16) : (1280 | 720 << 16));
    EXPECT_EQ(config.GetStoredOptions().Get(cs::kScreenSizeOption) == (1920 | 1080 << 16), kept);
  }
}

TEST_F(PlayConfigTest, AWindowKeepsANewSizeWithoutAQuestion) {
  // Starts at the larger size, so that choosing 1280 x 720 is a real change.
  CSystemConfig::GetInstance().GetOptions().Set(cs::kScreenSizeOption, 1920 | 1080 << 16);
  config_.windowed = true;
  onResolution = [](CKaizoudoDialog& resolution) {
    if (resolution.IsDecided()) return;
    const std::vector<ResolutionPair>& list = GetResolutionList();
    // The row is looked up by its size, since the rows are in the order of GetResolutionList and
    // the wanted size is not the first.
    const auto at = std::find(list.begin(), list.end(), ResolutionPair{1280, 720});
    ASSERT_NE(at, list.end());
    CResolutionRowButton* row = resolution.List()->Rows()[std::size_t(at - list.begin())]->Button();
    row->sig_click(row);
    resolution.OnButton(kaizoudo::kDecideButton);
  };
  Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
    page.OnClick(page.Button(cs::kChangeButton));
    // The labels and the working option follow as soon as the click returns, before the dialog is
    // closed.
    EXPECT_STREQ(page.WidthLabel()->GetText(), "1280");
    EXPECT_STREQ(page.HeightLabel()->GetText(), "720");
    EXPECT_EQ(page.Options()->Get(cs::kScreenSizeOption), 1280 | 720 << 16);
    Back(dialog);
  });
  // Neither the new size nor the back asked anything. The size was stored when it was chosen, so
  // leaving with Back does not undo it.
  EXPECT_TRUE(asked_.empty());
  EXPECT_TRUE(config_.Has("ApplyDisplaySize 1280x720"));
  EXPECT_TRUE(config_.Has("StoreScreenSize 1280x720"));
  EXPECT_TRUE(config_.Has("RelayoutGame 1280x720"));
  EXPECT_EQ(CSystemConfig::GetInstance().GetStoredOptions().Get(cs::kScreenSizeOption),
            1280 | 720 << 16);
}

TEST_F(PlayConfigTest, WindowModeChoicesSwitchThePresentationAndAreStoredAtOnce) {
  struct Case {
    bool windowed;
    int32_t button;
    std::vector<std::string> calls;
  };
  // The calls depend on where the change starts. Leaving full screen toggles first and then sizes
  // the frameless window; entering it toggles without a resize; going from a framed to a frameless
  // window changes the style and the size without a toggle. All three then reset the device, and
  // save after the background requests have ended.
  const std::vector<Case> cases = {
      {false,
       cs::kNoFrameButton,
       {"ToggleFullScreen", "ResizeWindow 1280x720 1", "ResetDevice", "WaitWorkerRequests",
        "SaveConfiguration"}},
      {true,
       cs::kFullScreenButton,
       {"ToggleFullScreen", "ResetDevice", "WaitWorkerRequests", "SaveConfiguration"}},
      {true,
       cs::kNoFrameButton,
       {"SetFrameStyle 1", "ResizeWindow 1280x720 1", "ResetDevice", "WaitWorkerRequests",
        "SaveConfiguration"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    CSystemConfig& config = CSystemConfig::GetInstance();
    config.GetOptions().Set(cs::kWindowModeOption, c.windowed ? 1 : 0);
    config_.windowed = c.windowed;
    Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
      // Cleared inside the callback, so that calls made while the dialog opened do not count and
      // the whole journal can be compared.
      config_.journal.clear();
      page.OnClick(page.Button(c.button));
      EXPECT_EQ(config_.journal, c.calls);
      Back(dialog);
    });
    // The expected value comes from the button table. Both sets of options hold it although the
    // dialog was left through Back, because the mode was stored with the click.
    const int32_t value = GetConfigButton(c.button).value;
    EXPECT_EQ(config.GetOptions().Get(cs::kWindowModeOption), value);
    EXPECT_EQ(config.GetStoredOptions().Get(cs::kWindowModeOption), value);
  }
}

TEST_F(PlayConfigTest, AFacebookLinkThatCannotBeMadeTurnsTheOptionBackOffOnTheNextFrame) {
  Run(1, [&](CPlayConfigDlg& dialog, config_system& page) {
    // The default service cannot link an account: state 1.
    EXPECT_EQ(page.GetSocialState(), 1);
    // Two steps lead to the third sub-page, where the link's buttons are.
    page.OnClick(page.Button(cs::kNextPageButton));
    page.OnClick(page.Button(cs::kNextPageButton));
    page.OnClick(page.Button(cs::kFacebookOnButton));
    // The message box ran and was closed by the hook within the click, so its text is already
    // here.
    EXPECT_EQ(shown_, (std::vector<std::string>{"No account"}));
    // The option is still 1 at this point. The page takes it back in its next Update, which is
    // called by hand below to stand for the next frame.
    EXPECT_EQ(page.Options()->Get(cs::kFacebookOption), 1);
    page.Update();
    EXPECT_EQ(page.Options()->Get(cs::kFacebookOption), 0);
    // Both buttons are checked, since the pair has to follow an option that changed without a
    // click.
    EXPECT_TRUE(page.Button(cs::kFacebookOffButton)->IsChecked());
    EXPECT_FALSE(page.Button(cs::kFacebookOnButton)->IsChecked());
    // Back runs without an answer ready, so the option has to match its starting value.
    page.Options()->Set(cs::kFacebookOption, 0);
    Back(dialog);
  });
}

TEST_F(PlayConfigTest, TheButtonTableGivesEachButtonItsPicturesAndHelp) {
  EXPECT_EQ(GetConfigButtonImages(0)[0], 31252);
  EXPECT_EQ(GetConfigButtonImages(1)[0], 31270);  // "Full Screen" wears the last set
  EXPECT_EQ(GetConfigButtonImages(2)[0], 31270);
  EXPECT_EQ(GetConfigButtonImages(cs::kChangeButton)[0], 31252);
  EXPECT_EQ(GetConfigButtonImages(5)[0], 31234);
  EXPECT_EQ(GetConfigButtonImages(48)[0], 31655);
  EXPECT_EQ(GetConfigButtonImages(49)[0], 31673);
  // Nine pitches of 26 to the right of 428, that is 662.
  EXPECT_EQ(GetConfigButton(58).x, 428 + 26 * 9);
  // The last step of a volume row: ten steps of ten.
  EXPECT_EQ(GetConfigButton(80).value, 100);
  EXPECT_EQ(GetConfigButton(69).helpMsg, 19549);
  EXPECT_EQ(GetConfigButton(30).value, 0);  // "Camera during command" ON writes 0
  EXPECT_EQ(GetConfigButton(40).value, 1);
  EXPECT_EQ(GetConfigGroupOption(18), 68);
}

}  // namespace

namespace {

// The program's answer over the framework's graphics system on the null window driver: a
// window takes a size as its client size, whether the monitor has a mode of it or not.
TEST_F(PlayConfigTest, TheProgramsHostGivesAWindowAnySizeAsItsClientSize) {
  const CD3D9System* system = CD3D9System::GetInstance();
  ASSERT_NE(system, nullptr);
  // The sizes below are those of a window, so the test makes sense only if the system starts in
  // windowed mode.
  ASSERT_TRUE(system->IsWindowed());
  IPlayConfigHost& host = GetProgramPlayConfigHost();
  // 1024 x 768 is not among the modes given in SetUp and 1280 x 720 is, so both sides of the rule
  // are covered.
  for (const ResolutionPair size : {ResolutionPair{1024, 768}, ResolutionPair{1280, 720}}) {
    SCOPED_TRACE(size.width);
    EXPECT_TRUE(host.ApplyDisplaySize(size.width, size.height));
    win::RECT client{};
    // The client area is measured, not the outer window, which would add the frame to the numbers.
    ASSERT_TRUE(win::GetClientRect(app_->GetWindow(), &client));
    EXPECT_EQ(win::RectWidth(client), size.width);
    EXPECT_EQ(win::RectHeight(client), size.height);
  }
  // Taking a size must not have switched the window to full screen.
  EXPECT_TRUE(host.IsWindowed());
}

}  // namespace
