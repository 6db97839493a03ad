// The edit target selection: its layout tables, its list and map modes, the map pick panel,
// the camera it pushes once per opening and the editors a chosen target opens.
#include "game/screens/system/edit_target_select_dlg.h"

#include <algorithm>
#include <string>

#include "game/screens/data_list_dlg.h"
#include "game/screens/data_list_seams.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/editor/edit_kyoten_dlg.h"
#include "game/screens/editor/edit_seiryoku_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/columns/data_list_query.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/decisions/edit_targets.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"

namespace et = edit_target;

namespace {

// Set by Initialize and cleared by Finalize or the destructor, in both cases only if it still
// points at that dialog, so that one going away cannot wipe the entry of another opened after it.
CEditTargetSelectDlg* g_openEditTarget = nullptr;

constexpr std::array<std::int32_t, et::kKindCount> kFirstEditTargetModes = {
    et::kListMode, et::kListMode, et::kMapMode, et::kListMode, et::kListMode};
// The mode each kind was left in, never saved.
std::array<std::int32_t, et::kKindCount> g_editTargetModes = kFirstEditTargetModes;

// ---- the layout -------------------------------------------------------------------------------

constexpr CSize kEditTargetArea{1004, 574};
constexpr CSize kEditTargetListFrame{1004, 515};
// The small bar over the map. Its width of 330 still holds the mode button, which keeps the same
// place in both modes and ends at 240 + 72 = 312.
constexpr layout_rect kEditTargetMapFrame{46, 46, 330, 53};
constexpr std::int32_t kEditTargetFrameImage = 30168;
constexpr layout_rect kEditTargetInner{14, 73, 956, 426};
constexpr std::int32_t kEditTargetInnerImage = 29497;
constexpr layout_rect kEditTargetSeparatorList{18, 41, 972, 2};
constexpr layout_rect kEditTargetSeparatorMap{18, 41, 298, 2};
constexpr CPoint kEditTargetTitleAt{18, 10};
constexpr CSize kEditTargetTitleSize{130, 32};
constexpr CSize kEditTargetPickTitleSize{368, 32};
// By kind; kind 2 has no title.
constexpr std::array<std::int32_t, et::kKindCount> kEditTargetTitles = {29142, 29141, -1, 31542,
                                                                        31448};
constexpr layout_rect kEditTargetModeButton{240, 14, 72, 26};
constexpr button_record kEditTargetModeImages = {29408, 29409, 29410, 29411, 29411, ""};
constexpr button_record kEditTargetBackOpenImages = {31031, 31032, 31033, 31034, 31034, ""};
constexpr button_record kEditTargetBackImages = {31023, 31024, 31025, 31026, 31026, ""};
constexpr CSize kEditTargetBackSize{104, 48};
// In map mode the back button stands this far above the screen's bottom.
constexpr std::int32_t kEditTargetMapBackRise = 138;
constexpr std::int32_t kEditTargetModeEnterSound = 57;
constexpr CPoint kEditTargetLabelOffset{0, -2};
constexpr layout_rect kEditTargetListRect{14, 49, 976, 444};
// The map view's two selection flags, switched while the map picks.
constexpr std::uint32_t kEditTargetPickFlags = 0x3;
// The top bar's command state over the map: the clan pick for clans, else the base pick.
constexpr std::int32_t kEditTargetTopBarBases = 0;
constexpr std::int32_t kEditTargetTopBarClans = 2;
constexpr std::int32_t kEditTargetPickCursor = 0;
constexpr std::int32_t kEditTargetIdleCursor = 14;
constexpr std::int32_t kEditTargetOfficerLayout = 1;

// Which kinds offer the map button in list mode and the list button in map mode.
constexpr bool EditTargetHasMap(std::int32_t kind) { return kind != et::kOfficers; }
constexpr bool EditTargetHasList(std::int32_t kind) { return kind != et::kMapOnly; }
// The remembered rows' slot of a kind: clans, bases (kinds 1 and 4), officers.
std::size_t EditTargetSlot(std::int32_t kind) {
  // The base pick shares the bases' slot because both list the same records.
  return kind == et::kClans ? 0 : kind == et::kOfficers ? 2 : 1;
}

void PlayEditTargetSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, 0); }

