// The secret talks panel, its base picker and its confirmation page.
#include "game/screens/command/panels/stratagem/mitsudan_cmd_ctrl.h"

#include <array>
#include <string>
#include <vector>

#include "game/resource/text_format.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/screens/view/game_view_screen.h"
#include "game/screens/view/info/info_panel_host.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/turn/player_view.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

namespace talks_p = mitsudan_panel;
namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
// The confirmation page's fixed parts (page-relative).
constexpr std::array<dialog_part, 6> kMitsudanConfirmParts = {{
    {K::kPicture, {14, 44, 760, 2}, 30127},
    {K::kPicture, {16, 256, 760, 2}, 30127},
    // The two pictures beside the discontent number over the gauge.
    {K::kPicture, {634, 215, 20, 20}, 30924},
    {K::kPicture, {576, 215, 40, 20}, 29291},
    {K::kFrame, {206, 15, 168, 192}, panel_values::kBandFrameImage},
    {K::kFrame, {206, 273, 168, 136}, 29296},
}};
// The rows in CMitsudanConfirmWidget::Row order: place, caption and value widths.
constexpr std::array<info_row_layout, CMitsudanConfirmWidget::kRowCount> kMitsudanRows = {{
    {28, 17, 80, "Target Officer", 66, 0, 1, 0},
    {398, 17, 80, "Affiliation", 283, 0, 1, 0},
    {398, 47, 80, "Base", 283, 0, 1, 0},
    {398, 87, 40, "LEA", 56, 0, 1, 0},
    {398, 119, 40, "VAL", 56, 0, 1, 0},
    {398, 151, 40, "INT", 56, 0, 1, 0},
    {398, 183, 40, "POL", 56, 0, 1, 0},
    {518, 87, 100, "Loyalty", 102, 0, 1, 0},
    {518, 119, 100, "REQ Loyalty", 102, 0, 1, 0},
    {518, 151, 100, "Ideals", 102, 0, 1, 0},
    {398, 213, 160, "Projected Discontent", 122, 0, 1, 0},
    {28, 275, 80, "Assigned", 66, 0, 1, 0},
    {398, 273, 80, "INT", 86, 0, 1, 0},
    {588, 273, 80, "Relative", 36, 0, 1, 0},
    {398, 303, 80, "Ideals", 86, 0, 1, 0},
    {588, 303, 80, "Emissary", 36, 0, 1, 0},
    {398, 350, 160, "Planned Completion", 166, 0, 1, 0},
}};
// Same order as the labels below and the Button enumerators, since Initialize uses one index for
// all three.
constexpr std::array<layout_rect, 2> kMitsudanButtonRects = {
    {{33, 324, 90, 28}, {33, 355, 90, 28}}};
constexpr std::array<const char*, 2> kMitsudanButtonLabels = {"Appoint", "Relieve"};
// Both buttons share their pictures and differ only in the label.
constexpr button_record MitsudanButtonRecord(const char* label) {
  return {31052, 31064, 31076, 31088, 31088, label};
}
constexpr layout_rect kMitsudanGaugeRect = {398, 239, 292, 12};
// The target's discontent as a number over the gauge, and his loyalty mark beside the Loyalty
// row.
constexpr PanelValueLabel kMitsudanDiscontentLabel = {{596, 215, 30, 20}, {"", 1, 0}};
// Right of the Loyalty value, in the same line: the row starts at y 87 and the mark at 89.
constexpr layout_rect kMitsudanLoyaltyMarkRect = {632, 89, 40, 20};
// The target's face (size 3) and the emissary's portrait slot (size 2 over its empty picture),
// each with the plate of its clan crest and name below.
struct MitsudanPlateLayout {
  CPoint face;
  std::int32_t faceStyle;
  // Selects the size of portrait asked of GetKaoPictureId.
  std::int32_t faceSize;
  // The picture the slot is created with. The emissary's slot returns to it when he is relieved;
  // the target's -1 gives no picture.
  std::int32_t emptyFace;
  // The crest takes a square at the left end, kNamePlateCrestWidth wide, and the name gets the
  // rest of the width.
  layout_rect plate;
};
// Indexed by kTargetPlate and kEmissaryPlate, so the order of the two entries matters.
constexpr std::array<MitsudanPlateLayout, 2> kMitsudanPlates = {{
    {{220, 19}, 12, 3, -1, {210, 163, 160, 40}},
    {{230, 278}, 10, 2, 7049, {220, 352, 140, 40}},
}};
constexpr std::int32_t kMitsudanGaugeRange = 100;

