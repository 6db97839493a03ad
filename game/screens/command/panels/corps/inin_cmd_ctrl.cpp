// The delegation panel, its map pick, item page and confirmation page.
#include "game/screens/command/panels/corps/inin_cmd_ctrl.h"

#include <algorithm>
#include <cstdio>

#include "game/command/order_frame.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/dialog_list_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_object.h"
#include "game/world/records/kaihatsu_kind.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_accessors.h"

namespace ip = inin_panel;
namespace cs = confirm_sheet;

namespace {

// The list rectangle is written as edges: 14 + 596 and 41 + 348 are its right and bottom, while
// the layout_rect values below give a width and a height.
constexpr strategy_sel::SelPageLayout kIninItemPageLayout{
    ip::kItemPageTypeId, 788, 410, false, {14, 41, 14 + 596, 41 + 348}, &GetIninKindColumn, false};
constexpr layout_rect kIninHeadingRect{88, 43, 580, 20};

// The confirmation page.
constexpr dialog_part kIninParts[] = {
    cs::Band({188, 136, 412, 52}),
    cs::Band({188, 200, 412, 124}),
    cs::Divider({192, 158, 404, 2}),
    cs::Divider({192, 222, 404, 2}),
};
constexpr std::array<std::int32_t, 3> kIninItemColumns = {224, 344, 464};
constexpr std::array<std::int32_t, 4> kIninItemRows = {227, 251, 275, 299};
// Labels 0 and 3 are fixed captions and the others are values that CIninConfirmPage::Fill sets
// later. The items fill a grid three to a row: item 4 lands in column 4 % 3 = 1 and row 4 / 3 = 1,
// at (344, 251). The four rows give room for 12 items; as the table is built at compile time, a
// larger kIninItems stops the build instead of reading past the row array.
constexpr auto MakeIninLabels() {
  std::array<PanelValueLabel, ip::kFirstItemLabel + kIninItems> labels{};
  labels[0] = cs::Caption("Auto Bases", {192, 138, 80, 20});
  labels[ip::kAutoBefore] = cs::After({280, 164, 70, 20});
  labels[ip::kAutoAfter] = cs::After({438, 164, 70, 20});
  labels[3] = cs::Caption("Delegate", {192, 202, 80, 20});
  for (std::size_t i = 0; i < std::size_t(kIninItems); ++i)
    labels[ip::kFirstItemLabel + i] =
        cs::After({kIninItemColumns[i % 3], kIninItemRows[i / 3], 80, 20});
  return labels;
}
constexpr auto kIninLabels = MakeIninLabels();
constexpr AnimatedPictureLayout kIninArrows[] = {cs::Arrow({373, 164, 42, 20})};
constexpr PanelPageLayout kIninSheet{kIninParts, kIninArrows, kIninLabels};

// The toggle's label and marker, the quick buttons' labels.
constexpr layout_rect kIninToggleLabel{8, 1, 80, 20};
constexpr layout_rect kIninToggleMarker{107, 1, 20, 20};
constexpr layout_rect kIninQuickLabel{12, 1, 80, 20};
constexpr std::uint32_t kIninQuickLabelFlags = 12;
constexpr std::int32_t kIninQuickLabelStyle = 36;

void PlayIninSound(std::int32_t id) { GetUiHost().PlaySe(id, 0, 3); }

image_button* MakeIninQuickButton(widget* parent, const char* text, std::int32_t x, std::int32_t y,
                                  const layout_rect& labelRect) {
  // The fourth image fills two slots of the record, so four pictures serve its five image entries.
  const button_record record{ip::kQuickButtonImages[0], ip::kQuickButtonImages[1],
                             ip::kQuickButtonImages[2], ip::kQuickButtonImages[3],
                             ip::kQuickButtonImages[3], nullptr};
  image_button* button = HitWholeButton(
      CreateImageButton3(parent, record, {x, y, ip::kQuickButtonWidth, ip::kQuickButtonHeight}));
  // The label covers part of the button, so it hands its events to the parent; without that,
  // clicks on the text would not reach the button.
  CreateTextLabel(button, {text, kIninQuickLabelFlags, kIninQuickLabelStyle}, labelRect)
      ->SetPassEventsToParent(true);
  button->SetEnabled(true);
  return button;
}

// Accepts null, so it can serve directly as the predicate of the counting and copying algorithms
// below.
bool IsFortress(const CKyoten* base) { return base != nullptr && base->IsShijou(); }

}  // namespace

