// The least game view.
#include "game/screens/game_view_screen.h"

#include "game/screens/game_view_seams.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/map/hover_manager.h"

namespace {

constexpr uint32_t kGameViewKeyRepeatBit = 1u << 30;
}  // namespace

CGameViewScreen::CGameViewScreen() = default;

void CGameViewScreen::FitToScreen() {
  const CSize size = GetUiHost().GetScreenSize();
  width = Surface()->width = size.cx;
  height = Surface()->height = size.cy;
}

bool CGameViewScreen::IsKindOf(int32_t id) const {
  return id == game_view_type::kGameView || CScreenBase::IsKindOf(id);
}

void CGameViewScreen::Initialize() {
  SetupCamera();
  // The map's hover manager is a child of the view it serves, initialized and run with it.
  if (hover_manager* hover = GetHoverManager()) hover->AttachTo(this);
  CScreenBase::Initialize();
}

void CGameViewScreen::Finalize() {
  SetActivePanel(nullptr);
  if (hover_manager* hover = GetHoverManager(); hover != nullptr && hover->GetParent() == this)
    hover->Detach();
  GetGameViewSeams().FinalizeView();
  // The next map view goes on from where the player left the camera.
  SaveCameraState();
  CScreenBase::Finalize();
}

void CGameViewScreen::Update() {
  GetGameViewSeams().UpdateView();
  if (active_ != nullptr) active_->OnFrame();
  CScreenBase::Update();
}

void CGameViewScreen::OnLButtonDown(const input_event& event) {
  CScreenBase::OnLButtonDown(event);
  if (active_ != nullptr) active_->OnLButtonDown(event);
}

void CGameViewScreen::OnLButtonUp(const input_event& event) {
  CScreenBase::OnLButtonUp(event);
  if (active_ != nullptr) active_->OnLButtonUp(event);
}

void CGameViewScreen::OnRButtonDown(const input_event& event) {
  CScreenBase::OnRButtonDown(event);
  if (active_ != nullptr) active_->OnRButtonDown(event);
}

void CGameViewScreen::OnRButtonUp(const input_event& event) {
  CScreenBase::OnRButtonUp(event);
  if (active_ != nullptr) active_->OnRButtonUp(event);
}

void CGameViewScreen::OnKeyDown(const input_event& event) {
  OnKey(event, (event.lparam & kGameViewKeyRepeatBit) != 0);
}

void CGameViewScreen::OnKeyUp(const input_event& event) {
  if (active_ != nullptr) active_->OnKeyUp(event);
}

void CGameViewScreen::OnKey(const input_event& event, bool repeat) {
  GetGameViewSeams().HandleViewKey(GetEventKeyCode(event), repeat);
}

void CGameViewScreen::SetupCamera() { GetGameViewSeams().SetupDefaultCamera(); }

void CGameViewScreen::SetActivePanel(CMapInputListener* panel) {
  if (panel == active_) return;
  if (active_ != nullptr) active_->OnDeactivate();
  active_ = panel;
  if (active_ != nullptr) active_->OnActivate();
}

void CGameViewScreen::MarkDirty() { GetGameViewSeams().MarkDirty(); }

void CGameViewScreen::SetInfoPanelsVisible(bool visible) {
  GetGameViewSeams().SetInfoPanelsVisible(visible);
}