// The clan and base edits and the editor sheet on the officer.
class CDefaultEditTargetEditors final : public IEditTargetEditors {
 public:
  std::int32_t EditClan(CSeiryoku& clan) override { return RunEditSeiryoku(clan); }
  std::int32_t EditBase(CKyoten& base) override { return RunEditKyoten(base); }
  // Turned into 1 or 0 so that OpenTarget can test the three editors alike: anything but 0 sets
  // the dialog's result.
  std::int32_t EditOfficer(CBushou& officer) override { return EditWorldOfficer(officer) ? 1 : 0; }
};

CDefaultEditTargetEditors& DefaultEditTargetEditors() {
  // Stateless and made on first use, so one object can serve each dialog that was given no editors
  // of its own.
  static CDefaultEditTargetEditors editors;
  return editors;
}

}  // namespace

// Answers -1 for a kind outside the table instead of reading past it.
std::int32_t GetEditTargetLastMode(std::int32_t kind) {
  return kind >= 0 && kind < et::kKindCount ? g_editTargetModes[std::size_t(kind)] : -1;
}

// The modes outlive the dialogs, so this is the way back to the first settings within one run.
void ResetEditTargetLastModes() { g_editTargetModes = kFirstEditTargetModes; }

// ---- CEditTargetPickPanel
// ------------------------------------------------------------------------

void CEditTargetPickPanel::Start(std::int32_t kind) {
  // Forgets the previous pick, so that a target left from an earlier stay on the map cannot be
  // chosen. The panel stays inactive until its first Refresh, and a left release that arrives
  // before then does nothing.
  kind_ = kind;
  active_ = false;
  held_ = false;
  picked_ = nullptr;
}

// Gives the record a click on the object would choose: the clan it belongs to for the clan kind,
// else the base itself. Callers cast the pointer back by kind, so the two must stay in step. The
// map-only and officer kinds pick nothing here.
void* CEditTargetPickPanel::TargetOf(const CMapObject* object) const {
  if (object == nullptr || kind_ == et::kMapOnly || kind_ == et::kOfficers) return nullptr;
  const bool clans = kind_ == et::kClans;
  if (!IsDataListMapPickTarget(object, clans)) return nullptr;
  if (clans) return const_cast<CMapObject*>(object)->GetSeiryoku();
  return const_cast<CKyoten*>(AsKyoten(object));
}

void CEditTargetPickPanel::Refresh() {
  active_ = true;
  // While held, the pick and the cursor stay as the last refresh left them; a release of either
  // button ends that.
  if (held_) return;
  picked_ = TargetOf(GetDataListSeams().GetMapHoveredObject());
  GetUiHost().SetCursorKind(picked_ != nullptr ? kEditTargetPickCursor : kEditTargetIdleCursor);
}

// A release over no valid target only plays the refusal sound. Otherwise the target is handed to
// the dialog, which opens it at its next Update, after this handler has returned.
void CEditTargetPickPanel::OnLButtonUp(const input_event&) {
  held_ = false;
  if (!active_) return;
  if (picked_ == nullptr) {
    PlayEditTargetSound(et::kRefusedSound);
    return;
  }
  PlayEditTargetSound(et::kPickSound);
  owner_.Choose(picked_);
  // A second release before the next Refresh then counts as a miss and does not choose the same
  // target again.
  picked_ = nullptr;
}

void CEditTargetPickPanel::OnRButtonUp(const input_event&) {
  // Cleared even when cancelling is not allowed, or the pick would stay frozen.
  held_ = false;
  if (!IsDialogCancelAllowed()) return;
  PlayEditTargetSound(et::kBackSound);
  owner_.Close();
}

// ---- CEditTargetSelectDlg: life --------------------------------------------------------------

CEditTargetSelectDlg::CEditTargetSelectDlg(std::int32_t kind)
    : CMapInputForwardingDlg(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy,
                             false),
      kind_(std::clamp(kind, 0, et::kKindCount - 1)) {}

CEditTargetSelectDlg::~CEditTargetSelectDlg() {
  // Covers a dialog destroyed without Finalize, so that GetOpen does not return a dead pointer.
  if (g_openEditTarget == this) g_openEditTarget = nullptr;
}

CEditTargetSelectDlg* CEditTargetSelectDlg::GetOpen() { return g_openEditTarget; }

