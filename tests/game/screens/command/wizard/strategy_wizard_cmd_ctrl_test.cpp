// The wizard base on the test wizard (pages 0..3, confirmation 3, exit 4) over a HUD screen
// at 1280 x 720, driven by posted clicks on its bar and by the toolkit clock: the step
// sequence with its pending states and bar masks from opening to execute, the confirmation
// step's buttons, the bar's geometry, backing out with and without the question, the right
// click's step back, an unavailable command, the camera focus by mode and base count and the
// Auto run's camera and pause.
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"

namespace {

namespace sw = strategy_wizard;
namespace sc = strategy_cmd_ctrl;
using wizard_test::TestWizard;

// Sets bit b for each button index b, so {1, 3} gives 0b1010, which is 10. A repeated index
// changes nothing because the bits are OR-ed, and an index has to stay within 0..31 for the shift
// to be defined.
constexpr std::uint32_t Bits(std::initializer_list<std::int32_t> buttons) {
  std::uint32_t mask = 0;
  for (const std::int32_t b : buttons) mask |= 1u << b;
  return mask;
}

// A system option set for the test's length.
class ScopedOption {
 public:
  // The old value is read in the initializer list, before the body overwrites it; swapping the two
  // would make the destructor restore the test's value.
  ScopedOption(std::int32_t option, std::int32_t value)
      : option_(option), before_(Options().Get(option)) {
    Options().Set(option, value);
  }
  // Runs on an early return from a failed ASSERT as well, so the process-wide options don't carry
  // a test's setting into the next one.
  ~ScopedOption() { Options().Set(option_, before_); }

 private:
  // Static, so the constructor can call it while its members are still being initialized, and it
  // returns a reference because Set on a copy would be lost.
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  std::int32_t option_;
  std::int32_t before_;
};

// Gives each test its own wizard, made but not yet opened, so a test can set an option, the
// availability or the HUD's state before Open.
class StrategyWizardTest : public wizard_test::WizardHudTest {
 protected:
  void SetUp() override {
    WizardHudTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the wizard would be built on a fixture that isn't ready.
    if (IsSkipped() || HasFatalFailure()) return;
    wizard_ = MakeWizard();
  }
  CWizardProgressBar* Bar() const { return wizard_->GetProgressBar(); }
  // Enabling the wizard is what opens it; the tests close it again with SetDisabled(true).
  void Open() { wizard_->SetDisabled(false); }
  // The qualified call is needed because this overload hides the base's Settle, which takes the
  // wizard as its argument.
  void Settle() { WizardHudTest::Settle(*wizard_); }
  // A posted click on the centre of a shown bar button.
  void ClickBarButton(std::int32_t button) {
    // The ASSERTs here leave only this helper, not the calling test, so after a failed lookup the
    // test goes on without having clicked.
    const CCommandOptionWidget* target = wizard_->GetBarButton(button);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(wizard_->IsBarButtonShown(button)) << button;
    // Read at click time, since a button's place depends on which other buttons the current mask
    // shows.
    const CPoint at = target->GetAbsolutePosition();
    Click(at.x + sw::kButtonWidth / 2, at.y + sw::kButtonHeight / 2);
  }

