// The road edit run modally on the null window driver over the data list's map recorder:
// clicks on the pointed road cycle its working level, OK writes the levels (the road layer
// told, the road order on a changed road ended) with the camera pushed and popped once, the
// edit view's zoom by the player's main castles, and the roads never offered.
#include "game/screens/editor/edit_kaidou_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/doubles/view_doubles.h"
#include "fixtures/world/test_world.h"
#include "game/command/domestic/kaidou_order.h"
#include "game/command/order_frame.h"
#include "game/screens/data_list_seams.h"
#include "game/ui/controls/image_button.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "tests/game/command/edit/data_edit_test_support.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

namespace ekd = edit_kaidou;

// Roads 5..13 from map node 40: 5 and 6 plain (levels 1 and 2), 7 of kind 1 at 0, 8 of kind
// 3, 9 of kind 4, 10 closed (0x02), 11 closed for good (0x10), 12 ending at a vertex of kind
// 4, 13 at one of kind 3. The player's clan holds one main castle with three officers.
class EditKaidouDlgTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previousSeams_ = SetDataListSeams(&map_);
    previousCamera_ = SetMapCamera(&camera_);
    previousHud_ = SetPlayerViewHud(&topBar_);
    MakeRoot();
    InstallMeireiManager();
    world_.World().Clear();
    // The ledger (an ended order's refund) outlives the world it was booked in.
    GetKinLedger().Clear();
    player_ = &world_.Seiryoku(6);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    base_ = world_.PlaceKyoten(20, player_);
    corps_ = base_->GetGundan();
    world_.MakeGundanValid(corps_, player_);
    player_->AddGundan(corps_, false);
    corps_->AddMemberBase(base_);
    world_.GameState().SetPlayerGundan(corps_);
    for (std::int32_t id : {10, 11, 12}) {
      CBushou& officer = world_.Bushou(id);
      officer.SetLocationKyoten(base_);
      officer.SetStatus(BushouStatus::General);
      officer.SetGundan(corps_);
    }
    for (std::int32_t node = 40; node <= 47; ++node)
      vertices_.push_back(mapDouble_.AddVertex(node, {100 * node, 0}));
    vertices_[6]->kind = 4;
    vertices_[7]->kind = 3;
    struct Row {
      std::int32_t id, to, kind, level;
      std::uint8_t flags;
    };
    const Row rows[] = {{5, 41, 0, 1, 0},     {6, 42, 0, 2, 0},  {7, 43, 1, 0, 0},
                        {8, 44, 3, 1, 0},     {9, 45, 4, 1, 0},  {10, 44, 0, 1, 0x02},
                        {11, 45, 0, 1, 0x10}, {12, 46, 0, 1, 0}, {13, 47, 0, 1, 0}};
    for (const Row& r : rows) {
      CKaidou* road = Road(r.id);
      road->ends[0] = world_.World().GetMapNode(40);
      road->ends[1] = world_.World().GetMapNode(r.to);
      road->SetRoadKind(static_cast<std::uint8_t>(r.kind));
      road->SetGrade(r.level);
      if ((r.flags & 0x02) != 0) road->SetClosed();
      if ((r.flags & 0x10) != 0) road->SetClosedForGood(true);
    }
  }
  void TearDown() override {
    SetPlayerViewHud(previousHud_);
    SetMapCamera(previousCamera_);
    SetDataListSeams(previousSeams_);
    DialogFrameTest::TearDown();
  }

  CKaidou* Road(std::int32_t id) { return world_.World().GetKaidou(id); }
  CMeireiKaidou* Issue(CKaidou* road, std::vector<CBushou*> officers) {
    auto* order = static_cast<CMeireiKaidou*>(CreateAndRegisterMeirei(CMeireiKaidou::kKind));
    MeireiRequest args;
    args.officers.push_back(officers.front());
    args.roads.push_back(road);
    EXPECT_TRUE(order->Setup(args));
    for (std::size_t i = 1; i < officers.size(); ++i) {
      order->AddOfficer(officers[i]);
      SetBushouMeirei(officers[i], order);
    }
    return order;
  }

  // Step i of the script runs once the open fade is over; the dialog ends after the last.
  static constexpr std::int32_t kOpenSteps = 2;
  void RunModal(CEditKaidouDlg& dlg, std::vector<std::function<void()>> script) {
    dlg.pointedRoad = [this] { return pointed_; };
    dlg.pointerBusy = [] { return false; };
    host_.steps = 0;
    host_.onStep = [&](std::int32_t step) {
      AdvanceMs(kDialogFadeMs + 50);
      const std::int32_t at = step - kOpenSteps;
      if (at < 1) return;
      if (at <= std::int32_t(script.size()))
        script[std::size_t(at - 1)]();
      else if (dlg.HasState(widget_state::kModalRunning))
        dlg.modal_window::EndModal();
    };
    dlg.DoModal();
    if (!dlg.HasState(widget_state::kFinalized)) dlg.Finalize();
    host_.onStep = nullptr;
  }
  // A click on the map with the road under the pointer.
  void ClickRoad(CKaidou* road) {
    pointed_ = road;
    map_.active_panel->Refresh();
    Click(900, 400);
  }
  void ClickOn(const widget* w) {
    const CPoint at = w->GetAbsolutePosition();
    Click(at.x + w->width / 2, at.y + w->height / 2);
  }

  fixtures::TestWorld world_;
  fixtures::MapDouble mapDouble_{world_};
  std::vector<CMapGraphVertex*> vertices_;
  CDataListSeamRecorder map_;
  fixtures::RecordingMapCamera camera_;
  fixtures::RecordingTopBar topBar_;
  data_edit_test::RecordingDataEditStage stage_;
  CSeiryoku* player_ = nullptr;
  CGundan* corps_ = nullptr;
  CKyoten* base_ = nullptr;
  CKaidou* pointed_ = nullptr;

 private:
  IDataListSeams* previousSeams_ = nullptr;
  IMapCamera* previousCamera_ = nullptr;
  IPlayerViewHud* previousHud_ = nullptr;
};

