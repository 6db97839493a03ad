#include "game/screens/startup/startup_screen.h"

#include <algorithm>

#include "game/map/stage/stage_root.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/map_data_load.h"
#include "game/save/system_config.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/startup/daimyou_creation_ctrl.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/daimyou_shuffle_ctrl.h"
#include "game/screens/startup/new_game_panels.h"
#include "game/screens/startup/startup_base_ctrl.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/screens/system/game_setting_ctrl.h"
#include "game/screens/view/info/map_hover_tracker.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/shape_element.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

namespace sts = startup_screen;

constexpr uint32_t kDimColour = 0x00000000;
constexpr int32_t kClanHoverSound = 66;
constexpr int32_t kClanChosenSound = 35;
constexpr int32_t kGameStartWaitCursor = 7;

// The wait cursor's frames as the set-up's game starts: the map's last picture over black,
// unless the application leaves its fades out.
void DrawGameStartFrame() {
  IUiHost& host = GetUiHost();
  host.PresentWaitFrame(!host.IsFadeSkipped());
}

std::array<StartupPanelMaker, kStartupPanelCount>& PanelMakers() {
  static std::array<StartupPanelMaker, kStartupPanelCount> makers{};
  return makers;
}

CStartupScreen*& CurrentStartupScreen() {
  static CStartupScreen* current = nullptr;
  return current;
}

}  // namespace

CStartupScreen::CStartupScreen() { RegisterPumpedWidget(this); }

CStartupScreen::~CStartupScreen() {
  UnregisterPumpedWidget(this);
  // The game the set-up chose starts: the loading window took this screen's place as the root
  // (at the program's end the toolkit has no root). The wait cursor's two frames show while
  // the map view goes. The HUD is neither built nor hidden here: its widgets come at play
  // begin, over the loaded world, and the loading scene's own fade covers the screen.
  if (const widget* root = GetRootWidget(); gameStarting_ != 0 && root != nullptr && root != this) {
    const CWaitCursor wait(kGameStartWaitCursor, &DrawGameStartFrame);
  }
  if (CurrentStartupScreen() == this) CurrentStartupScreen() = nullptr;
}

bool CStartupScreen::IsKindOf(int32_t id) const {
  return id == sts::kTypeId || CGameViewScreen::IsKindOf(id);
}

void CStartupScreen::SetPanelMaker(StartupPanel panel, StartupPanelMaker maker) {
  PanelMakers()[Index(panel)] = maker;
}

CStartupScreen* CStartupScreen::Current() { return CurrentStartupScreen(); }

void CStartupScreen::Initialize() {
  CGameViewScreen::Initialize();
  CurrentStartupScreen() = this;
  if (mapViewActive_ != 0) {
    SetMapViewZoomFactor(sts::kStepZoomFactor);
    ResetMapViewZoom();
  }
  // Every panel starts disabled: a panel shows once it is opened.
  auto* menu = new CStartupMenuCtrl(this);
  panels_[Index(StartupPanel::kStartMenu)] = menu;
  menu->Initialize();
  menu->SetDisabled(true);
  for (int32_t i = 0; i < kStartupPanelCount; ++i) {
    const auto panel = StartupPanel(i);
    if (panel == StartupPanel::kStartMenu || PanelMakers()[std::size_t(i)] == nullptr) continue;
    CStartupBaseCtrl* made = PanelMakers()[std::size_t(i)](this);
    panels_[std::size_t(i)] = made;
    if (made == nullptr) continue;
    if ((made->state & widget_state::kInitialized) == 0) made->Initialize();
    made->SetDisabled(true);
  }
  elapsed_ = 0;
  overlayMode_ = 0;
  lastFrameMs_ = GetUiHost().NowMs();
  const CSize size = GetUiHost().GetScreenSize();
  dimShape_ = std::make_unique<shape_element>(CPoint(0, 0), shape_kind::triangle_strip, 0, 0,
                                              size.cx, size.cy, kDimColour);
  dimShape_->SetHidden(true);
  dimTarget_ = 0;
  dimLevel_ = 0.0f;
  // The set-up stands over the map: the terrain goes into the stage once, before any game.
  if (GetStageRoot() != nullptr && !IsMapTerrainLoaded()) LoadMapData();
  OwnCamera().StartZoomToLevel(1, sts::kStartZoomLevel);
  SetInfoPanelsVisible(false);
}

void CStartupScreen::Finalize() {
  if (overlayMode_ != 0) ResetWindowLock();
  if (CurrentStartupScreen() == this) CurrentStartupScreen() = nullptr;
  CGameViewScreen::Finalize();
  // The set-up's camera is not the game's: the game that follows looks at the player's base.
  CScreenBase::ClearSavedCameraState();
}