  // Set to null by the tests that destroy the wizard; Bar, Open and Settle dereference it and
  // can't be used after that.
  TestWizard* wizard_ = nullptr;
};

TEST_F(StrategyWizardTest, FromOpeningToExecuteTheStepsPendingStatesAndBarMasksFollowTheTable) {
  // One snapshot of the wizard. The defaulted comparison covers all four fields and lets whole
  // vectors of snapshots be compared at once.
  struct Look {
    std::int32_t step;
    std::int32_t state;
    std::uint32_t mask;
    bool open;
    bool operator==(const Look&) const = default;
  };
  std::vector<Look> seen;
  const auto look = [&] {
    seen.push_back({wizard_->GetStep(), wizard_->GetPanelState(), wizard_->GetBarMask(),
                    wizard_->IsStepOpen()});
  };
  // Each action is sampled twice: at once, while its state is pending and the step isn't open, and
  // again after settling. Opening, three Next clicks and Execute make the ten expected rows.
  Open();
  look();
  Settle();
  look();
  for (std::int32_t k = 0; k < 3; ++k) {
    ClickBarButton(sw::kNext);
    look();
    Settle();
    look();
  }
  ClickBarButton(sw::kExecute);
  look();
  Settle();
  look();
  const std::uint32_t nextBack = Bits({sw::kNext, sw::kBack});
  const std::uint32_t executeBack = Bits({sw::kExecute, sw::kBack});
  // The mask lags behind the step: on arrival at step 3 it still holds Next and Back, and Execute
  // replaces Next only once that step is open. Step 4 keeps the confirmation's mask.
  const std::vector<Look> expected = {
      {0, sc::kBegun, nextBack, false},       {0, sc::kNone, nextBack, true},
      {1, sc::kStepChanged, nextBack, false}, {1, sc::kNone, nextBack, true},
      {2, sc::kStepChanged, nextBack, false}, {2, sc::kNone, nextBack, true},
      {3, sc::kStepChanged, nextBack, false}, {3, sc::kNone, executeBack, true},
      {4, sc::kEnded, executeBack, false},    {4, sc::kNone, executeBack, true},
  };
  EXPECT_EQ(seen, expected);
  // Step 4 is missing because the exit step opens no page.
  EXPECT_EQ(wizard_->opened, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(wizard_->GetPage(), nullptr) << "the last page goes with the command";
  // The progress bar stays on the last real step although the wizard itself now stands at 4.
  EXPECT_EQ(Bar()->GetCurrentStep(), 3);
  EXPECT_EQ(Bar()->GetFinalState(), 0) << "execute leaves without the final state";
}

TEST_F(StrategyWizardTest, OpenedFromTheShownMenuTheBarSlidesInAndTheHudPartsGoButTheBar) {
  CMainCommandMenu* menu = GetMainHud().CommandMenu();
  // The menu has to be showing first, otherwise finding it hidden after the opening would prove
  // nothing.
  menu->SetDisabled(false);
  Open();
  EXPECT_TRUE(Bar()->IsRunning());
  // Both kinds are checked before Settle, while the slides are still running: the progress bar
  // enters from above, the wizard's buttons from below.
  EXPECT_EQ(Bar()->kind, transition_kind::kSlideInFromAbove);
  EXPECT_EQ(wizard_->GetBarButton(sw::kNext)->kind, transition_kind::kSlideInFromBelow);
  Settle();
  EXPECT_TRUE(menu->HasState(widget_state::kHidden));
  EXPECT_FALSE(Bar()->HasState(widget_state::kHidden)) << "the wizard's own bar stays";
  // 246 centres the 788 pixel wide bar on the screen: (1280 - 788) / 2.
  EXPECT_EQ(Bar()->GetAbsolutePosition(), CPoint(246, 46));
  // The command's end slides the bar out and brings the HUD parts back.
  wizard_->OnFinish();
  EXPECT_EQ(wizard_->GetStep(), TestWizard::kExitStep);
  EXPECT_EQ(Bar()->kind, transition_kind::kSlideOutUp);
  EXPECT_EQ(wizard_->GetPanelState(), sc::kEnded);
}

TEST_F(StrategyWizardTest, TheConfirmationStepShowsItsButtonsByThePagesState) {
  // The order of the rows matters: the first uses the page that the walk to step 3 opened, the
  // second destroys it, the third opens it anew and the last two reuse that one. Only page state 3
  // offers Execute; state 2 adds Next beside the return button.
  const struct {
    bool page;
    std::int32_t pageState;
    std::uint32_t mask;
  } cases[] = {
      {true, 3, Bits({sw::kExecute, sw::kBack})},
      {false, 0, Bits({sw::kReturnToConfirm})},
      {true, 0, Bits({sw::kReturnToConfirm})},
      {true, 1, Bits({sw::kReturnToConfirm})},
      {true, 2, Bits({sw::kNext, sw::kReturnToConfirm})},
  };
  Open();
  Settle();
  for (std::int32_t k = 0; k < 3; ++k) {
    ClickBarButton(sw::kNext);
    Settle();
  }
  ASSERT_EQ(wizard_->GetStep(), TestWizard::kConfirmStep);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << " " << c.pageState);
    if (c.page) {
      if (wizard_->GetPage() == nullptr) wizard_->OpenStepPage(TestWizard::kConfirmStep);
      wizard_->GetPage()->SetTransitionState(c.pageState);
    } else {
      wizard_->DestroyPage();
    }
    // No frame runs between the change of page state and the check, so the mask is recomputed by
    // hand.
    wizard_->UpdateBarButtons();
    EXPECT_EQ(wizard_->GetBarMask(), c.mask);
  }
}