// Resets what belongs to one opening, builds the widgets if they are missing and enters the mode
// this kind was last left in. The layout and buttons are set before the base class initializes;
// the map or list is entered after it, once the main HUD is disabled.
void CEditTargetSelectDlg::Initialize() {
  g_openEditTarget = this;
  result = 0;
  // Rows are remembered within one opening only, so a new one gathers its records afresh.
  for (std::vector<void*>& rows : remembered_) rows.clear();
  if (main_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const std::int32_t cy = screen.cy / 2 - kEditTargetArea.cy / 2;
    widget* panel = GetFramePanel();
    main_ = new widget(panel, 0, 0, kEditTargetListFrame.cx, kEditTargetListFrame.cy, 1);
    main_->SetPassEventsToParent(true);
    mainFrame_ = new frame_widget(main_, kEditTargetFrameImage, 0, 0, kEditTargetListFrame.cx,
                                  kEditTargetListFrame.cy);
    inner_ =
        MakeDialogPart(main_, {dialog_part_kind::kFrame, kEditTargetInner, kEditTargetInnerImage});
    const CSize title = kind_ == et::kBasePick ? kEditTargetPickTitleSize : kEditTargetTitleSize;
    // Also made for the map-only kind, whose image is -1; ApplyLayout keeps it hidden there.
    title_ = new picture_widget(main_, kEditTargetTitles[std::size_t(kind_)], kEditTargetTitleAt.x,
                                kEditTargetTitleAt.y, title.cx, title.cy, nullptr);
    separator_ = MakeDialogPart(main_, {dialog_part_kind::kLine, kEditTargetSeparatorList});
    // Stores the button's index in the button itself, so that one click handler serves all three,
    // and files it in buttons_ under the same index.
    const auto bind = [this](image_button* button, std::int32_t index) {
      HitWholeButton(button)->user_value = index;
      button->SetTextOffset(kEditTargetLabelOffset);
      button->sig_click.Connect(
          [this](widget* w) { OnButton(static_cast<image_button*>(w)->user_value); });
      buttons_[std::size_t(index)] = button;
    };
    // Both buttons share one place and one set of images; ApplyButtons shows at most one of them.
    for (const std::int32_t index : {et::kMapButton, et::kListButton}) {
      image_button* button =
          CreateImageButton3(main_, kEditTargetModeImages, kEditTargetModeButton);
      button->enter_sound = kEditTargetModeEnterSound;
      bind(button, index);
    }
    // A child of the panel and not of main_, because main_ moves to the corner in map mode while
    // this button is placed by the screen's size. On a screen 768 high cy is 384 - 287 = 97 and
    // the button starts at 97 + 574 - 48 = 623.
    image_button* back = CreateImageButton3(panel, kEditTargetBackOpenImages,
                                            {screen.cx / 2 - kEditTargetBackSize.cx / 2,
                                             cy + kEditTargetArea.cy - kEditTargetBackSize.cy,
                                             kEditTargetBackSize.cx, kEditTargetBackSize.cy});
    back->click_sound = et::kBackSound;
    bind(back, et::kBackButton);
  }
  pick_ = std::make_unique<CEditTargetPickPanel>(*this);
  // No kind is set until EnterMapMode starts the panel with the real one.
  pick_->Start(-1);
  mode_ = g_editTargetModes[std::size_t(kind_)];
  ApplyLayout();
  ApplyButtons();
  fade_dialog_base::Initialize();
  IDataListSeams& seams = GetDataListSeams();
  seams.SetMainHudDisabled(true);
  if (mode_ == et::kMapMode)
    EnterMapMode();
  else
    EnterListMode();
  seams.RefreshHudWidgets();
}

void CEditTargetSelectDlg::Finalize() {
  // While editing, mode_ holds neither list nor map; OpenTarget has already stored the mode to
  // return to.
  if (mode_ != et::kEditing) g_editTargetModes[std::size_t(kind_)] = mode_;
  // Must come before pick_ is released: the map still has that panel as its active one, and
  // leaving gives it the previous panel back.
  if (inMap_) LeaveMapMode();
  IDataListSeams& seams = GetDataListSeams();
  // Set once the map has been entered in this opening, so a dialog that stayed in its list touches
  // neither the camera nor the top bar. A zoom still under way is stopped before the saved camera
  // is brought back.
  if (cameraPushed_) {
    cameraPushed_ = false;
    if (CGameViewScreen* view = CGameViewScreen::Current()) view->GetActiveCamera().StopMove();
    if (CGameState* game = GetGameState()) game->PopCameraState(et::kCameraMoveMs, false);
    SyncTopBarCommandState();
  }
  seams.SetMainHudDisabled(false);
  fade_dialog_base::Finalize();
  pick_.reset();
  if (g_openEditTarget == this) g_openEditTarget = nullptr;
  // Map mode switches the blur off, so it is put back here for a dialog closed from the map.
  GetUiHost().SetScreenBlur(true);
  seams.RefreshHudWidgets();
}

