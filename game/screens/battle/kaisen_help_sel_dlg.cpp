// The battle help's menu.
#include "game/screens/battle/kaisen_help_sel_dlg.h"

#include "game/screens/guide/main_menu_help_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"

namespace khelp = kaisen_help_sel;

namespace {

struct HelpSelButtonRow {
  button_record images;
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};
// The two topic buttons in the frame; the close button's place is the screen's.
constexpr std::array<HelpSelButtonRow, 2> kHelpSelTopicButtons = {{
    {{29400, 29401, 29402, 29403, 29403, "Command"}, 79, 60, 230, 26},
    {{29400, 29401, 29402, 29403, 29403, "War and Others"}, 79, 96, 230, 26},
}};
constexpr button_record kHelpSelCloseImages = {31031, 31032, 31033, 31034, 31034, ""};

void RunProgramHelp(std::int32_t tabSet) {
  CMainMenuHelpDlg help;
  help.tabSet = tabSet;
  help.DoModal();
}

KaisenHelpRunner& HelpRunner() {
  static KaisenHelpRunner runner = nullptr;
  return runner;
}

}  // namespace

KaisenHelpRunner SetKaisenHelpRunner(KaisenHelpRunner runner) {
  KaisenHelpRunner previous = HelpRunner();
  HelpRunner() = runner;
  return previous;
}

CKaisenHelpSelDlg::CKaisenHelpSelDlg()
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false) {
  cancelable = true;
}

void CKaisenHelpSelDlg::Initialize() {
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const std::int32_t top = screen.cy / 2 - khelp::kCentredHeight / 2;
    transition_widget* panel = GetFramePanel();
    frame_ = new frame_widget(panel, khelp::kFrameImage, screen.cx / 2 - khelp::kFrameWidth / 2,
                              top, khelp::kFrameWidth, khelp::kFrameHeight);
    CreatePictureWidget(frame_, khelp::kFrameWidth / 2 - 64, 10, 128, 32, 0, false,
                        khelp::kTitleImage);
    CreatePictureWidget(frame_, 14, 45, khelp::kFrameWidth - 28, 2, 1, true, -1);
    for (std::size_t i = 0; i < kHelpSelTopicButtons.size(); ++i) {
      const HelpSelButtonRow& row = kHelpSelTopicButtons[i];
      buttons_[i] = CreateImageButton3(frame_, row.images, {row.x, row.y, row.width, row.height});
    }
    image_button* close = CreateImageButton3(
        panel, kHelpSelCloseImages,
        {screen.cx / 2 - khelp::kCloseWidth / 2, top + khelp::kCentredHeight - khelp::kCloseHeight,
         khelp::kCloseWidth, khelp::kCloseHeight});
    close->click_sound = khelp::kCloseSound;
    buttons_[khelp::kCloseButton] = close;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      buttons_[i]->user_value = std::int32_t(i);
      buttons_[i]->sig_click.Connect([this](widget* w) { OnButtonClicked(w); });
    }
  }
  dialog_base::Initialize();
}

void CKaisenHelpSelDlg::OnButtonClicked(widget* button) {
  if (button == nullptr) return;
  switch (static_cast<image_button*>(button)->user_value) {
    case khelp::kCommandButton:
      RunHelp(1);
      break;
    case khelp::kWarButton:
      RunHelp(0);
      break;
    case khelp::kCloseButton:
      Close();
      break;
    default:
      break;
  }
}

void CKaisenHelpSelDlg::RunHelp(std::int32_t tabSet) {
  SetDisabled(true);
  KaisenHelpRunner runner = HelpRunner();
  (runner != nullptr ? runner : RunProgramHelp)(tabSet);
  SetDisabled(false);
}

image_button* CKaisenHelpSelDlg::GetButton(std::int32_t index) const {
  return index >= 0 && index < std::int32_t(buttons_.size()) ? buttons_[std::size_t(index)]
                                                             : nullptr;
}
