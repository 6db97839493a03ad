// The wizard's map-input handler on the test wizard: the right release's step back under
// option 43, Escape as the back-out button while shown and nothing while not, the target
// accessors by kind, the map step's mode; the candidate markers on a recording host: the two
// passes and their pauses, the refusals (none, 37, no effect system), the cap on a pass whose
// last effect never ends, 36 of 37 bases, a main castle on its province anchor and plans folded
// into provinces.
#include "game/screens/command/wizard/wizard_map_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_node.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"
#include "tests/game/screens/command/wizard/wizard_sel_fixture.h"

namespace {

namespace cmk = candidate_markers;
namespace sw = strategy_wizard;
using wizard_sel_test::ScopedSystemOption;

// The base SetUp leaves the wizard initialized but not opened, so a test that needs a step calls
// Open or OpenAtStep first. The world is a member, so its objects outlive the handlers that tests
// keep as locals.
class WizardMapInputTest : public wizard_sel_test::WizardSelTest {
 protected:
  // A key released on the view while the handler is its active sub-panel.
  void ReleaseKey(CStrategyWizardMapInput& input, std::int32_t key) {
    // Keys go to the screen's active sub-panel. This is separate from the handler's own SetActive,
    // which this helper leaves alone so that tests can try both states.
    screen_->SetActivePanel(&input);
    PostKey(toolkit_test::win::WM_KEYUP, key);
    Pump();
    // The handler is a local of the test while the screen belongs to the fixture, so the screen
    // must not keep pointing at it.
    screen_->SetActivePanel(nullptr);
  }
  fixtures::TestWorld world_;
};

// Every case starts on step 1, so a step back shows as 0 and no movement as 1. The last row has no
// owner: the answer is still 1 with the option on, though nothing steps.
TEST_F(WizardMapInputTest, ARightReleaseStepsTheOwnerBackOnlyWithOption43) {
  const struct {
    std::int32_t option;
    bool owner;
    std::int32_t answer;
    std::int32_t stepAfter;
  } cases[] = {
      {1, true, 1, 0},
      {0, true, 0, 1},
      {1, false, 1, 1},
  };
  for (const auto& c : cases) {
    // Restored at the end of each pass, so one row's option value does not reach the next.
    const ScopedSystemOption option(wizard_map_input::kRightClickBackOption, c.option);
    OpenAtStep(1);
    ASSERT_EQ(wizard_->GetStep(), 1);
    CStrategyWizardMapInput input(c.owner ? wizard_ : nullptr);
    EXPECT_EQ(input.RightClickBack(), c.answer) << c.option << c.owner;
    EXPECT_EQ(wizard_->GetStep(), c.stepAfter) << c.option << c.owner;
    // Open begins with SetDisabled(false), so the wizard is disabled here to let the next row
    // start from a fresh showing.
    wizard_->SetDisabled(true);
  }
}

TEST_F(WizardMapInputTest, EscapeWhileShownIsTheBackOutButtonAndWhileInactiveNothing) {
  // With the option at 1 a back-out puts a question first, so the recorded questions tell whether
  // Escape got through.
  const ScopedSystemOption ask(sw::kAskBeforeBackOutOption, 1);
  presentation_.ScriptAnswer(sw::kBackOutQuestion, 1, 2);
  OpenAtStep(1);
  CStrategyWizardMapInput input(wizard_);
  // The handler is the screen's active panel here but SetActive(true) has not been called, so the
  // release must do nothing.
  ReleaseKey(input, wizard_map_input::kEscapeKey);
  EXPECT_TRUE(presentation_.questions.empty()) << "not active yet";
  EXPECT_EQ(wizard_->GetStep(), 1);

  input.SetActive(true);
  // Another key on the now active handler must not ask, which ties the question below to Escape
  // alone.
  ReleaseKey(input, 'A');
  EXPECT_TRUE(presentation_.questions.empty());
  ReleaseKey(input, wizard_map_input::kEscapeKey);
  ASSERT_EQ(presentation_.questions.size(), 1u);
  EXPECT_EQ(presentation_.questions[0].msgId, sw::kBackOutQuestion);
  EXPECT_EQ(wizard_->GetStep(), -1) << "backed out of the command";
  EXPECT_EQ(wizard_->GetPanelState(), strategy_cmd_ctrl::kEnded);
}

TEST_F(WizardMapInputTest, WhileActiveAKeyReachesTheScreensShortcutKeysOnce) {
  CStrategyWizardMapInput input(wizard_);
  screen_->SetActivePanel(&input);
  // The factors checked below are reached from 1.0, so any other start would make the 0.5 and the
  // 1.0 meaningless.
  ASSERT_DOUBLE_EQ(GetScrollFactor(), 1.0);
  const auto press = [this](std::int32_t key) {
    PostKey(toolkit_test::win::WM_KEYDOWN, toolkit_test::win::VK_SHIFT);
    PostKey(toolkit_test::win::WM_KEYDOWN, key);
    PostKey(toolkit_test::win::WM_KEYUP, key);
    PostKey(toolkit_test::win::WM_KEYUP, toolkit_test::win::VK_SHIFT);
    Pump();
  };
  press('N');
  EXPECT_TRUE(screen_->keys.empty()) << "not active";
  input.SetActive(true);
  press('N');
  // Four messages were posted but two keys are noted: the key handler gets the presses and not the
  // releases, and neither press counts as a repeat.
  EXPECT_EQ(screen_->keys, (std::vector<std::uint32_t>{toolkit_test::win::VK_SHIFT, 'N'}));
  EXPECT_EQ(screen_->repeats, (std::vector<bool>{false, false}));
  press('L');
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 0.5) << "Shift+L once, not again on its release";
  press('R');
  EXPECT_DOUBLE_EQ(GetScrollFactor(), 1.0);
  // The loop steps the scroll factor back up to 1.0 even if a failed check above left it at 0.5.
  screen_->SetActivePanel(nullptr);
  while (GetScrollFactor() < 1.0) SetScrollFactorStep(false);
}