void CEditTargetSelectDlg::Update() {
  // A choice is opened here and not where it is made: the list's click callback and the pick panel
  // would otherwise be replaced or restarted while still running. The pointer is cleared first
  // because the editor may keep OpenTarget busy for many frames.
  if (pending_ != nullptr) {
    void* target = pending_;
    pending_ = nullptr;
    OpenTarget(target);
  }
  if (inMap_) GetDataListSeams().UpdateMapView();
  fade_dialog_base::Update();
}

// ---- layout -------------------------------------------------------------------------------------

void CEditTargetSelectDlg::ApplyLayout() {
  const CSize screen = GetUiHost().GetScreenSize();
  const bool map = mode_ == et::kMapMode;
  const std::int32_t cx = screen.cx / 2 - kEditTargetArea.cx / 2;
  const std::int32_t cy = screen.cy / 2 - kEditTargetArea.cy / 2;
  const layout_rect frame =
      map ? kEditTargetMapFrame
          : layout_rect{cx, cy, kEditTargetListFrame.cx, kEditTargetListFrame.cy};
  main_->MoveTo(frame.x, frame.y);
  main_->width = frame.width;
  main_->height = frame.height;
  mainFrame_->SetSize(CPoint(frame.width, frame.height));
  const layout_rect line = map ? kEditTargetSeparatorMap : kEditTargetSeparatorList;
  separator_->MoveTo(line.x, line.y);
  separator_->width = line.width;
  separator_->height = line.height;
  inner_->SetHidden(map);
  title_->SetHidden(kEditTargetTitles[std::size_t(kind_)] < 0);
  // There is no list before the first BuildList, nor for the map-only kind.
  if (list_ != nullptr) list_->SetHidden(map);
}

// In list mode the back button stands under the frame: on a screen 768 high the frame ends at 97 +
// 515 = 612 and the button starts at 623. In map mode it starts at 768 - 138 = 630.
void CEditTargetSelectDlg::ApplyButtons() {
  const CSize screen = GetUiHost().GetScreenSize();
  const std::int32_t cy = screen.cy / 2 - kEditTargetArea.cy / 2;
  image_button* back = buttons_[et::kBackButton];
  back->SetImages(ButtonRecordStates(kEditTargetBackImages));
  back->click_sound = et::kBackSound;
  back->MoveTo(screen.cx / 2 - kEditTargetBackSize.cx / 2,
               mode_ == et::kMapMode ? screen.cy - kEditTargetMapBackRise
                                     : cy + kEditTargetArea.cy - kEditTargetBackSize.cy);
  back->SetEnabled(true);
  // The offer is for the other mode, and only where the kind has one: officers have no map and the
  // map-only kind has no list.
  const bool offerMap = mode_ == et::kListMode && EditTargetHasMap(kind_);
  const bool offerList = mode_ == et::kMapMode && EditTargetHasList(kind_);
  buttons_[et::kMapButton]->SetEnabled(offerMap);
  buttons_[et::kMapButton]->SetHidden(!offerMap);
  buttons_[et::kListButton]->SetEnabled(offerList);
  buttons_[et::kListButton]->SetHidden(!offerList);
}

// ---- the list
// -------------------------------------------------------------------------------------

std::vector<void*> CEditTargetSelectDlg::ListItems() const {
  const std::vector<void*>& kept = remembered_[EditTargetSlot(kind_)];
  if (!kept.empty()) return kept;
  switch (kind_) {
    case et::kClans:
      return GatherDataListRecords(kDataListClanMode, {});
    case et::kBases:
    case et::kBasePick:
      return GatherDataListRecords(0, {});
    case et::kOfficers: {
      const std::vector<CBushou*> officers = CollectEditableOfficers();
      return {officers.begin(), officers.end()};
    }
    default:
      return {};
  }
}

