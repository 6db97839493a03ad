// The single-list selection pages.
#include "game/screens/command/wizard/strategy_sel_widgets.h"

#include <algorithm>

#include "game/map/view/map_camera.h"
#include "game/map/view/screen_base.h"
#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/columns/meirei_columns.h"
#include "game/world/columns/tokusei_columns.h"

namespace ss = strategy_sel;

namespace {

// Every list stands at (14, 41) and is 348 px high, the tall officer list at (14, 27) 380 px.
constexpr ss::SelPageLayout kBushouPage{222,
                                        788,
                                        410,
                                        false,
                                        {14, 41, 14 + 596, 41 + 348},
                                        &GetBushouColumn,
                                        true,
                                        preview_card::kOfficer};
// Shares type id 222 with kBushouPage and with strategy_2list::kTypeId, so an id test alone does
// not tell which class or form a widget has.
constexpr ss::SelPageLayout kBushouTallPage{222,
                                            788,
                                            430,
                                            true,
                                            {14, 27, 14 + 596, 27 + 380},
                                            &GetBushouColumn,
                                            true,
                                            preview_card::kOfficer};
// Differs from kBushouPage only in type id and card: the rows go through the officer lookup too,
// so the items must be records GetBushouColumn can read.
constexpr ss::SelPageLayout kHimePage{223,
                                      788,
                                      410,
                                      false,
                                      {14, 41, 14 + 596, 41 + 348},
                                      &GetBushouColumn,
                                      true,
                                      preview_card::kMaiden};
constexpr ss::SelPageLayout kKahouPage{224,
                                       788,
                                       410,
                                       false,
                                       {14, 41, 14 + 596, 41 + 348},
                                       &GetKahouColumn,
                                       false,
                                       preview_card::kTreasure};
constexpr ss::SelPageLayout kTokuseiPage{225,
                                         788,
                                         410,
                                         false,
                                         {14, 41, 14 + 596, 41 + 348},
                                         &GetTokuseiColumn,
                                         false,
                                         preview_card::kTrait};
// No card is named, so the default kNone applies and the list takes the card's room: 14 + 760 =
// 774 leaves a 14 px margin in the 788 px page.
constexpr ss::SelPageLayout kMeireiPage{
    338, 788, 410, false, {14, 41, 14 + 760, 41 + 348}, &GetMeireiColumn, false};
constexpr ss::SelPageLayout kCastlePage{
    34, 426, 410, false, {14, 41, 14 + 398, 41 + 348}, &GetKyotenColumn, false};

CPoint PagePlace(const ss::SelPageLayout& layout) {
  const CSize screen = GetUiHost().GetScreenSize();
  const std::int32_t px = (screen.cx - layout.width) / 2;
  // On a 1280 x 720 screen the 410 px page gets y = 155 and the 430 px one 145 - 10 = 135. Both
  // end at 565, so the tall form grows upwards only.
  if (layout.tall) return {px, (screen.cy - layout.height) / 2 - ss::kTallLift};
  return {px, (screen.cy - layout.height) / 2};
}

}  // namespace

// The pages keep a reference to their layout, not a copy, so a layout handed to
// CStrategySelListPage must outlive the page. These constants do.
const ss::SelPageLayout& strategy_sel::BushouPage() { return kBushouPage; }
const ss::SelPageLayout& strategy_sel::BushouTallPage() { return kBushouTallPage; }
const ss::SelPageLayout& strategy_sel::HimePage() { return kHimePage; }
const ss::SelPageLayout& strategy_sel::KahouPage() { return kKahouPage; }
const ss::SelPageLayout& strategy_sel::TokuseiPage() { return kTokuseiPage; }
const ss::SelPageLayout& strategy_sel::MeireiPage() { return kMeireiPage; }
const ss::SelPageLayout& strategy_sel::CastlePage() { return kCastlePage; }

// ---- CStrategySelListPage

CStrategySelListPage::CStrategySelListPage(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                                           const ss::SelPageLayout& layout, std::int32_t maxSelect,
                                           std::int32_t minSelect, bool immediate)
    : CStrategyWizardPage(parent, PagePlace(layout).x, PagePlace(layout).y, layout.width,
                          layout.height),
      layout_(layout),
      owner_(owner),
      maxSelect_(maxSelect),
      minSelect_(minSelect),
      immediate_(immediate ? 1 : 0) {
  SetPassEventsToParent(true);
  widget::SetHidden(true);
}

// SetItems leaves the command number in the officer column context, which lives outside the page,
// so it is reset here. A following page must fill its list after this has run, or its list mode is
// lost.
CStrategySelListPage::~CStrategySelListPage() { ResetBushouColumnContext(); }

void CStrategySelListPage::Initialize() {
  widget::SetHidden(false);
  SetPassEventsToParent(true);
  CStrategyWizardPage::Initialize();
}

void CStrategySelListPage::Update() {
  if (owner_ != nullptr && list_ != nullptr) {
    const bool ready = owner_->IsStepOpen();
    // Called only when the list's input state and the step disagree, not on every frame.
    if (list_->HasState(widget_state::kInput) != ready) list_->SetVisible(ready);
  }
  CStrategyWizardPage::Update();
}

