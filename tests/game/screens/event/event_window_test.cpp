// The event window played modally on the toolkit's frame fixture (null window driver, manual
// clock, recording device, the fixture event set in the archives): the fade-in holds the
// lines back, one click a speech line, Skip and Control fast-forward, the log opens without
// advancing, the quest's pending actions run once halfway, the window closes after its end
// (or after its last line without one) and gives back the music and the volumes.
#include "game/screens/event/event_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "fixtures/world/quest_files.h"
#include "game/save/system_config.h"
#include "game/screens/event/event_layout.h"
#include "game/screens/event/event_letterbox.h"
#include "game/screens/event/event_log.h"
#include "game/screens/event/event_panels.h"
#include "game/ui/controls/continue_indicator.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/lists/scrollbar.h"
#include "tests/game/screens/displays/loading_display_fixture.h"

namespace {

namespace win = plat::win;

constexpr std::uint32_t kFrameMs = 20;
constexpr std::int32_t kStepLimit = 3000;

class RecordingEventServices final : public CEventWindowServices {
 public:
  std::int32_t CurrentMusic() override { return music; }
  void PlayMusic(std::int32_t id, std::int32_t fadeMs) override { played.push_back({id, fadeMs}); }
  void FadeOutMusic(std::int32_t fadeMs) override { fadeOuts.push_back(fadeMs); }
  void StopEffects() override { ++effectStops; }
  void StopVoices() override {}
  void SetMusicVolume(std::int32_t volume) override { musicVolumes.push_back(volume); }
  void SetEffectsVolume(std::int32_t volume) override { effectVolumes.push_back(volume); }
  void SetMusicKeeper(bool on) override { keeper.push_back(on); }
  void ApplyPendingBaseActions() override {
    const CH07EventWindow* window = GetRunningEventWindow();
    halfway.push_back(window != nullptr ? window->GetCurrentLine() : -1);
  }

  CMapEffect* StartStageEffect(std::int32_t effect, const void*) override {
    effects.push_back(effect);
    return nullptr;
  }
  void StopStageEffect(CMapEffect*) override {}