TEST_F(StrategyWizardTest, SixButtonsMakeA644PxBarAndTwoA212PxBarCentredAtTheBottom) {
  // With n buttons shown the width is 108 n - 4, as the last one has no gap after it, and x is
  // (1280 - width) / 2. Six give 644 and 318, two give 212 and 534, one gives 104 and 588.
  const struct {
    std::uint32_t mask;
    std::int32_t x, width;
  } cases[] = {{0x3F, 318, 644}, {Bits({sw::kNext, sw::kBack}), 534, 212}, {1, 588, 104}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    wizard_->SetBarButtons(c.mask);
    EXPECT_EQ(wizard_->GetAbsolutePosition(), CPoint(c.x, 582));
    EXPECT_EQ(wizard_->width, c.width);
    EXPECT_EQ(wizard_->height, 48);
    // Counts shown buttons only, so they close up from the left whatever their indices: with Next
    // and Back the two stand at 0 and 108.
    std::int32_t slot = 0;
    for (std::int32_t i = 0; i < sw::kBarButtonCount; ++i) {
      const CCommandOptionWidget* button = wizard_->GetBarButton(i);
      EXPECT_EQ(button->HasState(widget_state::kHidden), (c.mask & (1u << i)) == 0) << i;
      if ((c.mask & (1u << i)) != 0) EXPECT_EQ(button->x, 108 * slot++) << i;
    }
  }
  // No button shown keeps the geometry.
  wizard_->SetBarButtons(0);
  // 588 is the place left by the loop's last case, the single button.
  EXPECT_EQ(wizard_->GetAbsolutePosition(), CPoint(588, 582));
}

TEST_F(StrategyWizardTest, BackingOutAsksOnlyPastStep0AndANoLeavesTheWizardWhereItWas) {
  const ScopedOption ask(sw::kAskBeforeBackOutOption, 1);
  // Scripts the answer 0, the no, before the click that raises the question.
  presentation_.ScriptAnswer(sw::kBackOutQuestion, 0);
  Open();
  Settle();
  ClickBarButton(sw::kNext);
  Settle();
  ASSERT_EQ(wizard_->GetStep(), 1);
  ClickBarButton(sw::kBack);
  // An ASSERT, because the next line indexes the first question.
  ASSERT_EQ(presentation_.questions.size(), 1u);
  EXPECT_EQ(presentation_.questions[0].msgId, sw::kBackOutQuestion);
  EXPECT_EQ(wizard_->GetStep(), 1);
  EXPECT_EQ(wizard_->GetPanelState(), sc::kNone);
  EXPECT_FALSE(wizard_->GetBarButton(sw::kBack)->HasState(widget_state::kInput))
      << "the click took the bar's controls away";
  wizard_->PollState();
  EXPECT_TRUE(wizard_->GetBarButton(sw::kBack)->HasState(widget_state::kInput))
      << "the next poll gives them back";

  // At step 0 nothing is asked and the command ends.
  wizard_->SetDisabled(true);
  Open();
  Settle();
  ClickBarButton(sw::kBack);
  // Still the one question from step 1, so this click asked nothing.
  EXPECT_EQ(presentation_.questions.size(), 1u);
  EXPECT_EQ(wizard_->GetStep(), -1);
  EXPECT_EQ(wizard_->GetPanelState(), sc::kEnded);
}

TEST_F(StrategyWizardTest, StepBackAtStep0Plays37AndEndsTheCommandAndAtTheFirstStepDoesNothing) {
  Open();
  Settle();
  // Drops the sounds recorded so far, so the comparison sees only what StepBack plays.
  host_.sounds.clear();
  wizard_->StepBack();
  EXPECT_EQ(host_.sounds, (std::vector<int32_t>{sw::kStepBackSound}));
  EXPECT_EQ(wizard_->GetStep(), -1);
  EXPECT_EQ(wizard_->GetPanelState(), sc::kEnded);
  // Settling clears the pending kEnded, so the second StepBack would be caught if it set a state
  // again.
  Settle();
  host_.sounds.clear();
  wizard_->StepBack();
  EXPECT_TRUE(host_.sounds.empty());
  EXPECT_EQ(wizard_->GetPanelState(), sc::kNone);

  // From step 2 the step back goes to step 1 with the sound.
  wizard_->SetDisabled(true);
  Open();
  Settle();
  ClickBarButton(sw::kNext);
  Settle();
  ClickBarButton(sw::kNext);
  Settle();
  host_.sounds.clear();
  wizard_->StepBack();
  EXPECT_EQ(host_.sounds, (std::vector<int32_t>{sw::kStepBackSound}));
  EXPECT_EQ(wizard_->GetStep(), 1);
  Settle();
  // The steps opened since the reopening are 0, 1, 2, 1; without the return to step 1 the last
  // would be 2.
  EXPECT_EQ(wizard_->opened.back(), 1);
}