// The officer columns whose getters give the rows' texts: required loyalty, ideals and the
// emissary trait's mark.
constexpr std::int32_t kMitsudanReqLoyaltyColumn = 49;
// Read for the target as well as for the emissary, so their two Ideals rows can be compared
// directly.
constexpr std::int32_t kMitsudanIdealsColumn = 47;
constexpr std::int32_t kMitsudanEmissaryTraitColumn = 169;

// Gets the text from the list column's own getter, so a row on the page reads the same as that
// column in the officer lists. A null text becomes an empty one. The cast is there because the
// getter takes a non-const officer.
const char* MitsudanColumnText(std::int32_t column, const CBushou& officer) {
  const char* text = GetColumnCellText(*GetBushouColumn(column), const_cast<CBushou*>(&officer));
  return text != nullptr ? text : "";
}

// The target list and the emissary list.
constexpr std::int32_t kMitsudanTargetMain[] = {176, 129, 45, 47, 155, kColumnListEnd};
constexpr std::int32_t kMitsudanTargetSub[] = {176, 185, 183, 14, 15, 16, 17, kColumnListEnd};
// Columns 169 and 47 are the ones the confirmation page reads for its Emissary and Ideals rows, so
// list and page agree.
constexpr std::int32_t kMitsudanEmissaryMain[] = {176, 154, 16, 169, 157, 47, 90, kColumnListEnd};
constexpr std::int32_t kMitsudanEmissarySub[] = {176, 183, 16, 14, 15, 17, kColumnListEnd};
constexpr std::int32_t kMitsudanTrait1[] = {176, 170, kColumnListEnd};
constexpr std::int32_t kMitsudanTrait2[] = {176, 171, kColumnListEnd};
constexpr std::int32_t kMitsudanTrait3[] = {176, 172, kColumnListEnd};
// The three trait tabs are shared with the emissary list below; the empty last entry closes the
// table.
constexpr ListDefinition kMitsudanTargetTabs[] = {
    {kMitsudanTargetMain, "Main"}, {kMitsudanTargetSub, "Sub"}, {kMitsudanTrait1, "Trait1"},
    {kMitsudanTrait2, "Trait2"},   {kMitsudanTrait3, "Trait3"}, {},
};
constexpr ListDefinition kMitsudanEmissaryTabs[] = {
    {kMitsudanEmissaryMain, "Main"}, {kMitsudanEmissarySub, "Sub"}, {kMitsudanTrait1, "Trait1"},
    {kMitsudanTrait2, "Trait2"},     {kMitsudanTrait3, "Trait3"},   {},
};

const char* MitsudanPlaceName(const CMapObject* object) {
  CEntityRef ref;
  ref.SetMapObject(const_cast<CMapObject*>(object));
  // An entity reference that stays empty gives an empty name.
  const char* name = ref.IsEmpty() ? "" : ref.GetName();
  ref.Release();
  return name;
}

}  // namespace

// ---- CMitsudanMapPick

CMitsudanMapPick::CMitsudanMapPick(CStrategyMitsudanCmdCtrl* panel)
    : CPlaceMapPicker(panel), panel_(panel) {}

// The highlighted places are the same list TestPlace judges a hovered base by, so what is lit and
// what can be picked come from one source. OpenTargetStep fills it.
const GameList<CMapObject*>& CMitsudanMapPick::Highlights() { return panel_->GetCandidatePlaces(); }

CMapObject* CMitsudanMapPick::HoveredPlace(CGameViewScreen& view) {
  return view.GetHoveredKyoten();
}

