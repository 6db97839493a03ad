// The tactical situation panel on the toolkit frame at 1,280 x 720, with the HUD built under a
// stand-in of the strategy screen and a fixture world whose player clan fights one field
// engagement: the panel's modal box answered by clicks posted inside its loop, "Check Map"
// through the camera's move into the map check and back to the panel, the close without it,
// and the steps that wait for the shade.
#include "game/screens/guide/tactical_situation_ctrl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/map/map_graph_builder.h"
#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/scene_types.h"
#include "game/map/view/map_camera.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/widgets/gnrc_button.h"
#include "game/screens/strategy/phase_overlay.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/map/hover_manager.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "lib/owinsys/system/system_clock.h"
#include "platform/win/window.h"
#include "tests/game/screens/view/game_view_fixture.h"

namespace {

namespace win = plat::win;
using game_view_test::TestSceneType;

// The strategy screen as the HUD tests for it: a HUD screen of its toolkit type.
class SituationStrategyScreen final : public CMainHudScreen {
 public:
  int32_t GetTypeId() const override { return 213; }
  // Answers to its own id and passes the others on, so code that asks for a HUD screen still
  // accepts it.
  bool IsKindOf(int32_t id) const override { return id == 213 || CMainHudScreen::IsKindOf(id); }
};

// Builds a small world with one field engagement and runs the panel's steps against it. A step
// that shows the panel does not return until its box closes, so the test acts from inside that
// loop through host_.onStep, while StepUntil drives the steps from outside.
class TacticalSituationCtrlTest : public game_view_test::GameViewTest {
 protected:
  void SetUp() override {
    GameViewTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    for (int id = 1; id <= 2; ++id) world_.MakeSeiryokuValid(&Clan(id), &world_.Bushou(id));
    world_.SetSeiryokuInPlay({&Clan(1), &Clan(2)});
    SetPlayerSeiryoku(&Clan(1), true);
    world_.GameState().SetPlayerGundan(world_.CorpsOf(&Clan(1)));
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::MapGraphBuilder builder;
    // A graph of a single vertex is enough; node 12 gets its name only after the graph has been
    // built.
    builder.AddVertex(12, {0, 0});
    const std::vector<std::uint8_t> bytes = builder.Build();
    ASSERT_TRUE(CMapGraph::GetInstance().BuildFromData(bytes.data(), bytes.size()));
    world_.World().GetMapNode(12)->SetName("Kawagoe");
    kaisen_ = GetKaisenManager().CreateKaisen();
    // One unit of the player's clan against one of the other makes the single situation that the
    // tests count.
    ASSERT_TRUE(kaisen_->AddParticipant(Unit(10, 1, 2000)));
    ASSERT_TRUE(kaisen_->AddParticipant(Unit(11, 2, 4000)));

    TestSceneType() = scene_type::kStrategy;
    view_ = MakeScreen<SituationStrategyScreen>();
    ASSERT_TRUE(GetMainHud().Build());
    GetMainHud().AttachTo(view_);
    shade_.Build(1280, 720);
    // A fully shown shade is not busy, so the panel's first step can go ahead; while it fades,
    // Step would only wait.
    shade_.SetState(CPhaseOverlay::kShown);
    panel_ = new CTacticalSituationCtrl(view_);
    panel_->Initialize();
    host_.onStep = [this](std::int32_t) { OnModalStep(); };
  }
  void TearDown() override {
    // Cleared first because the hook refers to the fixture and, in the last test, to locals of a
    // test body that has already returned.
    host_.onStep = nullptr;
    // Null when SetUp stopped before the engagement was created.
    if (kaisen_ != nullptr) GetKaisenManager().ReleaseKaisen(kaisen_);
    GameViewTest::TearDown();
    CMapGraph::GetInstance().Release();
    // The cache outlives the fixture but was initialised with its allocator, so it has to be
    // released before that member is destroyed.
    RelationCache::GetInstance().Release();
  }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  CButai* Unit(std::int32_t id, int clan, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &Clan(clan));
    unit->SetSoldiers(soldiers);
    // The leader's number is the unit's plus 100: unit 10 is led by officer 110, whom the list
    // test expects in its first row.
    CBushou& leader = world_.Bushou(100 + id);
    leader.location.SetButai(unit);
    leader.status = BushouStatus::General;
    leader.gundan = world_.CorpsOf(&Clan(clan));
    // The link runs both ways: the leader's location names the unit, and the unit's officer list
    // names him.
    unit->Officers().push_back(&leader);
    return unit;
  }
  // The panel's box runs frames of its own: on its second frame the scripted click is posted,
  // on the centre of "Check Map"; without it, a click on the list (which keeps the box open)
  // and on the fourth frame one beside the panel.
  void OnModalStep() {
    // The outer frames stand still while the box runs its loop, so time has to be moved from here.
    plat::os::AdvanceTestClockMs(16);
    // The hook can run while no box is open; those steps must not count towards the script's frame
    // numbers.
    if (panel_->Box() == nullptr) return;
    ++boxFrames_;
    // Records -1 for a frame where the box stands but its list does not, which keeps it apart from
    // an empty table.
    counts_.push_back(panel_->List() != nullptr ? panel_->GetSituationCount() : -1);
    if (boxFrames_ > 200) {
      ADD_FAILURE() << "the box stays open";
      // A box that never closes would keep Step from returning, so after 200 frames the loop is
      // ended by force and the test fails instead of hanging.
      panel_->Box()->EndModal();
    }
    if (boxFrames_ == 2 && clickCheckMap_) {
      const widget* button = panel_->CheckMapButton();
      const CPoint at = button->GetAbsolutePosition();
      PostClick({at.x + button->width / 2, at.y + button->height / 2});
    } else if (boxFrames_ == 2) {
      const widget* list = panel_->List();
      const CPoint at = list->GetAbsolutePosition();
      PostClick({at.x + list->width / 2, at.y + list->height / 2});
    } else if (boxFrames_ == 4 && !clickCheckMap_) {
      PostClick({8, 8});
    }
  }
  void PostClick(CPoint at) {
    // The move comes before the press so that the pointer is already over the target when the
    // button goes down.
    PostMouse(win::WM_MOUSEMOVE, at.x, at.y);
    PostMouse(win::WM_LBUTTONDOWN, at.x, at.y, win::MK_LBUTTON);
    PostMouse(win::WM_LBUTTONUP, at.x, at.y);
  }
  // Steps the panel as the strategy screen does, a frame apart; the states it went through.
  std::vector<TacticalPanelState> StepUntil(TacticalPanelState until, std::int32_t maxSteps = 40) {
    std::vector<TacticalPanelState> states;
    // The step limit turns a stuck panel into a wrong list of states instead of an endless loop.
    for (std::int32_t i = 0; i < maxSteps && panel_->GetState() != until; ++i) {
      // Frames are counted anew for each step, so a box that opens a second time replays its
      // script from the start.
      boxFrames_ = 0;
      panel_->Step();
      // Repeats in a row are folded into one entry, and the state before the first step is not
      // recorded. A list beginning with kLeaveForMap therefore means the first step already left
      // the panel.
      if (states.empty() || states.back() != panel_->GetState())
        states.push_back(panel_->GetState());
      Frame();
      // Fades are run to their end between steps, or the next Step would only wait for the shade.
      FinishShade();
    }
    return states;
  }
  void FinishShade() {
    for (std::int32_t i = 0; i < 40 && shade_.IsBusy(); ++i) {
      plat::os::AdvanceTestClockMs(phase_overlay::kMaxTickMs);
      shade_.Tick(std::uint32_t(GetTimeMs()));
    }
  }
  static bool IsPartShown(HudSlot slot) {
    const widget* part = GetMainHud().Part(slot);
    // A slot without a part counts as not shown.
    return part != nullptr && !part->HasState(widget_state::kHidden);
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  CGameViewScreen* view_ = nullptr;
  CPhaseOverlay shade_;
  CTacticalSituationCtrl* panel_ = nullptr;
  CKaisen* kaisen_ = nullptr;
  bool clickCheckMap_ = true;
  std::int32_t boxFrames_ = 0;
  std::vector<std::int32_t> counts_;
};

using S = TacticalPanelState;

TEST_F(TacticalSituationCtrlTest, CheckMapLeadsIntoTheMapCheckAndBackReopensThePanel) {
  ASSERT_EQ(panel_->GetSituationCount(), 1);
  ASSERT_NE(GetHoverManager(), nullptr);
  EXPECT_EQ(panel_->GetState(), S::kNotOpened);
  EXPECT_FALSE(panel_->IsOpen());
  // The parts are hidden beforehand, so finding them visible in the map check proves that the
  // panel turned them on.
  GetMainHud().SetPartsVisible(false, tactical_situation::kMapCheckHudParts);
  panel_->Open(view_, &shade_);
  EXPECT_TRUE(panel_->IsOpen());
  EXPECT_FALSE(GetHoverManager()->IsEnabled()) << "map hover stops while the panel runs";

  // StepUntil stops as soon as kMapCheck is entered, before any step has run in that state; the
  // landmark is therefore still unrequested below and follows with one more Step.
  EXPECT_EQ(StepUntil(S::kMapCheck),
            (std::vector<S>{S::kLeaveForMap, S::kCameraMoving, S::kMapCheck}));
  EXPECT_EQ(view_->GetActiveCamera().GetZoomLevel(), tactical_situation::kMapCheckZoomLevel);
  EXPECT_TRUE(IsPartShown(HudSlot::kMiniMap));
  EXPECT_TRUE(IsPartShown(HudSlot::kTopBar));
  // The command menu keeps categories 0, 1, 2 and 6 of its first seven.
  CMainCommandMenu* menu = GetMainHud().CommandMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<bool> usable;
  for (std::int32_t c = 0; c < 7; ++c) usable.push_back(menu->CategoryButton(c)->IsButtonEnabled());
  EXPECT_EQ(usable, (std::vector<bool>{true, true, true, false, false, false, true}));
  CSituationLandmarkManager* landmarks = GetSituationLandmarks();
  ASSERT_NE(landmarks, nullptr);
  EXPECT_EQ(landmarks->RequestedIndex(), -1) << "the landmark waits for the map check's step";
  panel_->Step();
  EXPECT_EQ(landmarks->RequestedIndex(), 0);
  // The request is only noted at this point; no landmark has become current yet.
  EXPECT_EQ(landmarks->CurrentIndex(), -1);
  EXPECT_FALSE(panel_->BackButton()->HasState(widget_state::kHidden));

  // The back button's click: its effect runs out, the shade fades in, the panel comes back
  // with the same situation.
  panel_->BackButton()->OnButtonClicked(3);
  // Drops the counts of the first box, so that front() is the first frame of the reopened one.
  counts_.clear();
  // The second box has to be closed from beside the panel; another click on "Check Map" would lead
  // back to the map and not to kDone.
  clickCheckMap_ = false;
  // kMapCheck comes first because the step after the click still finds the button's effect
  // running.
  EXPECT_EQ(StepUntil(S::kDone),
            (std::vector<S>{S::kMapCheck, S::kShowPanel, S::kClosing, S::kDone}));
  ASSERT_FALSE(counts_.empty()) << "the panel ran again";
  EXPECT_EQ(counts_.front(), 1);
  EXPECT_EQ(panel_->GetSituationCount(), 0);
  EXPECT_TRUE(GetHoverManager()->IsEnabled());
  for (std::int32_t c = 0; c < 7; ++c)
    EXPECT_TRUE(menu->CategoryButton(c)->IsButtonEnabled()) << "category " << c;
}

TEST_F(TacticalSituationCtrlTest, ClosingThePanelWithoutCheckMapEndsItWithTheTableEmpty) {
  clickCheckMap_ = false;
  panel_->Open(view_, &shade_);
  // This one Step covers the whole life of the box: the click on the list at frame 2, the click
  // beside the panel at frame 4, and the close.
  panel_->Step();
  EXPECT_GT(boxFrames_, 4) << "the click on the list left the box open";
  EXPECT_EQ(panel_->GetState(), S::kClosing);
  // Hover stays off through kClosing; the next step is what turns it on again and empties the
  // table.
  EXPECT_FALSE(GetHoverManager()->IsEnabled());
  panel_->Step();
  EXPECT_EQ(panel_->GetState(), S::kDone);
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_EQ(panel_->GetSituationCount(), 0);
  EXPECT_EQ(panel_->SituationCount(), 0) << "no landmark entry is left";
  EXPECT_TRUE(GetHoverManager()->IsEnabled());
  EXPECT_TRUE(panel_->BackButton()->HasState(widget_state::kHidden));
}

TEST_F(TacticalSituationCtrlTest, StepWaitsWhileTheShadeFades) {
  panel_->Open(view_, &shade_);
  // Set after Open, so the panel is already waiting to be shown when the step meets a busy shade.
  shade_.SetState(CPhaseOverlay::kFadingIn);
  panel_->Step();
  EXPECT_EQ(panel_->GetState(), S::kShowPanel);
  EXPECT_TRUE(host_.depths.empty()) << "no box was opened";
  FinishShade();
  panel_->Step();
  EXPECT_EQ(panel_->GetState(), S::kLeaveForMap);
}

TEST_F(TacticalSituationCtrlTest, TheListShowsARowPerSituationWithTheSituationsOfficer) {
  panel_->Open(view_, &shade_);
  const CTacticalSituationRow* first = nullptr;
  std::int32_t shownRows = -1;
  // Replaces the fixture's scripted clicks for this test. The check on shownRows lets the body run
  // once, on the first frame that has a list.
  host_.onStep = [&](std::int32_t) {
    plat::os::AdvanceTestClockMs(16);
    CTacticalSituationList* list = panel_->List();
    if (list == nullptr || shownRows >= 0) return;
    shownRows = 0;
    for (std::int32_t i = 0; i < list->RowCount(); ++i)
      shownRows += list->Row(i)->SituationIndex() >= 0 ? 1 : 0;
    first = list->Row(0);
    EXPECT_EQ(first->Officer(), &world_.Bushou(110));
    EXPECT_EQ(list->RowCount(), 4);
    EXPECT_TRUE(panel_->NoSituationLabel()->HasState(widget_state::kHidden));
    // Called directly in place of a click; it ends the box, which lets the Step below return.
    panel_->OnCheckMap();
  };
  panel_->Step();
  EXPECT_EQ(shownRows, 1);
  EXPECT_EQ(panel_->GetState(), S::kLeaveForMap);
  EXPECT_EQ(panel_->List(), nullptr) << "the panel's parts went with its box";
}

}  // namespace