TEST_F(StrategyWizardTest, AnUnavailableWizardShowsNothingSpeaksItsReasonAndCloses) {
  // Set before Open, because availability decides which state the opening enters.
  wizard_->available = false;
  Open();
  EXPECT_EQ(wizard_->GetPanelState(), sc::kBegunUnavailable);
  EXPECT_EQ(wizard_->GetBarMask(), 0u);
  EXPECT_EQ(wizard_->GetPage(), nullptr);
  EXPECT_TRUE(Bar()->HasState(widget_state::kHidden));
  EXPECT_TRUE(presentation_.messageBoxes.empty());
  // Opening only records the refusal; the reason is spoken by the poll, which also moves the state
  // to kEnded. One more poll clears it to kNone.
  Frame(16);
  wizard_->PollState();
  ASSERT_EQ(presentation_.messageBoxes.size(), 1u);
  EXPECT_EQ(presentation_.messageBoxes[0].text, wizard_->reason);
  EXPECT_EQ(wizard_->GetStep(), -1);
  EXPECT_EQ(wizard_->GetPanelState(), sc::kEnded);
  wizard_->PollState();
  EXPECT_EQ(wizard_->GetPanelState(), sc::kNone);
}

TEST_F(StrategyWizardTest, AnOpenWizardsMapInputTakesTheMapAndItsMapStepsTheirIndex) {
  CStrategyWizardMapInput* input = wizard_->GetMapInput();
  ASSERT_NE(input, nullptr) << "Initialize makes the plain handler";
  EXPECT_EQ(input->GetOwner(), wizard_);
  Open();
  EXPECT_EQ(screen_->GetActivePanel(), input);
  EXPECT_TRUE(input->IsActive());
  EXPECT_FALSE(screen_->AreInfoPanelsEnabled());
  wizard_->ActivateMapInput(2);
  EXPECT_TRUE(wizard_->IsMapInputActive());
  // The mode is the index given to ActivateMapInput, and -1 while no map step is active.
  EXPECT_EQ(input->GetMode(), 2);
  EXPECT_TRUE(screen_->AreInfoPanelsEnabled());
  // Puts a different cursor in place first, so the reset to the normal one can be seen.
  host_.SetCursorKind(2);
  wizard_->DeactivateMapInput();
  EXPECT_EQ(input->GetMode(), -1);
  EXPECT_FALSE(screen_->AreInfoPanelsEnabled());
  EXPECT_EQ(host_.GetCursorKind(), sw::kNormalCursor);
  wizard_->SetDisabled(true);
  EXPECT_TRUE(screen_->IsDefaultPanelActive());
  EXPECT_FALSE(input->IsActive());
  EXPECT_TRUE(screen_->AreInfoPanelsEnabled());
  // An unavailable command keeps the map inert.
  wizard_->available = false;
  Open();
  // The default panel is gone, yet the wizard's input hasn't taken its place, so neither handles
  // the map.
  EXPECT_FALSE(screen_->IsDefaultPanelActive());
  EXPECT_NE(screen_->GetActivePanel(), input);
}

TEST_F(StrategyWizardTest, AWizardDestroyedWhileOpenLeavesTheViewItsDefaultPanel) {
  Open();
  ASSERT_EQ(screen_->GetActivePanel(), wizard_->GetMapInput());
  // Destroyed without SetDisabled(true), so the destruction itself has to give the view its panel
  // back.
  DestroyWidget(wizard_);
  wizard_ = nullptr;
  EXPECT_TRUE(screen_->IsDefaultPanelActive());
}

// The HUD carries the progress bar on to the next screen: a wizard destroyed open with its
// screen leaves the bar without an owner to ask.
TEST_F(StrategyWizardTest, AWizardDestroyedOpenLeavesTheProgressBarWithoutItsOwner) {
  CWizardProgressBar* bar = Bar();
  ASSERT_NE(bar, nullptr);
  Open();
  Settle();
  ASSERT_EQ(bar->GetOwner(), wizard_);
  DestroyWidget(wizard_);
  wizard_ = nullptr;
  EXPECT_EQ(bar->GetOwner(), nullptr);
  Frame(16);
}

TEST_F(StrategyWizardTest, OpeningAndClosingPutTheInformationPicksBackInTheirDefaultOrder) {
  const auto firstCategory = [this] { return screen_->Host().PickPriorities()[0].category; };
  // Moves category 3 to the front, so the reset on opening is visible; category 4 does the same
  // for the closing.
  screen_->Host().SetPickPriority(3, 5);
  ASSERT_EQ(firstCategory(), 3);
  Open();
  EXPECT_EQ(firstCategory(), 0) << "opened";
  screen_->Host().SetPickPriority(4, 5);
  wizard_->SetDisabled(true);
  EXPECT_EQ(firstCategory(), 0) << "closed";
}