// Both numbers are padded to three places so that the before and after values line up: 5 of 12
// gives "  5/ 12". The buffer fits the longest case exactly: two 32-bit numbers of 11 characters,
// the slash and the terminator make 24.
std::string inin_panel::FormatCountOf(std::int32_t count, std::int32_t total) {
  char text[24];
  std::snprintf(text, sizeof text, "%3d/%3d", count, total);
  return text;
}

// ---- CIninMapPick --------------------------------------------------------------------------

CIninMapPick::CIninMapPick(CStrategyIninCmdCtrl* panel)
    : CStrategyWizardMapInput(panel), panel_(panel) {}

// The event's position is not needed, because Refresh has already stored the base under the
// pointer as the target.
void CIninMapPick::OnLButtonUp(const input_event& event) {
  static_cast<void>(event);
  if (IsOwnerReady()) Click();
}

// Acts on the target left by the last Refresh, which sets it only after IsValidTarget has accepted
// the base. No target means empty ground or a refused base, and just the refusal sound plays.
void CIninMapPick::Click() {
  if (GetMode() != ip::kBaseStep) return;
  if (CKyoten* base = GetTargetBase()) {
    PlayIninSound(ip::kPickSound);
    panel_->ToggleBase(base);
  } else {
    PlayIninSound(ip::kRefusedSound);
  }
}

void CIninMapPick::Refresh() {
  if (GetMode() != ip::kBaseStep) return;
  CGameViewScreen* view = CGameViewScreen::Current();
  if (view == nullptr) return;
  // Handed over before the drag check, so the bases marked on the map follow the working set even
  // during a drag.
  GetMapMarkerState().candidates = panel_->WorkingSet();
  // During a drag the previous target, guide and cursor stay as they were; the hover is worked out
  // again once the drag ends.
  if (view->IsPanDragging() || view->IsObjectDragging()) return;
  SetTargetBase(nullptr);
  const CEntityRef& hovered = view->Tracker().Hovered();
  CKyoten* under = hovered.GetKyotenRaw();
  // When a facility is hovered, the base it reports replaces the entity's own base reference.
  if (const CShisetsuObj* facility = hovered.GetShisetsuObjRaw())
    under = facility->GetKyotenIfBaseKind();
  if (IsActiveMapObject(under)) {
    // Passing true lets a refusal write its own reason as the guide text. That is why the failing
    // case shows no other guide here: it would overwrite the reason.
    if (panel_->IsValidTarget(under, true)) {
      const auto& set = panel_->WorkingSet();
      const bool member = std::find(set.begin(), set.end(), under) != set.end();
      panel_->ShowGuide(member ? ip::kGuideRemoveBase : ip::kGuideAddBase);
      SetTargetBase(under);
    }
  } else if (!panel_->IsQuickHovered()) {
    // While a quick button is hovered, its enter handler has already set a guide for that button,
    // and this general hint must not replace it.
    panel_->ShowGuide(ip::kGuidePickBase);
  }
  GetUiHost().SetCursorKind(GetTargetBase() != nullptr ? 0 : strategy_wizard::kNormalCursor);
}

// ---- CIninItemPage -------------------------------------------------------------------------

std::int32_t IninItemGuideMsg(const CIninKind* item, bool chosen) {
  // The null test comes first because the last line reads the item; the chosen flag matters only
  // for a real item.
  if (item == nullptr) return ip::kGuideItems;
  if (chosen) return ip::kGuideItemChosen;
  return item->HasListMark() ? ip::kGuideItemForAutoBases : ip::kGuideItemForAnyBase;
}

CIninItemPage::CIninItemPage(widget* parent, CStrategyIninCmdCtrl* panel)
    : CStrategySelListPage(parent, panel, kIninItemPageLayout, kIninItems, 0, false),
      panel_(panel) {}

void CIninItemPage::Initialize() {
  CStrategySelListPage::Initialize();
  BuildPanelValue(this, {kIninHeadingRect, panel_values::kAfterLook})
      ->SetText(OrderMsg(ip::kItemPageHeading, {}));
}

