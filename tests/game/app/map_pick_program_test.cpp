// The map picks of the commands in the running program, made as a player makes them (drawn with
// OpenGL on EGL, the demo data's "Demo Land", the boxes as in a window, every help page unread,
// input posted to the window and nothing of the world touched by the test): for each row of the
// table its command opened from the menu, then the pointer moved over each base the command's
// camera shows, onto its castle where the map draws one, onto its name plate and onto its node
// (where the map shows the base by its marker: a fort, or every base beyond the zoom that draws
// the castles), until the command takes a base under the pointer as its candidate (its pick
// cursor). The hover shows on the frame (the frame with the pointer there differs from the one
// with the pointer on open ground), and a click on the same point takes the base: the command
// goes on from its map step, or marks the base. The command is then left by its Back button, the
// back-out question answered with a click on "Yes". A frame of each row's hover is written as a PNG
// (map_pick_<command>.png in the build's test folder).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/gfx/png/frame_png.h"
#include "game/map/view/map_projection.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/map/hover_manager.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/world.h"
#include "tests/game/app/drawn_castle_point.h"
#include "tests/game/app/player_walk_fixture.h"

namespace app_test {
namespace {

// The commands whose first step picks a base on the map and that the first month of "Demo Land"
// lets open with a candidate in their camera's view. Investigation, Secret talks, Appointments,
// Conquest target and Move headquarters open too, but their candidates lie outside the view
// their camera takes there.
struct MapPickRow {
  std::int32_t command;
  const char* name;
};
constexpr MapPickRow kMapPickRows[] = {
    {2, "Development"},       {10, "Patrol"},      {21, "Move officers"},
    {27, "Diplomacy budget"}, {28, "Negotiation"}, {51, "Delegation"},
};

// The cursor a map step shows over a base it takes (panel_wizard::kCursorPicked).
constexpr std::int32_t kMapPickCursor = 0;
// Open ground of the map in every command's view: no base, plate or panel there.
constexpr CPoint kMapPickOpenGround{80, 220};
// Open map in the first view of the game, away from the HUD: a click there selects nothing.
constexpr CPoint kOpenMap{500, 150};
// A pixel counts as changed when its channels' summed change passes this; the hover shows when
// more pixels than the threshold changed, away from the pointer's own picture.
constexpr int kMapPickPixelTolerance = 24;
constexpr int kMapPickHoverPixels = 2000;
constexpr int kMapPickPointerReach = 40;

// What of a command's state a click that takes its target moves on: its step, page or map
// step, or the bases it marks on the map (Delegation's set of bases).
struct MapPickState {
  std::int32_t step = 0;
  const void* page = nullptr;
  bool mapInput = false;
  std::int32_t mode = -1;
  std::vector<CKyoten*> marked;
  bool operator==(const MapPickState&) const = default;
};

class MapPickProgram : public PlayerWalkProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }

  static MapPickState StateOf(const CStrategyBaseWizardCmdCtrl& panel) {
    const CStrategyWizardMapInput* input = panel.GetMapInput();
    return {panel.GetStep(), panel.GetPage(), panel.IsMapInputActive(),
            input != nullptr ? input->GetMode() : -1, GetMapMarkerState().candidates};
  }

  // Where a player points at the base on the screen: its castle as the last frame drew it, its
  // name plate and its node.
  static std::vector<CPoint> PointsOf(const CKyoten& base) {
    std::vector<CPoint> points;
    CPoint at;
    if (DrawnCastlePoint(base, &at)) points.push_back(at);
    if (const CMapPlateManager* plates = CMapPlateManager::Get())
      if (const CMapPlate* plate = plates->FindPlate(&base)) {
        CRect rect;
        if (plate->HitRect(&rect)) points.push_back(rect.CenterPoint());
      }
    const Vector4 node = MapPointToWorld(GetStageRoot()->Render(), base.GetPosition(), true);
    const ScreenSizeRecord screen = GetScreenSize();
    const fixtures::FrameImage size{std::uint32_t(screen.width), std::uint32_t(screen.height), {}};
    if (ProjectOnStageFrame(node, size, &at.x, &at.y, 20)) points.push_back(at);
    return points;
  }

  // The pixels that differ between two frames, away from the two pointer places.
  static int ChangedPixels(const fixtures::FrameImage& a, const fixtures::FrameImage& b,
                           CPoint pointerA, CPoint pointerB) {
    if (a.rgba.size() != b.rgba.size()) return 0;
    const auto nearPointer = [](CPoint p, std::int32_t x, std::int32_t y) {
      return std::abs(x - p.x) < kMapPickPointerReach && std::abs(y - p.y) < kMapPickPointerReach;
    };
    int changed = 0;
    for (std::uint32_t y = 0; y < a.height; ++y)
      for (std::uint32_t x = 0; x < a.width; ++x) {
        if (nearPointer(pointerA, x, y) || nearPointer(pointerB, x, y)) continue;
        const std::size_t i = (std::size_t(y) * a.width + x) * 4;
        const int d = std::abs(int(a.rgba[i]) - int(b.rgba[i])) +
                      std::abs(int(a.rgba[i + 1]) - int(b.rgba[i + 1])) +
                      std::abs(int(a.rgba[i + 2]) - int(b.rgba[i + 2]));
        if (d > kMapPickPixelTolerance) ++changed;
      }
    return changed;
  }
};