TEST_F(EditKaidouDlgTest, ClicksCycleTheWorkingLevelAndOkFollowsTheChange) {
  CEditKaidouDlg dlg;
  std::vector<std::int32_t> shortRoad, plainRoad;
  RunModal(dlg, {[&] {
             EXPECT_EQ(map_.active_panel, dlg.GetPickPanel());
             EXPECT_TRUE(map_.hud_disabled);
             EXPECT_EQ(topBar_.states, std::vector<std::int32_t>{ekd::kTopBarState});
             EXPECT_FALSE(dlg.GetButton(ekd::kOk)->IsEnabled());
             for (int i = 0; i < 3; ++i) {
               ClickRoad(Road(7));
               shortRoad.push_back(dlg.Values().GetLevel(Road(7)));
             }
             EXPECT_FALSE(dlg.GetButton(ekd::kOk)->IsEnabled());
             for (int i = 0; i < 5; ++i) {
               ClickRoad(Road(5));
               plainRoad.push_back(dlg.Values().GetLevel(Road(5)));
             }
             // Back at its level: nothing to apply.
             EXPECT_FALSE(dlg.GetButton(ekd::kOk)->IsEnabled());
             ClickRoad(Road(5));
             EXPECT_TRUE(dlg.GetButton(ekd::kOk)->IsEnabled());
             // Over a button the map's road is not taken.
             pointed_ = Road(6);
             dlg.OnButtonEnter(dlg.GetButton(ekd::kRaiseAll));
             map_.active_panel->Refresh();
             EXPECT_EQ(dlg.GetPickPanel()->GetHovered(), nullptr);
             dlg.OnButtonLeave(dlg.GetButton(ekd::kRaiseAll));
           }});
  EXPECT_EQ(shortRoad, (std::vector<std::int32_t>{1, 2, 0}));
  EXPECT_EQ(plainRoad, (std::vector<std::int32_t>{2, 3, 4, 0, 1}));
  // Left without OK: nothing written.
  EXPECT_EQ(Road(5)->GetGrade(), 1);
  EXPECT_TRUE(stage_.roadLevels.empty());
  EXPECT_EQ(map_.active_panel, nullptr);
  EXPECT_FALSE(map_.hud_disabled);
}

TEST_F(EditKaidouDlgTest, OkWritesTheLevelsEndsTheOrderOnTheChangedRoadAndPopsTheCamera) {
  CMeireiKaidou* changed = Issue(Road(5), {&world_.Bushou(10), &world_.Bushou(11)});
  CMeireiKaidou* kept = Issue(Road(6), {&world_.Bushou(12)});
  CEditKaidouDlg dlg;
  RunModal(dlg, {[&] {
                   EXPECT_EQ(world_.GameState().GetCameraDepth(), 1);
                   EXPECT_TRUE(dlg.IsCameraMoved());
                   ClickRoad(Road(5));
                 },
                 [&] { ClickOn(dlg.GetButton(ekd::kOk)); }, [] {}, [] {}});
  EXPECT_EQ(dlg.result, 1);
  EXPECT_EQ(Road(5)->GetGrade(), 2);
  // The road layer hears every offered road's level.
  EXPECT_EQ(stage_.roadLevels,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 2}, {6, 2}, {7, 0}}));
  EXPECT_TRUE(changed->IsOver());
  EXPECT_EQ(world_.Bushou(10).GetMeirei(), nullptr);
  EXPECT_EQ(world_.Bushou(11).GetMeirei(), nullptr);
  EXPECT_FALSE(kept->IsOver());
  // One push, one pop with its 500 ms move.
  EXPECT_EQ(camera_.moves, (std::vector<std::pair<std::int32_t, bool>>{{500, false}}));
  EXPECT_EQ(world_.GameState().GetCameraDepth(), 0);
}

