// The field battle's modal boxes and panels on the toolkit frame: the start and end banners
// with the HUD's battle parts and the marker overlay hidden while they run, the cut-in's
// camera flight and map effect for a tactic use and for an event, its end without a camera,
// the tactic tables, the tactic panel the marker overlay feeds, and the battle help's menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "game/screens/battle/kaisen_banner_dlg.h"
#include "game/screens/battle/kaisen_help_sel_dlg.h"
#include "game/screens/battle/kaisen_status_bar.h"
#include "game/screens/battle/kaisen_tactic_cut_in.h"
#include "game/screens/battle/tactic_info_panel.h"
#include "game/screens/hud/main_hud.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/map/battle_markers.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace win = toolkit_test::win;

// A battle with no objects: the overlay's markers stay hidden.
class EmptyMarkerBattle final : public battle_marker_source {
 public:
  void CollectMarkObjects(std::vector<battle_mark_object>&) override {}
  CPoint Project(const gfx9::D3DXVECTOR3&) override { return {0, 0}; }
  const void* GetSelectedUnit() override { return nullptr; }
  battle_unit_look DescribeUnit(const void*) override { return {}; }
  void SetHoverTarget(const void*) override {}
  bool IsSelectionToolFree() override { return true; }
  bool HasHighlightFlag(const void*) override { return false; }
  void StartHighlight(const void*) override {}
  void ReleaseSelectionTool() override {}
  int32_t SelectedMarkerLayer() override { return -1; }
  const void* GetHoveredOfficerUnit() override { return nullptr; }
  CPoint GetMousePosition() override { return {0, 0}; }
  battle_tray_unit DescribeTrayUnit(const void*) override { return {}; }
  bool IsTrayCommandAvailable(const void*, int32_t, int32_t) override { return false; }
  void IssueTrayCommand(const void*, int32_t, int32_t) override {}
};

// Each move runs for a few updates; the moves and effects are noted.
class CutInCameraRecorder final : public IKaisenCutInCamera {
 public:
  struct Move {
    std::int32_t ms;
    float distance;
    bool back;
  };
  // A fixed view whose distance, 12, differs from the cut-in's own 7 and 5, so a move back to it
  // can be told from the others.
  ISimBattleView::SceneCameraState Save() override {
    ISimBattleView::SceneCameraState state;
    state.distance = 12.0f;
    state.target = {1.0f, 2.0f, 3.0f, 1.0f};
    return state;
  }
  void MoveTo(const WorldPoint&, std::int32_t ms, float distance) override {
    moves.push_back({ms, distance, false});
    // The move lasts for three calls of IsMoving: they answer true while busy goes 3, 2, 1, and
    // the fourth answers false.
    busy = 3;
  }
  void MoveBack(const ISimBattleView::SceneCameraState& saved, std::int32_t ms) override {
    // The distance noted is the one in the state passed in, which shows whether the caller kept
    // what Save gave it.
    moves.push_back({ms, saved.distance, true});
    busy = 3;
  }
  // Asking is what advances the move, so an extra call shortens it. The first test keeps busy from
  // dropping below zero.
  bool IsMoving() override { return busy > 0 && busy-- > 0; }
  void PlayMapEffect(std::int32_t effect, const WorldPoint&) override { effects.push_back(effect); }
  std::vector<Move> moves;
  std::vector<std::int32_t> effects;
  std::int32_t busy = 0;
};

class KaisenBattleBoxesTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before anything is built on it.
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(root_);
    // Every nested frame moves the clock a frame on; a test's own look runs before it.
    host_.onStep = [this](int32_t step) {
      // DoModal does not return until its box ends, so time has to move from inside its frames. At
      // 16 ms each, the limit of 2000 steps below is 32 s of test time.
      plat::os::AdvanceTestClockMs(16);
      if (onFrame) onFrame(step);
      // A box that never ends fails the test and is ended.
      if (step >= 2000) {
        // A fatal assertion would return from the hook before EndModal and leave the loop running.
        // Since the check is >=, each later frame ends the box then on top, so nested boxes are
        // closed too.
        ADD_FAILURE() << "the box never ended";
        if (modal_window* top = GetTopModalWindow()) top->EndModal();
      }
    };
  }
  void TearDown() override {
    // The hook captures this fixture, so it is removed before the rest is taken down. The markers
    // were built under root_ and are reset while the base fixture still stands.
    host_.onStep = nullptr;
    markers_.Reset();
    GameViewTest::TearDown();
  }
  // A tactic of the world with its effects.
  CSenpou& Tactic(std::int32_t id, std::int8_t level, bool special,
                  std::initializer_list<std::int16_t> effects) {
    // This rewrites the world's record in place. A second call with the same id changes the tactic
    // behind every reference handed out earlier.
    CSenpou& tactic = *world_.Record<CSenpou>(id);
    tactic.SetNames("Fire", "Arrows", "Arrows that burn");
    tactic.SetBasics(0, level, special ? 1 : 0, 0, 10, 10);
    std::int32_t slot = 0;
    // The given effects fill the slots from 0 and the next loop empties the rest, so a reused
    // record keeps none of its old effects. With three effects, slots 0 to 2 are set and those
    // from 3 on are cleared. Callers pass at most kEffectSlots effects.
    for (std::int16_t effect : effects) tactic.SetEffect(slot++, {effect, 1, 0, 1});
    for (; slot < CSenpou::kEffectSlots; ++slot) tactic.SetEffect(slot, {});
    return tactic;
  }

  fixtures::TestWorld world_;
  widget* root_ = nullptr;
  battle_marker_layer markers_;
  EmptyMarkerBattle battle_;
  // Runs inside DoModal, the only place where a test can look at or act on an open box. The tests'
  // lambdas capture locals by reference, so no frame may run once those locals are gone.
  std::function<void(int32_t)> onFrame;
};

