// The field battle's screen.
#include "game/screens/battle/kaisen_screen.h"

#include "game/screens/battle/kaisen_map_select_ctrl.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/strategy/strategy_command_table.h"
#include "game/ui/core/widget_frame.h"

CKaisenScreen::CKaisenScreen() { RegisterPumpedWidget(this); }

CKaisenScreen::~CKaisenScreen() { UnregisterPumpedWidget(this); }

void CKaisenScreen::Initialize() {
  context_ = &CStrategyCmdContext::Instance8();
  context_->ClosePanel(nullptr);
  mapSelect_ = new CKaisenMapSelectCtrl(this);
  context_->RegisterPanel(mapSelect_);
  for (std::int32_t command : kaisen_screen::kPanelCommands)
    if (CStrategyCmdCtrl* panel = CreateStrategyCommandPanel(command, this))
      context_->RegisterPanel(panel);
  // The HUD and the panels come with the game view's initialization.
  CMainHudScreen::Initialize();
  context_->OpenCommand(map_view_cmd::kCommand);
}

void CKaisenScreen::Finalize() {
  if (context_ != nullptr) context_->ClosePanel(nullptr);
  context_ = nullptr;
  mapSelect_ = nullptr;
  CMainHudScreen::Finalize();
}

void CKaisenScreen::OnPump() { FitToScreen(); }

std::int32_t CKaisenScreen::GetScreenValue() const {
  CStrategyCmdCtrl* active = context_ != nullptr ? context_->GetActivePanel() : nullptr;
  return active != nullptr ? active->GetScreenValue() : 0;
}

void CKaisenScreen::CloseActiveCmdPanel() {
  if (context_ == nullptr) return;
  const CStrategyCmdCtrl* active = context_->GetActivePanel();
  if (active != nullptr && active->GetCommandNumber() != map_view_cmd::kCommand)
    context_->OpenCommand(map_view_cmd::kCommand);
}