void CEditTargetSelectDlg::BuildList() {
  // The old list is only marked for removal, and list_ is cleared at once so that nothing here
  // goes on using it.
  if (list_ != nullptr) list_->SetRemovePending(true);
  list_ = nullptr;
  if (kind_ == et::kMapOnly) return;
  const ListDefinition* tabs = nullptr;
  column_lookup_fn lookup = nullptr;
  if (kind_ == et::kClans) {
    tabs = GetClanDataListTabs();
    lookup = GetClanColumn;
  } else if (kind_ == et::kOfficers) {
    tabs = GetBushouListLayout(kEditTargetOfficerLayout);
    lookup = GetBushouColumn;
  } else {
    tabs = GetKyotenDataListTabs();
    lookup = GetKyotenColumn;
  }
  // The record type behind these pointers follows from kind_ and must fit the tabs and the column
  // lookup chosen above, since the list handles them untyped.
  const std::vector<void*> items = ListItems();
  list_ = new CListCtrl<void>(main_, kEditTargetListRect.x, kEditTargetListRect.y,
                              kEditTargetListRect.width, kEditTargetListRect.height, 1,
                              row_style::kSingleSelect, nullptr);
  list_->SetupWithRecords(tabs, items.begin(), items.end(), lookup, rememberedTab_, true, false);
  // The offset belongs to the remembered tab, so it is set after the setup has opened that tab.
  if (column_list_widget* shown = list_->GetCurrentList())
    shown->SetScrollOffset(rememberedOffset_);
  // The list's state is saved before the choice, because returning from the editor builds a new
  // list from it. The list is single-select, so the first record is the choice.
  list_->Callback(list_signal::kClickEnd) = {[](void* user, widget*) {
                                               auto* dlg = static_cast<CEditTargetSelectDlg*>(user);
                                               dlg->RememberList();
                                               std::vector<void*> chosen;
                                               if (dlg->list_->GetSelectedRecords(chosen) > 0)
                                                 dlg->Choose(chosen.front());
                                             },
                                             this};
}

// Must run before BuildList replaces the list. With no list or no current tab the earlier memory
// stays.
void CEditTargetSelectDlg::RememberList() {
  if (list_ == nullptr) return;
  column_list_widget* shown = list_->GetCurrentList();
  if (shown == nullptr) return;
  std::vector<void*>& rows = remembered_[EditTargetSlot(kind_)];
  rows.clear();
  shown->CollectAllItems(rows);
  rememberedOffset_ = shown->GetScrollOffset();
  rememberedTab_ = list_->GetCurrentTab();
}

// ---- modes ------------------------------------------------------------------------------------

void CEditTargetSelectDlg::EnterListMode() {
  mode_ = et::kListMode;
  BuildList();
  ApplyLayout();
  ApplyButtons();
  GetUiHost().SetScreenBlur(true);
}

// Hands the map's input to the pick panel and saves what it replaces for LeaveMapMode. Entering
// twice without leaving would save the pick panel as the previous one. The list is built here too
// and stays hidden.
void CEditTargetSelectDlg::EnterMapMode() {
  mode_ = et::kMapMode;
  BuildList();
  ApplyLayout();
  ApplyButtons();
  GetUiHost().SetScreenBlur(false);
  IDataListSeams& seams = GetDataListSeams();
  previousPanel_ = seams.GetMapActivePanel();
  // Started before the map gets it, so it is handed over with the right kind and no old pick.
  pick_->Start(kind_);
  seams.SetMapActivePanel(pick_.get());
  previousSelectionFlags_ = seams.GetMapSelectionFlags();
  // Toggles the two flags: 0x1 becomes 0x2 and 0x4 becomes 0x7. LeaveMapMode restores the saved
  // value and does not toggle again.
  seams.SetMapSelectionFlags(previousSelectionFlags_ ^ kEditTargetPickFlags);
  inMap_ = true;
  SetTopBarCommandState(kind_ == et::kClans ? kEditTargetTopBarClans : kEditTargetTopBarBases);
  // Coming back from an editor or from the list enters the map again, but Finalize pops the camera
  // once, so it is pushed once per opening.
  if (!cameraPushed_) {
    if (CGameState* game = GetGameState()) game->PushCameraState();
    if (CGameViewScreen* view = CGameViewScreen::Current())
      view->GetActiveCamera().StartZoomToLevel(et::kCameraMoveMs, et::kMapZoomLevel);
    cameraPushed_ = true;
  }
}

