// CKaisenHelpSelDlg: the battle help's small menu. "Command" and "War and Others" each open
// the main help dialog on their group of topics (the civil and the military tab set) while
// the menu waits disabled; the close button under the frame, a right click or Backspace
// (with option 43) close it. The status bar runs it modally and reads nothing back.
#pragma once

#include <array>
#include <cstdint>

#include "game/ui/dialogs/dialog_base.h"

class frame_widget;
class image_button;

namespace kaisen_help_sel {
inline constexpr std::int32_t kFrameWidth = 388;
inline constexpr std::int32_t kFrameHeight = 140;
// The menu is centred on this height; the close button sits at its bottom.
inline constexpr std::int32_t kCentredHeight = kFrameHeight + 64;
inline constexpr std::int32_t kFrameImage = 30168;
inline constexpr std::int32_t kTitleImage = 29149;
inline constexpr std::int32_t kCloseSound = 37;
inline constexpr std::int32_t kCommandButton = 0;
inline constexpr std::int32_t kWarButton = 1;
inline constexpr std::int32_t kCloseButton = 2;
inline constexpr std::int32_t kCloseWidth = 104;
inline constexpr std::int32_t kCloseHeight = 48;
}  // namespace kaisen_help_sel

class CKaisenHelpSelDlg final : public dialog_base {
 public:
  CKaisenHelpSelDlg();

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override { return id == -1 || dialog_base::IsKindOf(id); }
  void Initialize() override;

  // What a button's click does: a help dialog on its topics, or the close.
  void OnButtonClicked(widget* button);

  frame_widget* GetFrame() const { return frame_; }
  image_button* GetButton(std::int32_t index) const;

 private:
  void RunHelp(std::int32_t tabSet);

  frame_widget* frame_ = nullptr;
  std::array<image_button*, 3> buttons_{};
};

// The help dialog the menu runs with its tab set (1 the civil topics, 0 the military ones);
// the program's runs CMainMenuHelpDlg. Null: the program's; returns the previous one.
using KaisenHelpRunner = void (*)(std::int32_t tabSet);
KaisenHelpRunner SetKaisenHelpRunner(KaisenHelpRunner runner);