  std::vector<std::int32_t> effects;
  std::int32_t music = 7;
  std::vector<std::array<std::int32_t, 2>> played;
  std::vector<std::int32_t> fadeOuts, musicVolumes, effectVolumes, halfway;
  std::vector<bool> keeper;
  std::int32_t effectStops = 0;
};

class EventWindowTest : public loading_test::LoadingDisplayFixture {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> ArchiveEntries() const override {
    return fixtures::EventWindowEventSet();
  }
  void SetUp() override {
    LoadingDisplayFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previous_ = SetEventWindowServices(&services_);
    CreateEventPicturePlayer();
    MakeRoot();
    SetAutoAdvance(0);
  }
  void TearDown() override {
    DestroyEventPicturePlayer();
    SetEventWindowServices(previous_);
    SetAutoAdvance(0);
    LoadingDisplayFixture::TearDown();
  }
  static void SetAutoAdvance(std::int32_t option) {
    CSystemConfig& config = CSystemConfig::GetInstance();
    CSystemOptions options = config.GetOptions();
    options.Set(CH07EventWindow::kAutoAdvanceOption, option);
    config.SetOptions(options);
  }
  // Runs the event; every frame first moves the clock, then the test's script looks at the
  // window. A run that does not end closes the program under it.
  void Play(std::int32_t event, const std::function<void(CH07EventWindow&)>& script) {
    CH07EventWindow window(event);
    window_ = &window;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(kFrameMs);
      elapsed_ += kFrameMs;
      if (step > kStepLimit) host_.closing = true;
      {
        if (window.IsLineShown() && window.GetCurrentLine() != lastShown_) {
          lastShown_ = window.GetCurrentLine();
          shownAt_.push_back({lastShown_, elapsed_});
        }
        if (script) script(window);
      }
    };
    EXPECT_EQ(window.DoModal(), 0);
    host_.onStep = nullptr;
    window_ = nullptr;
  }
  // The player waits: the cursor blinks.
  static bool Waiting(const CH07EventWindow& window) {
    return window.GetCursor() != nullptr &&
           (window.GetCursor()->state & widget_state::kHidden) == 0;
  }
  void ClickAt(CPoint point) {
    PostMouse(win::WM_MOUSEMOVE, point.x, point.y);
    PostMouse(win::WM_LBUTTONDOWN, point.x, point.y, win::MK_LBUTTON);
    PostMouse(win::WM_LBUTTONUP, point.x, point.y);
  }
  static CPoint ButtonCentre(std::int32_t mode, std::int32_t index) {
    const layout_rect r = GetEventButtonRect(mode, {1280, 720}, index);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  std::int32_t Count(std::int32_t sound) const {
    return std::int32_t(std::count(host_.sounds.begin(), host_.sounds.end(), sound));
  }
  // When line i was shown (ms since the start), -1 when never.
  std::int32_t ShownAt(std::int32_t line) const {
    for (const auto& [l, at] : shownAt_)
      if (l == line) return at;
    return -1;
  }

  RecordingEventServices services_;
  CEventWindowServices* previous_ = nullptr;
  CH07EventWindow* window_ = nullptr;
  std::int32_t elapsed_ = 0;
  std::int32_t lastShown_ = -1;
  std::vector<std::pair<std::int32_t, std::int32_t>> shownAt_;
};

TEST_F(EventWindowTest, OneClickALineAfterTheFadeInThenTheWindowFadesOutAndRestores) {
  std::int32_t clicks = 0;
  std::int32_t endShownAt = -1;
  bool playerHeld = false;
  Play(fixtures::kCinematicEvent, [&](CH07EventWindow& w) {
    if (elapsed_ < CH07EventWindow::kFadeMs) EXPECT_FALSE(w.IsLineShown()) << elapsed_;
    if (w.IsEnding() && endShownAt < 0) endShownAt = elapsed_;
    if (GetEventPicturePlayer()->Window() == &w) playerHeld = true;
    if (Waiting(w)) {
      ++clicks;
      ClickAt({640, 360});
    }
  });
  EXPECT_TRUE(playerHeld);
  // Picture 0's lighting: stage effect 135.
  EXPECT_EQ(services_.effects, std::vector<std::int32_t>{135});
  // Three speech lines, one click and one sound 62 (repeat mode 3) each.
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(Count(CH07EventWindow::kAdvanceSound), 3);
  for (const auto& call : host_.soundCalls)
    if (call[0] == CH07EventWindow::kAdvanceSound) EXPECT_EQ(call[2], 3);
  EXPECT_GE(ShownAt(1), CH07EventWindow::kFadeMs);
  // The end action's line is 4 of 5: halfway is line 2, once.
  EXPECT_EQ(services_.halfway, std::vector<std::int32_t>{2});
  ASSERT_GE(endShownAt, 0);
  // Seen a frame after the end action's frame, which counted its first step.
  EXPECT_GE(elapsed_ - endShownAt, CH07EventWindow::kFadeMs - 2 * std::int32_t(kFrameMs));
  EXPECT_LE(elapsed_ - endShownAt, CH07EventWindow::kFadeMs + 5 * std::int32_t(kFrameMs));
  // The music of before comes back over 2 s; the volumes and the keeper as configured.
  ASSERT_EQ(services_.played.size(), 1u);
  EXPECT_EQ(services_.played[0], (std::array<std::int32_t, 2>{7, CH07EventWindow::kMusicFadeMs}));
  const CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  EXPECT_EQ(services_.musicVolumes, std::vector<std::int32_t>{options.GetMusicVolume()});
  EXPECT_EQ(services_.effectVolumes, std::vector<std::int32_t>{options.GetEffectsVolume()});
  EXPECT_EQ(services_.keeper, (std::vector<bool>{false, true}));
  EXPECT_EQ(GetEventPicturePlayer()->Window(), nullptr);
  EXPECT_FALSE(IsEventWindowOpen());
  EXPECT_FALSE(IsModalWindowOpen());
}

TEST_F(EventWindowTest, AProgramClosingUnderTheEventStillRestoresCaptureMusicAndVolumes) {
  // A widget held the capture when the event began (a dragged map, say).
  widget* holder = new widget(GetRootWidget(), 0, 0, 10, 10, 1);
  holder->Initialize();
  SetCaptureWidget(holder);
  widget* captureInside = holder;
  Play(fixtures::kCinematicEvent, [&](CH07EventWindow& w) {
    captureInside = GetCaptureWidget();
    // Halfway into the fade-in the program closes (a lost device ends the loops as well).
    if (elapsed_ >= CH07EventWindow::kHalfFadeMs) host_.closing = true;
    EXPECT_FALSE(w.IsLineShown());
  });
  host_.closing = false;
  EXPECT_EQ(captureInside, nullptr);
  EXPECT_EQ(GetCaptureWidget(), holder);
  ASSERT_EQ(services_.played.size(), 1u);
  EXPECT_EQ(services_.played[0][0], 7);
  EXPECT_EQ(services_.musicVolumes.size(), 1u);
  EXPECT_EQ(services_.effectVolumes.size(), 1u);
  EXPECT_EQ(services_.keeper, (std::vector<bool>{false, true}));
  EXPECT_FALSE(IsEventWindowOpen());
  SetCaptureWidget(nullptr);
  delete holder;
}

TEST_F(EventWindowTest, TheCentredLineShowsOnePortraitOnTheLeftAndTheRightOneLeaves) {
  bool checked = false;
  Play(fixtures::kCinematicEvent, [&](CH07EventWindow& w) {
    if (w.GetCurrentLine() == 3 && Waiting(w) && !checked) {
      checked = true;
      EXPECT_EQ(w.GetShownRight(), -1);
      EXPECT_EQ(w.GetShownLeft(), fixtures::kEventLeftOfficer);
      EXPECT_EQ(w.GetPortrait(0)->GetSide(), kEventSideCentre);
    }
    if (Waiting(w)) ClickAt({640, 360});
  });
  EXPECT_TRUE(checked);
}

TEST_F(EventWindowTest, SkipAndControlRunToTheEndWithoutClicksAndTheHalfwayStepRunsOnce) {
  for (const bool control : {false, true}) {
    SCOPED_TRACE(control ? "Control held" : "Skip button");
    services_.halfway.clear();
    host_.sounds.clear();
    bool pressed = false;
    Play(fixtures::kCinematicEvent, [&](CH07EventWindow& w) {
      if (!pressed && Waiting(w)) {
        pressed = true;
        if (control)
          PostKey(win::WM_KEYDOWN, CH07EventWindow::kControlKey);
        else
          ClickAt(ButtonCentre(kEventModeCinematic, CH07EventWindow::kSkipButton));
      }
    });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(Count(CH07EventWindow::kAdvanceSound), 0);
    EXPECT_EQ(services_.halfway, std::vector<std::int32_t>{2});
    if (control) PostKey(win::WM_KEYUP, CH07EventWindow::kControlKey);
    Pump();
  }
}

TEST_F(EventWindowTest, AutoAdvanceFourMovesOnAfterOneAndAHalfSeconds) {
  SetAutoAdvance(4);
  Play(fixtures::kCinematicEvent,
       [](CH07EventWindow& w) { EXPECT_EQ(w.GetAutoAdvanceWait(), 15); });
  ASSERT_GE(ShownAt(1), 0);
  ASSERT_GE(ShownAt(2), 0);
  // Line 1's picture fades in over 500 ms (its portrait settles sooner), then 15 ticks of
  // 100 ms count, then the picture fades out over 500 ms before line 2 shows.
  const std::int32_t gap = ShownAt(2) - ShownAt(1);
  EXPECT_GE(gap, 500 + 1500 + 500);
  EXPECT_LE(gap, 500 + 1500 + 500 + 200);
  EXPECT_EQ(Count(CH07EventWindow::kAdvanceSound), 0);
}

TEST_F(EventWindowTest, AnEventWithoutEndActionClosesAfterItsLastLine) {
  std::int32_t clicks = 0;
  Play(fixtures::kUnendedEvent, [&](CH07EventWindow& w) {
    if (Waiting(w)) {
      ++clicks;
      ClickAt({640, 360});
    }
  });
  EXPECT_FALSE(host_.closing);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(IsModalWindowOpen());
}

TEST_F(EventWindowTest, EventsThatCannotBeShownReturnAtOnce) {
  // The first word names another event; 950 is content that is not installed; 1024 and
  // beyond have no event; 40 has no file.
  for (const std::int32_t event : {fixtures::kWrongWordEvent, 950, 1024, 40}) {
    SCOPED_TRACE(event);
    host_.steps = 0;
    Play(event, nullptr);
    EXPECT_EQ(host_.steps, 0);
    EXPECT_TRUE(services_.keeper.empty());
  }
}

TEST_F(EventWindowTest, TheWindowedEventShowsItsPictureWindowWithoutLetterbox) {
  bool checked = false;
  Play(fixtures::kWindowedEvent, [&](CH07EventWindow& w) {
    if (!checked && Waiting(w)) {
      checked = true;
      EXPECT_TRUE(w.IsWindowed());
      EXPECT_EQ(w.GetLetterbox(), nullptr);
      const layout_rect portrait = w.GetPortrait(0)->GetRect();
      EXPECT_EQ(portrait.x, 640 - 483);
      EXPECT_EQ(portrait.y, 360 - 164);
    }
    if (Waiting(w)) ClickAt({640, 360});
  });
  EXPECT_TRUE(checked);
}

TEST_F(EventWindowTest, TheLogListsThePlayedLinesWithTextAndOpensAtTheNewest) {
  CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
  options.Set(kDialogCancelOption, 1);
  CSystemConfig::GetInstance().SetOptions(options);
  bool logged = false;
  bool dialogSeen = false;
  std::int32_t lineAtLog = -1;
  Play(fixtures::kLogEvent, [&](CH07EventWindow& w) {
    if (!logged && w.GetCurrentLine() == 12 && Waiting(w)) {
      logged = true;
      lineAtLog = 12;
      // The list over the running window: lines 1..12 (line 0 has no text).
      widget* root = GetRootWidget();
      auto* list = new CEventLogListCtrl(root, 0, 0, 810, 456, 120, &w);
      list->Initialize();
      EXPECT_EQ(list->GetLineCount(), 12);
      EXPECT_EQ(list->GetListedLine(0), 1);
      EXPECT_EQ(list->GetListedLine(11), 12);
      EXPECT_EQ(list->GetScrollBar()->GetMin(), 0);
      EXPECT_EQ(list->GetScrollBar()->GetMax(), 1440);
      EXPECT_EQ(list->GetScrollBar()->GetPage(), 456);
      EXPECT_EQ(list->GetScrollPosition(), 984);
      // From the top, a 60-px scroll shifts every row 60 px up (the first half out of view).
      list->GetScrollBar()->ScrollTo(0);
      std::vector<std::int32_t> before;
      for (const CEventLogRow* row : list->Rows()) before.push_back(row->y);
      list->GetScrollBar()->ScrollTo(60);
      EXPECT_EQ(list->GetScrollPosition(), 60);
      for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(list->Rows()[i]->y, before[i] - 60) << i;
      list->Finalize();
      delete list;
      ClickAt(ButtonCentre(kEventModeCinematic, CH07EventWindow::kLogButton));
      return;
    }
    if (lineAtLog == 12 && !dialogSeen) {
      auto* log = dynamic_cast<CEventLogDlg*>(GetTopModalWindow());
      if (log == nullptr) return;
      dialogSeen = true;
      EXPECT_EQ(w.GetCurrentLine(), 12);
      EXPECT_EQ(log->GetList()->GetLineCount(), 12);
      EXPECT_NE(log->GetCloseButton(), nullptr);

      // Backspace cancels it (option 43 on).
      PostKey(win::WM_KEYDOWN, 8);
      return;
    }
    if (GetTopModalWindow() != &w) return;
    if (Waiting(w)) ClickAt({640, 360});
  });
  EXPECT_TRUE(logged);
  EXPECT_TRUE(dialogSeen);
  EXPECT_FALSE(host_.closing);
  // The Log click and the close click advanced nothing: one click a line with text.
  EXPECT_EQ(Count(CH07EventWindow::kAdvanceSound), 12);
}

TEST_F(EventWindowTest, APanelMoveStepsAtMost67MsAFrameAndADimInForceDoesNotRestart) {
  CEventPortraitPanel panel;
  panel.Init(kEventModeCinematic);
  panel.SetSide(kEventSideLeft);
  panel.SetImage(kEventPictureFirstImage);
  panel.StartMove(500, CEventPanel::kFadeIn, -20, 80);
  std::int32_t steps = 0;
  bool done = false;
  while (!done && steps < 20) {
    plat::os::AdvanceTestClockMs(100);
    done = panel.StepMove();
    ++steps;
  }
  // 500 ms at 67 ms a step: eight steps, however long the frames.
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(panel.GetCurrentX(), 80);
  EXPECT_EQ(panel.GetAlpha(), CEventPanel::kOpaque);
  panel.SetDimmed(true);
  plat::os::AdvanceTestClockMs(50);
  panel.StepDim();
  const std::int32_t remaining = panel.GetDimRemaining();
  EXPECT_EQ(remaining, CEventPortraitPanel::kDimMs - 50);
  panel.SetDimmed(true);
  EXPECT_EQ(panel.GetDimRemaining(), remaining);
  panel.Release();
}

}  // namespace

