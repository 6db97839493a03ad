// The program's environment of the information pages: the screen and the mouse from the UI
// host, the camera, the projection and the scene from the map's interface seams, the HUD's
// rectangles from its top bar (or a command's progress bar), current tray and command menu, and
// the battle from its scene.
#include <cmath>

#include "game/army/butai.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/map/view/screen_base.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/main_command_menu.h"
#include "game/screens/hud/top_bar/top_bar.h"
#include "game/screens/hud/trays/main_info_tray_base.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_conversions.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_contract.h"

namespace {

// The anchor of a network element or a road lies this far below its map point, a free
// district part's below its cell.
constexpr float kNetworkAnchorDrop = 2.0f;
constexpr float kDistrictAnchorDrop = 3.0f;
// The zoom term's offset at levels 0..3.
constexpr float kZoomTermOffset = 2.5f;
constexpr std::int32_t kZoomTermFarLevel = 3;
constexpr std::int32_t kZoomTermNearLevel = 4;
// The top-bar modes in which a base at its lord's location stays shown while selected.
constexpr std::int32_t kLordBaseModes[] = {2, 3};

CRect ShownRect(const widget* w) {
  if (w == nullptr || (w->state & widget_state::kHidden) != 0) return CRect(0, 0, 0, 0);
  const CPoint at = w->GetAbsolutePosition();
  return CRect(at.x, at.y, at.x + w->width, at.y + w->height);
}

std::int32_t TopBarMode() {
  const CTopBar* bar = GetMainHud().TopBar();
  return bar != nullptr ? bar->Mode() : 0;
}

// The height raised by the zoom term at the camera's zoom level.
float ZoomTerm(const map_camera_view& camera) {
  if (camera.zoom1_distance <= 0.0f) return 0.0f;
  if (camera.zoom_level <= kZoomTermFarLevel)
    return camera.distance / camera.zoom1_distance + kZoomTermOffset;
  if (camera.zoom_level == kZoomTermNearLevel)
    return (camera.zoom3_distance - camera.distance) / camera.zoom1_distance;
  return 0.0f;
}

class CProgramInfoPageEnvironment final : public IInfoPageEnvironment {
 public:
  InfoPageScreenFacts ScreenFacts() const override {
    IMapUiSeams& seams = GetMapUiSeams();
    InfoPageScreenFacts facts;
    facts.screen = GetUiHost().GetScreenSize();
    facts.zoomLevel = seams.GetCamera().zoom_level;
    facts.sceneType = seams.GetCurrentSceneType();
    facts.topBarMode = TopBarMode();
    facts.battleRunning = IsKaisenRunning();
    facts.battleSelectionHides = facts.battleRunning && GetSelectionController().GetState() ==
                                                            SelectionController::kAttackTarget;
    CMainHud& hud = GetMainHud();
    // A wizard command's progress bar stands in the top bar's place while the command runs:
    // the pages keep clear of it as of the top bar.
    facts.hudTop = ShownRect(hud.TopBar());
    if (const CRect bar = ShownRect(hud.Part(HudSlot::kWizardBar)); !bar.IsRectEmpty()) {
      const CRect top = facts.hudTop;
      if (top.IsRectEmpty())
        facts.hudTop = bar;
      else
        facts.hudTop.UnionRect(&top, &bar);
    }
    facts.hudRight = ShownRect(hud.CurrentTray());
    facts.hudCommandSide = ShownRect(hud.CommandMenu());
    // Over the map of a new game's clan choice its summary panel is the window in front.
    if (CRect front; GetClanSummaryPanelRect(&front)) facts.hudFront = front;
    return facts;
  }

  InfoPageSubjectFacts SubjectFacts(const CEntityRef& subject) const override {
    InfoPageSubjectFacts facts;
    facts.kind = subject.GetKind();
    CMapObject* object = subject.GetMapObjectDirect();
    if (CKyoten* base = subject.GetKyotenRaw()) {
      IWorldContract* contract = GetWorldContract();
      facts.baseInEngagement = contract != nullptr && contract->IsInKaisen(base);
    }
    if (object != nullptr && GetMainHud().SelectedObject() == object) {
      const CKyoten* base = subject.GetKyotenRaw();
      const std::int32_t mode = TopBarMode();
      const bool lordStays = base != nullptr && IsClanLordsBase(*base) &&
                             (mode == kLordBaseModes[0] || mode == kLordBaseModes[1]);
      facts.hiddenAsHudSelection = !lordStays;
    }
    if (CButai* unit = subject.GetButaiRaw()) {
      IMapUiSeams& seams = GetMapUiSeams();
      const map_target_facts target = seams.DescribeTarget(unit);
      gfx9::D3DXVECTOR3 top = target.world;
      top.y += target.model_height;
      facts.unitScreenHeight =
          std::abs(seams.WorldToScreen(target.world).y - seams.WorldToScreen(top).y);
    }
    return facts;
  }

  bool FindAnchor(const CEntityRef& subject, CPoint* out) const override {
    IMapUiSeams& seams = GetMapUiSeams();
    if (!seams.HasGameView() || IsKaisenRunning()) return false;
    CMapObject* object = subject.GetMapObjectDirect();
    float drop = 0.0f;
    switch (subject.GetKind()) {
      case EntityKind::Kyoten:
      case EntityKind::ShisetsuObj:
      case EntityKind::Butai:
        break;
      case EntityKind::MapNetwork:
      case EntityKind::Kaidou:
        drop = kNetworkAnchorDrop;
        break;
      case EntityKind::KukakuPart:
      case EntityKind::DetachedKukaku:
        drop = kDistrictAnchorDrop;
        break;
      default:
        return false;
    }
    if (object == nullptr) return false;
    // The object's map point on the ground, as the stage has it.
    const MapPoint point = object->GetPosition();
    Vector4 world;
    PointToWorld(&point, &world);
    world.y = GetScreenStageHost().GroundHeight(world.x, world.z);
    gfx9::D3DXVECTOR3 at{world.x, world.y, world.z};
    if (subject.GetKind() == EntityKind::Butai)
      at.y += seams.DescribeTarget(object).model_height;
    else
      at.y += ZoomTerm(seams.GetCamera()) - drop;
    *out = seams.WorldToScreen(at);
    return true;
  }

  CPoint MousePosition() const override { return GetMousePosition(); }
};

}  // namespace

const IInfoPageEnvironment& DefaultInfoPageEnvironment() {
  static const CProgramInfoPageEnvironment environment;
  return environment;
}
