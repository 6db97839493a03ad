// The historical-data editor's menus and officer selection.
#include "game/screens/editor/shijitsu_edit_dlgs.h"

#include <algorithm>
#include <cstdio>

#include "game/resource/dlc_lookup.h"
#include "game/resource/get_msg.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/editor/edit_kaidou_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/list_definition.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/world.h"

namespace se = shijitsu_edit;

namespace {

constexpr std::int32_t kShijitsuFrameImage = 30168;
constexpr button_record kShijitsuItemLook = {31565, 31566, 31567, 31568, 31568, ""};
constexpr button_record kShijitsuBackLook = {31023, 31024, 31025, 31026, 31026, ""};
constexpr button_record kShijitsuDecideLook = {31035, 31036, 31037, 31038, 31038, ""};
constexpr button_record kShijitsuAllLook = {31686, 31687, 31688, 31689, 31689, ""};
constexpr CSize kShijitsuItemSize{286, 26};
constexpr CPoint kShijitsuItemAt{23, 99};
// Item i starts at y 99 + 42 * i inside its frame, so item 2 is at 183. The state frames of the
// top menu step by this same pitch and must stay level with the items.
constexpr std::int32_t kShijitsuItemPitch = 42;
constexpr CSize kShijitsuBackSize{104, 48};
// Distance from the bottom of the screen to the top of the button row, not to its lower edge: on a
// 768-high screen the 48-high buttons run from y 630 to 678.
constexpr std::int32_t kShijitsuBackRise = 138;
constexpr std::int32_t kShijitsuHoverSound = 57;
constexpr std::int32_t kShijitsuBackSound = 37;
constexpr std::int32_t kShijitsuEditBackSound = 35;
constexpr label_record kShijitsuGuideLook = {"", 12, 0};

// The top menu.
constexpr CSize kMenuFrameSize{428, se::kMenuFrameHeight};
constexpr dialog_part kMenuParts[] = {
    {dialog_part_kind::kPicture, {100, 9, 228, 32}, 31433},
    {dialog_part_kind::kLine, {14, 41, 400, 2}},
};
// The position in this array is the item id that OnItem switches on and that picks the hover
// guide, so labels, guides and the ids in shijitsu_edit must keep one order.
constexpr const char* kMenuLabels[se::kMenuItems] = {
    "Edit Historical Officers", "\xD7Velloran\xD7 Faces", "\xD7Tormisk\xD7 Faces",
    "Show Combat-only Faces"};
constexpr std::int32_t kMenuHoverGuides[se::kMenuItems] = {19911, 19570, 19904, 19752};
constexpr layout_rect kMenuGuideRect{14, 51, 400, 38};
// Place of the state frame of item 1, whose y 141 is the item start 99 plus one pitch of 42. Item
// 0 has no state.
constexpr CPoint kMenuStateFrameAt{322, 141};
constexpr CSize kMenuStateFrameSize{88, 24};
constexpr CPoint kMenuStateAt{336, 143};
constexpr CSize kMenuStateSize{60, 20};
constexpr std::int32_t kMenuStateFrameImage = 31188;
// The face-set switches' messages: the notice before turning on, the questions on and off.
constexpr std::int32_t kFirstSetNotice = 19571;
constexpr std::int32_t kFirstSetOn = 19572;
constexpr std::int32_t kFirstSetOff = 19573;
constexpr std::int32_t kSecondSetNotice = 19905;
constexpr std::int32_t kSecondSetOn = 19906;
constexpr std::int32_t kSecondSetOff = 19907;
constexpr std::int32_t kCombatOn = 19753;
constexpr std::int32_t kCombatOff = 19754;

// The sub-menu.
constexpr CSize kSubFrameSize{536, 283};
constexpr dialog_part kSubParts[] = {
    {dialog_part_kind::kPicture, {110, 9, 316, 32}, 31546},
    {dialog_part_kind::kLine, {14, 41, 508, 2}},
};
// The index of a label is also the mode handed to the selection dialog: 0 edits, 1 resets, 2
// applies or defers. Reordering the labels would open the wrong mode.
constexpr const char* kSubLabels[se::kSubItems] = {"Edit Historical Officers", "Reset",
                                                   "Apply/Defer"};
constexpr std::int32_t kSubHoverGuides[se::kSubItems] = {19911, 19912, 19913};
constexpr layout_rect kSubGuideRect{14, 51, 508, 38};
constexpr CPoint kSubRowAt{318, 98};
constexpr std::int32_t kSubRowPitch = 28;
constexpr CSize kSubRowSize{198, 24};
constexpr std::int32_t kSubRowFrameImage = 29074;
constexpr const char* kSubRowCaptions[2] = {"Edit", "Apply"};

// The selection.
constexpr CSize kSelectTopSize{788, 76};
constexpr CSize kSelectMainSize{788, 430};
// This table, the title sizes and the guides are indexed by the selection's mode, which its
// constructor clamps to 0..2.
constexpr std::int32_t kSelectTitles[3] = {31545, 31547, 31544};
constexpr CSize kSelectTitleSizes[3] = {{192, 32}, {128, 32}, {368, 32}};
constexpr std::int32_t kSelectGuides[3] = {19915, 19919, 19935};
constexpr layout_rect kSelectGuideRect{14, 48, 760, 20};
constexpr layout_rect kSelectInner{12, 51, 578, 363};
constexpr layout_rect kSelectList{14, 27, 596, 380};
// Mode 2 uses this shorter list to leave room for the All button: 27 + 348 ends at y 375, above
// the button's top at 381, while the full height of 380 would reach 407 and cover it.
constexpr std::int32_t kSelectListToggleHeight = 348;
constexpr layout_rect kSelectAllRect{16, 381, 114, 28};
// The two tabs: the edited mark (mode 0) or the applied state, then the officer's values.
constexpr std::int32_t kBasicEditColumns[] = {167, 176, 14, 15, 16, 17, 145, kColumnListEnd};
// Differs from the edit columns just in the first entry, 168 in place of 167. Modes 1 and 2 show
// this set.
constexpr std::int32_t kBasicStateColumns[] = {168, 176, 14, 15, 16, 17, 145, kColumnListEnd};
constexpr std::int32_t kPersonalEditColumns[] = {167, 176, 140, 47, 49, kColumnListEnd};
constexpr std::int32_t kPersonalStateColumns[] = {168, 176, 140, 47, 49, kColumnListEnd};
// The tabs are handed over without a count, so the empty last entry has to stay.
constexpr ListDefinition kSelectEditTabs[] = {
    {kBasicEditColumns, "Basic"}, {kPersonalEditColumns, "Personality"}, {}};
constexpr ListDefinition kSelectStateTabs[] = {
    {kBasicStateColumns, "Basic"}, {kPersonalStateColumns, "Personality"}, {}};
constexpr std::int32_t kSelectListFlags = 0;

// The cast is unchecked, so the sender must be an image_button whose user_value was set. A null
// sender gives -1, which the dialogs' item and button handlers ignore.
std::int32_t ShijitsuIndexOf(const widget* button) {
  return button != nullptr ? static_cast<const image_button*>(button)->user_value : -1;
}

// Works for a dialog class that offers OnItem and OnEnter taking an item index. The handlers keep
// the raw dialog pointer, so the dialog must live as long as its button can signal.
template <class Dialog>
image_button* MakeShijitsuItem(Dialog* dialog, widget* frame, std::int32_t i, const char* label) {
  // A copy, because the shared look is constant and each item needs its own label.
  button_record look = kShijitsuItemLook;
  look.label = label;
  image_button* button =
      CreateImageButton3(frame, look,
                         {kShijitsuItemAt.x, kShijitsuItemAt.y + kShijitsuItemPitch * i,
                          kShijitsuItemSize.cx, kShijitsuItemSize.cy});
  // The index travels in user_value and is read back by ShijitsuIndexOf when the button signals.
  HitWholeButton(button)->user_value = i;
  button->enter_sound = kShijitsuHoverSound;
  button->sig_click.Connect([dialog](widget* w) { dialog->OnItem(ShijitsuIndexOf(w)); });
  button->sig_enter.Connect([dialog](widget* w) { dialog->OnEnter(ShijitsuIndexOf(w)); });
  return button;
}

// The parent is the full-screen dialog and not the frame, so x and y are screen positions. The
// click handler is left to the caller, since each dialog closes in its own way.
image_button* MakeShijitsuBack(widget* dialog, std::int32_t x, std::int32_t sound) {
  const CSize screen = GetUiHost().GetScreenSize();
  image_button* back = CreateImageButton3(
      dialog, kShijitsuBackLook,
      {x, screen.cy - kShijitsuBackRise, kShijitsuBackSize.cx, kShijitsuBackSize.cy});
  back->click_sound = sound;
  return back;
}

// Keeps the order of the input and gives an empty list for an empty one. The entries must not be
// null.
std::vector<std::int32_t> OfficerIds(const std::vector<CBushou*>& officers) {
  std::vector<std::int32_t> ids;
  for (const CBushou* officer : officers) ids.push_back(officer->GetIndex());
  return ids;
}

}  // namespace