// Writes a guide message in both cases, so the pointer must not be null. With nothing hovered the
// place is refused and the general map guide is shown; otherwise TestMitsudanPick supplies the
// verdict and its message together.
bool CMitsudanMapPick::TestPlace(CMapObject* hovered, std::int32_t* guideMsg) {
  const MitsudanPickTest test =
      hovered != nullptr
          ? TestMitsudanPick(panel_->GetCommandGundan(), hovered, panel_->GetCandidatePlaces())
          : MitsudanPickTest{false, talks_p::kGuideMap};
  *guideMsg = test.guideMsg;
  return test.accepted;
}

void CMitsudanMapPick::TakePlace(CMapObject* place) { panel_->OnMitsudanBasePicked(place); }

// ---- CMitsudanConfirmWidget

CMitsudanConfirmWidget::CMitsudanConfirmWidget(widget* parent, CStrategyMitsudanCmdCtrl* panel)
    : CStrategyWizardPage(parent, strategy_wizard_page::CentredPageX(),
                          strategy_wizard_page::CentredPageY(talks_p::kPageHeight),
                          talks_p::kPageWidth, talks_p::kPageHeight),
      panel_(panel) {
  SetTransitionState(strategy_wizard_page::kStateConfirm);
}

CMitsudanConfirmWidget::~CMitsudanConfirmWidget() {
  for (image_button* button : buttons_) {
    // A slot is passed over when Initialize has not put a button in it.
    if (button == nullptr) continue;
    // The handlers capture this page, so they are cut before its members go; a late click or leave
    // signal would otherwise reach a destroyed object.
    button->sig_click.DisconnectAll();
    button->sig_enter.DisconnectAll();
    button->sig_leave.DisconnectAll();
  }
}

void CMitsudanConfirmWidget::Initialize() {
  CStrategyWizardPage::Initialize();
  BuildPanelParts(this, kMitsudanConfirmParts);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // The index doubles as the Button value the handlers receive, so labels, rectangles and
    // enumerators must keep one order.
    const auto which = static_cast<Button>(i);
    image_button* button = HitWholeButton(CreateImageButton(
        this, MitsudanButtonRecord(kMitsudanButtonLabels[i]), kMitsudanButtonRects[i]));
    button->user_value = static_cast<std::int32_t>(i);
    button->sig_click.Connect([this, which](widget*) { OnButtonClick(which); });
    button->sig_enter.Connect([this, which](widget*) { OnButtonEnter(which); });
    button->sig_leave.Connect([this](widget*) { OnButtonLeave(); });
    buttons_[i] = button;
  }
  // The layouts stand in Row order, which lets the code below address a row by its enumerator.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i] = new CInfoRowWidget(this, kMitsudanRows[i]);
    rows_[i]->Initialize();
  }
  // The target does not change while the page is open, so his half is filled once here. The
  // emissary's half is left to RefreshMitsudanConfirm.
  const CBushou* target = panel_->GetChoice().target;
  for (std::size_t i = 0; i < kMitsudanPlates.size(); ++i) {
    const MitsudanPlateLayout& plate = kMitsudanPlates[i];
    faces_[i] = new styled_picture_widget(this, plate.emptyFace, plate.face.x, plate.face.y,
                                          plate.faceStyle);
    // Created without a picture; ShowBushouCrestAndName fills the crest and the name next to it.
    crests_[i] = CreatePictureWidgetInRect(
        this, {plate.plate.x, plate.plate.y, kNamePlateCrestWidth, kNamePlateCrestWidth}, 0, true,
        -1);
    names_[i] =
        BuildPanelValue(this, {{plate.plate.x + kNamePlateCrestWidth, plate.plate.y,
                                plate.plate.width - kNamePlateCrestWidth, plate.plate.height},
                               {"", 1, 0}});
  }
  if (target != nullptr)
    faces_[kTargetPlate]->SetImage(target->GetKaoPictureId(kMitsudanPlates[kTargetPlate].faceSize));
  ShowBushouCrestAndName(kMitsudanPlates[kTargetPlate].plate, target, crests_[kTargetPlate],
                         names_[kTargetPlate]);
  // Without a target his rows stay as they were built.
  if (target != nullptr) {
    rows_[kTargetOfficer]->SetValueText(target->GetName());
    const CSeiryoku* clan = target->GetSeiryoku();
    rows_[kAffiliation]->SetValueText(clan != nullptr ? clan->GetName() : "");
    rows_[kBase]->SetValueText(MitsudanPlaceName(target->GetLocationObject()));
    rows_[kLeadership]->SetValueNumber(target->GetTousotsu());
    rows_[kValour]->SetValueNumber(target->GetBuyuu());
    rows_[kIntelligence]->SetValueNumber(target->GetChiryaku());
    rows_[kPolitics]->SetValueNumber(target->GetSeiji());
    rows_[kLoyalty]->SetValueNumber(target->GetLoyaltyScore());
    // No pointer is kept, because the mark depends on the target alone and is not refreshed later.
    CreatePictureWidgetInRect(this, kMitsudanLoyaltyMarkRect, 0, true,
                              GetLoyaltyMarkMessageId(target, target->GetLoyaltyScore()));
    rows_[kRequiredLoyalty]->SetValueText(MitsudanColumnText(kMitsudanReqLoyaltyColumn, *target));
    rows_[kIdeals]->SetValueText(MitsudanColumnText(kMitsudanIdealsColumn, *target));
  }
  discontent_ = BuildPanelValue(this, kMitsudanDiscontentLabel);
  if (target != nullptr) discontent_->SetText(std::to_string(target->hanshin));
  gauge_ = new gauge_widget(this, kMitsudanGaugeRect, 0, kMitsudanGaugeRange, 0);
  gauge_->Initialize();
  // Has to come last: it uses the buttons, faces, rows and gauge without testing whether they
  // exist.
  RefreshMitsudanConfirm(panel_->GetChoice().current);
}