// Gives 0 before SetItems has built a list, since GetSelection then appends nothing.
std::int32_t CStrategySelListPage::CountChosen() const {
  std::vector<void*> chosen;
  GetSelection(&chosen);
  return std::int32_t(chosen.size());
}

// May be null, when no own button is set and there is no owner or the owner has no Next button;
// callers must check.
button_wrapper* CStrategySelListPage::ConfirmButton() const {
  if (confirmButton_ != nullptr) return confirmButton_;
  return owner_ != nullptr ? owner_->GetBarButton(strategy_wizard::kNext) : nullptr;
}

void CStrategySelListPage::RefreshControls() {
  if (immediate_ != 0 || owner_ == nullptr) return;
  button_wrapper* button = ConfirmButton();
  if (button == nullptr) return;
  // With minSelect_ 1, no chosen row greys the button and one row enables it; with 0 it stays
  // enabled. The upper limit is not checked here, as maxSelect_ goes to the list control.
  if (CountChosen() < minSelect_)
    DisableInnerButton(*button);
  else
    EnableInnerButton(*button);
}

void CStrategySelListPage::SetItems(const ListDefinition* tabs, std::span<void* const> items,
                                    std::span<void* const> selected, bool jump) {
  // The card goes with the list whose cursor it follows.
  DestroyWidget(card_);
  card_ = nullptr;
  if (list_ != nullptr) DestroyWidget(list_);
  list_ = nullptr;
  // Null tabs serve to clear the page: list and card are gone, and the return comes before
  // RefreshPage, so the button keeps its last state.
  if (tabs == nullptr) return;
  // Written before the list is built, so whatever Setup reads from the context already sees this
  // command's number.
  if (owner_ != nullptr) BushouColumnContext().list_mode = owner_->GetCommandNumber();
  // The rectangle holds left, top, right and bottom: {14, 41, 610, 389} gives a width of 596 and a
  // height of 348.
  const CRect& r = layout_.list;
  // 0x4000 normally, 0x4001 in the immediate mode.
  const std::int32_t flags = ss::kListFlags | (immediate_ != 0 ? ss::kImmediateFlag : 0);
  if (layout_.infoButtons) {
    auto* list = new CInfoListCtrl<void>(this, r.left, r.top, r.Width(), r.Height(), maxSelect_,
                                         flags, nullptr, owner_);
    // Items travel as void pointers and only layout_.lookup knows their real type, so the caller
    // must pass objects of the kind this page's layout stands for.
    list->Setup(tabs, items.begin(), items.end(), layout_.lookup, 0, true, jump);
    list_ = list;
  } else {
    auto* list =
        new CListCtrl<void>(this, r.left, r.top, r.Width(), r.Height(), maxSelect_, flags, nullptr);
    list->SetupWithItems(tabs, items.begin(), items.end(), layout_.lookup, 0, true, jump);
    list_ = list;
  }
  list_->SetPassEventsToParent(true);
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnSelectionChanged(); });
  // A list built after the page's own Initialize has missed that pass and must be initialized
  // here; the same goes for the card below.
  if (HasState(widget_state::kInitialized)) list_->Initialize();
  // Built after the list because it is given the list whose cursor it follows.
  card_ = MakePreviewCard(this, layout_.card, list_, r.top, layout_.tall);
  if (card_ != nullptr && HasState(widget_state::kInitialized)) card_->Initialize();
  // The select signal is already connected, so a preselection in the immediate mode could come
  // back as a pick the player never made.
  if (immediate_ == 0)
    static_cast<CListCtrl<void>*>(list_)->FocusRecords(selected.begin(), selected.end(), true);
  RefreshPage();
}

// The vector is not cleared first; a caller that reuses one must empty it, as
// CStrategySelCastleWidget::Update does.
void CStrategySelListPage::GetSelection(std::vector<void*>* out) const {
  if (out == nullptr || list_ == nullptr) return;
  if (column_list_widget* rows = list_->GetCurrentList()) rows->CollectSelectedItems(*out);
}

void CStrategySelListPage::OnSelectionChanged() {
  if (owner_ != nullptr && owner_->IsStepOpen()) {
    std::vector<void*> chosen;
    GetSelection(&chosen);
    // An emptied choice is not reported. RefreshPage still runs on this page afterwards, so an
    // OnPicked override must not destroy the page directly.
    if (immediate_ != 0 && !chosen.empty()) OnPicked(chosen);
  }
  RefreshPage();
}

void CStrategySelListPage::RefreshPage() {
  // Runs before the button is judged, so an override may still change what RefreshControls looks
  // at.
  OnListChanged();
  RefreshControls();
}

// ---- the family

CStrategySelBushouWidget::CStrategySelBushouWidget(widget* parent,
                                                   CStrategyBaseWizardCmdCtrl* owner,
                                                   std::int32_t maxSelect, std::int32_t minSelect,
                                                   bool immediate, bool tall)
    : CStrategySelListPage(parent, owner, tall ? kBushouTallPage : kBushouPage, maxSelect,
                           minSelect, immediate) {}