TEST_F(StrategyWizardTest, TheCameraFocusZoomLevelFollowsTheModeAndThePlayersBases) {
  // Rows: mode; levels for an invalid clan, then 0, 1, 2 and 3 bases.
  const struct {
    std::int32_t mode;
    std::array<std::int32_t, 5> levels;
  } table[] = {
      {-1, {-1, -1, -1, -1, -1}}, {0, {3, 3, 2, 3, 3}}, {1, {4, 3, 2, 3, 4}}, {2, {3, 3, 3, 3, 3}},
      {3, {4, 4, 4, 4, 4}},       {4, {3, 3, 3, 3, 3}}, {5, {3, 3, 3, 3, 3}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.mode);
    EXPECT_EQ(sw::FocusZoomLevel(row.mode, false, 0), row.levels[0]);
    for (std::int32_t bases = 0; bases <= 3; ++bases)
      EXPECT_EQ(sw::FocusZoomLevel(row.mode, true, bases), row.levels[std::size_t(bases) + 1])
          << bases;
  }
}

TEST_F(StrategyWizardTest, FocusAndRestoreMoveTheCameraByTheWorldUnlessOption32) {
  fixtures::TestWorld world;
  CSeiryoku& clan = world.Seiryoku(3);
  world.MakeSeiryokuValid(&clan);
  CGundan* corps = world.CorpsOf(&clan);
  clan.AddGundan(corps, false);
  // The focus level depends on the player's bases, so the player's corps has to belong to the clan
  // being counted.
  world.GameState().SetPlayerGundan(corps);
  CMapCameraController& camera = screen_->GetActiveCamera();
  for (std::int32_t bases = 0; bases <= 3; ++bases) {
    SCOPED_TRACE(bases);
    // Bases add up over the rounds: none in the first, then one more each time, which the next
    // check confirms.
    if (bases > 0) corps->AddMemberBase(world.PlaceKyoten(100 + bases, &clan, true));
    ASSERT_EQ(clan.CountKyoten(true), bases);
    // Level 1 is not among the levels mode 1 gives a valid clan (3, 2, 3, 4), so the zoom has to
    // change in each round.
    camera.StartZoomToLevel(1, 0);
    Frame(16);
    wizard_->cameraMode = 1;
    const std::int32_t depth = world.GameState().GetCameraDepth();
    wizard_->FocusCamera();
    EXPECT_TRUE(wizard_->IsCameraFocused());
    EXPECT_EQ(world.GameState().GetCameraDepth(), depth + 1);
    Frame(600);
    EXPECT_EQ(camera.GetZoomLevel(), sw::FocusZoomLevel(1, true, bases));
    wizard_->RestoreCamera();
    EXPECT_FALSE(wizard_->IsCameraFocused());
    Frame(600);
  }
  // Set only after the loop, whose rounds need the camera to move. With the option on, focusing
  // must leave the depth, the zoom level and the focused flag alone.
  const ScopedOption still(sw::kNoCameraMoveOption, 1);
  const std::int32_t depth = world.GameState().GetCameraDepth();
  const std::int32_t level = camera.GetZoomLevel();
  wizard_->FocusCamera();
  Frame(600);
  EXPECT_FALSE(wizard_->IsCameraFocused());
  EXPECT_EQ(world.GameState().GetCameraDepth(), depth);
  EXPECT_EQ(camera.GetZoomLevel(), level);
}

TEST_F(StrategyWizardTest, TheAutoRunPushesTheCameraPausesHalfASecondAndPopsIt) {
  fixtures::TestWorld world;
  // The same option that stops FocusCamera is on here, and the Auto run still pushes and zooms the
  // camera.
  const ScopedOption still(sw::kNoCameraMoveOption, 1);
  // The wizard has to be open, as the page is dereferenced below to check that it's hidden.
  Open();
  Settle();
  const std::int32_t depth = world.GameState().GetCameraDepth();
  wizard_->BeginAutoRun();
  EXPECT_EQ(world.GameState().GetCameraDepth(), depth + 1);
  EXPECT_EQ(presentation_.waits, (std::vector<float>{0.5f}));
  EXPECT_EQ(wizard_->GetBarMask(), 0u);
  EXPECT_TRUE(Bar()->HasState(widget_state::kHidden));
  EXPECT_TRUE(wizard_->GetPage()->HasState(widget_state::kHidden));
  Frame(600);
  EXPECT_EQ(screen_->GetActiveCamera().GetZoomLevel(), sw::kAutoRunZoomLevel);
  wizard_->EndAutoRun();
  EXPECT_EQ(world.GameState().GetCameraDepth(), depth);
}

}  // namespace