TEST_F(WizardMapInputTest, TheTargetAnswersOnlyForItsKindAndTheModeDecidesTheDragRelease) {
  CSeiryoku& clan = world_.Seiryoku(1);
  CKyoten* base = world_.PlaceKyoten(3, &clan);
  CButai* unit = world_.PlaceButai(5, &clan);
  CKokujin* tribe = world_.PlaceKokujin(2, &clan);
  CStrategyWizardMapInput input(nullptr);
  // Without an owner there is no step to wait for, so the handler counts as ready.
  EXPECT_TRUE(input.IsOwnerReady());
  EXPECT_EQ(input.GetTargetBase(), nullptr);

  input.SetTargetBase(base);
  EXPECT_EQ(input.GetTargetBase(), base);
  // A base is a map object too, so it answers both accessors; the unit set below answers only the
  // map object one.
  EXPECT_EQ(input.GetTargetMapObject(), base);
  EXPECT_EQ(input.GetTargetTribe(), nullptr);
  EXPECT_EQ(input.GetTargetSite(), nullptr);
  input.SetTargetMapObject(unit);
  EXPECT_EQ(input.GetTargetBase(), nullptr);
  EXPECT_EQ(input.GetTargetMapObject(), unit);
  // One target is held at a time: setting the tribe drops the unit.
  input.SetTargetTribe(tribe);
  EXPECT_EQ(input.GetTargetTribe(), tribe);
  EXPECT_EQ(input.GetTargetMapObject(), nullptr);
  // Releasing hands the reference to the caller and leaves the handler empty.
  const CEntityRef released = input.ReleaseTarget();
  EXPECT_EQ(released.GetKokujin(), tribe);
  EXPECT_TRUE(input.GetTarget().IsEmpty());
  input.SetTargetBase(base);
  input.SetTargetBase(nullptr);
  EXPECT_TRUE(input.GetTarget().IsEmpty()) << "null empties";
  // The pointer is valid but its base is inactive, so the base accessor answers null.
  world_.SetInactive(base);
  input.SetTargetBase(base);
  EXPECT_EQ(input.GetTargetBase(), nullptr) << "a base off the map";

  EXPECT_EQ(input.GetMode(), -1);
  EXPECT_TRUE(input.IsModeless());
  input.SetMode(2);
  EXPECT_FALSE(input.IsModeless()) << "a map step takes the button-up after a drag";
  input.SetMode(-1);
  EXPECT_TRUE(input.IsModeless());
}

TEST_F(WizardMapInputTest, TheOwnerIsReadyOnlyWhileItsStepIsOpen) {
  CStrategyWizardMapInput input(wizard_);
  Open();
  // Open leaves the first step pending; the handler is ready only after Settle's frames and polls
  // have consumed that state.
  EXPECT_FALSE(input.IsOwnerReady());
  Settle();
  EXPECT_TRUE(input.IsOwnerReady());
  // The map's camera stays the player's while the command picks on the map: a target may lie
  // off the screen its camera focus shows.
  EXPECT_TRUE(screen_->IsCameraInputEnabled());
}

// ---- the candidate markers