// Keeps the guide text in step with the row under the pointer. Over the list it is refreshed on
// each update, since a click can change whether the hovered item is chosen without the pointer
// moving.
void CIninItemPage::Update() {
  CStrategySelListPage::Update();
  const CListCtrlBase* list = GetList();
  const column_list_widget* rows = list != nullptr ? list->GetCurrentList() : nullptr;
  if (rows == nullptr) return;
  bool over = false;
  // Climbs from the hovered widget through its parents, so a child widget inside the list also
  // counts as being over it.
  for (const widget* w = GetHoveredWidget(); w != nullptr && !over; w = w->GetParent())
    over = w == rows;
  if (!over) {
    // The general text is restored just once, on the update in which the pointer leaves the list;
    // after that, guides set from elsewhere are left alone.
    if (pointerOver_) panel_->ShowGuide(ip::kGuideItems);
    pointerOver_ = false;
    return;
  }
  pointerOver_ = true;
  const std::int32_t row = rows->GetHoverRow();
  // The cast relies on the panel's ItemRows, which fills the list with CIninKind pointers. Rows
  // and selection share the same pointers, so the search below can compare addresses.
  const auto* item = row >= 0 ? static_cast<const CIninKind*>(rows->GetRowData(row)) : nullptr;
  std::vector<void*> chosen;
  GetSelection(&chosen);
  const bool isChosen = std::find(chosen.begin(), chosen.end(), item) != chosen.end();
  panel_->ShowGuide(IninItemGuideMsg(item, item != nullptr && isChosen));
}

// ---- CIninConfirmPage ----------------------------------------------------------------------

CIninConfirmPage::CIninConfirmPage(widget* parent, CStrategyIninCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kIninSheet), panel_(panel) {}

// Sets the base counts and the chosen items, then has the speaker give advice on those items. The
// "before" count was stored when the saved selection was loaded, and the "after" count is the size
// of the working set: with 8 corps bases, going from 2 to 5 shows "  2/  8" and "  5/  8".
void CIninConfirmPage::Fill() {
  const std::int32_t total = std::int32_t(panel_->Candidates().size());
  SetValue(ip::kAutoBefore, ip::FormatCountOf(panel_->AutoBasesBefore(), total).c_str());
  SetValue(ip::kAutoAfter,
           ip::FormatCountOf(std::int32_t(panel_->WorkingSet().size()), total).c_str());
  const std::vector<std::int32_t>& items = panel_->ChosenItems();
  for (std::size_t i = 0; i < std::size_t(kIninItems); ++i) {
    // Labels are filled from the front in selection order, not at each item's own place. With
    // items {4, 7}, the first two labels name items 4 and 7 and the rest are set to empty text,
    // which also clears names from an earlier fill.
    const bool shown = i < items.size() && items[i] >= 0 && items[i] < kIninItems;
    SetValue(ip::kFirstItemLabel + i,
             shown ? panel_->Items()[std::size_t(items[i])]->GetName() : "");
  }
  const CGundan* corps = panel_->GetCommandGundan();
  // Only the items are filled in, so the advice is chosen without the base list.
  IninSelection selection;
  selection.items = items;
  if (CBushou* speaker = PanelSpeaker(corps))
    Speak(speaker, PanelSpeakerMsg(corps, IninAdviceMsgId(selection)).c_str());
}

// ---- CStrategyIninCmdCtrl ------------------------------------------------------------------

CStrategyIninCmdCtrl::CStrategyIninCmdCtrl(widget* parent)
    : CStrategyBaseWizardCmdCtrl(parent, ip::kCommand, ip::kTypeId) {}

CStrategyIninCmdCtrl::~CStrategyIninCmdCtrl() = default;

// The items are built here and owned by the panel until Finalize; the list page receives plain
// pointers to them. The quick buttons have to be built before RefreshQuickButtons can enable or
// disable them.
void CStrategyIninCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CIninMapPick>(this));
  items_.clear();
  // Position i must hold the item built with i, because Fill and AdvanceStep use kind numbers as
  // indexes into this list.
  for (std::int32_t i = 0; i < kIninItems; ++i) items_.push_back(std::make_unique<CIninKind>(i));
  CStrategyBaseWizardCmdCtrl::Initialize();
  BuildQuickSelect();
  RefreshQuickButtons();
}

// Only the frame and the toggle are destroyed by name. The three buttons are children of the frame
// and the marker is a child of the toggle, so their pointers are merely cleared. The nulls make
// the placing, showing and refreshing methods skip these widgets afterwards.
void CStrategyIninCmdCtrl::Finalize() {
  items_.clear();
  if (quickFrame_ != nullptr) DestroyWidget(quickFrame_);
  if (toggle_ != nullptr) DestroyWidget(toggle_);
  quickFrame_ = nullptr;
  toggle_ = nullptr;
  toggleMarker_ = nullptr;
  quickButtons_.fill(nullptr);
  CStrategyBaseWizardCmdCtrl::Finalize();
}