// The dialog writes the world only through the built commit: a road raised and a running
// road order ended through the dialog leave the world the same commit leaves when called
// headless with the same level on an identical world.
TEST_F(EditKaidouDlgTest, ARoadEditThroughTheDialogLeavesTheWorldOfTheBuiltCommit) {
  Issue(Road(5), {&world_.Bushou(10), &world_.Bushou(11)});
  CEditKaidouDlg dlg;
  RunModal(dlg,
           {[&] { ClickRoad(Road(5)); }, [&] { ClickOn(dlg.GetButton(ekd::kOk)); }, [] {}, [] {}});
  ASSERT_EQ(dlg.result, 1);
  const fixtures::WorldBodyImage shown = fixtures::CaptureWorldBody();

  TearDown();
  SetUp();
  Issue(Road(5), {&world_.Bushou(10), &world_.Bushou(11)});
  KaidouEditValues values;
  values.CollectRoads(world_.World());
  values.SetLevel(Road(5), 2);
  values.Commit(world_.World());
  const fixtures::WorldBodyImage headless = fixtures::CaptureWorldBody();
  ASSERT_FALSE(shown.bytes.empty());
  EXPECT_TRUE(shown.bytes == headless.bytes) << fixtures::SummarizeBodyDifferences(headless, shown);
}

TEST_F(EditKaidouDlgTest, TheEditViewZoomFollowsThePlayersMainCastles) {
  struct Case {
    const char* what;
    bool player;
    std::int32_t zoom;
  };
  for (const Case& c : {Case{"one main castle", true, 2}, Case{"no player clan", false, 3}}) {
    SCOPED_TRACE(c.what);
    world_.GameState().SetPlayerGundan(c.player ? corps_ : nullptr);
    CEditKaidouDlg dlg;
    RunModal(dlg, {[&] { EXPECT_EQ(dlg.GetCameraZoom(), c.zoom); }});
  }
}

TEST_F(EditKaidouDlgTest, ClosedSeaAndThirdKindRoadsAreNeverOfferedNorWritten) {
  CEditKaidouDlg dlg;
  RunModal(dlg, {[&] {
                   std::vector<std::int32_t> ids;
                   for (const CKaidou* road : dlg.Values().Roads()) ids.push_back(road->GetIndex());
                   EXPECT_EQ(ids, (std::vector<std::int32_t>{5, 6, 7}));
                   ClickRoad(Road(8));
                   EXPECT_FALSE(dlg.GetButton(ekd::kOk)->IsEnabled());
                   ClickOn(dlg.GetButton(ekd::kRaiseAll));
                 },
                 [&] { ClickOn(dlg.GetButton(ekd::kOk)); }, [] {}, [] {}});
  EXPECT_EQ(Road(8)->GetGrade(), 1);
  EXPECT_EQ(Road(10)->GetGrade(), 1);
  EXPECT_EQ(Road(12)->GetGrade(), 1);
  EXPECT_EQ(Road(5)->GetGrade(), 2);
  EXPECT_EQ(Road(7)->GetGrade(), 1);
}

TEST_F(EditKaidouDlgTest, CancelAfterAChangeAsksAndNoKeepsTheDialogOpen) {
  CEditKaidouDlg dlg;
  bool asked = false;
  RunModal(dlg, {[&] {
                   ClickRoad(Road(6));
                   ClickOn(dlg.GetButton(ekd::kCancel));
                 },
                 [&] {
                   asked = GetTopModalWindow() != &dlg;
                   PressKey('N');
                 },
                 [&] { EXPECT_TRUE(dlg.HasState(widget_state::kModalRunning)); }});
  EXPECT_TRUE(asked);
  EXPECT_EQ(dlg.result, 0);
  EXPECT_EQ(Road(6)->GetGrade(), 2);
}

}  // namespace