// Records the markers: the effects it starts finish after `runs` questions each (or never), a
// pause notes its length and the dialog HUD-hide flag, the anchor of province i is (100 i, 0,
// 0), a screen shift moves a position by (x, 0, y), and a map point (x, y) lies at (x, 0, y).
class RecordingMarkerHost final : public ICandidateMarkerHost {
 public:
  // Turned off by a test to stand for a stage without an effect system.
  bool HasEffects() override { return effects; }
  CMapEffect* StartMarker(const Vector4& position, const void* key) override {
    starts.push_back(position);
    keys.push_back(key);
    remaining.push_back(runs);
    // The handle is the effect's number counted from 1, cast to a pointer. It is therefore not
    // null and must never be dereferenced; IsFinished subtracts 1 to find the counter.
    return reinterpret_cast<CMapEffect*>(remaining.size());
  }
  bool IsFinished(CMapEffect* effect) override {
    std::int32_t& left = remaining[reinterpret_cast<std::uintptr_t>(effect) - 1];
    if (left < 0) return false;
    // With runs = 2 the answers are no, no, yes; with runs = 0 the first is yes. The decrement
    // then leaves -1, so a further question about the same effect would get no.
    return left-- == 0;
  }
  void Stop(CMapEffect*) override { ++stops; }
  void Pause(float seconds) override {
    pauses.push_back(seconds);
    // Sampled during the pause, because the flag has another value again once the markers are
    // done.
    hudHide.push_back(CGameViewScreen::GetDialogHudHide());
  }
  Vector4 PointToWorld(MapPoint point) override {
    return {float(point.x), 0.0f, float(point.y), 1.0f};
  }
  Vector4 ProvinceAnchor(const CKuni& province) override {
    return {100.0f * float(province.GetIndex()), 0.0f, 0.0f, 1.0f};
  }
  bool ShiftOnScreen(const Vector4& world, CPoint shift, Vector4* out) override {
    *out = {world.x + float(shift.x), world.y, world.z + float(shift.y), 1.0f};
    return true;
  }

  bool effects = true;
  // -1: never finishes.
  std::int32_t runs = 0;
  std::vector<Vector4> starts;
  std::vector<const void*> keys;
  std::vector<std::int32_t> remaining;
  std::int32_t stops = 0;
  std::vector<float> pauses;
  std::vector<std::uint8_t> hudHide;
};

class CandidateMarkersTest : public ::testing::Test {
 protected:
  // A base of the clan on the map in the province (its map node carries the province).
  CKyoten* PlaceIn(std::int32_t id, std::int32_t province, bool mainCastle, MapPoint at) {
    // The id serves as both base id and map node index, so PlaceIn(20, 2, ...) puts base 20 on
    // node 20 in province 2.
    CKyoten* base = world_.PlaceKyotenAt(id, world_.Seiryoku(1), at);
    world_.SetHonjou(base, mainCastle);
    CKuni* kuni = world_.World().GetKuni(province);
    world_.World().GetMapNode(id)->SetKuni(kuni);
    base->SetNodeIndex(id);
    // Emptied first so that the province lists this base alone.
    kuni->Bases().clear();
    kuni->AddBase(base);
    world_.MakeKuniValid(kuni);
    return base;
  }
  static std::vector<float> Xs(const std::vector<Vector4>& at) {
    std::vector<float> xs;
    for (const Vector4& p : at) xs.push_back(p.x);
    return xs;
  }

  fixtures::TestWorld world_;
  RecordingMarkerHost host_;
};