void CStartupScreen::Update() {
  CGameViewScreen::Update();
  if (IsPanelShowing(StartupPanel::kDaimyouSelect)) TrackHoveredClan();
  if (IsPanelShowing(StartupPanel::kCreation) || IsCreationSitePick()) ClearCreationSelection();
  StepDim();
  const uint32_t now = GetUiHost().NowMs();
  if (relayoutStamp_ != 0 && now - relayoutStamp_ > sts::kRelayoutMs) {
    relayoutPending_ = 1;
    relayoutStamp_ = 0;
  }
}

bool CStartupScreen::IsCreationSitePick() const {
  const auto* creation = dynamic_cast<const CDaimyouCreationCtrl*>(Panel(StartupPanel::kCreation));
  return creation != nullptr && creation->IsSitePick();
}

void CStartupScreen::ClearCreationSelection() {
  // The selection only: the hover stays, which the site pick reads and which the hover sound
  // compares with the last frame's (emptied every frame, a castle under the pointer would
  // sound every frame).
  Tracker().SetPickedObject(nullptr);
  GetMainHud().ClearSelection();
}

void CStartupScreen::Draw() {
  CGameViewScreen::Draw();
  // The set-up's panels are no HUD: a question one of them asks locks the map, and the panel
  // stays drawn under it.
  if (IsHiddenForDialog() && IsActive()) CScreenBase::Draw();
  if (dimShape_ != nullptr && !dimShape_->IsHidden() && dimLevel_ > 0.0f) dimShape_->Draw();
}

void CStartupScreen::StepDim() {
  dimLevel_ =
      std::clamp(dimLevel_ + (dimTarget_ != 0 ? sts::kDimStep : -sts::kDimStep), 0.0f, 1.0f);
  IUiHost& host = GetUiHost();
  host.SetScreenBlur(dimLevel_ > 0.0f);
  if (dimLevel_ > 0.0f) host.SetScreenBlurPower(dimLevel_);
  if (dimShape_ != nullptr && !dimShape_->IsHidden()) {
    dimShape_->SetColour(uint32_t(dimLevel_ * 128.0f) << 24);
    dimShape_->Layout(nullptr);
  }
}

void CStartupScreen::SetDim(bool on) {
  dimTarget_ = 1;
  if (dimShape_ != nullptr) dimShape_->SetHidden(!on);
}

void CStartupScreen::ShowStartMenu(bool show, bool withEntrance) {
  EnterMapViewMode();
  // Back at the menu no game is starting: the set-up's map panels end by their own close,
  // never hidden through the screen.
  if (show) gameStarting_ = 0;
  CStartupMenuCtrl* menu = StartMenu();
  if (menu != nullptr) {
    if (show) {
      menu->Open(true);
      if (withEntrance) menu->StartEntrance();
    } else {
      menu->Deactivate();
    }
  }
  SetInfoPanelsVisible(false);
}

void CStartupScreen::ShowPanel(StartupPanel panel, bool show) {
  if (panel == StartupPanel::kStartMenu) {
    ShowStartMenu(show, false);
    return;
  }
  CStartupBaseCtrl* ctrl = Panel(panel);
  if (ctrl == nullptr) return;
  if (show) {
    if (!settingLimits_) settingLimits_ = std::make_unique<NewGameSettingLimits>();
    PrepareNewGamePanel(*this, panel, *ctrl, *settingLimits_);
    ctrl->Open(true);
  } else {
    ctrl->Deactivate();
  }
  const bool onMap = panel == StartupPanel::kDaimyouSelect || panel == StartupPanel::kShuffle ||
                     panel == StartupPanel::kCreation;
  if (onMap) gameStarting_ = show ? 1 : 0;
  SetInfoPanelsVisible(onMap && show);
}

bool CStartupScreen::IsPanelShowing(StartupPanel panel) const {
  const CStartupBaseCtrl* ctrl = Panel(panel);
  if (ctrl == nullptr || !ctrl->IsShowing()) return false;
  return panel != StartupPanel::kDaimyouSelect || !ctrl->IsRunning();
}

CStartupMenuCtrl* CStartupScreen::StartMenu() const {
  return static_cast<CStartupMenuCtrl*>(Panel(StartupPanel::kStartMenu));
}

void CStartupScreen::CancelShowingPanels() {
  for (int32_t i = 0; i < kStartupPanelCount; ++i) {
    const auto panel = StartupPanel(i);
    if (panel == StartupPanel::kStartMenu || !IsPanelShowing(panel)) continue;
    Panel(panel)->Cancel();
  }
  // The pages of a scene on this screen that follow its back.
  for (widget* child = FirstChild(); child != nullptr; child = child->NextSibling())
    if (auto* page = dynamic_cast<CStartupBaseCtrl*>(child);
        page != nullptr && page->FollowsScreenBack() && page->IsShowing() && !page->IsClosing())
      page->Cancel();
}