// Redraws all that depends on the emissary; null stands for nobody assigned. Called once at the
// end of Initialize and again after a relief.
void CMitsudanConfirmWidget::RefreshMitsudanConfirm(const CBushou* emissary) {
  const CBushou* target = panel_->GetChoice().target;
  // There is nobody to relieve without an emissary. OnButtonEnter reads this state back to choose
  // its guide text.
  buttons_[kRelieve]->SetEnabled(emissary != nullptr);
  const MitsudanPlateLayout& plate = kMitsudanPlates[kEmissaryPlate];
  faces_[kEmissaryPlate]->SetImage(emissary != nullptr ? emissary->GetKaoPictureId(plate.faceSize)
                                                       : plate.emptyFace);
  ShowBushouCrestAndName(plate.plate, emissary, crests_[kEmissaryPlate], names_[kEmissaryPlate]);
  rows_[kAssigned]->SetValueText(emissary != nullptr ? emissary->GetName() : "");
  const std::int32_t discontent = target != nullptr ? target->hanshin : 0;
  // A projection needs both officers. If either is missing, the rows that compare them are emptied
  // together.
  if (emissary == nullptr || target == nullptr) {
    for (const Row row : {kEmissaryIntelligence, kRelative, kEmissaryIdeals, kEmissaryTrade,
                          kPlannedCompletion, kProjectedDiscontent})
      rows_[row]->SetValueText("");
    // An earlier emissary may have left a coloured style on this row, so it goes back to plain
    // along with the text.
    rows_[kProjectedDiscontent]->SetValueStyle(mitsudan::kStylePlain);
    // The gauge still shows the target's present discontent, with no projected part: at 35 it
    // holds 35 and 0.
    gauge_->value4 = discontent;
    gauge_->value3 = 0;
    gauge_->Layout();
    return;
  }
  rows_[kEmissaryIntelligence]->SetValueNumber(emissary->GetChiryaku());
  // A mark for kin of the target, nothing for others.
  rows_[kRelative]->SetValueText(CBushou::IsKin(emissary, target) ? talks_p::kMark : "");
  rows_[kEmissaryIdeals]->SetValueText(MitsudanColumnText(kMitsudanIdealsColumn, *emissary));
  rows_[kEmissaryTrade]->SetValueText(MitsudanColumnText(kMitsudanEmissaryTraitColumn, *emissary));
  rows_[kPlannedCompletion]->SetValueText(MonthsText(MonthsToReady(emissary, target)));
  const std::int32_t projected = GetProjectedDiscontent(emissary, target);
  rows_[kProjectedDiscontent]->SetValueNumber(projected);
  // The style follows the gain this emissary brings, not the projected total shown in the row.
  rows_[kProjectedDiscontent]->SetValueStyle(
      GetProjectedDiscontentStyle(GetMitsudanEmissaryKey(target, emissary).gain));
  // value4 is the present discontent and value3 the projected one; Layout is called after both are
  // set.
  gauge_->value4 = discontent;
  gauge_->value3 = projected;
  gauge_->Layout();
}