TEST_F(KaisenBattleBoxesTest, TheStartBannerHidesTheBattlePartsWhileItRunsAndShowsThemAfter) {
  CMainHud& hud = GetMainHud();
  hud.CreateBattleWidgets();
  // The HUD part starts hidden, as the next test asserts. It has to be showing first, or finding
  // it shown again after the box would mean nothing.
  hud.BattleBanner()->SetDisabled(false);
  markers_.Build(root_, 1280, 720, &battle_);
  markers_.Show(true);
  CKaisenBannerDlg banner(kaisen_banner::kStartKind, &markers_);
  std::vector<std::int32_t> steps;
  bool partsHidden = true;
  onFrame = [&](int32_t) {
    // The dialog's banner may not exist yet in the first frames.
    if (banner.Banner() == nullptr) return;
    // Only changes of step are noted, so many frames in one step leave a single entry.
    if (steps.empty() || steps.back() != banner.Banner()->Step())
      steps.push_back(banner.Banner()->Step());
    // Once a frame finds either part showing, the flag stays false. It starts out true, so it is
    // the list of steps that proves frames were really looked at.
    partsHidden = partsHidden && hud.BattleBanner()->HasState(widget_state::kHidden) &&
                  markers_.GetRoot()->HasState(widget_state::kHidden);
  };
  banner.DoModal();
  EXPECT_EQ(banner.Banner()->PictureId(), 32253);
  EXPECT_EQ(banner.Banner()->Picture()->width, 752);
  // The picture is centred on the 1280 by 720 screen: (1280 - 752) / 2 = 264 and (720 - 232) / 2 =
  // 244.
  EXPECT_EQ(banner.Banner()->Picture()->GetAbsolutePosition(),
            CPoint((1280 - 752) / 2, (720 - 232) / 2));
  EXPECT_EQ(steps, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(banner.Banner()->Step(), kaisen_banner::kFinished);
  EXPECT_TRUE(partsHidden);
  EXPECT_FALSE(hud.BattleBanner()->HasState(widget_state::kHidden)) << "shown again after";
  EXPECT_FALSE(markers_.GetRoot()->HasState(widget_state::kHidden));
  // The zoom in, the hold and the fade out: about 2 s of frames.
  EXPECT_GT(host_.steps, (250 + 1250 + 500) / 16 - 5);
  // With whole-number division the bounds are 2000 / 16 - 5 = 120 and 2600 / 16 = 162, so the run
  // must take 121 to 161 frames.
  EXPECT_LT(host_.steps, 2600 / 16);
}

TEST_F(KaisenBattleBoxesTest, TheEndBannersShowTheirPictureAndKeepHiddenPartsHidden) {
  CMainHud& hud = GetMainHud();
  hud.CreateBattleWidgets();
  // The starting state matters here: a box that simply showed the parts at its end, without
  // remembering how it found them, would fail below.
  ASSERT_TRUE(hud.BattleBanner()->HasState(widget_state::kHidden));
  for (const auto& [kind, picture] : {std::pair{1, 32254}, std::pair{2, 32252}}) {
    SCOPED_TRACE(kind);
    CKaisenBannerDlg banner(kind);
    banner.DoModal();
    EXPECT_EQ(banner.Banner()->PictureId(), picture);
    EXPECT_EQ(banner.Banner()->Picture()->width, 635);
    EXPECT_EQ(banner.Banner()->Step(), kaisen_banner::kFinished);
    EXPECT_TRUE(hud.BattleBanner()->HasState(widget_state::kHidden))
        << "a part hidden before stays hidden";
  }
}

TEST_F(KaisenBattleBoxesTest, ATacticUseFliesTheCameraInTwoMovesAndBackAndPlaysTheLevelsEffect) {
  CKaisenButai unit;
  unit.side = 1;
  CKaisenSubUnit block;
  block.unit = &unit;
  block.kind = 1;
  // Levels 0, 1 and 2 give effects 106, 107 and 108, and level 4 gives 106 again. The special flag
  // outranks the level: level 1 gives 303 with it, not 107.
  const struct {
    std::int8_t level;
    bool special;
    std::int32_t effect;
  } cases[] = {{0, false, 106}, {1, false, 107}, {2, false, 108}, {4, false, 106}, {1, true, 303}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << int(c.level) << " special " << c.special);
    CSenpou& tactic = Tactic(5, c.level, c.special, {0, 1, 10});
    CutInCameraRecorder camera;
    CKaisenTacticCutIn cutIn({0, &block, &tactic, &world_.Bushou(11), ""}, &camera);
    cutIn.DoModal();
    // Fatal, because the indexing below needs three entries. A failure ends the whole test, not
    // just this case.
    ASSERT_EQ(camera.moves.size(), 3u);
    EXPECT_EQ(camera.moves[0].ms, 300);
    EXPECT_FLOAT_EQ(camera.moves[0].distance, 7.0f);
    EXPECT_EQ(camera.moves[1].ms, 2900);
    EXPECT_FLOAT_EQ(camera.moves[1].distance, 5.0f);
    EXPECT_EQ(camera.moves[2].ms, 500);
    // The last move must be a MoveBack; a MoveTo with the same distance would be noted with back
    // unset.
    EXPECT_TRUE(camera.moves[2].back);
    EXPECT_FLOAT_EQ(camera.moves[2].distance, 12.0f) << "back to the saved view";
    EXPECT_EQ(camera.effects, std::vector<std::int32_t>{c.effect});
    EXPECT_EQ(cutIn.CameraStep(), kaisen_cut_in::kCameraDone);
    EXPECT_GE(cutIn.ShowStep(), 10);
    // Side 1 mirrors the portrait and the plate; the unit's type byte 1 picks plate 32086.
    EXPECT_TRUE(cutIn.SideFlag());
    // The mirrored frame rests at x = 742.
    EXPECT_EQ(cutIn.Frame(1)->home_x, 30 + 712);
    EXPECT_EQ(cutIn.PlateImage(), 32086);
    // Effects 0 and 1 have icons, effect 10 none; the description shows beside them.
    EXPECT_EQ(cutIn.IconCount(), 2);
    EXPECT_STREQ(cutIn.SecondText()->GetText(), "Arrows that burn");
    EXPECT_FALSE(cutIn.SecondText()->HasState(widget_state::kHidden));
  }
  // Checked once, after all five cut-ins: none of them may leave a HUD refresh pending.
  EXPECT_FALSE(GetMainHud().IsRefreshRequested());
}

