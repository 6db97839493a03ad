// CVersionDlg: the program's version in a small framed panel with a Close button, opened from
// the in-game system menu's help entries. The version is the program's own version record
// ("%d.%d.%d.%d"); without one the label stays empty.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/dialogs/dialog_base.h"
#include "lib/owinsys/types/geometry.h"
#include "platform/shell/shell.h"

class framed_text_widget;
class image_button;

namespace version_dlg {
inline constexpr std::int32_t kTypeId = 204;
inline constexpr CSize kPanel{412, 336};
inline constexpr std::int32_t kBackdropColour = 34;
inline constexpr std::int32_t kCloseSound = 37;
}  // namespace version_dlg

// The panel's origin on a screen of the size: centred across, and down in steps of 154 for
// every 192 pixels of half-height beyond the panel's.
CPoint VersionPanelOrigin(CSize screen);
// "a.b.c.d" of a version record.
std::string FormatVersionRecord(const plat::shell::VersionRecord& record);

class CVersionDlg final : public dialog_base {
 public:
  CVersionDlg();

  std::int32_t GetTypeId() const override { return version_dlg::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == version_dlg::kTypeId || dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  // Keeps the backdrop on the screen's origin.
  void Update() override;
  // Sound 37, then the dialogs' cancel.
  void OnRButtonUp(const input_event& event) override;

  widget* Container() const { return container_; }
  framed_text_widget* VersionLabel() const { return label_; }
  image_button* CloseButton() const { return close_; }

 private:
  widget* backdrop_ = nullptr;
  widget* container_ = nullptr;
  image_button* close_ = nullptr;
  framed_text_widget* label_ = nullptr;
};