// An index outside the plates throws, because at() checks it.
const char* CMitsudanConfirmWidget::PlateName(Plate plate) const {
  return PanelLabelText(names_.at(plate));
}

const char* CMitsudanConfirmWidget::DiscontentText() const { return PanelLabelText(discontent_); }

void CMitsudanConfirmWidget::OnButtonClick(Button button) {
  if (button == kAppoint) {
    // This reopens the step with the emissary list in place of this page, so nothing here touches
    // the page afterwards.
    panel_->StartEmissaryChoice();
  } else if (panel_->Relieve()) {
    // Reached only when the relief went through; a refused one leaves the emissary on display.
    RefreshMitsudanConfirm(nullptr);
  }
}

void CMitsudanConfirmWidget::OnButtonEnter(Button button) {
  // Appoint has one guide text, while Relieve has two, depending on whether there is an emissary
  // to relieve.
  const std::int32_t guide = button == kAppoint                ? talks_p::kGuideAppoint
                             : buttons_[kRelieve]->IsEnabled() ? talks_p::kGuideRelieve
                                                               : talks_p::kGuideRelieveDisabled;
  panel_->SetGuideText(PanelMsg(guide));
}

// Puts back the step's own guide text, the one OpenConfirmPage set.
void CMitsudanConfirmWidget::OnButtonLeave() {
  panel_->SetGuideText(PanelMsg(talks_p::kGuideConfirm));
}

// ---- CStrategyMitsudanCmdCtrl

CStrategyMitsudanCmdCtrl::CStrategyMitsudanCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, talks_p::kCommand, talks_p::kTypeId) {}

void CStrategyMitsudanCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CMitsudanMapPick>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

bool CStrategyMitsudanCmdCtrl::CanActivate() {
  const CGundan* corps = GetCommandGundan();
  // More than a test: each call rebuilds targets_, from which the map step and the full officer
  // list are made. OnDeactivate empties the list, so this has to run again before the map step
  // opens.
  targets_.clear();
  CheckMitsudanCommand(corps, &targets_);
  // The refusal is worked out separately from the target list, so targets_ is refilled whether or
  // not the command is available.
  const CommandRefusal check = CheckMitsudanAvailable(corps);
  if (check.IsAvailable()) return true;
  SetDisabledReason(check.Text().c_str());
  return false;
}

void CStrategyMitsudanCmdCtrl::OnActivate() {
  // Leaves targets_ alone, so the list CanActivate collected is still there for the first step.
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.pageCount = 3;
    desc.icon = talks_p::kBarIcon;
    // Gives the compact bar without step markers, so no captions are set.
    desc.singleStep = true;
    desc.owner = this;
    desc.fieldMask = talks_p::kBarFieldMask;
    bar->Setup(desc);
  }
  if (!IsUnavailable()) SetTopBarCommandState(talks_p::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
  // While the talks are open the garrison page counts every officer short of full discontent.
  if (CGameViewScreen* view = CGameViewScreen::Current(); view != nullptr && !IsUnavailable())
    view->Host().SetStratagemMode(true);
}