// Undoes the map's panel, flags, highlights and cursor. The camera stays where it is until
// Finalize, and mode_ is left to the caller.
void CEditTargetSelectDlg::LeaveMapMode() {
  IDataListSeams& seams = GetDataListSeams();
  seams.SetHighlightedClan(nullptr);
  seams.SetHighlightedCorps(nullptr);
  seams.SetMapSelectionFlags(previousSelectionFlags_);
  seams.SetMapActivePanel(previousPanel_);
  inMap_ = false;
  GetUiHost().SetCursorKind(kEditTargetIdleCursor);
}

// ---- buttons and targets ---------------------------------------------------------------------

void CEditTargetSelectDlg::OnButton(std::int32_t index) {
  switch (index) {
    case et::kMapButton:
      // EnterMapMode rebuilds the list, so its tab, rows and scroll position are saved first.
      RememberList();
      g_editTargetModes[std::size_t(kind_)] = et::kMapMode;
      EnterMapMode();
      break;
    case et::kListButton:
      g_editTargetModes[std::size_t(kind_)] = et::kListMode;
      LeaveMapMode();
      EnterListMode();
      break;
    case et::kBackButton:
      Close();
      break;
    default:
      break;
  }
}

void CEditTargetSelectDlg::Choose(void* target) {
  // Only notes the target for the next Update; a later choice before then replaces it. Nothing is
  // accepted while an editor is open.
  if (target != nullptr && mode_ != et::kEditing) pending_ = target;
}

// Runs the editor for the target and then returns to the mode it was opened from. The map is left
// first, so that the pick panel takes no clicks during the edit, and the mode is stored before
// kEditing overwrites it.
void CEditTargetSelectDlg::OpenTarget(void* target) {
  if (inMap_) LeaveMapMode();
  if (mode_ != et::kEditing) g_editTargetModes[std::size_t(kind_)] = mode_;
  mode_ = et::kEditing;
  // Keeps the dialog itself from taking input while the editor is up.
  SetDisabled(true);
  IEditTargetEditors& open = editors != nullptr ? *editors : DefaultEditTargetEditors();
  switch (kind_) {
    case et::kClans:
      // The result stays 1 once an edit has reported a change; a later edit that reports 0 does
      // not take it back.
      if (open.EditClan(*static_cast<CSeiryoku*>(target)) != 0) result = 1;
      break;
    case et::kBases:
      if (open.EditBase(*static_cast<CKyoten*>(target)) != 0) result = 1;
      break;
    case et::kOfficers:
      if (open.EditOfficer(*static_cast<CBushou*>(target)) != 0) result = 1;
      break;
    case et::kBasePick:
      // The base pick opens no editor: the base is kept for the caller and the dialog closes.
      chosen_ = static_cast<CKyoten*>(target);
      result = 1;
      Close();
      break;
    default:
      break;
  }
  SetDisabled(false);
  // Read from the stored modes because mode_ is kEditing by now. Either branch builds the list
  // anew, where the kind has one, from the rows remembered before.
  if (g_editTargetModes[std::size_t(kind_)] == et::kMapMode)
    EnterMapMode();
  else
    EnterListMode();
}

// ---- input
// ---------------------------------------------------------------------------------------

void CEditTargetSelectDlg::OnRButtonUp(const input_event& event) {
  // The map gets the click first; in map mode the pick panel has its own cancel, and handling it
  // here as well would play the sound and close twice.
  if (ForwardToMap(map_view_input::kRButtonUp, event)) return;
  if (IsDialogCancelAllowed()) {
    PlayEditTargetSound(et::kBackSound);
    Close();
  }
  widget::OnRButtonUp(event);
}

// Returns 1 when an edit reported a change or a base was picked, else 0. Null editors mean the
// default ones, and chosen may be null when the caller does not want the base.
std::int32_t RunEditTargetSelect(std::int32_t kind, IEditTargetEditors* editors, CKyoten** chosen) {
  CEditTargetSelectDlg dialog(kind);
  dialog.editors = editors;
  RunModalDialog(dialog);
  if (chosen != nullptr) *chosen = dialog.GetChosenBase();
  return dialog.result;
}
