// The officer editor's menu.
#include "game/screens/editor/bushou_edit_menu_dlg.h"

#include "game/save/edit_bushou_checks.h"
#include "game/save/edit_bushou_store.h"
#include "game/screens/startup/framed_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"

namespace {

namespace be = bushou_edit;
namespace bem = bushou_edit_menu;

constexpr CSize kMenuSize{536, 284};
constexpr layout_rect kMenuTitle{140, 9, 260, 32};
constexpr int32_t kMenuTitleImage = 31443;
constexpr layout_rect kMenuRule{14, 41, 508, 2};
constexpr layout_rect kMenuGuide{68, 51, 400, 40};
constexpr int32_t kMenuBackInset = 138;

// Places are relative to the menu frame: the plate behind, the caption on it and the count below
// the caption.
struct MenuCountRow {
  layout_rect frame;
  layout_rect caption;
  layout_rect value;
  const char* text;
};
constexpr MenuCountRow kMenuCountRows[2] = {
    {{318, 98, 198, 44}, {328, 100, 80, 20}, {417, 120, 90, 20}, "Created Officers"},
    {{318, 146, 198, 44}, {328, 148, 80, 20}, {417, 168, 90, 20}, "Active Officers"},
};

struct MenuCommand {
  layout_rect rect;
  const char* caption;
  // The code the dialog ends with, not the command's index: index 0 gives 2, index 3 gives 5.
  int32_t result;
};
// The order is shared with kMenuGuides, the switch in IsCommandAvailable and commands_; moving a
// row means changing all of them.
constexpr MenuCommand kMenuCommands[bem::kCommandCount] = {
    {{23, 99, 286, 26}, "Create/Change", 2},
    {{23, 141, 286, 26}, "Delete", 3},
    {{23, 183, 286, 26}, "Active/Standby", 4},
    {{23, 225, 286, 26}, "Export/Import", 5},
};

// Guide messages: the default, each command's (available, not), Back's.
constexpr int32_t kMenuDefaultGuide = 19625;
constexpr int32_t kMenuBackGuide = 19624;
constexpr int32_t kMenuGuides[bem::kCommandCount][2] = {
    {19614, 19614}, {19616, 19615}, {19617, 19615}, {19619, 19618}};
// One past the last command, so Back can share OnEnter with the commands.
constexpr int32_t kMenuBackIndex = bem::kCommandCount;

}  // namespace

CBushouEditMenuDlg::CBushouEditMenuDlg(CEditBushouStore* store)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      store_(store) {
  // Set at once, so the result already means leaving before any button is chosen.
  result = bem::kBackResult;
}

void CBushouEditMenuDlg::Initialize() {
  const CSize screen = GetUiHost().GetScreenSize();
  frame_ = MakeFramedPanel(
      this, be::kFrameImage,
      {(screen.cx - kMenuSize.cx) / 2, (screen.cy - kMenuSize.cy) / 2, kMenuSize.cx, kMenuSize.cy});
  CreatePictureWidgetById(frame_, kMenuTitleImage, kMenuTitle);
  CreatePictureWidgetInRect(frame_, kMenuRule, 1, true, be::kRuleImage);
  guide_.Build(frame_, kMenuGuide);
  for (std::size_t row = 0; row < 2; ++row) {
    const MenuCountRow& r = kMenuCountRows[row];
    auto* plate = new frame_widget(frame_, be::kFieldPlate, r.frame.x, r.frame.y, r.frame.width,
                                   r.frame.height);
    plate->SetPassEventsToParent(true);
    MakeEditCaption(frame_, -1, r.text, {}, r.caption);
    // Starts empty and is kept in counts_; without a store it stays empty.
    counts_[row] = MakeEditCaption(frame_, -1, "", {}, r.value, be::kValueLook);
  }
  // The counts and the import file test are read once, when the menu opens. A file that appears
  // later is not noticed by this dialog.
  if (store_ != nullptr) {
    const int32_t capacity = store_->GetCapacity();
    counts_[0]->SetText(FormatEditCount(store_->GetCreatedCount(), capacity));
    counts_[1]->SetText(FormatEditCount(store_->GetListedEnabledCount(), capacity));
    has_import_file_ = HasOwnImportFile(store_->GetFolders());
  }
  for (int32_t n = 0; n < bem::kCommandCount; ++n) {
    const MenuCommand& command = kMenuCommands[n];
    image_button* button =
        MakeEditButton(frame_, be::kWideButtonImages, command.caption, command.rect, n);
    commands_[static_cast<std::size_t>(n)] = button;
    // n is captured by value; a reference would outlive the loop variable.
    button->sig_click.Connect([this, n](widget*) { Choose(kMenuCommands[n].result); });
    button->sig_enter.Connect([this, n](widget*) { OnEnter(n); });
    button->sig_leave.Connect([this](widget*) {
      // No guide change while the dialog closes, in case the pointer leaves a button during the
      // fade.
      if (!IsClosing()) guide_.Show(kMenuDefaultGuide);
    });
  }
  // Placed on the dialog, not the frame, so it stands at a fixed distance from the screen's bottom
  // edge.
  back_ = MakeEditButton(this, be::kBackImages, "",
                         {screen.cx / 2 - be::kButtonWidth / 2, screen.cy - kMenuBackInset,
                          be::kButtonWidth, be::kButtonHeight},
                         kMenuBackIndex, be::kBackSound);
  back_->sig_click.Connect([this](widget*) { Choose(bem::kBackResult); });
  back_->sig_enter.Connect([this](widget*) { OnEnter(kMenuBackIndex); });
  back_->sig_leave.Connect([this](widget*) {
    if (!IsClosing()) guide_.Show(kMenuDefaultGuide);
  });
  fade_dialog_base::Initialize();
}

