// The strategy screen's idle command and its map clicks.
#include "game/screens/strategy/map_view_cmd_ctrl.h"

CStrategySimpleCmdCtrl::CStrategySimpleCmdCtrl(widget* parent, std::int32_t command,
                                               std::int32_t helpText)
    : CStrategyCmdCtrl(parent, command, helpText) {
  SetDisabled(true);
}

CStrategyMapViewCmdCtrl::CStrategyMapViewCmdCtrl(widget* parent)
    : CStrategySimpleCmdCtrl(parent, map_view_cmd::kCommand, map_view_cmd::kNoHelpText) {
  SetPassEventsToParent(true);
}

CStrategyMapViewCmdCtrl::~CStrategyMapViewCmdCtrl() = default;

void CStrategyMapViewCmdCtrl::Initialize() {
  if (handler_ == nullptr) handler_ = std::make_unique<CMapViewClickHandler>(*this);
  widget::Initialize();
}

void CStrategyMapViewCmdCtrl::Finalize() {
  if (CGameViewScreen* screen = GetScreen();
      screen != nullptr && screen->GetActivePanel() == handler_.get())
    screen->SetActivePanel(nullptr);
  handler_.reset();
  widget::Finalize();
}

void CStrategyMapViewCmdCtrl::Update() { widget::Update(); }

CGameViewScreen* CStrategyMapViewCmdCtrl::GetScreen() const {
  widget* parent = GetParent();
  return parent != nullptr && parent->IsKindOf(game_view_type::kGameView)
             ? static_cast<CGameViewScreen*>(parent)
             : nullptr;
}

void CStrategyMapViewCmdCtrl::OnShown() {
  if (CGameViewScreen* screen = GetScreen()) screen->SetActivePanel(handler_.get());
}

bool CMapViewClickHandler::TestPress(bool& pressFlag) {
  pressFlag = false;
  return pressFlag;
}

void CMapViewClickHandler::OnLButtonDown(const input_event&) { TestPress(leftPressed_); }
void CMapViewClickHandler::OnRButtonDown(const input_event&) { TestPress(rightPressed_); }
void CMapViewClickHandler::OnKeyDown(const input_event&) {}
void CMapViewClickHandler::OnClick(const input_event&) {}
void CMapViewClickHandler::OnRightClick(const input_event&) {}
void CMapViewClickHandler::SelectPickedTarget() {}
void CMapViewClickHandler::TrackCursor() {}
