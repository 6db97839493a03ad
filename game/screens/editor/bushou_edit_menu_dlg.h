// CBushouEditMenuDlg: the officer editor's first screen. Four commands (create or change,
// delete, active or standby, export or import) enabled by what the store holds, a Back
// button, a guide line that explains the pointed button, and the store's two usage counts.
// It only chooses: its result is the editor code the edit-mode scene runs next (2..5, or 8 to
// leave).
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/editor/bushou_edit_widgets.h"
#include "game/ui/dialogs/fade_dialog_base.h"

class CEditBushouStore;
class frame_widget;
class image_button;

namespace bushou_edit_menu {
inline constexpr int32_t kTypeId = 417;
inline constexpr int32_t kCommandCount = 4;
inline constexpr int32_t kBackResult = 8;
}  // namespace bushou_edit_menu

class CBushouEditMenuDlg final : public fade_dialog_base {
 public:
  explicit CBushouEditMenuDlg(CEditBushouStore* store);

  int32_t GetTypeId() const override { return bushou_edit_menu::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == bushou_edit_menu::kTypeId || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Update() override;
  void OnCancel() override;

  // Command n (0..3) may be chosen now.
  bool IsCommandAvailable(int32_t n) const;
  image_button* GetCommand(int32_t n) const { return commands_[static_cast<std::size_t>(n)]; }
  image_button* GetBackButton() const { return back_; }
  const CEditGuideLine& Guide() const { return guide_; }
  const char* GetCount(int32_t row) const;

 private:
  void OnEnter(int32_t button);
  void Choose(int32_t result);

  CEditBushouStore* store_;
  widget* frame_ = nullptr;
  std::array<image_button*, bushou_edit_menu::kCommandCount> commands_{};
  image_button* back_ = nullptr;
  std::array<framed_text_widget*, 2> counts_{};
  CEditGuideLine guide_;
  bool guide_set_ = false;
  bool has_import_file_ = false;
};