TEST_F(KaisenBattleBoxesTest, AnEventShowsItsTextWithTheShorterFlightAndNoEffect) {
  CKaisenButai unit;
  unit.side = 0;
  CKaisenSubUnit block;
  block.unit = &unit;
  // Effects 0 and 1 give icons in a tactic use, as the test above shows, so the icon count of 0
  // below comes from the kind word and not from the tactic.
  CSenpou& tactic = Tactic(5, 1, false, {0, 1, 2});
  CutInCameraRecorder camera;
  // A tactic, but a message's kind word: the event's own text.
  CKaisenTacticCutIn cutIn({1, &block, &tactic, &world_.Bushou(11), "The ford is taken"}, &camera);
  cutIn.DoModal();
  ASSERT_EQ(camera.moves.size(), 3u);
  EXPECT_EQ(camera.moves[0].ms, 300);
  EXPECT_FLOAT_EQ(camera.moves[0].distance, kaisen_cut_in::kKeepDistance);
  // The second move takes 1600 ms where a tactic use takes 2900, and neither move inward asks for
  // a distance of its own.
  EXPECT_EQ(camera.moves[1].ms, 1600);
  EXPECT_FLOAT_EQ(camera.moves[1].distance, kaisen_cut_in::kKeepDistance);
  EXPECT_TRUE(camera.effects.empty());
  EXPECT_EQ(cutIn.IconCount(), 0);
  EXPECT_STREQ(cutIn.LineText()->GetText(), "The ford is taken");
  EXPECT_FALSE(cutIn.SideFlag());
  EXPECT_EQ(cutIn.PlateImage(), 32087);
}

TEST_F(KaisenBattleBoxesTest, WithoutACameraTheCutInEndsAtOnce) {
  // The block, the tactic and the camera are all null, and only the officer and the text are
  // given, so the box has to cope without a unit to take a side from.
  CKaisenTacticCutIn cutIn({0, nullptr, nullptr, &world_.Bushou(11), "A message"}, nullptr);
  cutIn.DoModal();
  EXPECT_EQ(cutIn.CameraStep(), kaisen_cut_in::kCameraDone);
  // The show plays through, then the box ends: no wait on a camera that is not there.
  EXPECT_LT(host_.steps, 200);
}

TEST_F(KaisenBattleBoxesTest, TheTacticTablesGiveEachTacticItsLineAndPicture) {
  // Pictures do not simply follow the id. Ids 0, 1 and 10 are at 28319 + id, but 28330 and 28331
  // belong to 100 and 101, so from 11 on the sampled ids are at 28321 + id: 11 gives 28332 and 99
  // gives 28420. Id 102 has no line and no picture, and 103 gets the same pair as 0.
  const struct {
    std::int32_t tactic, line, picture;
  } cases[] = {{0, 16618, 28319},   {1, 16619, 28320},   {10, 16623, 28329}, {11, 16618, 28332},
               {28, 16621, 28349},  {25, 16622, 28346},  {61, 16619, 28382}, {99, 16618, 28420},
               {100, 16618, 28330}, {101, 16618, 28331}, {102, 0, -1},       {103, 16618, 28319}};
  for (const auto& c : cases) {
    EXPECT_EQ(kaisen_cut_in::TacticLineMessage(c.tactic), c.line) << c.tactic;
    EXPECT_EQ(kaisen_cut_in::TacticPicture(c.tactic), c.picture) << c.tactic;
  }
}

