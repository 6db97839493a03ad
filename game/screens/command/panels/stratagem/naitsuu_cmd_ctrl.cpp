// The collusion panel, its place picker and its confirmation page.
#include "game/screens/command/panels/stratagem/naitsuu_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/list_definition.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

namespace collude_p = naitsuu_panel;
namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
// The confirmation page's fixed parts (page-relative).
constexpr std::array<dialog_part, 5> kNaitsuuConfirmParts = {{
    {K::kFrame, {28, 160, 732, 258}, 30168},
    {K::kFrame, {190, 177, 168, 194}, panel_values::kBandFrameImage},
    {K::kFrame, {516, 13, 244, 28}, 30168},
    {K::kLabel, {524, 17, 120, 20}, -1, 19, "Estimated Arrival"},
    {K::kLabel, {40, 177, 80, 20}, -1, 19, "Colluding Officer"},
}};
// The six rows in CNaitsuuConfirmWidget::Row order; Deadline and Scheduled Entry share a place.
constexpr std::array<info_row_layout, CNaitsuuConfirmWidget::kRowCount> kNaitsuuRows = {{
    {386, 175, 40, "Discontent", 30, 0, 1, 0},
    {386, 211, 40, "Loyalty", 30, 0, 1, 0},
    {386, 247, 40, "Affiliation", 267, 0, 1, 1},
    {386, 305, 40, "Deadline", 60, 0, 1, 0},
    {386, 305, 80, "Scheduled Entry", 70, 0, 1, 0},
    {386, 341, 80, "Planned Base", 267, 0, 1, 1},
}};
constexpr PanelValueLabel kNaitsuuArrival = {{682, 17, 70, 20}, panel_values::kNowLook};
constexpr PanelValueLabel kNaitsuuDescription = {{184, 389, 420, 20}, {"", 0, 35}};
constexpr std::int32_t kNaitsuuFaceSize = 3;
constexpr std::int32_t kNaitsuuFaceStyle = 12;
constexpr CPoint kNaitsuuFaceAt = {204, 181};

// The officer list: discontent, loyalty and place first.
constexpr std::int32_t kNaitsuuMain[] = {176, 185, 129, 151, 152, 153, kColumnListEnd};
constexpr std::int32_t kNaitsuuSub[] = {176, 183, 78, 156, kColumnListEnd};
constexpr std::int32_t kNaitsuuAbility[] = {176, 14, 15, 16, 17, kColumnListEnd};
constexpr std::int32_t kNaitsuuTrait1[] = {176, 170, kColumnListEnd};
constexpr std::int32_t kNaitsuuTrait2[] = {176, 171, kColumnListEnd};
constexpr std::int32_t kNaitsuuTrait3[] = {176, 172, kColumnListEnd};
constexpr ListDefinition kNaitsuuOfficerTabs[] = {
    {kNaitsuuMain, "Main"},
    {kNaitsuuSub, "Sub"},
    {kNaitsuuAbility, "Ability"},
    {kNaitsuuTrait1, "Trait1"},
    {kNaitsuuTrait2, "Trait2"},
    {kNaitsuuTrait3, "Trait3"},
    {},
};

// While the tutorial runs, its collusion step is done once an extraction stands in the
// stratagem table (scheduled, so without days in force yet).
void ReportExtractionToTutorial() {
  CWorld* world = GetWorld();
  if (world == nullptr || !world->GetTutorial().IsActive() || world->GetGameState() == nullptr)
    return;
  for (const CKeiryakuSlot& slot : world->GetGameState()->PactTable) {
    if (slot.target >= 0 && slot.kind == keiryaku::kKindHikinuki) {
      world->GetTutorial().CompleteStep(collude_p::kTutorialExtractionStep);
      return;
    }
  }
}

}  // namespace

// ---- CNaitsuuMapPicker

CNaitsuuMapPicker::CNaitsuuMapPicker(CStrategyNaitsuuCmdCtrl* panel)
    : CPlaceMapPicker(panel), panel_(panel) {}