void CStartupScreen::OnLButtonUp(const input_event& event) {
  // A castle clicked on the map chooses its clan while the clan choice shows.
  if (IsPanelShowing(StartupPanel::kDaimyouSelect))
    if (auto* clans = dynamic_cast<CDaimyouSelectCtrl*>(Panel(StartupPanel::kDaimyouSelect));
        clans != nullptr && clans->ChooseHoveredClan())
      return;
  // The shuffle locks the clan of the castle clicked; the creation's site pick takes the
  // site clicked.
  if (IsPanelShowing(StartupPanel::kShuffle))
    if (auto* shuffle = dynamic_cast<CDaimyouShuffleCtrl*>(Panel(StartupPanel::kShuffle));
        shuffle != nullptr && shuffle->ToggleHoveredClan())
      return;
  // The end of a drag over the map is no click on a site.
  if (IsPanelShowing(StartupPanel::kCreation) && !IsPanDragging() && !IsObjectDragging())
    if (auto* creation = dynamic_cast<CDaimyouCreationCtrl*>(Panel(StartupPanel::kCreation));
        creation != nullptr && creation->ChooseHoveredSite())
      return;
  CGameViewScreen::OnLButtonUp(event);
}

void CStartupScreen::OnRButtonUp(const input_event& event) {
  if (CSystemConfig::GetInstance().GetOptions().Get(sts::kRightClickCancelOption) != 0)
    CancelShowingPanels();
  CGameViewScreen::OnRButtonUp(event);
}

void CStartupScreen::OnKeyDown(const input_event& event) {
  if (GetEventKeyCode(event) == sts::kBackspaceKey) OnRButtonUp(event);
  CGameViewScreen::OnKeyDown(event);
}

void CStartupScreen::EnterMapViewMode() {
  mapViewActive_ = 1;
  SetMapMouseControl(true);
}

void CStartupScreen::LeaveMapViewMode() {
  mapViewActive_ = 0;
  SetMapMouseControl(false);
}

void CStartupScreen::ResetMapViewZoom() {
  zoomFactor_ = 1.0f;
  OwnCamera().StartZoomToLevel(1, sts::kStartZoomLevel);
}

void CStartupScreen::SetMapViewZoomFactor(float factor) {
  zoomFactor_ = std::clamp(factor, 0.0f, 1.0f);
}

void CStartupScreen::EnterOverlayMode(int32_t) {
  overlayMode_ = 1;
  SetOverlayMode(true);
  if (od3d_app* app = od3d_app::GetInstance()) {
    app->ChangeCloseLock(false);
    app->EnableMinimizeBox(false);
  }
}

void CStartupScreen::ResetWindowLock() {
  if (overlayMode_ != 0)
    if (od3d_app* app = od3d_app::GetInstance()) {
      app->EnableMinimizeBox(true);
      app->ChangeCloseLock(true);
    }
  SetOverlayMode(false);
  overlayMode_ = 0;
}

bool CStartupScreen::AddElapsed(uint32_t limitMs) {
  const uint32_t now = GetUiHost().NowMs();
  elapsed_ += now - lastFrameMs_;
  lastFrameMs_ = now;
  return limitMs < elapsed_;
}

int32_t CStartupScreen::ForwardViewEvent(int32_t a, int32_t b) {
  constexpr std::array kOrder = {StartupPanel::kStartMenu,     StartupPanel::kScenarioSelect,
                                 StartupPanel::kDaimyouSelect, StartupPanel::kConfigCheck,
                                 StartupPanel::kShuffle,       StartupPanel::kLoadPanel};
  for (const StartupPanel panel : kOrder)
    if (IsPanelShowing(panel)) return Panel(panel)->OnViewEvent(a, b);
  return 0;
}

namespace {

// The base whose plate lies under the pointer. The set-up map shows its castles as plates;
// the view's own pick finds a base only by its drawn buildings.
const CKyoten* BasePlateUnderPointer() {
  const CMapPlateManager* plates = CMapPlateManager::Get();
  if (plates == nullptr) return nullptr;
  GameList<CMapObject*> hits;
  plates->CollectHitObjects(hits, GetMousePosition());
  for (CMapObject* object : hits)
    if (object != nullptr && object->IsKyoten()) return static_cast<const CKyoten*>(object);
  return nullptr;
}

}  // namespace

const CKyoten* CStartupScreen::GetBaseUnderPointer() const {
  const CKyoten* base = GetHoveredKyoten();
  return base != nullptr ? base : BasePlateUnderPointer();
}

void CStartupScreen::TrackHoveredClan() {
  const CKyoten* base = GetBaseUnderPointer();
  CSeiryoku* clan = base != nullptr ? base->GetSeiryoku() : nullptr;
  if (clan != hoveredClan_) GetUiHost().PlaySe(kClanHoverSound, 0, 3);
  hoveredClan_ = clan;
}

CStartupScreen* GetRootStartupScreen() {
  widget* root = GetRootWidget();
  return root != nullptr && root->IsKindOf(startup_screen::kTypeId)
             ? static_cast<CStartupScreen*>(root)
             : nullptr;
}