// Builds the frame with its three buttons, and the toggle that opens and closes it. The toggle is
// a sibling of the frame, not a child, so it stays visible when the frame is hidden.
void CStrategyIninCmdCtrl::BuildQuickSelect() {
  widget* parent = GetParent();
  // The frame's pictures lie behind the buttons in a container that takes the pointer.
  quickFrame_ = new part_widget(parent, 0, 0, ip::kQuickFrameWidth, ip::kQuickFrameHeight);
  quickFrame_->state |= widget_state::kInput;
  new frame_widget(quickFrame_, ip::kQuickFrameStyle, 0, 0, ip::kQuickFrameWidth,
                   ip::kQuickFrameHeight);
  for (std::int32_t i = 0; i < 3; ++i) {
    image_button* button =
        MakeIninQuickButton(quickFrame_, ip::kQuickLabels[std::size_t(i)], ip::kQuickButtonX,
                            ip::kQuickButtonY[std::size_t(i)], kIninQuickLabel);
    // The loop index is the choice number that QuickSelectBases, QuickGuideMsg and IsQuickEnabled
    // take, so labels, positions and guide tables must all keep the same order.
    button->sig_click.Connect([this, i](widget*) { QuickSelectBases(i); });
    button->sig_enter.Connect([this, i](widget*) {
      quickHovered_ = true;
      ShowGuide(QuickGuideMsg(i));
    });
    button->sig_leave.Connect([this](widget*) { quickHovered_ = false; });
    quickButtons_[std::size_t(i)] = button;
  }
  toggle_ = MakeIninQuickButton(parent, "Select Base", 0, 0, kIninToggleLabel);
  toggleMarker_ = CreatePictureWidgetById(toggle_, ip::kToggleIcon, kIninToggleMarker);
  toggle_->sig_click.Connect([this](widget*) { SetQuickFrameShown(!quickFrameShown_); });
  const CSize screen = GetUiHost().GetScreenSize();
  // Scales a height of 150 on a 720-line screen to the real one: 1080 lines give 225, with the
  // toggle 30 above at 195. Multiplying first keeps the integer division from dropping to zero.
  // OnActivate later places both again from the top bar's height.
  const std::int32_t frameY = screen.cy * 150 / 720;
  PlaceQuickSelect(frameY, frameY - 30);
  SetQuickFrameShown(false);
  // Stays hidden until the panel is activated and its base step opens.
  toggle_->SetHidden(true);
}

void CStrategyIninCmdCtrl::PlaceQuickSelect(std::int32_t frameY, std::int32_t toggleY) {
  if (quickFrame_ == nullptr || toggle_ == nullptr) return;
  const CSize screen = GetUiHost().GetScreenSize();
  // Lines up the frame's right edge with that of an area strategy_wizard_page::kWidth wide and
  // centred on the screen. For a width of 800 on a 1280 screen, that edge lies at (1280 + 800) / 2
  // = 1040.
  const std::int32_t x = (screen.cx + strategy_wizard_page::kWidth) / 2 - ip::kQuickFrameWidth;
  quickFrame_->MoveToScreenPosition(CPoint(x, frameY));
  // The toggle takes the same inset as the buttons inside the frame, so all four share a left
  // edge.
  toggle_->MoveToScreenPosition(CPoint(x + ip::kQuickButtonX, toggleY));
  // The toggle stands over the progress bar's lower edge: both come to the front of the
  // screen's widgets, above the HUD built after them, where they are drawn and take the clicks.
  quickFrame_->Reparent(quickFrame_->GetParent());
  toggle_->Reparent(toggle_->GetParent());
}

// Changes the flag, the frame and the marker picture together. The toggle's click handler flips
// the flag it reads, so showing or hiding the frame directly would leave the next click out of
// step.
void CStrategyIninCmdCtrl::SetQuickFrameShown(bool on) {
  quickFrameShown_ = on;
  if (quickFrame_ != nullptr) quickFrame_->SetHidden(!on);
  if (toggleMarker_ != nullptr)
    toggleMarker_->SetImage(on ? ip::kToggleMarkerOpen : ip::kToggleMarkerClosed);
}