void CStrategyMitsudanCmdCtrl::OnDeactivate() {
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  listButton_.Release();
  SyncTopBarCommandState();
  // Switched off without asking whether OnActivate switched it on, so the mode cannot outlast the
  // command.
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().SetStratagemMode(false);
  // Both lists hold plain pointers to officers and places, so they are not kept while the command
  // is closed.
  targets_.clear();
  places_.clear();
}

void CStrategyMitsudanCmdCtrl::RefreshBar() {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr || GetCommandGundan() == nullptr) return;
  bar->SetGoldText(-1, 0);
  // Before a target is chosen there is no choice to price, and the cost reads 0.
  bar->SetNumber2(choice_.target != nullptr ? GetMitsudanMonthlyCost(choice_) : 0);
}

void CStrategyMitsudanCmdCtrl::OpenTargetStep() {
  SetGuideText(PanelMsg(talks_p::kGuideMap));
  // Built from targets_ before the map input starts, because the picker highlights this list and
  // tests hovered bases against it.
  places_ = CollectMitsudanCandidatePlaces(targets_);
  ActivateMapInput(pw::kTargetStep);
  // The first callback goes on to the list of all targets; the second empties the hint.
  listButton_.Show(
      GetParent(), [this] { OnListButton(); }, [this] { SetHintText(""); });
  RefreshBar();
}

void CStrategyMitsudanCmdCtrl::OnMitsudanBasePicked(CMapObject* base) {
  // A base stored here limits the next step to the officers found there.
  picked_ = base;
  AdvanceStep();
}

void CStrategyMitsudanCmdCtrl::OnListButton() {
  // Null tells the officer step to list the targets of all bases.
  picked_ = nullptr;
  AdvanceStep();
}

void CStrategyMitsudanCmdCtrl::OpenOfficerStep() {
  listButton_.Hide();
  const CGundan* corps = GetCommandGundan();
  GameList<CBushou*> officers;
  // Opened from the list button the page offers every target; after a pick on the map it offers
  // only those at that base.
  if (picked_ == nullptr)
    officers = targets_;
  else
    CheckMitsudanAtBase(corps, AsKyoten(picked_), &officers);
  // Sorts the local copy, so targets_ keeps its own order.
  SortMitsudanTargets(corps, officers);
  auto* page = new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  page->Initialize();
  const std::vector<void*> items(officers.begin(), officers.end());
  std::vector<void*> chosen;
  if (choice_.target != nullptr) chosen.push_back(choice_.target);
  page->SetItems(kMitsudanTargetTabs, items, chosen, false);
  SetPage(page);
  SetGuideText(PanelMsg(talks_p::kGuideTargets));
  // Makes sure the confirmation step opens with the summary, not with an emissary list left over
  // from an earlier pass.
  choosing_ = false;
}

void CStrategyMitsudanCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  // An empty selection is ignored and the wizard stays on the list.
  if (officers.empty()) return;
  // Replaces the whole choice, so an emissary picked for an earlier target is not carried over to
  // the new one.
  choice_ = BeginMitsudanChoice(GetCommandGundan(), officers.front());
  AdvanceStep();
}

void CStrategyMitsudanCmdCtrl::OpenConfirmPage() {
  // The confirmation step shows one of two pages: the emissary list while choosing_ is set, else
  // the summary. Both share one step number, so code that tests the step must look at the flag
  // too.
  if (choosing_) {
    const GameList<CBushou*> candidates = CollectMitsudanEmissaries(choice_);
    auto* page = new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false);
    page->SetTransitionState(strategy_wizard_page::kStateNext);
    page->Initialize();
    const std::vector<void*> items(candidates.begin(), candidates.end());
    std::vector<void*> chosen;
    // The emissary of the present choice comes up already marked.
    if (choice_.current != nullptr) chosen.push_back(choice_.current);
    page->SetItems(kMitsudanEmissaryTabs, items, chosen, false);
    SetPage(page);
    SetGuideText(PanelMsg(talks_p::kGuideEmissaries));
    return;
  }
  auto* page = new CMitsudanConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
  SetGuideText(PanelMsg(talks_p::kGuideConfirm));
  // The cost may differ after a new emissary was picked, so the bar is redrawn each time the
  // summary opens.
  RefreshBar();
}