// Checks both ends of the face range and stops at the first face that belongs to an officer; -1
// means that none is found for it.
bool HasCombatOnlyFaces() {
  for (std::int32_t face = se::kFirstCombatFace; face <= se::kLastCombatFace; ++face)
    if (GetDlcKaoBushou(face) != -1) return true;
  return false;
}

// ---- CShijitsuEditMenuDlg ------------------------------------------------------------------

CShijitsuEditMenuDlg::CShijitsuEditMenuDlg()
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      options_(CSystemConfig::GetInstance().GetOptions()) {}

// The widgets are built on the first call alone; a later call resets the result and refreshes the
// states. combatFaces_ must be set before the height is worked out and before RefreshStates reads
// it.
void CShijitsuEditMenuDlg::Initialize() {
  menuResult = 0;
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    combatFaces_ = HasCombatOnlyFaces();
    const std::int32_t height = kMenuFrameSize.cy + (combatFaces_ ? se::kCombatFacesExtra : 0);
    // The top edge is worked out from the short height, so the extra height for the combat faces
    // extends the frame downward and does not move the items.
    frame_ = MakeDataEditFrame(this, kShijitsuFrameImage,
                               {screen.cx / 2 - kMenuFrameSize.cx / 2,
                                screen.cy / 2 - kMenuFrameSize.cy / 2, kMenuFrameSize.cx, height});
    for (const dialog_part& part : kMenuParts) MakeDialogPart(frame_, part);
    guide_ = CreateTextLabel(frame_, kShijitsuGuideLook, kMenuGuideRect);
    // All items are created even without combat-only faces, so the array has no null entry for the
    // code below; the unused one is switched off at the end.
    for (std::int32_t i = 0; i < se::kMenuItems; ++i) {
      items_[std::size_t(i)] = MakeShijitsuItem(this, frame_, i, kMenuLabels[i]);
      items_[std::size_t(i)]->sig_leave.Connect([this](widget*) { OnLeave(); });
    }
    // Starts at 1 because item 0 opens a dialog and has no on/off state.
    for (std::int32_t i = 1; i < se::kMenuItems; ++i) {
      const std::int32_t dy = kShijitsuItemPitch * (i - 1);
      widget* stateFrame = MakeDialogPart(frame_, {dialog_part_kind::kPicture,
                                                   {kMenuStateFrameAt.x, kMenuStateFrameAt.y + dy,
                                                    kMenuStateFrameSize.cx, kMenuStateFrameSize.cy},
                                                   kMenuStateFrameImage});
      // OFF and ON share one rectangle and RefreshStates picks between them. The slot is (i - 1) *
      // 2 + on, so the ON label of item 2 is states_[3].
      for (std::int32_t on = 0; on < 2; ++on)
        states_[std::size_t((i - 1) * 2 + on)] = CreateTextLabel(
            frame_, {on != 0 ? "ON" : "OFF", 12, 0},
            {kMenuStateAt.x, kMenuStateAt.y + dy, kMenuStateSize.cx, kMenuStateSize.cy});
      if (i == se::kCombatFaces && !combatFaces_) stateFrame->SetDisabled(true);
    }
    image_button* back =
        MakeShijitsuBack(this, screen.cx / 2 - kShijitsuBackSize.cx / 2, kShijitsuBackSound);
    HitWholeButton(back)->user_value = se::kBack;
    back->sig_click.Connect([this](widget*) { OnItem(se::kBack); });
    items_[se::kBack] = back;
    // Without combat-only faces the fourth item goes with its state frame: the short frame
    // does not reach it.
    if (!combatFaces_) {
      items_[se::kCombatFaces]->SetEnabled(false);
      items_[se::kCombatFaces]->SetDisabled(true);
    }
  }
  RefreshStates();
  fade_dialog_base::Initialize();
}