bool CStrategyIninCmdCtrl::IsQuickEnabled(std::int32_t which) const {
  switch (which) {
    case ip::kAllBases:
      // Compares sizes only: 5 working bases out of 8 candidates leave the button on, 8 out of 8
      // turn it off. An empty working set keeps it on even when there are no candidates.
      return working_.empty() || working_.size() != candidates_.size();
    case ip::kAllFortresses: {
      const auto fortresses = std::count_if(candidates_.begin(), candidates_.end(), IsFortress);
      if (fortresses == 0) return false;
      // Counts just those working fortresses that are still candidates, so the number can be
      // compared with the candidates' own. With 3 fortresses, 2 chosen leave the button on and 3
      // chosen turn it off, whatever other bases are chosen too.
      const auto chosen = std::count_if(working_.begin(), working_.end(), [this](CKyoten* base) {
        return IsFortress(base) &&
               std::find(candidates_.begin(), candidates_.end(), base) != candidates_.end();
      });
      return chosen != fortresses;
    }
    case ip::kCancelAll:
      return !working_.empty();
    default:
      return false;
  }
}

// Gives the hover text for a quick button, or 0 for a number outside 0 to 2.
std::int32_t CStrategyIninCmdCtrl::QuickGuideMsg(std::int32_t which) const {
  if (which < 0 || which > 2) return 0;
  if (IsQuickEnabled(which)) return ip::kQuickGuideEnabled[std::size_t(which)];
  // The fortress button can be off for two reasons, none exist or all are chosen already; this
  // separates the first from the ordinary disabled text.
  if (which == ip::kAllFortresses &&
      std::none_of(candidates_.begin(), candidates_.end(), IsFortress))
    return ip::kQuickGuideNoFortress;
  return ip::kQuickGuideDisabled[std::size_t(which)];
}

void CStrategyIninCmdCtrl::RefreshQuickButtons() {
  for (std::int32_t i = 0; i < 3; ++i)
    if (image_button* button = quickButtons_[std::size_t(i)]) button->SetEnabled(IsQuickEnabled(i));
}

// Replaces the whole working set, unlike ToggleBase, which changes one base. An unknown number
// returns before the message is shown, leaving the set untouched.
void CStrategyIninCmdCtrl::QuickSelectBases(std::int32_t which) {
  switch (which) {
    case ip::kAllBases:
      working_ = candidates_;
      break;
    case ip::kAllFortresses:
      working_.clear();
      std::copy_if(candidates_.begin(), candidates_.end(), std::back_inserter(working_),
                   IsFortress);
      break;
    case ip::kCancelAll:
      working_.clear();
      break;
    default:
      return;
  }
  const CGundan* corps = GetCommandGundan();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CBushou* speaker = PanelSpeaker(corps);
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  GetSimPresentation().ShowBushouMessageAt(
      OrderMsg(ip::kQuickSpeech[std::size_t(which)], {MsgArg::Of(speaker), MsgArg::Of(lord)})
          .c_str(),
      speaker, nullptr);
  // The set changed without a click on the map, so the view is marked for redrawing.
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->MarkDirty();
  RefreshQuickButtons();
}

bool CStrategyIninCmdCtrl::CanActivate() {
  const CommandRefusal refusal = CheckIninAvailable(GetCommandGundan());
  if (refusal.IsRefused()) SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

// A base must pass the delegation rules and also be in the candidate list, which is filled when
// the base step opens. With show set, a refusal that has a text becomes the guide; a base that
// fails only the list test is rejected without one.
bool CStrategyIninCmdCtrl::IsValidTarget(const CKyoten* base, bool show) {
  const CommandRefusal refusal = CheckIninTarget(GetCommandGundan(), base);
  if (refusal.IsRefused() && show && refusal.msgId != CommandRefusal::kWithoutText)
    SetGuideText(refusal.Text().c_str());
  return refusal.IsAvailable() &&
         std::find(candidates_.begin(), candidates_.end(), base) != candidates_.end();
}

bool CStrategyIninCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return IsValidTarget(entity.GetKyotenRaw(), report);
}

void CStrategyIninCmdCtrl::ShowGuide(std::int32_t msgId) {
  const std::string text = OrderMsg(msgId, {});
  // The qualified name calls the base class's version directly, without virtual dispatch; the next
  // call resolves in the usual way, so the text goes through both.
  CStrategyCmdCtrl::SetGuideText(text.c_str());
  SetGuideText(text.c_str());
}