bool CBushouEditMenuDlg::IsCommandAvailable(int32_t n) const {
  // A missing store counts as no entries, which leaves only command 0 and, with an import file,
  // command 3.
  const bool hasEntry = store_ != nullptr && store_->GetEntryCount() > 0;
  switch (n) {
    case 0:
      return true;
    case 1:
      return hasEntry;
    case 2:
      // Active/Standby goes by the registered count, not the entry count that Delete uses, so the
      // two can differ.
      return store_ != nullptr && store_->GetRegisteredCount() > 0;
    case 3:
      // With no entries there is nothing to export, but a file found at opening can still be
      // imported.
      return hasEntry || has_import_file_;
    default:
      return false;
  }
}

const char* CBushouEditMenuDlg::GetCount(int32_t row) const {
  // The mask keeps the index within the two counts: 2 reads row 0, 3 reads row 1.
  const framed_text_widget* count = counts_[static_cast<std::size_t>(row & 1)];
  // Before Initialize the widgets are null and the answer is an empty text.
  return count != nullptr ? count->GetText() : "";
}

void CBushouEditMenuDlg::Update() {
  if (!guide_set_) {
    guide_.Show(kMenuDefaultGuide);
    guide_set_ = true;
  }
  const bool open = !IsClosing();
  for (int32_t n = 0; n < bem::kCommandCount; ++n) {
    image_button* button = commands_[static_cast<std::size_t>(n)];
    if (button == nullptr) continue;
    const bool on = IsCommandAvailable(n);
    // SetEnabled is called only on a change, not on every tick.
    if (button->IsEnabled() != on) button->SetEnabled(on);
    // While the dialog closes the buttons take no input.
    if (!open) button->state &= ~widget_state::kInput;
  }
  if (back_ != nullptr && !open) back_->state &= ~widget_state::kInput;
  fade_dialog_base::Update();
}

void CBushouEditMenuDlg::OnEnter(int32_t button) {
  if (IsClosing()) return;
  // Back must be handled before the table lookup: its index 4 lies past the four rows of
  // kMenuGuides.
  if (button == kMenuBackIndex) {
    guide_.Show(kMenuBackGuide);
    return;
  }
  // Column 0 is for an available command, 1 for one that is not. Delete with entries shows 19616,
  // without them 19615.
  guide_.Show(kMenuGuides[button][IsCommandAvailable(button) ? 0 : 1]);
}

void CBushouEditMenuDlg::Choose(int32_t code) {
  // The first choice wins; clicks during the fade-out cannot replace its code.
  if (IsClosing()) return;
  EndModal(code);
}

void CBushouEditMenuDlg::OnCancel() {
  // Works as Back does, but only when the cancel option is on, and plays the sound itself as no
  // button was clicked.
  if (IsClosing() || !IsEditCancelOptionOn()) return;
  GetUiHost().PlaySe(be::kBackSound, 0, 3);
  EndModal(bem::kBackResult);
}