TEST_F(KaisenBattleBoxesTest, TheMarkerOverlaysTacticPanelShowsAtMostEightIconsInEffectOrder) {
  markers_.Build(root_, 1280, 720, &battle_);
  CTacticInfoPanel* panel = markers_.GetTacticPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->HasState(widget_state::kHidden));
  EXPECT_EQ(panel->width, 332);
  EXPECT_EQ(panel->height, 162);
  // Eight effects, two without icons (10 and 14): six icons, in effect order.
  CSenpou& mixed = Tactic(5, 0, false, {21, 0, 10, 3, 14, 2, 30, 1});
  CBushou& officer = world_.Bushou(11);
  markers_.ShowTactic(&officer, &mixed);
  EXPECT_FALSE(panel->HasState(widget_state::kHidden));
  // The slots hold 21, 0, 10, 3, 14, 2, 30, 1. Dropping 10 and 14 and sorting the rest gives 0, 1,
  // 2, 3, 21, 30, and -1 marks the two icons left over.
  EXPECT_EQ(panel->ShownEffects(), (std::array<std::int32_t, 8>{0, 1, 2, 3, 21, 30, -1, -1}));
  EXPECT_STREQ(panel->TacticName(), mixed.GetName());
  EXPECT_STREQ(panel->OfficerLine(), officer.GetNameTwoLines());
  EXPECT_STREQ(panel->Description(), "Arrows that burn");
  // Eight effects with icons fill the eight icons.
  CSenpou& full = Tactic(6, 0, false, {0, 1, 2, 3, 4, 5, 6, 7});
  markers_.ShowTactic(&officer, &full);
  EXPECT_EQ(panel->ShownEffects(), (std::array<std::int32_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The same pair again changes nothing; no officer hides the panel.
  const std::int32_t changes = panel->Changes();
  // The change counter is compared because the panel's contents would look the same even if it had
  // been filled again.
  markers_.ShowTactic(&officer, &full);
  EXPECT_EQ(panel->Changes(), changes);
  markers_.ShowTactic(nullptr, nullptr);
  EXPECT_TRUE(panel->HasState(widget_state::kHidden));
  // A null tactic is the officer's first; the unit's own tactics name his unit.
  CSenpou& unitTactic = Tactic(68, 0, false, {0});
  // The list is emptied first so that the tactic added is certain to be the officer's first, the
  // one a null tactic stands for.
  officer.senpouList.clear();
  officer.senpouList.push_back(&unitTactic);
  markers_.ShowTactic(&officer, nullptr);
  EXPECT_EQ(panel->Tactic(), &unitTactic);
  // Strings are built on both sides so that contents are compared, not pointers. The escape is a
  // single byte: it ends before the s, which is not a hex digit.
  EXPECT_EQ(std::string(panel->OfficerLine()),
            std::string(BushouNameOrNewText(officer)) + "\xD6s Unit");
}

TEST_F(KaisenBattleBoxesTest, TheHelpMenuSpansItsFrameWithTheCloseButtonBelow) {
  // The runner lambda captures nothing and can reach the list only because it is static. A static
  // keeps its contents if the test is repeated, hence the clear.
  static std::vector<std::int32_t> helps;
  helps.clear();
  const KaisenHelpRunner previous =
      SetKaisenHelpRunner([](std::int32_t tabSet) { helps.push_back(tabSet); });
  CKaisenHelpSelDlg menu;
  onFrame = [&](int32_t step) {
    // The clicks come on three successive frames of one DoModal, so the menu must survive both
    // helps to receive the third.
    if (step == 20) menu.OnButtonClicked(menu.GetButton(kaisen_help_sel::kCommandButton));
    if (step == 21) menu.OnButtonClicked(menu.GetButton(kaisen_help_sel::kWarButton));
    if (step == 22) {
      EXPECT_FALSE(menu.HasState(widget_state::kHidden)) << "enabled again after each help";
      menu.OnButtonClicked(menu.GetButton(kaisen_help_sel::kCloseButton));
    }
  };
  menu.DoModal();
  SetKaisenHelpRunner(previous);
  // The command button opens tab set 1 and the war button tab set 0, in the order clicked.
  EXPECT_EQ(helps, (std::vector<std::int32_t>{1, 0}));
  const CPoint frame = menu.GetFrame()->GetAbsolutePosition();
  EXPECT_EQ(frame, CPoint(640 - 194, 360 - 102));
  // The frame runs from y = 258 to 398, so it is 140 high.
  EXPECT_EQ(frame.y + menu.GetFrame()->height, 360 + 38);
  const image_button* close = menu.GetButton(kaisen_help_sel::kCloseButton);
  EXPECT_EQ(close->GetAbsolutePosition(), CPoint(640 - 52, 360 + 54));
  // The button spans y = 414 to 462, 16 below the frame. Frame and button together reach 102 above
  // and below the middle of the screen, 360.
  EXPECT_EQ(close->GetAbsolutePosition().y + close->height, 360 + 102);
  EXPECT_EQ(close->click_sound, 37);
}

TEST_F(KaisenBattleBoxesTest, ARightClickClosesTheHelpMenuOnlyWithTheCancelOption) {
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The options belong to the configuration singleton, so the value found here is put back at the
  // end for later tests.
  const std::int32_t saved = options.Get(kDialogCancelOption);
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    options.Set(kDialogCancelOption, allowed ? 1 : 0);
    // Without this, a sound from the round before could satisfy the search below.
    host_.sounds.clear();
    CKaisenHelpSelDlg menu;
    // The step count runs on from the first box to the second, so each round measures from its own
    // start.
    const std::int32_t start = host_.steps;
    onFrame = [&](int32_t step) {
      if (step - start == 10) {
        PostMouse(win::WM_RBUTTONDOWN, 20, 20, win::MK_RBUTTON);
        PostMouse(win::WM_RBUTTONUP, 20, 20);
      }
      // Without the option the close button ends the menu.
      if (step - start == 60) menu.OnButtonClicked(menu.GetButton(kaisen_help_sel::kCloseButton));
    };
    menu.DoModal();
    const std::int32_t frames = host_.steps - start;
    if (allowed) {
      // The right click comes at frame 10 and the close button only at 60, so ending before 40 can
      // only be the right click's doing.
      EXPECT_LT(frames, 40) << "closed by the right click";
      EXPECT_NE(std::find(host_.sounds.begin(), host_.sounds.end(), kDialogCancelSound),
                host_.sounds.end());
    } else {
      // The right click at frame 10 must have been ignored, since the menu was still open at frame
      // 60.
      EXPECT_GE(frames, 60) << "only the close button closed it";
    }
  }
  options.Set(kDialogCancelOption, saved);
}