// Adds the base if absent and removes it if present, so the set holds no duplicates. Candidacy is
// not tested here: the map pick passes a base that Refresh has accepted. New bases go at the end,
// and this order counts, because CommitWorkingSet shows the first one on the progress bar.
void CStrategyIninCmdCtrl::ToggleBase(CKyoten* base) {
  if (!IsActiveMapObject(base)) return;
  const auto at = std::find(working_.begin(), working_.end(), base);
  if (at != working_.end())
    working_.erase(at);
  else
    working_.push_back(base);
  UpdateBarButtons();
  RefreshQuickButtons();
  GetMainHud().RefreshCommandMenu(false);
}

void CStrategyIninCmdCtrl::CollectCandidates() {
  candidates_.clear();
  if (const CGundan* corps = GetCommandGundan())
    candidates_.assign(corps->MemberBases().begin(), corps->MemberBases().end());
  // The saved selection is loaded only into an empty set, so a player who returns from a later
  // step keeps the bases picked so far. The "before" count is stored at the same moment and does
  // not follow later toggles.
  if (working_.empty()) {
    working_ = LoadIninSelection(GetCommandGundan()).autoBases;
    autoBefore_ = std::int32_t(working_.size());
  }
}

// The pointers stay valid only as long as items_ is not cleared or rebuilt.
std::vector<void*> CStrategyIninCmdCtrl::ItemRows() const {
  std::vector<void*> rows;
  for (const auto& item : items_) rows.push_back(item.get());
  return rows;
}

std::vector<void*> CStrategyIninCmdCtrl::PreselectedItems() const {
  std::vector<void*> chosen;
  // The items are loaded without a corps, while CollectCandidates passes one to load the bases.
  // Saved numbers outside the item list are skipped.
  for (const std::int32_t i : LoadIninSelection(nullptr).items)
    if (i >= 0 && i < std::int32_t(items_.size())) chosen.push_back(items_[std::size_t(i)].get());
  return chosen;
}

void CStrategyIninCmdCtrl::OnActivate() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Select Base", "Select Order"};
    desc.pageCount = ip::kBarPageCount;
    desc.icon = ip::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
  }
  // Drops what an earlier run committed, before the base class starts the wizard.
  committed_.clear();
  CStrategyBaseWizardCmdCtrl::OnActivate();
  // If the base class finds the command unavailable, no step opens, so no candidates are collected
  // and the map pick is not started.
  if (!IsUnavailable()) {
    SetTopBarCommandState(ip::kTopBarState);
    OpenStepPage(ip::kBaseStep);
  }
  // Both offsets are measured from the top bar and keep the gap of 30: a bar 40 high puts the
  // frame at 144 and the toggle at 114.
  PlaceQuickSelect(TopBarHeight() + 104, TopBarHeight() + 74);
  if (toggle_ != nullptr) toggle_->SetHidden(IsUnavailable());
}

void CStrategyIninCmdCtrl::OnDeactivate() {
  GetMapMarkerState().candidates.clear();
  if (toggle_ != nullptr) toggle_->SetHidden(true);
  SetQuickFrameShown(false);
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// Each step starts with the quick selection closed and the toggle hidden; only the base step
// brings the toggle back.
void CStrategyIninCmdCtrl::OpenStepPage(std::int32_t step) {
  SetQuickFrameShown(false);
  if (toggle_ != nullptr) toggle_->SetHidden(true);
  // Reset here because the buttons have just been hidden; a flag left set would keep Refresh from
  // showing its general hint.
  quickHovered_ = false;
  switch (step) {
    case ip::kBaseStep:
      if (toggle_ != nullptr) toggle_->SetHidden(false);
      // If the map pick is already running, its candidates and working set are left as they are.
      if (!IsMapInputActive()) {
        CollectCandidates();
        RefreshQuickButtons();
        ActivateMapInput(ip::kBaseStep);
      }
      return;
    case ip::kItemStep: {
      // A page that is already open is kept, so a repeated call neither builds a second one nor
      // loses the selection made in it.
      if (GetPage() != nullptr) return;
      auto* page = new CIninItemPage(GetParent(), this);
      page->Initialize();
      page->SetItems(GetIninKindListTabs(), ItemRows(), PreselectedItems(), false);
      page->SetTransitionState(strategy_wizard_page::kStateNext);
      SetPage(page);
      ShowGuide(ip::kGuideItems);
      return;
    }
    case ip::kConfirmStep: {
      if (GetPage() != nullptr) return;
      auto* page = new CIninConfirmPage(GetParent(), this);
      page->Initialize();
      SetPage(page);
      return;
    }
    default:
      return;
  }
}

// Copies the working set into the one that Apply uses. An empty set is a valid choice and gets its
// own text; otherwise the bar names just the first base, however many were picked.
void CStrategyIninCmdCtrl::CommitWorkingSet() {
  committed_ = working_;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    if (committed_.empty()) {
      bar->SetStepText(ip::kBaseStep, ip::kNoBaseText, ip::kNoBaseColour);
    } else {
      CEntityRef ref;
      ref.SetKyoten(committed_.front());
      bar->SetStepTarget(ip::kBaseStep, ref);
    }
  }
}

