// The personnel commands' wizard base and confirmation sheets.
#include "game/screens/command/panels/personnel_wizard.h"

#include <algorithm>

#include "game/command/strategy/idou_command.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_format.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/hud/widgets/animated_picture_widget.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/bases/kyoten.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/bushou_list_layouts.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/sim_presentation.h"

namespace psw = personnel_wizard;
namespace swp = strategy_wizard_page;

// ---- CPersonnelWizardCmdCtrl

CPersonnelWizardCmdCtrl::CPersonnelWizardCmdCtrl(widget* parent, std::int32_t command,
                                                 std::int32_t typeId)
    : CStrategyBaseWizardCmdCtrl(parent, command, typeId), typeId_(typeId) {}

// Disabled before the base initialises, so the panel is not usable in between; CanActivate decides
// later.
void CPersonnelWizardCmdCtrl::Initialize() {
  SetDisabled(true);
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// Stores the refusal text on each call, also when the command is available, so the reason of an
// earlier refusal doesn't linger.
bool CPersonnelWizardCmdCtrl::CanActivate() {
  const CommandRefusal refusal = CheckAvailable();
  SetDisabledReason(refusal.Text().c_str());
  return refusal.IsAvailable();
}

// Closes the command once it has come to rest: nothing was pending, it is running, the panel state
// is none, and the wizard stands at its first or its exit step. With exit step 2 and first step 0,
// for instance, a wizard resting on step 1 stays open.
void CPersonnelWizardCmdCtrl::Update() {
  // Read before the base update, which may use up the pending state. Asking afterwards could make
  // a step change just handled look like rest.
  const bool pending = PollState() != 0;
  CStrategyBaseWizardCmdCtrl::Update();
  if (pending || !IsRunning() || GetPanelState() != strategy_cmd_ctrl::kNone) return;
  if (GetStep() != GetExitStep() && GetStep() != GetFirstStep()) return;
  // The page goes before the request is cleared, because sheets read the request through their
  // owner. The step returns to 0 so that the next opening starts from the beginning.
  DestroyPage();
  ClearRequest();
  SetStep(0);
  OpenCommandInCurrentScene(0);
}

CBushou* CPersonnelWizardCmdCtrl::Speaker() { return PanelSpeaker(GetCommandGundan()); }

// The number of pages and the captions are separate: captions beyond the bar's capacity are
// dropped, and a null one becomes an empty text. Without a bar the call has no effect.
void CPersonnelWizardCmdCtrl::SetUpProgressBar(std::span<const char* const> captions,
                                               std::int32_t pageCount, std::int32_t icon,
                                               std::uint32_t fieldMask, bool singleStep) {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  WizardBarDesc desc;
  for (std::size_t i = 0; i < captions.size() && i < desc.captions.size(); ++i)
    desc.captions[i] = captions[i] != nullptr ? captions[i] : "";
  desc.pageCount = pageCount;
  desc.icon = icon;
  desc.owner = this;
  desc.fieldMask = fieldMask;
  desc.singleStep = singleStep;
  bar->Setup(desc);
}

// Takes a newly built page and initialises it here, so callers must not do so themselves. The
// items go in before the page is handed to the wizard.
void CPersonnelWizardCmdCtrl::ShowSelectionPage(CStrategySelListPage* page,
                                                const ListDefinition* tabs,
                                                std::span<void* const> items,
                                                std::span<void* const> chosen,
                                                std::int32_t guideMsgId) {
  page->Initialize();
  page->SetItems(tabs, items, chosen, false);
  page->SetTransitionState(swp::kStateNext);
  SetPage(page);
  SetGuideText(GetMsg(guideMsgId));
}

// Unlike ShowSelectionPage this does not initialise the page: the caller has to run the sheet's
// Initialize first, or it appears without its contents.
void CPersonnelWizardCmdCtrl::ShowSheet(CStrategyWizardPage* sheet) {
  sheet->SetTransitionState(swp::kStateConfirm);
  SetPage(sheet);
}

// A null officer blanks the step, so callers can pass the result of an empty choice directly.
void CPersonnelWizardCmdCtrl::ShowStepOfficer(std::int32_t step, const CBushou* officer) {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  if (officer == nullptr) {
    BlankStep(step);
    return;
  }
  CEntityRef ref;
  ref.SetBushou(const_cast<CBushou*>(officer));
  bar->SetStepTarget(step, ref);
}

// Clears the step's text as well as its caption; clearing one alone would leave half of the old
// choice on the bar.
void CPersonnelWizardCmdCtrl::BlankStep(std::int32_t step) {
  CWizardProgressBar* bar = GetProgressBar();
  if (bar == nullptr) return;
  bar->SetStepText(step, "", -1);
  bar->SetCaption("", step);
}

// Clears the finished request and checks again, because the execution may have used up what the
// command needs. If it is still available the wizard starts over; if not, the speaker gives the
// reason and the command ends as after a plain execution.
void CPersonnelWizardCmdCtrl::ContinueAfterExecute() {
  ClearRequest();
  const CommandRefusal refusal = CheckAvailable();
  if (refusal.IsAvailable()) {
    CStrategyBaseWizardCmdCtrl::OnExecuteAndContinue();
    return;
  }
  SetDisabledReason(refusal.Text().c_str());
  GetSimPresentation().ShowBushouMessageAt(GetDisabledReason().c_str(), Speaker(), nullptr);
  SetReady(true);
  // Named as the base version so that a derived OnExecute, which carries out the command, is not
  // run a second time.
  CStrategyBaseWizardCmdCtrl::OnExecute();
}

// ---- CPersonnelSheet

CPersonnelSheet::CPersonnelSheet(widget* parent, CPersonnelWizardCmdCtrl* owner,
                                 const psw::SheetLayout& layout, std::int32_t typeId)
    : CStrategyWizardSpeakerPage(parent, swp::CentredPageX(), swp::CentredPageY(swp::kHeight),
                                 swp::kWidth, swp::kHeight),
      layout_(layout),
      owner_(owner),
      typeId_(typeId) {
  // Hidden until Initialize, since the constructor builds no contents yet.
  SetPassEventsToParent(true);
  widget::SetHidden(true);
}

// Builds the contents from the layout in drawing order and only then calls RefreshInfo, whose
// overrides write to the labels and pictures by index. The spoken line comes last and depends on
// whether the request is complete. Being virtual calls, these must wait until the derived sheet is
// fully constructed, which is why they aren't in the constructor.
void CPersonnelSheet::Initialize() {
  widget::SetHidden(false);
  widget* host = Frame();
  BuildPanelParts(host, layout_.parts);
  // The rows lie under the values and pictures drawn over them.
  for (const info_row_layout& row : layout_.rows) {
    auto* shown = new CInfoRowWidget(host, row);
    shown->SetPassEventsToParent(true);
    rows_.push_back(shown);
  }
  // Stored in layout order, so a label's index is its position in the layout array.
  for (const PanelValueLabel& label : layout_.labels)
    labels_.push_back(BuildPanelValue(host, label));
  // Each picture starts hidden without an image and appears once ShowPicture gives it one.
  for (const layout_rect& r : layout_.pictures) {
    picture_widget* picture = CreatePictureWidget(host, r.x, r.y, r.width, r.height, 0, true, -1);
    picture->SetHidden(true);
    pictures_.push_back(picture);
  }
  BuildPanelArrows(host, layout_.arrows);
  CStrategyWizardSpeakerPage::Initialize();
  RefreshInfo();
  SayStockLine(SheetSpeaker(), IsRequestComplete() ? psw::kCompleteLine : psw::kIncompleteLine);
}

// A negative score means there is no value and empties the label; 0 is a real score and is shown.
// The style follows the score, so it is set again with each new number. An index outside the
// layout throws, as at() checks it.
void CPersonnelSheet::ShowLoyalty(std::size_t label, std::int32_t score) {
  framed_text_widget* text = labels_.at(label);
  if (score < 0) {
    text->SetText("");
    return;
  }
  text->SetText(NumToText(score));
  text->SetTextStyle(psw::LoyaltyStyle(score));
}

// A negative image hides the picture, 0 and above shows it. The image is changed before the
// picture is unhidden, so the previous one doesn't show.
void CPersonnelSheet::ShowPicture(std::size_t picture, std::int32_t image) {
  picture_widget* shown = pictures_.at(picture);
  if (image < 0) {
    shown->SetHidden(true);
    return;
  }
  shown->SetImage(image);
  shown->SetHidden(false);
}

// A null officer hides face and crest and empties the name, so one call both fills and clears a
// group.
void CPersonnelSheet::ShowOfficer(std::size_t face, std::size_t crest, std::size_t name,
                                  const CBushou* officer) {
  ShowPicture(face, officer != nullptr ? officer->GetKaoPictureId(psw::kFaceSize) : -1);
  ShowPicture(crest, officer != nullptr ? officer->GetClanCrestPictureId() : -1);
  labels_.at(name)->SetText(officer != nullptr ? officer->GetNameTwoLines() : "");
}

// ---- CResidentsConfirmSheet

namespace {

constexpr dialog_part kResidentsConfirmParts[] = {
    {dialog_part_kind::kFrame, {147, 81, 495, 304}, 30168},
    {dialog_part_kind::kFrame, {161, 113, 448, 258}, 29497},
    {dialog_part_kind::kPicture, {161, 107, 448, 2}},
};
// The only label, index 0, is empty here and gets the base's name from RefreshInfo.
constexpr PanelValueLabel kResidentsConfirmLabels[] = {{{163, 86, 80, 20}, {"", 1, 19}}};
constexpr psw::SheetLayout kResidentsConfirmSheet{
    kResidentsConfirmParts, {}, kResidentsConfirmLabels, {}, {}};
// The list spans x 163 to 629 and y 115 to 367. That is within the outer frame (x 147 to 642, y 81
// to 385) but runs 20 past the inner frame's right edge at 609.
constexpr std::int32_t kResidentsListX = 163;
constexpr std::int32_t kResidentsListY = 115;
constexpr std::int32_t kResidentsListWidth = 466;
constexpr std::int32_t kResidentsListHeight = 252;
constexpr std::int32_t kResidentsListLayout = 1;

}  // namespace

// Switches on a transfer mode that lives outside this object, for as long as the sheet exists; the
// destructor switches it off again, so the two calls must stay paired.
CResidentsConfirmSheet::CResidentsConfirmSheet(widget* parent, CPersonnelWizardCmdCtrl* owner,
                                               std::int32_t typeId)
    : CPersonnelSheet(parent, owner, kResidentsConfirmSheet, typeId) {
  SetBushouTransferMode(true);
}

// The list marks are kept outside the sheet and would outlast it. Clearing them goes through
// listed_, so each officer marked by RefreshInfo must still be in that list here.
CResidentsConfirmSheet::~CResidentsConfirmSheet() {
  SetBushouTransferMode(false);
  for (const CBushou* officer : listed_) SetBushouListMark(officer, kBushouNoListMark);
}

// The base call comes first because it runs RefreshInfo, which fills and sorts listed_; the list
// control is then set up from those records. Built earlier, it would start empty.
void CResidentsConfirmSheet::Initialize() {
  CPersonnelSheet::Initialize();
  auto* list = new CListCtrl<CBushou>(Frame(), kResidentsListX, kResidentsListY,
                                      kResidentsListWidth, kResidentsListHeight, 0, 0, nullptr);
  list->SetupWithRecords(GetBushouListLayout(kResidentsListLayout), listed_.begin(), listed_.end(),
                         &GetBushouColumn, 0, true, false);
  list->SetPassEventsToParent(true);
  list->Initialize();
  // The officers being moved are focused, so they stand out among those who already live at the
  // base.
  const auto& moving = Request().officers;
  list->FocusRecords(moving.begin(), moving.end(), false);
  list_ = list;
}

// Rebuilds the list of who will be at the base: its residents plus the moving officers, each once
// even if he already lives there. Then marks and sorts them.
void CResidentsConfirmSheet::RefreshInfo() {
  const IdouRequest& request = Request();
  const CKyoten* base = request.newBase;
  Label(0)->SetText(base != nullptr ? base->GetName() : "");
  // The old marks must go before the list is emptied, for afterwards nothing here knows who
  // carried them and a dropped officer would stay marked.
  for (const CBushou* officer : listed_) SetBushouListMark(officer, kBushouNoListMark);
  listed_.clear();
  // A sheet that shows only a move stays empty until there are officers and an active target base.
  // The name label and the cleared marks above are already up to date by then.
  if (ListsOnlyAMove() && (request.officers.empty() || !IsActiveMapObject(base))) return;
  listed_ = CollectResidents();
  for (CBushou* officer : request.officers)
    if (std::find(listed_.begin(), listed_.end(), officer) == listed_.end())
      listed_.push_back(officer);
  // The request's leader has precedence, otherwise the base's present castellan. Example: with no
  // leader and castellan A, A gets the leader mark and the others the plain one; with leader B, A
  // is marked like the rest.
  const CBushou* marked = request.leader;
  if (marked == nullptr && base != nullptr) marked = base->GetJoushu();
  for (const CBushou* officer : listed_)
    SetBushouListMark(officer, officer == marked ? kBushouListLeader : kBushouListed);
  // Runs once all officers are added and marked, so the movers appended at the end are sorted in
  // among the residents.
  SortListed(listed_);
}