CStrategySelHimeWidget::CStrategySelHimeWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                                               std::int32_t maxSelect, std::int32_t minSelect,
                                               bool immediate)
    : CStrategySelListPage(parent, owner, kHimePage, maxSelect, minSelect, immediate) {}

CStrategySelKahouWidget::CStrategySelKahouWidget(widget* parent, CStrategyBaseWizardCmdCtrl* owner,
                                                 std::int32_t maxSelect, std::int32_t minSelect,
                                                 bool immediate)
    : CStrategySelListPage(parent, owner, kKahouPage, maxSelect, minSelect, immediate) {}

CStrategySelTokuseiWidget::CStrategySelTokuseiWidget(widget* parent,
                                                     CStrategyBaseWizardCmdCtrl* owner,
                                                     std::int32_t maxSelect, std::int32_t minSelect,
                                                     bool immediate)
    : CStrategySelListPage(parent, owner, kTokuseiPage, maxSelect, minSelect, immediate) {}

CStrategySelMeireiWidget::CStrategySelMeireiWidget(widget* parent,
                                                   CStrategyBaseWizardCmdCtrl* owner,
                                                   std::int32_t maxSelect, std::int32_t minSelect,
                                                   bool immediate)
    : CStrategySelListPage(parent, owner, kMeireiPage, maxSelect, minSelect, immediate) {}

// ---- the base page

CStrategySelCastleWidget::CStrategySelCastleWidget(widget* parent,
                                                   CStrategyBaseWizardCmdCtrl* owner,
                                                   std::int32_t maxSelect, std::int32_t minSelect)
    : CStrategySelListPage(parent, owner, kCastlePage, maxSelect, minSelect, false) {}

void CStrategySelCastleWidget::Initialize() {
  panel_record record;
  CreatePanelFrame(Frame(), ss::kCastleFrameKind, 0, 0, width, height, &record);
  // width and height are the page's own, so the frame encloses the whole page and stands in for
  // the background that HasBackground turns off.
  SetPanelPartsHitTarget(record, widget_state::kInput);
  CStrategySelListPage::Initialize();
}

void CStrategySelCastleWidget::Update() {
  chosen_.clear();
  GetSelection(&chosen_);
  std::vector<CKyoten*>& candidates = GetMapMarkerState().candidates;
  // This is the map's own vector, held by reference: without the clear, each frame would append
  // the bases again and deselected ones would stay marked.
  candidates.clear();
  // The cast is valid only if SetItems was given CKyoten pointers converted straight to void
  // pointers.
  for (void* base : chosen_) candidates.push_back(static_cast<CKyoten*>(base));
  CStrategySelListPage::Update();
}

// Replaces the base handler without calling it, so OnPicked is not reached and the step is not
// asked for: any change that leaves a base chosen moves the camera.
void CStrategySelCastleWidget::OnSelectionChanged() {
  std::vector<void*> chosen;
  GetSelection(&chosen);
  CGameViewScreen* view = CGameViewScreen::Current();
  if (!chosen.empty() && view != nullptr) {
    CScreenStageHost& stage = GetScreenStageHost();
    const CPoint at = GetAbsolutePosition();
    const CSize screen = GetUiHost().GetScreenSize();
    MapCell centre{};
    MapCell rest{};
    Vector4 shift{0, 0, 0, 0};
    // The rest point lies at half the page height, so on a 1280 x 720 screen it is (427 + 574, 155
    // + 205) = (1001, 360), level with the centre and 361 px right of it. If either point hits no
    // map cell, shift stays zero and the camera aims at the base itself.
    if (stage.MapCellAt(CPoint(screen.cx / 2, screen.cy / 2), &centre) &&
        stage.MapCellAt(at + ss::kCameraRestPoint, &rest)) {
      const Vector4 from = stage.CellToWorld(centre);
      const Vector4 to = stage.CellToWorld(rest);
      // World distance from the screen centre to the rest point. With the centre at x = 100 and
      // the rest point at 130 the shift is 30; a base at 500 then gives a target of 470, which
      // leaves the base 30 to the side, under the rest point.
      shift = {to.x - from.x, 0, to.z - from.z, 0};
    }
    // The first row collected, which need not be the one just clicked.
    const auto* base = static_cast<const CKyoten*>(chosen.front());
    Vector4 target = StageCandidateMarkerHost().PointToWorld(base->GetPosition());
    target.x -= shift.x;
    target.z -= shift.z;
    // Taken after the shift, because the ground under the moved target can differ in height from
    // that at the base.
    target.y = stage.GroundHeight(target.x, target.z);
    CMapCameraController& camera = view->GetActiveCamera();
    // Passing the current distance keeps the player's zoom during the move.
    camera.StartMoveTo(ss::kCameraMoveMs, target, float(camera.GetDistance()), false);
  }
  // Needed here because the base handler, which would refresh the confirm button, is not called.
  RefreshPage();
}