TEST_F(MapPickProgram, EachCommandsMapPickShowsTheHoveredBaseAndTakesItByAClick) {
  bool drawn = false;
  ASSERT_TRUE(StartAsPlayer("Demo Land", &drawn));
  if (!drawn) GTEST_SKIP() << "the picks are made on drawn frames";
  for (const MapPickRow& row : kMapPickRows) {
    SCOPED_TRACE(row.name);
    auto* panel = static_cast<CStrategyBaseWizardCmdCtrl*>(OpenFromMenu(row.command));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(CStrategyCmdContext::Instance6().GetActivePanel(), panel)
        << "the menu's row opened its own command";
    ASSERT_TRUE(panel->IsRunning());
    ASSERT_TRUE(panel->IsMapInputActive()) << "the command's first step picks on the map";

    // The pointer on open ground: the frame to tell the hover by.
    MoveTo(kMapPickOpenGround);
    RunUnreadRedrawnFrames(*app_, 2);
    const fixtures::FrameImage open = ReadRootStageFrame(false, true);
    ASSERT_FALSE(open.rgba.empty());
    ASSERT_NE(GetUiHost().GetCursorKind(), kMapPickCursor) << "nothing to take on open ground";

    // Each base the view shows, at each place a player points at it, until the command takes
    // one under the pointer.
    CPoint taken{-1, -1};
    std::string tried;
    for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten) && taken.x < 0; ++id) {
      const CKyoten* base = GetWorld()->GetKyoten(id);
      if (!IsActiveMapObject(base)) continue;
      for (const CPoint at : PointsOf(*base)) {
        MoveTo(at);
        tried += " " + std::to_string(id) + "@" + std::to_string(at.x) + "," + std::to_string(at.y);
        if (GetUiHost().GetCursorKind() == kMapPickCursor) {
          taken = at;
          break;
        }
      }
    }
    ASSERT_GE(taken.x, 0) << "no base under the pointer was taken as a candidate:" << tried;
    RunUnreadRedrawnFrames(*app_, 2);
    const fixtures::FrameImage hovered = ReadRootStageFrame(false, true);
    fixtures::WriteFramePng("map_pick_" + std::to_string(row.command), hovered);
    EXPECT_GT(ChangedPixels(open, hovered, kMapPickOpenGround, taken), kMapPickHoverPixels)
        << "the hovered base shows nothing on the frame";

    const MapPickState before = StateOf(*panel);
    ClickAt(taken);
    Settle(panel);
    EXPECT_FALSE(StateOf(*panel) == before) << "the click took no target";
    EXPECT_TRUE(panel->IsRunning());
    Leave(panel);
    ASSERT_FALSE(panel->IsRunning()) << "the command was left";
  }
  EXPECT_EQ(host_->unansweredBoxes, 0) << "every box closed by its click";
}

// Off a command's pick the mouse cursor is the hover rule's: 0 while the map's selected target
// is the player's own (one of his castles clicked), 14 once a click on the open map took the
// selection away. The picks above keep the cursor they set.
TEST_F(MapPickProgram, OffAPickTheMouseCursorSaysWhetherTheSelectionIsThePlayersOwn) {
  bool drawn = false;
  ASSERT_TRUE(StartAsPlayer("Demo Land", &drawn));
  if (!drawn) GTEST_SKIP() << "the bases are pointed at on drawn frames";
  ASSERT_FALSE(GetMapUiSeams().IsScreenInputLocked()) << "no dialog or command holds the map";
  ASSERT_EQ(GetUiHost().GetCursorKind(), kNormalCursorKind);

  bool selected = false;
  for (std::int32_t id = 0; id < GetRecordTableCount(RecordTable::Kyoten) && !selected; ++id) {
    const CKyoten* base = GetWorld()->GetKyoten(id);
    if (!IsActiveMapObject(base) || !base->IsPlayerClan()) continue;
    for (const CPoint at : PointsOf(*base)) {
      ClickAt(at);
      const CShisetsuObj* castle = CGameViewScreen::Current()->GetMapTarget().GetShisetsuObjRaw();
      if (castle != nullptr && castle->GetKyotenIfBaseKind() == base) {
        selected = true;
        break;
      }
    }
  }
  ASSERT_TRUE(selected) << "no click on the player's bases selected one";
  RunUnreadRedrawnFrames(*app_, 2);
  EXPECT_TRUE(GetMapUiSeams().IsSelectedTargetOwn());
  EXPECT_EQ(GetUiHost().GetCursorKind(), hover_manager_rules::kPlainCursor);

  // A click on the open map takes the selection away.
  ClickAt(kOpenMap);
  RunUnreadRedrawnFrames(*app_, 2);
  EXPECT_FALSE(GetMapUiSeams().IsSelectedTargetOwn());
  EXPECT_EQ(GetUiHost().GetCursorKind(), hover_manager_rules::kForeignCursor);
}

}  // namespace
}  // namespace app_test
