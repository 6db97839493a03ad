// The game's answers to the map plates.
#include "game/screens/mapplate/map_plate_host.h"

#include "engine/gfx/graphics_device.h"
#include "game/army/butai.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_screen.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/entity_ref.h"
#include "game/world/turn/map_display_mode.h"
#include "game/world/turn/turn_predicates.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// Answers the plates' questions by looking up the current game view, stage root, map display mode
// and HUD seams at the moment of the call, so it stores nothing and a change of view needs no
// notice. World and screen conversions go through the shared map marker view, while the frustum
// test and the screen size come from the stage root's camera and device. A missing view, stage,
// device or display mode gives a neutral answer: false, null, zero or an empty size. The functions
// after the class hand out shared instances and read the set-up's clan table.
class CGameMapPlateHost final : public IMapPlateHost {
 public:
  Vector4 MapPointToWorld(MapPoint point) override {
    return GetGameMapMarkerView().MapPointToWorld(point);
  }
  CPoint WorldToScreen(const Vector4& world) override {
    return GetGameMapMarkerView().WorldToScreen(world);
  }
  std::int32_t ZoomLevel() override { return GetGameMapMarkerView().ZoomLevel(); }
  Vector4 CameraEye() override { return GetGameMapMarkerView().CameraEye(); }
  float CameraDistance() override {
    CGameViewScreen* view = CGameViewScreen::Current();
    return view != nullptr ? float(view->GetActiveCamera().GetDistance()) : 0.0f;
  }
  bool InFrustum(const Vector4& world) override {
    CStageRoot* root = GetStageRoot();
    if (root == nullptr) return false;
    // The point goes to clip space, where x and y are inside between -w and w: with w = 10, x =
    // -10 passes and x = 10.5 fails. Requiring w above zero discards points at or behind the
    // camera plane. z is not compared, so the near and far planes play no part.
    const Vector4 clip = TransformRowVector(world, root->GetCamera().viewProjectionMatrix);
    return clip.w > 0.0f && clip.x >= -clip.w && clip.x <= clip.w && clip.y >= -clip.w &&
           clip.y <= clip.w;
  }
  CSize ScreenSize() override {
    CStageRoot* root = GetStageRoot();
    const obgl::CDX9GraphicsDevice* device = root != nullptr ? root->GetDevice() : nullptr;
    if (device == nullptr) return CSize(0, 0);
    const obgl::S_DX9_GD_VIEWPORT viewport = device->GetViewport();
    return CSize(viewport.width, viewport.height);
  }
  bool IsViewSettled() override {
    CGameViewScreen* view = CGameViewScreen::Current();
    return view != nullptr && view->IsActive();
  }
  bool IsFieldBattleRunning() override { return IsKaisenRunning(); }
  std::int32_t BattleSceneState() override { return CKaisenScene::Get().GetState(); }
  bool IsCommandPanelActive() override { return HasActivePanelInCurrentScene(false); }
  bool IsTargetSelection() override {
    CGameViewScreen* view = CGameViewScreen::Current();
    // Inferred from the panels: a target is being chosen once the view's default panel is no
    // longer the active one.
    return view != nullptr && !view->IsDefaultPanelActive();
  }
  bool IsStrategyScene() override {
    return GetMapUiSeams().GetCurrentSceneType() == scene_type::kStrategy;
  }
  std::int32_t InformationValue() override {
    const CMapDisplayMode* mode = GetMapDisplayMode();
    return mode != nullptr ? mode->GetMode() : 0;
  }
  CSeiryoku* ClanFilter() override {
    const CMapDisplayMode* mode = GetMapDisplayMode();
    return mode != nullptr ? mode->GetSubjectClan() : nullptr;
  }
  CGundan* CorpsFilter() override {
    const CMapDisplayMode* mode = GetMapDisplayMode();
    return mode != nullptr ? mode->GetSubjectCorps() : nullptr;
  }
  const CMapObject* HoveredObject() override {
    CGameViewScreen* view = CGameViewScreen::Current();
    return view != nullptr ? view->GetHoverTarget() : nullptr;
  }
  const CMapObject* SelectedObject() override { return GetMapUiSeams().GetSelectedObject(); }
  bool IsUnitShown(const CButai& unit) override { return unit.IsDisplayed(); }
  std::uint32_t NowMs() override { return std::uint32_t(GetTimeMs()); }
  std::int32_t OpenStrategyCommand() override {
    // Tested before the command so that callers can tell a missing context (-2) from a context
    // with nothing open (-1); BuildNodePlates treats the two differently.
    if (GetCmdContextInCurrentScene() == nullptr) return kNoCommandContext;
    const std::int32_t command = GetActiveCommandInCurrentScene();
    return command == strategy_cmd::kNoCommand ? kNoOpenCommand : command;
  }
  const CKaidou* SelectedRoad() override {
    CGameViewScreen* view = CGameViewScreen::Current();
    return view != nullptr ? view->Host().Current().GetRaw<CKaidou>(EntityKind::Kaidou) : nullptr;
  }
  // The set-up's clan flags once the clan choice filled them; the clan choice panel of the
  // start-up screen while it shows: its mode, the clan its summary shows and its chosen base.
  PlateClanChoice ClanChoice() override {
    PlateClanChoice choice;
    // The table points into the set-up record instead of copying it, so it must not be used after
    // that record is gone. An empty map leaves it null, and Offers then refuses.
    if (INewGameSetupScene* scene = GetNewGameSetupScene())
      if (const auto& flags = scene->GetSetupRecord().clanFlags; !flags.empty())
        choice.table = &flags;
    const CStartupScreen* screen = CStartupScreen::Current();
    const CStartupBaseCtrl* panel =
        screen != nullptr ? screen->Panel(StartupPanel::kDaimyouSelect) : nullptr;
    // The kind check has to come before the static_cast below. With another panel, or a hidden
    // one, selecting stays false but the table found above is still returned.
    if (panel == nullptr || !panel->IsKindOf(daimyou_select::kTypeId) || !panel->IsShowing())
      return choice;
    const auto& clanChoice = static_cast<const CDaimyouSelectCtrl&>(*panel);
    choice.selecting = true;
    choice.mode = clanChoice.GetMode();
    choice.clan = clanChoice.GetShownClan();
    choice.base = clanChoice.GetSelectedBase();
    return choice;
  }
};

}  // namespace

IMapPlateHost& GetGameMapPlateHost() {
  // Built on first use and shared from then on; CMapPlateManager falls back to it when SetHost
  // gets null.
  static CGameMapPlateHost host;
  return host;
}

bool PlateClanChoice::Offers(const CSeiryoku* clan) const {
  if (table == nullptr || clan == nullptr) return false;
  // find leaves the table unchanged, and a clan missing from it is refused just like one with a
  // non-zero flag.
  const auto flag = table->find(clan);
  return flag != table->end() && flag->second == 0;
}

IMapPlateBalloons& NoMapPlateBalloons() {
  static IMapPlateBalloons none;
  return none;
}