TEST_F(CandidateMarkersTest, ThreeMarkersThatFinishAtOnceRunTwoPassesOfOneSecondEach) {
  // The x values differ so that the order of the starts can be read from them alone.
  const std::array<Vector4, 3> at = {{{1, 0, 1, 1}, {2, 0, 2, 1}, {3, 0, 3, 1}}};
  CWorld& world = world_.World();
  const std::array<CMapObject*, 3> bound = {world.GetKyoten(1), world.GetKyoten(2),
                                            world.GetKyoten(3)};
  PlayMarkerEffects(host_, at, bound);
  // Each effect is finished at the first question, so a pass has a single pause.
  EXPECT_EQ(host_.pauses, (std::vector<float>{1.0f, 1.0f}));
  EXPECT_EQ(host_.hudHide, (std::vector<std::uint8_t>{0, 0})) << "the pauses keep the HUD";
  // The pauses saw 0, and the flag reads 1 afterwards.
  EXPECT_EQ(CGameViewScreen::GetDialogHudHide(), 1);
  EXPECT_EQ(Xs(host_.starts), (std::vector<float>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(host_.keys[1], bound[1]) << "each effect is bound to its object";
  // Three markers in two passes, each stopped at the end of its pass.
  EXPECT_EQ(host_.stops, 6);
}

TEST_F(CandidateMarkersTest, ALongerLastEffectIsWaitedForAndOneThatNeverEndsOnlyFourPauses) {
  const std::array<Vector4, 2> at = {{{1, 0, 1, 1}, {2, 0, 2, 1}}};
  host_.runs = 2;
  PlayMarkerEffects(host_, at, {});
  // A pass pauses before it asks: no after the first and second pause, yes after the third, so 2 x
  // 3 = 6.
  EXPECT_EQ(host_.pauses.size(), 6u) << "three pauses a pass";

  RecordingMarkerHost endless;
  endless.runs = -1;
  PlayMarkerEffects(endless, at, {});
  EXPECT_EQ(endless.pauses.size(), std::size_t(2 * cmk::kMaxPausesPerPass));
  // Two markers in two passes are stopped even though none of them reported an end.
  EXPECT_EQ(endless.stops, 4);
  EXPECT_NE(endless.keys[0], nullptr) << "markers bound to nothing still keep their effect";
}

TEST_F(CandidateMarkersTest, NoMarkersTooManyOrNoEffectSystemShowNothingAndReturnAtOnce) {
  // One more than the cap of 36. PlayMarkerEffects refuses the whole set, whereas ShowBaseMarkers
  // cuts its list to 36.
  std::vector<Vector4> at(37, Vector4{1, 0, 1, 1});
  PlayMarkerEffects(host_, std::span<const Vector4>(at).first(0), {});
  PlayMarkerEffects(host_, at, {});
  EXPECT_TRUE(host_.pauses.empty());
  EXPECT_TRUE(host_.starts.empty());
  host_.effects = false;
  PlayMarkerEffects(host_, std::span<const Vector4>(at).first(3), {});
  EXPECT_TRUE(host_.pauses.empty());
  // The stage's own host without a stage: no effect system, no wait.
  CRecordingPresentation presentation;
  // Takes the place of the current presentation so that a wait would be recorded; it is a local,
  // so the previous one is put back below.
  ISimPresentation* previous = SetSimPresentation(&presentation);
  PlayMarkerEffects(StageCandidateMarkerHost(), std::span<const Vector4>(at).first(3), {});
  EXPECT_TRUE(presentation.waits.empty());
  SetSimPresentation(previous);
}

TEST_F(CandidateMarkersTest, ThirtySevenBasesShowThirtySixAMainCastleOnItsShiftedAnchor) {
  std::vector<CKyoten*> bases;
  for (std::int32_t i = 0; i < 37; ++i)
    bases.push_back(PlaceIn(10 + i, i, false, MapPoint{20 * i, 7}));
  // Only base 4 is a main castle, so its neighbours still show the plain map point rule.
  world_.SetHonjou(bases[4], true);
  ShowBaseMarkers(bases, host_);
  // 37 bases give 36 markers, started once in each of the two passes.
  ASSERT_EQ(host_.starts.size(), 2u * 36u);
  const MapPoint at = bases[3]->GetPosition();
  EXPECT_EQ(host_.starts[3].x, float(at.x));
  EXPECT_EQ(host_.starts[3].y, cmk::kRaise) << "raised over the map point";
  EXPECT_EQ(host_.starts[3].z, float(at.y));
  const Vector4 castle = host_.starts[4];
  EXPECT_EQ(castle.x, 400.0f + 10.0f) << "the anchor of province 4, 10 px right";
  EXPECT_EQ(castle.z, 10.0f) << "and 10 down";
  EXPECT_EQ(castle.y, cmk::kRaise);
}

TEST_F(CandidateMarkersTest, FortyPlansFoldIntoOneMarkerPerFlaggedProvinceAtItsMainCastle) {
  PlaceIn(20, 2, true, MapPoint{5, 5});
  PlaceIn(21, 6, true, MapPoint{9, 9});
  PlaceIn(22, 9, false, MapPoint{9, 9});
  std::vector<PlanMarker> plans(40, PlanMarker{MapPoint{1, 1}, nullptr});
  // Plan 0 goes to province 6, plan 1 to 2, plan 2 to 9, and so on. Province 6 comes first in the
  // list, so the result's order cannot come from the plans.
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const std::int32_t province = i % 3 == 0 ? 6 : (i % 3 == 1 ? 2 : 9);
    plans[i].province = world_.World().GetKuni(province);
  }
  ShowPlanMarkers(plans, host_);
  // The anchors lie at 200 and 600, and the shift of 10 px gives 210 and 610; the pair repeats for
  // the second pass.
  EXPECT_EQ(Xs(host_.starts), (std::vector<float>{210, 610, 210, 610}))
      << "provinces 2 and 6 in index order; 9 has no main castle";
  EXPECT_EQ(host_.keys[0], world_.World().GetKyoten(20));

  RecordingMarkerHost few;
  // Three plans are within the cap, so they are not folded: three markers at x = 1 in two passes.
  plans.resize(3);
  ShowPlanMarkers(plans, few);
  EXPECT_EQ(Xs(few.starts), (std::vector<float>{1, 1, 1, 1, 1, 1})) << "at their own points";
}

}  // namespace