void CShijitsuEditMenuDlg::SetGuide(std::int32_t msg) {
  guideMsg_ = msg;
  if (guide_ != nullptr) guide_->SetText(GetMsg(msg));
}

// Needs the labels made in Initialize. With the face set option at 2, the first switch counts as
// off and the second as on, so labels 1 and 2 are disabled while 0 and 3 stay. Without combat-only
// faces both labels of the third pair are disabled.
void CShijitsuEditMenuDlg::RefreshStates() {
  const bool on[3] = {options_.Get(se::kFaceSetOption) == 1, options_.Get(se::kFaceSetOption) == 2,
                      options_.Get(se::kCombatFacesOption) != 0};
  for (std::int32_t i = 0; i < 3; ++i) {
    const bool shown = i != 2 || combatFaces_;
    // Of each pair the label that does not match the state is greyed.
    states_[std::size_t(i * 2)]->SetDisabled(!shown || on[i]);
    states_[std::size_t(i * 2 + 1)]->SetDisabled(!shown || !on[i]);
  }
}

// The idle guide waits for the opening fade to end and is set once; after that the guide changes
// through the hover handlers.
void CShijitsuEditMenuDlg::Update() {
  if (GetFadeState() == fade_state::kNone && !guideShown_) {
    guideShown_ = true;
    SetGuide(se::kIdleGuide);
  }
  RefreshStates();
  fade_dialog_base::Update();
}