const GameList<CMapObject*>& CNaitsuuMapPicker::Highlights() { return panel_->GetHighlights(); }

CMapObject* CNaitsuuMapPicker::HoveredPlace(CGameViewScreen& view) {
  if (CButai* unit = view.GetHoveredButai()) return unit;
  return view.GetHoveredKyoten();
}

bool CNaitsuuMapPicker::TestPlace(CMapObject* hovered, std::int32_t* guideMsg) {
  return CheckNaitsuuMapTarget(panel_->GetCommandGundan(), hovered, panel_->GetHighlights(),
                               guideMsg);
}

void CNaitsuuMapPicker::TakePlace(CMapObject* place) { panel_->OnMapObjectPicked(place); }

// ---- CNaitsuuConfirmWidget

CNaitsuuConfirmWidget::CNaitsuuConfirmWidget(widget* parent, CStrategyNaitsuuCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(collude_p::kPageHeight) - 10,
                          collude_p::kPageWidth, collude_p::kPageHeight),
      panel_(panel) {
  SetTransitionState(strategy_wizard_page::kStateConfirm);
}

CNaitsuuConfirmWidget::~CNaitsuuConfirmWidget() {
  for (image_button* button : buttons_) {
    if (button == nullptr) continue;
    button->sig_click.DisconnectAll();
    button->sig_enter.DisconnectAll();
    button->sig_leave.DisconnectAll();
  }
}

void CNaitsuuConfirmWidget::Initialize() {
  CStrategyWizardPage::Initialize();
  choice_ = OpenNaitsuuConfirm(panel_->GetCommandGundan(), panel_->GetTarget());
  const CBushou* target = choice_.target;
  BuildPanelParts(this, kNaitsuuConfirmParts);
  if (target != nullptr)
    new styled_picture_widget(this, target->GetKaoPictureId(kNaitsuuFaceSize), kNaitsuuFaceAt.x,
                              kNaitsuuFaceAt.y, kNaitsuuFaceStyle);
  description_ = BuildPanelValue(this, kNaitsuuDescription);
  framed_text_widget* arrival = BuildPanelValue(this, kNaitsuuArrival);
  const std::int32_t days = GetNaitsuuArrivalDays(choice_.corps, target);
  arrival->SetText(target != nullptr && choice_.corps != nullptr ? DaysText(days) : "");
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i] = new CInfoRowWidget(this, kNaitsuuRows[i]);
    rows_[i]->Initialize();
  }
  if (target != nullptr) {
    rows_[kLoyalty]->SetValueNumber(target->GetLoyaltyScore());
    CEntityRef place;
    place.SetMapObject(target->GetLocationObject());
    rows_[kAffiliation]->SetValueText(place.IsEmpty() ? "" : place.GetName());
    place.Release();
    rows_[kScheduledEntry]->SetValueText(DaysText(GetNaitsuuScheduledEntryDays(choice_)));
    const CKyoten* headquarters =
        choice_.corps != nullptr ? choice_.corps->GetHeadquarters() : nullptr;
    rows_[kPlannedBase]->SetValueText(headquarters != nullptr ? headquarters->GetName() : "");
    rows_[kDiscontent]->SetValueNumber(target->hanshin);
  }
  for (std::int32_t kind = naitsuu::kPacify; kind <= naitsuu::kExtract; ++kind) {
    const collude_p::KindButtonRow& row = collude_p::kKindButtons[static_cast<std::size_t>(kind)];
    const button_record record = {row.firstImage,     row.firstImage + 1, row.firstImage + 2,
                                  row.firstImage + 3, row.firstImage + 3, row.label};
    image_button* button = HitWholeButton(CreateImageButton(this, record, row.rect));
    button->user_value = kind;
    button->sig_click.Connect([this, kind](widget*) { OnKindSelected(kind); });
    button->sig_enter.Connect([this, kind](widget*) { OnKindButtonHover(kind); });
    button->sig_leave.Connect([this](widget*) { OnKindButtonLeave(); });
    button->SetEnabled(IsNaitsuuKindEnabled(choice_, kind));
    buttons_[static_cast<std::size_t>(kind)] = button;
  }
  for (const Row row : {kDeadline, kScheduledEntry, kPlannedBase}) rows_[row]->SetHidden(true);
}