void CStrategyMitsudanCmdCtrl::StartEmissaryChoice() {
  // Set before the step is reopened, because OpenConfirmPage reads the flag to decide which page
  // to build.
  choosing_ = true;
  GoToStep(GetStep(), false);
}

void CStrategyMitsudanCmdCtrl::OnNext() {
  // Next keeps its usual meaning except while the emissary list is open on the confirmation step;
  // there it takes the marked officer and returns to the summary.
  if (!choosing_ || GetStep() != pw::kConfirmStep || !IsStepOpen()) {
    CStrategyPanelWizardCmdCtrl::OnNext();
    return;
  }
  std::vector<void*> chosen;
  // If the current page is not a selection page, the list stays empty and the line below ends the
  // call.
  if (auto* page = dynamic_cast<CStrategySelListPage*>(GetPage())) page->GetSelection(&chosen);
  if (chosen.empty()) return;
  // A development officer the player keeps at his post is no emissary: the list stays for
  // another choice.
  if (!PickMitsudanEmissary(choice_, static_cast<CBushou*>(chosen.front()))) return;
  // Cleared only after the pick was accepted; reopening the same step then shows the summary with
  // the new emissary.
  choosing_ = false;
  GoToStep(GetStep(), false);
}

// Returns false when the talks were not stopped, and bar and buttons then stay as they are. On
// success the monthly cost and the Execute button follow the changed choice; the page redraws
// itself in OnButtonClick.
bool CStrategyMitsudanCmdCtrl::Relieve() {
  if (!StopMitsudan(choice_)) return false;
  RefreshBar();
  RefreshExecuteButtonsOnConfirm();
  return true;
}

void CStrategyMitsudanCmdCtrl::UpdateBarButtons() {
  // The base sets its button states first; the other way round it could overwrite the Execute
  // state set below.
  CStrategyBaseWizardCmdCtrl::UpdateBarButtons();
  RefreshExecuteButtonsOnConfirm();
}

void CStrategyMitsudanCmdCtrl::RefreshExecuteButtonsOnConfirm() {
  // The rule applies to the summary alone; on other steps and on the emissary list the base's
  // button states stand.
  if (GetStep() != pw::kConfirmStep || choosing_) return;
  // Execute is offered only once the choice has been changed, so opening the summary and leaving
  // it as it was issues no order.
  SetBarButtonEnabled(strategy_wizard::kExecute, IsMitsudanChoiceChanged(choice_));
}

void CStrategyMitsudanCmdCtrl::OnExecute() {
  // The talks change, then the command goes on at the map while it stays available.
  CStrategyPanelWizardCmdCtrl::OnExecuteAndContinue();
}

void CStrategyMitsudanCmdCtrl::Execute() {
  IssueMitsudanOrder(choice_);
  // The tutorial hears of the command after the order has been issued; without a world the report
  // is skipped.
  if (CWorld* world = GetWorld()) world->GetTutorial().ReportCommandExecuted(talks_p::kCommand);
}

CommandRefusal CStrategyMitsudanCmdCtrl::PrepareNext() {
  // Called for its side effect as well: it rebuilds targets_ after the order, so the next round on
  // the map starts from current targets. An empty refusal means the command can go on.
  if (CanActivate()) return {};
  return CheckMitsudanAvailable(GetCommandGundan());
}

void CStrategyMitsudanCmdCtrl::RefreshBarForNext() { RefreshBar(); }

// Does not touch targets_ or places_: OnActivate calls this after CanActivate has filled the
// targets, and clearing them here would leave the map step without candidates.
void CStrategyMitsudanCmdCtrl::ClearRequest() {
  picked_ = nullptr;
  choice_ = {};
  choosing_ = false;
}