void CShijitsuEditMenuDlg::OnEnter(std::int32_t item) {
  if (item >= 0 && item < se::kMenuItems) SetGuide(kMenuHoverGuides[item]);
}

void CShijitsuEditMenuDlg::OnLeave() { SetGuide(se::kIdleGuide); }

// Both copies in the configuration get the same options. SystemSave is left to
// RunShijitsuEditMenu, which calls it after the menu has closed.
void CShijitsuEditMenuDlg::StoreOptions() {
  CSystemConfig& config = CSystemConfig::GetInstance();
  config.SetOptions(options_);
  config.SetStoredOptions(options_);
}

// Picking the set that is active turns it off, and picking the other one replaces it. With the
// option at 1, a call with value 2 shows the notice, asks the "on" question and stores 2; a second
// such call asks the "off" question and stores 0. Answering no leaves the options as they were.
void CShijitsuEditMenuDlg::SwitchFaceSet(std::int32_t value, std::int32_t notice,
                                         std::int32_t askOn, std::int32_t askOff) {
  const bool on = options_.Get(se::kFaceSetOption) != value;
  if (on) ShowMessage(GetMsg(notice));
  if (!AskYesNo(GetMsg(on ? askOn : askOff))) return;
  // Both sets share the option: turning one on turns the other off.
  options_.Set(se::kFaceSetOption, on ? value : 0);
  StoreOptions();
}

void CShijitsuEditMenuDlg::OnItem(std::int32_t item) {
  switch (item) {
    case se::kEditOfficers: {
      // The menu is disabled while the sub-menu runs and enabled again once it returns.
      SetDisabled(true);
      CShijitsuEditSubMenuDlg sub;
      RunModalDialog(sub);
      SetDisabled(false);
      break;
    }
    case se::kFirstFaceSet:
      SwitchFaceSet(1, kFirstSetNotice, kFirstSetOn, kFirstSetOff);
      break;
    case se::kSecondFaceSet:
      SwitchFaceSet(2, kSecondSetNotice, kSecondSetOn, kSecondSetOff);
      break;
    case se::kCombatFaces: {
      // Any nonzero value counts as on, but the switch writes just 0 or 1.
      const bool on = options_.Get(se::kCombatFacesOption) != 0;
      if (!AskYesNo(GetMsg(on ? kCombatOff : kCombatOn))) break;
      options_.Set(se::kCombatFacesOption, on ? 0 : 1);
      StoreOptions();
      break;
    }
    case se::kBack:
      menuResult = 1;
      Close();
      // Returns at once, as a closing menu needs no refreshed state labels.
      return;
    default:
      return;
  }
  RefreshStates();
}