const char* CNaitsuuConfirmWidget::Description() const { return PanelLabelText(description_); }

void CNaitsuuConfirmWidget::OnKindSelected(std::int32_t kind) {
  if (!SelectNaitsuuKind(choice_, kind)) return;
  ShowKind();
  panel_->RefreshExecuteButtons();
}

void CNaitsuuConfirmWidget::ShowKind() {
  const std::int32_t kind = choice_.kind;
  if (kind == naitsuu::kNoKind) return;
  rows_[kDiscontent]->SetValueNumber(GetNaitsuuDiscontentAfter(choice_));
  const bool extract = kind == naitsuu::kExtract;
  if (!extract) rows_[kDeadline]->SetValueText(MonthsText(GetNaitsuuDeadlineMonths(kind)));
  rows_[kDeadline]->SetHidden(extract);
  rows_[kScheduledEntry]->SetHidden(!extract);
  rows_[kPlannedBase]->SetHidden(!extract);
  description_->SetText(PanelMsg(collude_p::kKindDescriptions[static_cast<std::size_t>(kind)]));
  if (CWizardProgressBar* bar = panel_->GetProgressBar())
    bar->SetNumber2(GetCollusionCost(GetNaitsuuStratagemKind(kind)));
}

void CNaitsuuConfirmWidget::OnKindButtonHover(std::int32_t kind) {
  const std::int32_t guide = GetNaitsuuKindGuide(choice_, kind);
  panel_->SetGuideText(guide > 0 ? PanelMsg(guide) : "");
}

void CNaitsuuConfirmWidget::OnKindButtonLeave() {
  panel_->SetGuideText(PanelMsg(collude_p::kGuideConfirm));
}

// ---- CStrategyNaitsuuCmdCtrl

CStrategyNaitsuuCmdCtrl::CStrategyNaitsuuCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, collude_p::kCommand, collude_p::kTypeId) {}

void CStrategyNaitsuuCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CNaitsuuMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

