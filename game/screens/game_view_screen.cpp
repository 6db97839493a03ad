// The least game view.
#include "game/screens/game_view_screen.h"

#include "game/screens/game_view_seams.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/map/hover_manager.h"

namespace {

constexpr uint32_t kGameViewKeyRepeatBit = 1u << 30;
// Below every panel of the view.
constexpr int8_t kGameViewSurfaceLayer = 0;

class CGameViewSurface final : public widget {
 public:
  explicit CGameViewSurface(CGameViewScreen* view)
      : widget(view, 0, 0, view->width, view->height, widget_state::kInput), view_(*view) {}
  void OnLButtonDown(const input_event& event) override { view_.OnLButtonDown(event); }
  void OnLButtonUp(const input_event& event) override { view_.OnLButtonUp(event); }
  void OnRButtonDown(const input_event& event) override { view_.OnRButtonDown(event); }
  void OnRButtonUp(const input_event& event) override { view_.OnRButtonUp(event); }
  void OnMouseMove(const input_event& event) override { view_.OnMouseMove(event); }
  void OnMouseWheel(const input_event& event) override { view_.OnMouseWheel(event); }

 private:
  CGameViewScreen& view_;
};

}  // namespace

CGameViewScreen::CGameViewScreen() {
  surface_ = new CGameViewSurface(this);
  surface_->layer = kGameViewSurfaceLayer;
}

void CGameViewScreen::FitToScreen() {
  const CSize size = GetUiHost().GetScreenSize();
  width = surface_->width = size.cx;
  height = surface_->height = size.cy;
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