// Ends with the same result as the Back button. The sound is played here because no button was
// clicked. When cancelling is not allowed the event goes on to the base class.
void CShijitsuEditMenuDlg::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    GetUiHost().PlaySe(kShijitsuBackSound, 0, 3);
    menuResult = 1;
    Close();
    return;
  }
  fade_dialog_base::OnRButtonUp(event);
}

// ---- CShijitsuEditSubMenuDlg ---------------------------------------------------------------

CShijitsuEditSubMenuDlg::CShijitsuEditSubMenuDlg()
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy,
                       false) {}

void CShijitsuEditSubMenuDlg::Initialize() {
  result = 0;
  if (frame_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    // The 141 is half of the frame height 283, rounded down, which centres the frame on the
    // screen.
    frame_ = MakeDataEditFrame(this, kShijitsuFrameImage,
                               {screen.cx / 2 - kSubFrameSize.cx / 2, screen.cy / 2 - 141,
                                kSubFrameSize.cx, kSubFrameSize.cy});
    for (const dialog_part& part : kSubParts) MakeDialogPart(frame_, part);
    guide_ = CreateTextLabel(frame_, kShijitsuGuideLook, kSubGuideRect);
    for (std::int32_t i = 0; i < se::kSubItems; ++i) {
      items_[std::size_t(i)] = MakeShijitsuItem(this, frame_, i, kSubLabels[i]);
      items_[std::size_t(i)]->sig_leave.Connect([this](widget*) { SetGuide(se::kIdleGuide); });
    }
    // Row 0 at y 98 holds the edited count and row 1 at y 126 the applied count. The number labels
    // start empty and RefreshCounts fills them, so it must run after this loop.
    for (std::int32_t r = 0; r < 2; ++r) {
      const std::int32_t y = kSubRowAt.y + kSubRowPitch * r;
      MakeDialogPart(frame_, {dialog_part_kind::kFrame,
                              {kSubRowAt.x, y, kSubRowSize.cx, kSubRowSize.cy},
                              kSubRowFrameImage});
      CreateTextLabel(frame_, {kSubRowCaptions[r], 12, 19}, {kSubRowAt.x + 10, y + 2, 80, 20});
      counts_[std::size_t(r)] =
          CreateTextLabel(frame_, {"", 12, 0}, {kSubRowAt.x + 99, y + 2, 90, 20});
    }
    image_button* back =
        MakeShijitsuBack(this, screen.cx / 2 - kShijitsuBackSize.cx / 2, kShijitsuBackSound);
    back->enter_sound = 66;
    back->sig_click.Connect([this](widget*) { OnItem(se::kSubBack); });
    items_[se::kSubBack] = back;
  }
  RefreshButtons();
  RefreshCounts();
  fade_dialog_base::Initialize();
}

void CShijitsuEditSubMenuDlg::SetGuide(std::int32_t msg) {
  guideMsg_ = msg;
  if (guide_ != nullptr) guide_->SetText(GetMsg(msg));
}

// Reset and Apply/Defer list just the edited officers, so they are enabled when there is at least
// one. Without a store the count stays 0 and both are off.
void CShijitsuEditSubMenuDlg::RefreshButtons() {
  std::int32_t edited = 0;
  if (const HistEditStore* store = g_histEditStore) {
    std::vector<CBushou*> editable;
    store->ListEditableBushou(editable, false);
    edited = store->CountEdited(editable);
  }
  items_[0]->SetEnabled(true);
  items_[1]->SetEnabled(edited > 0);
  items_[2]->SetEnabled(edited > 0);
  items_[se::kSubBack]->SetEnabled(true);
}

// The first row shows edited out of editable officers, the second applied out of edited: 3 edits
// among 1200 officers with 2 applied give "   3/1200" and "   2/   3". Without a store both rows
// show zeros.
void CShijitsuEditSubMenuDlg::RefreshCounts() {
  std::int32_t editable = 0, edited = 0, applied = 0;
  if (const HistEditStore* store = g_histEditStore) {
    std::vector<CBushou*> officers;
    store->ListEditableBushou(officers, false);
    editable = std::int32_t(officers.size());
    edited = store->CountEdited(officers);
    applied = store->CountEnabled(officers);
  }
  // Large enough for any two 32-bit numbers: 11 characters each, the slash and the end mark take
  // 24.
  char text[32];
  std::snprintf(text, sizeof text, "%4d/%4d", edited, editable);
  counts_[0]->SetText(text);
  std::snprintf(text, sizeof text, "%4d/%4d", applied, edited);
  counts_[1]->SetText(text);
}