bool CStrategyNaitsuuCmdCtrl::CanActivate() {
  candidates_.clear();
  const CommandRefusal check = CheckNaitsuuAvailable(GetCommandGundan(), &candidates_);
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

void CStrategyNaitsuuCmdCtrl::OnActivate() {
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.pageCount = 3;
    desc.icon = collude_p::kBarIcon;
    desc.singleStep = true;
    desc.owner = this;
    desc.fieldMask = collude_p::kBarFieldMask;
    bar->Setup(desc);
    bar->SetNumber2(0);
  }
  if (!IsUnavailable()) SetTopBarCommandState(collude_p::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
  if (CGameViewScreen* view = CGameViewScreen::Current(); view != nullptr && !IsUnavailable()) {
    view->Host().SetStratagemMode(false);
    view->Host().SetPickPriority(info_host::kUnitCategory, collude_p::kUnitInfoPriority);
  }
}

void CStrategyNaitsuuCmdCtrl::OnDeactivate() {
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  listButton_.Release();
  SyncTopBarCommandState();
  candidates_.clear();
  highlights_.clear();
}

void CStrategyNaitsuuCmdCtrl::OpenTargetStep() {
  picked_ = nullptr;
  target_ = nullptr;
  SetGuideText(PanelMsg(collude_p::kGuideMap));
  // Each candidate's place once: the army unit he serves in, else where he stands.
  highlights_.clear();
  for (const CBushou* officer : candidates_) {
    CMapObject* unit = officer->GetLocation().GetButaiRaw();
    CMapObject* place = unit != nullptr ? unit : officer->GetLocationObject();
    if (place != nullptr &&
        std::find(highlights_.begin(), highlights_.end(), place) == highlights_.end())
      highlights_.push_back(place);
  }
  ActivateMapInput(pw::kTargetStep);
  listButton_.Show(
      GetParent(), [this] { OnListButton(); }, [this] { SetHintText(""); });
}

void CStrategyNaitsuuCmdCtrl::OnMapObjectPicked(CMapObject* object) {
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetAutoButtonEnabled(false);
  picked_ = object;
  AdvanceStep();
}

void CStrategyNaitsuuCmdCtrl::OpenOfficerStep() {
  listButton_.Hide();
  const CGundan* corps = GetCommandGundan();
  GameList<CBushou*> officers;
  if (picked_ == nullptr)
    officers = candidates_;
  else if (picked_->IsButai())
    CollectNaitsuuTargetsInUnit(corps, AsButai(picked_), officers);
  else
    CollectNaitsuuTargetsAtBase(corps, AsKyoten(picked_), officers);
  SortNaitsuuTargets(officers);
  auto* page = new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  page->Initialize();
  const std::vector<void*> items(officers.begin(), officers.end());
  std::vector<void*> chosen;
  if (target_ != nullptr) chosen.push_back(target_);
  page->SetItems(kNaitsuuOfficerTabs, items, chosen, false);
  SetPage(page);
  SetGuideText(PanelMsg(collude_p::kGuideOfficers));
}

void CStrategyNaitsuuCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  CBushou* target = officers.empty() ? nullptr : officers.front();
  // Talks of the corps with him already run: the player says whether to go on.
  if (target == nullptr || !ConfirmNaitsuuTarget(GetCommandGundan(), target)) {
    SetControlsVisible(true);
    return;
  }
  target_ = target;
  AdvanceStep();
}

void CStrategyNaitsuuCmdCtrl::OpenConfirmPage() {
  auto* page = new CNaitsuuConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
  SetGuideText(PanelMsg(collude_p::kGuideConfirm));
}

CNaitsuuConfirmWidget* CStrategyNaitsuuCmdCtrl::ConfirmPage() const {
  return dynamic_cast<CNaitsuuConfirmWidget*>(GetPage());
}

void CStrategyNaitsuuCmdCtrl::UpdateBarButtons() {
  CStrategyBaseWizardCmdCtrl::UpdateBarButtons();
  if (GetStep() == pw::kConfirmStep) RefreshExecuteButtons();
}

void CStrategyNaitsuuCmdCtrl::RefreshExecuteButtons() {
  const CNaitsuuConfirmWidget* page = ConfirmPage();
  const bool chosen = page != nullptr && CanExecuteNaitsuuConfirm(page->Choice());
  SetBarButtonEnabled(strategy_wizard::kExecute, chosen);
  SetBarButtonEnabled(strategy_wizard::kExecuteAndContinue, chosen);
}

void CStrategyNaitsuuCmdCtrl::Execute() {
  const CNaitsuuConfirmWidget* page = ConfirmPage();
  if (page == nullptr || !CanExecuteNaitsuuConfirm(page->Choice())) return;
  const NaitsuuConfirm& choice = page->Choice();
  ExecuteCollusion(choice.corps, choice.target, GetNaitsuuStratagemKind(choice.kind));
  ReportExtractionToTutorial();
}

CommandRefusal CStrategyNaitsuuCmdCtrl::PrepareNext() {
  // After an execution the command's own words give way to the generic one.
  if (CanActivate()) return {};
  return RefuseForCorps(GetCommandGundan(), collude_p::kNoLongerPossible);
}

void CStrategyNaitsuuCmdCtrl::RefreshBarForNext() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetNumber2(0);
  }
}

void CStrategyNaitsuuCmdCtrl::ClearRequest() {
  picked_ = nullptr;
  target_ = nullptr;
}
