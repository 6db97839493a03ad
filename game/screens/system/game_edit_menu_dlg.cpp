// The in-game edit menu.
#include "game/screens/system/game_edit_menu_dlg.h"

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/editor/edit_kaidou_dlg.h"
#include "game/screens/hud/hud_switches.h"
#include "game/screens/system/edit_target_select_dlg.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/decisions/edit_targets.h"
#include "game/world/decisions/game_edit.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"

namespace gem = game_edit_menu;

namespace {

using K = dialog_part_kind;

// One row per menu entry: the button's label and the message id shown in the help line while the
// pointer is on it.
struct GameEditEntry {
  const char* label;
  std::int32_t help;
};
// The position in this table is the entry's index, so the order must match kClan, kBase, kRoad and
// kOfficer, and kTargetKinds below must follow the same order.
constexpr GameEditEntry kGameEditEntries[gem::kEntryCount] = {
    {"Edit Clan", 17759}, {"Edit Base", 17760}, {"Edit Road", 17761}, {"Edit Officer", 17764}};
constexpr CSize kGameEditArea{388, 574};
// The frame starts this far below the top of the centred area. On a 1280x720 screen the area
// begins at (446, 73), so the frame sits at y 192 and ends at 469, while the close button stands
// at the area's bottom, at y 599.
constexpr std::int32_t kGameEditFrameDown = 119;
constexpr CSize kGameEditFrameSize{388, 277};
constexpr std::int32_t kGameEditFrameImage = 30168;
constexpr dialog_part kGameEditParts[] = {
    {K::kPicture, {100, 11, 187, 29}, 29490},
    {K::kLine, {14, 41, 360, 2}},
};
constexpr button_record kGameEditEntryImages = {29400, 29401, 29402, 29403, 29403, ""};
constexpr button_record kGameEditCloseImages = {31023, 31024, 31025, 31026, 31026, ""};
constexpr CPoint kGameEditEntryAt{79, 100};
// Entry i stands at y 100 + 38 * i inside the frame; the last one, i = 3, covers 214 to 241 of the
// frame's 277.
constexpr std::int32_t kGameEditEntryPitch = 38;
constexpr CSize kGameEditEntrySize{230, 27};
constexpr CSize kGameEditCloseSize{104, 48};
constexpr std::int32_t kGameEditHoverSound = 57;
constexpr std::int32_t kGameEditCloseSound = 37;
constexpr CPoint kGameEditLabelOffset{0, -2};
constexpr layout_rect kGameEditHelpRect = {14, 51, 360, 20};
constexpr label_record kGameEditHelpLook = {"", 12, 0};
constexpr std::int32_t kGameEditWrapSize = 18;
// The target selection's kind of each entry that opens one.
constexpr std::int32_t kTargetKinds[gem::kEntryCount] = {0, 1, -1, 3};

// The target selection and the road edit run themselves.
class CGameEditScreensAnswer final : public IGameEditScreens {
 public:
  std::int32_t RunTargetSelect(std::int32_t kind) override { return RunEditTargetSelect(kind); }
  std::int32_t RunRoadEdit() override { return RunEditKaidou(); }
};

// One stateless instance serves every menu that has no screens of its own; it is built on first
// use.
CGameEditScreensAnswer& GameEditScreensAnswer() {
  static CGameEditScreensAnswer answer;
  return answer;
}

// The cast is unchecked, so only the image buttons that Initialize has bound may be passed here.
// Null gives -1, which the handlers' range checks reject.
std::int32_t GameEditIndexOf(const widget* button) {
  return button != nullptr ? static_cast<const image_button*>(button)->user_value : -1;
}

}  // namespace

bool HasEditableOfficer() { return !CollectEditableOfficers().empty(); }

bool IsGameEditAllowed() { return !IsKaisenActive(); }

CGameEditMenuDlg::CGameEditMenuDlg()
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy,
                       false) {}