void CShijitsuEditSubMenuDlg::Update() {
  if (GetFadeState() == fade_state::kNone && !guideShown_) {
    guideShown_ = true;
    SetGuide(se::kIdleGuide);
  }
  fade_dialog_base::Update();
}

void CShijitsuEditSubMenuDlg::OnEnter(std::int32_t item) {
  // The range check comes first because the item is used below as an index into items_ and the
  // guide table.
  if (item < 0 || item >= se::kSubItems) return;
  // A disabled Reset or Apply/Defer shows the guide about missing edits in place of its own.
  SetGuide(item == 0 || items_[std::size_t(item)]->IsEnabled() ? kSubHoverGuides[item]
                                                               : se::kNoEditGuide);
}

void CShijitsuEditSubMenuDlg::OnItem(std::int32_t item) {
  if (item == se::kSubBack) {
    result = 1;
    Close();
    return;
  }
  if (item < 0 || item >= se::kSubItems) return;
  SetDisabled(true);
  // The item index becomes the mode of the selection. Each mode can change the store, so buttons
  // and counts are read again afterwards; resetting the last edit, for example, disables items 1
  // and 2.
  CShijitsuEditBushouSelectDlg select(item);
  RunModalDialog(select);
  RefreshButtons();
  RefreshCounts();
  SetDisabled(false);
}

void CShijitsuEditSubMenuDlg::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    GetUiHost().PlaySe(kShijitsuBackSound, 0, 3);
    // Leaves 0 where the Back button gives 1; the top menu reads neither.
    result = 0;
    Close();
    return;
  }
  fade_dialog_base::OnRButtonUp(event);
}

// ---- CShijitsuEditBushouSelectDlg ----------------------------------------------------------

CShijitsuEditBushouSelectDlg::CShijitsuEditBushouSelectDlg(std::int32_t mode)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      mode_(std::clamp(mode, 0, 2)),
      store_(g_histEditStore) {
  // toggles_ exists exactly when store_ does, which lets later code test just one of them. It is
  // built on the store itself, so the store must outlive this dialog.
  if (store_ != nullptr) toggles_ = std::make_unique<HistEditToggles>(*store_);
}

// Defined here because deleting through the unique_ptr needs the full type of HistEditToggles.
CShijitsuEditBushouSelectDlg::~CShijitsuEditBushouSelectDlg() = default;