namespace {

TEST_F(EventWindowTest, AnEmptyLogClosesWithItsButtonAndItsSound) {
  // Without an event window the list is empty: no rows filled, range 0.
  CEventLogDlg log(nullptr);
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(kFrameMs);
    if (step == 3) {
      EXPECT_EQ(log.GetList()->GetLineCount(), 0);
      EXPECT_EQ(log.GetList()->GetScrollBar()->GetMax(), 0);
      const image_button* close = log.GetCloseButton();
      const CPoint at = close->GetAbsolutePosition();
      ClickAt({at.x + close->width / 2, at.y + close->height / 2});
    }
    if (step > 50) host_.closing = true;
  };
  log.DoModal();
  host_.onStep = nullptr;
  EXPECT_FALSE(host_.closing);
  EXPECT_EQ(Count(35), 1);
}

}  // namespace

namespace {

TEST_F(EventWindowTest, ControlHeldShowsTheNextSpeechLineOnEveryFrame) {
  bool pressed = false;
  Play(fixtures::kLogEvent, [&](CH07EventWindow& w) {
    if (!pressed && Waiting(w)) {
      pressed = true;
      PostKey(win::WM_KEYDOWN, CH07EventWindow::kControlKey);
    }
  });
  PostKey(win::WM_KEYUP, CH07EventWindow::kControlKey);
  Pump();
  EXPECT_TRUE(pressed);
  // Once the key is down the speech lines 2..12 (the same speaker, no picture) follow one
  // another a frame apart, without a click and without the advance sound.
  for (std::int32_t line = 3; line <= 12; ++line) {
    ASSERT_GE(ShownAt(line - 1), 0) << line;
    EXPECT_EQ(ShownAt(line) - ShownAt(line - 1), std::int32_t(kFrameMs)) << line;
  }
  EXPECT_EQ(Count(CH07EventWindow::kAdvanceSound), 0);
}

}  // namespace