void CStrategyIninCmdCtrl::AdvanceStep() {
  if (!IsStepOpen()) return;
  // Committed on leaving either step, so that what Apply receives matches the working set at the
  // time of confirmation.
  if (GetStep() == ip::kBaseStep || GetStep() == ip::kConfirmStep) CommitWorkingSet();
  // The list is read before the base class moves the wizard on. If the current page is not the
  // item page, the cast gives null and the choice ends up empty.
  if (GetStep() == ip::kItemStep) {
    chosenItems_.clear();
    std::vector<void*> chosen;
    if (auto* page = dynamic_cast<CIninItemPage*>(GetPage())) page->GetSelection(&chosen);
    for (void* row : chosen) chosenItems_.push_back(static_cast<CIninKind*>(row)->GetKind());
    if (CWizardProgressBar* bar = GetProgressBar())
      bar->SetStepText(ip::kItemStep,
                       chosenItems_.empty() ? "" : items_[std::size_t(chosenItems_[0])]->GetName(),
                       ip::kItemColour);
  }
  CStrategyBaseWizardCmdCtrl::AdvanceStep();
}

// Sends the committed bases, not the working ones, so AdvanceStep must have run before this.
void CStrategyIninCmdCtrl::Apply() {
  IninSelection selection;
  selection.autoBases = committed_;
  selection.items = chosenItems_;
  ApplyInin(GetCommandGundan(), selection);
}

// Emptying the working set also makes the next CollectCandidates load the saved selection and take
// a new "before" count from it.
void CStrategyIninCmdCtrl::ClearLists() {
  chosenItems_.clear();
  working_.clear();
  committed_.clear();
}

void CStrategyIninCmdCtrl::OnExecute() {
  if (!IsStepOpen()) return;
  // Has to come before ClearLists; in the other order an empty selection would be applied.
  Apply();
  if (toggle_ != nullptr) toggle_->SetHidden(true);
  SetQuickFrameShown(false);
  ClearLists();
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

// Applies in the same way as OnExecute but leaves the toggle and the frame alone.
void CStrategyIninCmdCtrl::OnExecuteAndContinue() {
  if (!IsStepOpen()) return;
  Apply();
  ClearLists();
  CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
}

// Drops the choices without applying them, so the saved selection is loaded again the next time
// the base step opens.
void CStrategyIninCmdCtrl::OnBack() {
  if (toggle_ != nullptr) toggle_->SetHidden(true);
  SetQuickFrameShown(false);
  ClearLists();
  CStrategyBaseWizardCmdCtrl::OnBack();
}

// The base step works on the map without a page and gets the same state as a page that is ready to
// move on.
std::int32_t CStrategyIninCmdCtrl::GetButtonState() {
  const CStrategyWizardPage* page = GetPage();
  if (page == nullptr) return 4;
  switch (page->GetTransitionState()) {
    case 0:
    case strategy_wizard_page::kStateNext:
      return 4;
    case strategy_wizard_page::kStateConfirm:
      return 7;
    default:
      return 3;
  }
}

void CStrategyIninCmdCtrl::Update() {
  // Sampled before the base update, so a state pending at the start of this call holds back the
  // closing below, even if the base update settles it.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (!IsRunning() || pending || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  // Only the final and cancel steps close the panel; in any other step the wizard goes on.
  if (GetStep() != ip::kFinalStep && GetStep() != ip::kCancelStep) return;
  DestroyPage();
  GetMapMarkerState().candidates.clear();
  // The step is reset before command 0 is opened, so the closing branch does not find the old
  // final or cancel step again.
  SetStep(0);
  OpenCommandInCurrentScene(0);
}