// Mode 0 offers every editable officer, modes 1 and 2 just the edited ones. Sorting by index keeps
// the rows in the same order each time the list is rebuilt. Without a store the list is empty.
std::vector<CBushou*> CShijitsuEditBushouSelectDlg::Items() const {
  std::vector<CBushou*> officers;
  if (store_ == nullptr) return officers;
  if (mode_ == 0)
    store_->ListEditableBushou(officers, false);
  else
    store_->ListEditedBushou(officers, false);
  std::sort(officers.begin(), officers.end(),
            [](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  return officers;
}

// The frames and buttons are built once, but the list is rebuilt on each call. UpdateDecideButton
// follows BuildList because in mode 1 it reads the selection of the new list.
void CShijitsuEditBushouSelectDlg::Initialize() {
  result = 0;
  if (top_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const std::int32_t x = screen.cx / 2 - kSelectTopSize.cx / 2;
    top_ =
        MakeDataEditFrame(this, kShijitsuFrameImage, {x, 46, kSelectTopSize.cx, kSelectTopSize.cy});
    MakeDialogPart(top_, {dialog_part_kind::kPicture,
                          {14, 8, kSelectTitleSizes[mode_].cx, kSelectTitleSizes[mode_].cy},
                          kSelectTitles[mode_]});
    MakeDialogPart(top_, {dialog_part_kind::kLine, {14, 39, 760, 2}});
    guide_ = CreateTextLabel(top_, kShijitsuGuideLook, kSelectGuideRect);
    main_ = MakeDataEditFrame(this, kShijitsuFrameImage,
                              {x, screen.cy / 2 - 225, kSelectMainSize.cx, kSelectMainSize.cy});
    MakeDialogPart(main_, {dialog_part_kind::kFrame, kSelectInner, 29497});
    // Stores the id in user_value for OnButton and records the button by that id. Buttons a mode
    // does not create are not recorded, which is why UpdateDecideButton tests for null.
    const auto bind = [this](image_button* button, std::int32_t id) {
      HitWholeButton(button)->user_value = id;
      button->sig_click.Connect([this](widget* w) { OnButton(ShijitsuIndexOf(w)); });
      buttons_[std::size_t(id)] = button;
    };
    // Mode 0 has nothing to confirm, so its Back button stands alone in the centre, at 52 or half
    // its width left of the middle. In the other modes the two 104-wide buttons run from -106 to
    // -2 and from +2 to +106 around the middle.
    if (mode_ != 0) {
      bind(CreateImageButton3(this, kShijitsuDecideLook,
                              {screen.cx / 2 - 106, screen.cy - kShijitsuBackRise,
                               kShijitsuBackSize.cx, kShijitsuBackSize.cy}),
           se::kDecide);
    }
    bind(MakeShijitsuBack(this, mode_ != 0 ? screen.cx / 2 + 2 : screen.cx / 2 - 52,
                          mode_ != 0 ? kShijitsuBackSound : kShijitsuEditBackSound),
         se::kSelectBack);
    if (mode_ == 2) bind(CreateImageButton3(main_, kShijitsuAllLook, kSelectAllRect), se::kAll);
  }
  BuildList();
  UpdateDecideButton();
  fade_dialog_base::Initialize();
}

void CShijitsuEditBushouSelectDlg::BuildList() {
  // The old list is marked for removal and not deleted here: after an edit this runs inside that
  // list's own select signal, and deleting it would destroy the sender during its call.
  if (list_ != nullptr) list_->SetRemovePending(true);
  const std::vector<CBushou*> items = Items();
  // Mode 1 can select as many officers as it lists, so 12 edited officers give a limit of 12. The
  // lower bound keeps it at 1 when the list is empty; the other modes take one officer at a time.
  const std::int32_t limit = mode_ == 1 ? std::max<std::int32_t>(1, std::int32_t(items.size())) : 1;
  list_ = new CListCtrl<CBushou>(main_, kSelectList.x, kSelectList.y, kSelectList.width,
                                 mode_ == 2 ? kSelectListToggleHeight : kSelectList.height, limit,
                                 kSelectListFlags, nullptr);
  list_->SetupWithRecords(mode_ == 0 ? kSelectEditTabs : kSelectStateTabs, items.begin(),
                          items.end(), &GetOfficerColumn, 0, true, false);
  list_->SetPassEventsToParent(true);
  // An empty selection is passed on as null and not dropped, since in mode 1 deselecting the last
  // officer has to disable the Decide button.
  list_->Signal(list_signal::kSelect).Connect([this](widget*) {
    std::vector<CBushou*> chosen;
    list_->GetSelectedRecords(chosen);
    OnDecideBushou(chosen.empty() ? nullptr : chosen.back());
  });
}

// In mode 1 the button follows the list selection, in mode 2 the pending toggles. With no officer
// selected or nothing toggled there is nothing to decide.
void CShijitsuEditBushouSelectDlg::UpdateDecideButton() {
  image_button* decide = buttons_[se::kDecide];
  if (decide == nullptr) return;
  if (mode_ == 1) {
    std::vector<CBushou*> chosen;
    if (list_ != nullptr) list_->GetSelectedRecords(chosen);
    decide->SetEnabled(!chosen.empty());
  } else {
    decide->SetEnabled(toggles_ != nullptr && !toggles_->Toggled().empty());
  }
}

void CShijitsuEditBushouSelectDlg::OnDecideBushou(CBushou* officer) {
  if (store_ == nullptr) return;
  // Must come before the null test below, because a null officer here means an emptied selection.
  // Mode 1 changes no record until Decide is pressed.
  if (mode_ == 1) {
    UpdateDecideButton();
    return;
  }
  if (officer == nullptr) return;
  if (mode_ == 2) {
    // toggles_ needs no test, as it exists whenever store_ does. The visible tab is refreshed so
    // that its applied column shows the new state.
    toggles_->Toggle(officer->GetIndex());
    UpdateDecideButton();
    if (list_ != nullptr && list_->GetCurrentList() != nullptr) list_->GetCurrentList()->Refresh();
    return;
  }
  HistEditRecord* record = store_->GetRecord(officer);
  if (record == nullptr) return;
  SetDisabled(true);
  CEditBushouData edit;
  // The editor works on this copy, so leaving it with 0 keeps the stored record unchanged.
  HistEditRecord::ToEditData(*record, edit);
  CBushouEditDlg editor;
  editor.Setup(1, &edit, nullptr);
  if (RunModalDialog(editor) != 0) {
    editor.GetResult(edit);
    // Edited and applied exactly when the edit differs from the officer's own data.
    store_->CommitEdit(officer->GetIndex(), edit);
  }
  SetDisabled(false);
  // Rebuilt even after a cancelled edit, so the edited marks are always read afresh; the old
  // list's selection goes with it.
  BuildList();
}

void CShijitsuEditBushouSelectDlg::OnButton(std::int32_t button) {
  switch (button) {
    case se::kDecide:
      if (mode_ == 1) {
        std::vector<CBushou*> chosen;
        list_->GetSelectedRecords(chosen);
        // Answering no, or having no store, returns without closing, so the selection stays for
        // another try.
        if (store_ == nullptr || !AskYesNo(GetMsg(se::kResetQuestion))) return;
        store_->ResetRecords(OfficerIds(chosen));
      }
      // Mode 2 gets here with no further call on the store: Decide keeps the toggles as they are,
      // and it is the Back button and the right click that undo them.
      result = 1;
      Close();
      break;
    case se::kSelectBack:
      // result keeps the 0 set in Initialize, so leaving this way differs from Decide.
      if (mode_ == 2) RevertToggles();
      Close();
      break;
    case se::kAll:
      ToggleAll();
      break;
    default:
      break;
  }
}

// Does for the whole list what a click on one row does in mode 2: toggle, update Decide, redraw
// the visible tab.
void CShijitsuEditBushouSelectDlg::ToggleAll() {
  if (toggles_ == nullptr) return;
  toggles_->ToggleAll();
  UpdateDecideButton();
  if (list_ != nullptr && list_->GetCurrentList() != nullptr) list_->GetCurrentList()->Refresh();
}

// Runs on the ways out of mode 2 that are not Decide, so that changes the player did not confirm
// do not remain.
void CShijitsuEditBushouSelectDlg::RevertToggles() {
  if (toggles_ != nullptr) toggles_->Revert();
}

// guide_ is used without a null test, so Initialize must have run. The guide is chosen by mode and
// stays the same while the dialog is open.
void CShijitsuEditBushouSelectDlg::Update() {
  if (GetFadeState() == fade_state::kNone && !guideShown_) {
    guideShown_ = true;
    guideMsg_ = kSelectGuides[mode_];
    guide_->SetText(GetMsg(guideMsg_));
  }
  fade_dialog_base::Update();
}

// Follows the Back button, including the undoing of toggles in mode 2, which happens before Close.
// If cancelling is not allowed, the toggles are left alone.
void CShijitsuEditBushouSelectDlg::OnRButtonUp(const input_event& event) {
  if (IsDialogCancelAllowed()) {
    GetUiHost().PlaySe(kShijitsuBackSound, 0, 3);
    if (mode_ == 2) RevertToggles();
    Close();
    return;
  }
  fade_dialog_base::OnRButtonUp(event);
}

std::int32_t RunShijitsuEditMenu() {
  // Must be a copy: the menu writes its changes into the configuration while it runs, and a
  // reference would always compare equal afterwards.
  const CSystemOptions before = CSystemConfig::GetInstance().GetOptions();
  CShijitsuEditMenuDlg menu;
  RunModalDialog(menu);
  const CSystemOptions& after = CSystemConfig::GetInstance().GetOptions();
  // Compares the start with the end, so switching a face set on and off again in one visit saves
  // nothing.
  if (after.Get(se::kFaceSetOption) != before.Get(se::kFaceSetOption) ||
      after.Get(se::kCombatFacesOption) != before.Get(se::kCombatFacesOption)) {
    // Portraits are updated just when a world is loaded; the options are saved in either case.
    if (GetWorld() != nullptr) ApplyPortraitOption();
    // The configuration is written once the world's worker has no request left.
    if (CWorld* world = GetWorld()) world->WaitWorkerRequests();
    SystemSave();
  }
  return menu.menuResult;
}
