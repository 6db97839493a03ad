// CGameEditMenuDlg: the in-game edit menu the system menu opens: "Edit Clan", "Edit Base",
// "Edit Road" and "Edit Officer" and a close button, with a help line for the entry under the
// pointer. The first edit of a game whose records still count asks first and marks the game
// as edited. "Edit Officer" is offered only while some officer may be edited (decided once,
// when the menu opens).
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/fade_dialog_base.h"

class framed_text_widget;
class image_button;

namespace game_edit_menu {
inline constexpr std::int32_t kEntryCount = 4;
inline constexpr std::int32_t kClan = 0;
inline constexpr std::int32_t kBase = 1;
inline constexpr std::int32_t kRoad = 2;
inline constexpr std::int32_t kOfficer = 3;
inline constexpr std::int32_t kClose = 4;
inline constexpr std::int32_t kIdleHelp = 17754;
inline constexpr std::int32_t kOfficerLockedHelp = 17765;
}  // namespace game_edit_menu

// What the menu's entries open: the edit target selection of a kind (0 clans, 1 bases,
// 3 officers) and the road editor; each runs modally and gives 1 when something was edited.
// Without an answer set the menu runs the target selection (CEditTargetSelectDlg) and the
// road edit (CEditKaidouDlg).
class IGameEditScreens {
 public:
  virtual std::int32_t RunTargetSelect(std::int32_t kind) = 0;
  virtual std::int32_t RunRoadEdit() = 0;

 protected:
  ~IGameEditScreens() = default;
};

class CGameEditMenuDlg final : public fade_dialog_base {
 public:
  CGameEditMenuDlg();

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // The help line follows the hovered entry while no fade runs.
  void Update() override;

  void OnButtonClicked(widget* button);
  void OnButtonEnter(widget* button);
  void OnButtonLeave(widget* button);

  // Set before the menu runs (null: the target selection itself, the road edit noted).
  IGameEditScreens* screens = nullptr;

  image_button* GetButton(std::int32_t index) const { return buttons_[std::size_t(index)]; }
  std::int32_t GetHelpMessage() const { return help_msg_id_; }
  framed_text_widget* GetHelpLabel() const { return help_label_; }

 private:
  widget* frame_ = nullptr;
  std::array<image_button*, game_edit_menu::kEntryCount + 1> buttons_{};
  framed_text_widget* help_label_ = nullptr;
  std::int32_t help_msg_id_ = game_edit_menu::kIdleHelp;
};

// Whether any officer of the world may be edited now.
bool HasEditableOfficer();
// No field battle runs: the edits' commits may write the world (once the save writer is idle).
bool IsGameEditAllowed();
// Runs the menu modally.
void RunGameEditMenu(IGameEditScreens* screens = nullptr);