TEST_F(KaisenBattleBoxesTest, TheProgramsBattleViewRunsTheBannersAndCutInsAfterNotingThem) {
  CRecordingBattleView before;
  ISimBattleView* previous = SetSimBattleView(&before);
  InstallKaisenProgramBattleView();
  auto* view = dynamic_cast<CKaisenProgramBattleView*>(&GetSimBattleView());
  ASSERT_NE(view, nullptr);
  std::vector<std::int32_t> kinds;
  onFrame = [&](int32_t) {
    // The cast gives null when no box is open or when the top one is of another type, so frames of
    // the cut-in box add no kinds.
    if (auto* banner = dynamic_cast<CKaisenBannerDlg*>(GetTopModalWindow());
        banner != nullptr && banner->Banner() != nullptr &&
        (kinds.empty() || kinds.back() != banner->Banner()->Kind()))
      kinds.push_back(banner->Banner()->Kind());
  };
  view->ShowBattleStartDialog();
  view->ShowKaisenBanner(2);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(view->battleStartDialogs, 1);
  // The start dialog has its own counter and is not noted as a banner, though it ran one of kind
  // 0.
  EXPECT_EQ(view->banners, std::vector<std::int32_t>{2});
  // Without a battle camera the cut-in ends after its show.
  const std::int32_t start = host_.steps;
  view->RunCutInDialog(1, nullptr, &world_.Bushou(11), "The ford is taken", 0);
  ASSERT_EQ(view->cutInDialogs.size(), 1u);
  EXPECT_EQ(view->cutInDialogs[0].text, "The ford is taken");
  // At least one frame must have passed, which shows that the box really ran and the call was not
  // merely noted.
  EXPECT_GT(host_.steps, start);
  EXPECT_LT(host_.steps - start, 200);
  // The recording view set at the start is a local, so the previous view has to be back in place
  // before the test returns.
  RemoveKaisenProgramBattleView();
  SetSimBattleView(previous);
}

}  // namespace
