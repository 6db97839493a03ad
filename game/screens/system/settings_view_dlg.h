// CSettingsViewDlg: the modal dialog that shows a settings panel read-only in-game (the game
// settings and the difficulty): it ends when the panel has closed, by its back button or by
// the right button while option 43 allows it.
#pragma once

#include <cstdint>

#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/dialog_base.h"

inline constexpr std::int32_t kSettingsViewTypeId = 358;

template <class Panel>
class CSettingsViewDlg final : public dialog_base {
 public:
  CSettingsViewDlg()
      : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false) {}

  std::int32_t GetTypeId() const override { return kSettingsViewTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == kSettingsViewTypeId || dialog_base::IsKindOf(id);
  }
  void Initialize() override {
    dialog_base::Initialize();
    if (panel_ == nullptr) {
      panel_ = new Panel(GetFramePanel(), false);
      panel_->SetDisabled(false);
      panel_->Initialize();
      panel_->SetClosedCallback(&EndWithPanel, this);
    }
    panel_->Open(true);
  }
  void OnRButtonUp(const input_event& event) override {
    if (IsDialogCancelAllowed() && panel_ != nullptr) panel_->Cancel(true);
    dialog_base::OnRButtonUp(event);
  }

  Panel* GetPanel() const { return panel_; }

 private:
  static void EndWithPanel(void* context, CStartupBaseCtrl*) {
    static_cast<dialog_base*>(context)->Close();
  }

  Panel* panel_ = nullptr;
};

// Runs the panel's read-only view modally.
template <class Panel>
void RunSettingsView() {
  CSettingsViewDlg<Panel> dialog;
  RunModalDialog(dialog);
}