void CGameEditMenuDlg::Initialize() {
  // The widgets are built only the first time; a repeated call goes straight to the base class and
  // neither duplicates buttons nor connects their signals twice.
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const CPoint area(screen.cx / 2 - kGameEditArea.cx / 2, screen.cy / 2 - kGameEditArea.cy / 2);
    frame_ = new widget(this, area.x, area.y + kGameEditFrameDown, kGameEditFrameSize.cx,
                        kGameEditFrameSize.cy, 1);
    frame_->SetPassEventsToParent(true);
    MakeDialogPart(
        frame_,
        {K::kFrame, {0, 0, kGameEditFrameSize.cx, kGameEditFrameSize.cy}, kGameEditFrameImage});
    // Shared by the entries and the close button. The index put in user_value is how the three
    // handlers tell the buttons apart, and it is also the slot in buttons_.
    const auto bind = [this](image_button* button, std::int32_t index) {
      HitWholeButton(button)->user_value = index;
      button->SetTextOffset(kGameEditLabelOffset);
      button->sig_click.Connect([this](widget* w) { OnButtonClicked(w); });
      button->sig_enter.Connect([this](widget* w) { OnButtonEnter(w); });
      button->sig_leave.Connect([this](widget* w) { OnButtonLeave(w); });
      buttons_[std::size_t(index)] = button;
    };
    for (std::int32_t i = 0; i < gem::kEntryCount; ++i) {
      // The shared image record is copied so that each button gets its own label.
      button_record look = kGameEditEntryImages;
      look.label = kGameEditEntries[i].label;
      image_button* button =
          CreateImageButton3(frame_, look,
                             {kGameEditEntryAt.x, kGameEditEntryAt.y + kGameEditEntryPitch * i,
                              kGameEditEntrySize.cx, kGameEditEntrySize.cy});
      button->enter_sound = kGameEditHoverSound;
      bind(button, i);
    }
    // The close button is a child of the dialog, not of the frame. The dialog covers the whole
    // screen from (0, 0), so these are screen coordinates.
    image_button* close = CreateImageButton3(this, kGameEditCloseImages,
                                             {screen.cx / 2 - kGameEditCloseSize.cx / 2,
                                              area.y + kGameEditArea.cy - kGameEditCloseSize.cy,
                                              kGameEditCloseSize.cx, kGameEditCloseSize.cy});
    close->click_sound = kGameEditCloseSound;
    bind(close, gem::kClose);
    // Decided once per opening: an edit does not offer the entry again.
    if (!HasEditableOfficer()) buttons_[gem::kOfficer]->SetEnabled(false);
    for (const dialog_part& part : kGameEditParts) MakeDialogPart(frame_, part);
    help_label_ = CreateTextLabel(frame_, kGameEditHelpLook, kGameEditHelpRect);
  }
  fade_dialog_base::Initialize();
}

void CGameEditMenuDlg::Update() {
  // Enter and leave only change help_msg_id_; the text is fetched and wrapped here, so a change
  // made during a fade appears once the fade is over.
  if (GetFadeState() == fade_state::kNone && help_label_ != nullptr)
    help_label_->SetText(
        WrapTextToScratch(GetMsg(help_msg_id_), kGameEditHelpRect.width, kGameEditWrapSize));
  fade_dialog_base::Update();
}

void CGameEditMenuDlg::OnButtonEnter(widget* button) {
  const std::int32_t index = GameEditIndexOf(button);
  // The close button is bound to this handler too, but its index 4 is outside the table, so it
  // leaves the help line as it is.
  if (index < 0 || index >= gem::kEntryCount) return;
  help_msg_id_ = kGameEditEntries[index].help;
  if (index == gem::kOfficer && !buttons_[gem::kOfficer]->IsEnabled())
    help_msg_id_ = gem::kOfficerLockedHelp;
}

void CGameEditMenuDlg::OnButtonLeave(widget*) { help_msg_id_ = gem::kIdleHelp; }

void CGameEditMenuDlg::OnButtonClicked(widget* button) {
  if (button == nullptr) return;
  const std::int32_t index = GameEditIndexOf(button);
  // Close must be tested before the range check below, because kClose equals kEntryCount and would
  // be refused there.
  if (index == gem::kClose) {
    Close();
    return;
  }
  if (index < 0 || index >= gem::kEntryCount) return;
  // The commits write the world at once: never under a running field battle, nor while the save
  // writer still reads the world, whose work is waited out. (An autosave's manager stays pending
  // after its file is written until the game ends: refusing while one is pending refused the
  // edit for the rest of every game that autosaved.)
  if (!IsGameEditAllowed()) return;
  if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
  // The menu stays disabled while the confirmation and the chosen screen run on top of it. Each
  // way out from here on has to enable it again.
  SetDisabled(true);
  if (!ConfirmGameEdit()) {
    SetDisabled(false);
    return;
  }
  IGameEditScreens& opened = screens != nullptr ? *screens : GameEditScreensAnswer();
  // A negative kind marks the entry without a target selection: index 2 gives -1 and runs the road
  // edit, index 3 gives kind 3 and opens the selection on officers.
  const std::int32_t kind = kTargetKinds[index];
  const std::int32_t result = kind >= 0 ? opened.RunTargetSelect(kind) : opened.RunRoadEdit();
  SetDisabled(false);
  // Only a result of exactly 1 means something was edited; after other results the HUD's command
  // menu is left alone.
  if (result == 1) RefreshHudCommandMenu(true);
}

// The menu lives on the stack for the length of the modal run. The screens pointer is borrowed, so
// its object must outlive this call; null selects the default answer.
void RunGameEditMenu(IGameEditScreens* screens) {
  CGameEditMenuDlg menu;
  menu.screens = screens;
  RunModalDialog(menu);
}
