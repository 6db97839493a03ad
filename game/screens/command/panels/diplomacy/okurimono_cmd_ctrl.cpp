// The gift panel, its map pick, its treasure list and its summary page.
#include "game/screens/command/panels/diplomacy/okurimono_cmd_ctrl.h"

#include <array>
#include <vector>

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/command/order_frame.h"
#include "game/core/scene_types.h"
#include "game/resource/text_tables.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/shared/shinyou_panels.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/records/kahou.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace okp = okurimono_panel;
namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kOkurimonoSeparator = 30127;
// The second and third numbers of each box tie the parts together: a band at y 88 has its caption
// at 90 and its line at 110, the band at 152 has them at 154 and 174. Lines are 404 wide, the 412
// of the band less 4 on both sides, so moving a band means moving its caption and line too.
constexpr std::array<dialog_part, 8> kOkurimonoParts = {{
    {K::kFrame, {188, 88, 412, 52}, panel_values::kBandFrameImage},
    {K::kFrame, {188, 152, 412, 252}, panel_values::kBandFrameImage},
    {K::kLabel, {192, 90, 80, 20}, -1, 1, "Scheduled Arrival"},
    {K::kLabel, {192, 154, 80, 20}, -1, 1, "Foreign Stance"},
    {K::kPicture, {192, 110, 404, 2}, kOkurimonoSeparator},
    {K::kPicture, {192, 174, 404, 2}, kOkurimonoSeparator},
    {K::kPicture, {319, 324, 140, 2}, kOkurimonoSeparator},
    {K::kPicture, {192, 370, 404, 2}, kOkurimonoSeparator},
}};
constexpr std::array<AnimatedPictureLayout, 1> kOkurimonoArrows = {{
    {373, 378, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
constexpr std::array<PanelValueLabel, 1> kOkurimonoValues = {{
    {{389, 116, 40, 20}, panel_values::kNowLook},
}};
// Crest and name share the 140 pixel plate under the face: 20 for the crest from x 319, then 120
// for the name from 339. The two boxes at y 374 leave 23 pixels on either side of the arrow, 350
// to 373 and 415 to 438.
constexpr ArrivalPageLayout kOkurimonoLayout = {
    {kOkurimonoParts, kOkurimonoArrows, kOkurimonoValues},
    {{319, 180, 140, 140},
     {319, 328, 20, 20},
     {{339, 328, 120, 40}, {"", 1, 0}},
     {319, 328, 140, 20}},
    {300, 374, 50, 26},
    {438, 374, 50, 26},
};

}  // namespace

// ---- COkurimonoKahouPage

COkurimonoKahouPage::COkurimonoKahouPage(widget* parent, CStrategyOkurimonoCmdCtrl* panel)
    : CStrategySelKahouWidget(parent, panel, 1, 1, true), panel_(panel) {}

// An empty selection is dropped, so the panel never gets a null treasure from here. The cast is
// valid because OpenOfficerStep fills the list from CKahou pointers.
void COkurimonoKahouPage::OnPicked(const std::vector<void*>& selection) {
  if (!selection.empty()) panel_->OnKahouPicked(static_cast<CKahou*>(selection.front()));
}

// ---- COkurimonoConfirmWidget

COkurimonoConfirmWidget::COkurimonoConfirmWidget(widget* parent, CStrategyOkurimonoCmdCtrl* panel)
    : CArrivalConfirmPage(parent, panel, kOkurimonoLayout), panel_(panel) {}

// Reads the panel's request when the page is filled, so target, days and treasure must be set by
// then. Any advice other than the held score line counts as favourable.
void COkurimonoConfirmWidget::Fill() {
  const OkurimonoRequest& request = panel_->Request();
  ArrivalForecast forecast;
  forecast.target = request.target;
  forecast.days = request.days;
  forecast.advice = GetOkurimonoAdvice(request.target, request.treasure);
  forecast.showResult = true;
  forecast.favourable = forecast.advice.msgId != okp::kAdviceScoreHeld;
  Show(forecast);
}

// ---- CStrategyOkurimonoCmdCtrl

CStrategyOkurimonoCmdCtrl::CStrategyOkurimonoCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, okp::kCommand, okp::kTypeId) {}

// The panel is handed to the map pick twice, as its wizard and as the command that judges targets.
void CStrategyOkurimonoCmdCtrl::Initialize() {
  legend_ = new CGaikouShinyouPanel(GetParent(), GetGaikouShinyouPanelRect());
  legend_->Initialize();
  legend_->SetHidden(true);
  SetMapInput(std::make_unique<CLordPlaceMapPick>(this, this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

// The pointer is nulled because OnDeactivate and the step openers test it before touching the
// legend.
void CStrategyOkurimonoCmdCtrl::Finalize() {
  DestroyWidget(legend_);
  legend_ = nullptr;
  CStrategyBaseWizardCmdCtrl::Finalize();
}

// Besides the answer this refills targets_, the list CheckTarget judges against, so it has to run
// before the map step can accept a base.
CommandRefusal CStrategyOkurimonoCmdCtrl::CheckAvailable() {
  CollectGaikouTargetClans(targets_, GetPlayerSeiryoku(), false);
  return CheckOkurimonoAvailable();
}

// A refusal by the gift's rules sets the reason text; being in another scene just returns false
// and leaves the text as it was.
bool CStrategyOkurimonoCmdCtrl::CanActivate() {
  const CommandRefusal check = CheckAvailable();
  if (check.IsAvailable()) return GetCurrentSceneType() == scene_type::kStrategy;
  SetDisabledReason(check.Text().c_str());
  return false;
}

// The old request is dropped before the bar is set up, so no earlier target or treasure carries
// over into a new run.
void CStrategyOkurimonoCmdCtrl::OnActivate() {
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Target Clan", "Target Treasure", "", ""};
    desc.pageCount = 3;
    desc.icon = okp::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(pw::kTargetStep);
  }
  if (!IsUnavailable()) SetTopBarCommandState(okp::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

// The marker list is emptied here because the map pick's Refresh does nothing once inactive and
// would leave the last marks standing.
void CStrategyOkurimonoCmdCtrl::OnDeactivate() {
  targets_.clear();
  GetMapMarkerState().candidates.clear();
  if (legend_ != nullptr) legend_->SetHidden(true);
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

// The answer depends on targets_, which is empty after OnDeactivate until CheckAvailable runs
// again.
std::int32_t CStrategyOkurimonoCmdCtrl::CheckTarget(const CMapObject* object) const {
  return CheckOkurimonoTarget(object, targets_);
}

// With nothing under the cursor the passed code is replaced by kNotALord, so the guide does not
// depend on what CheckTarget answers for null.
std::string CStrategyOkurimonoCmdCtrl::GuideOf(std::int32_t code, const CMapObject* object) const {
  return GetOkurimonoGuide(object != nullptr ? code : okurimono::kNotALord, object).Text();
}

void CStrategyOkurimonoCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  static_cast<void>(officers);
}

// The legend belongs to this step alone; the pick, the treasure step and OnDeactivate each hide it
// again.
void CStrategyOkurimonoCmdCtrl::OpenTargetStep() {
  if (legend_ != nullptr) legend_->SetHidden(false);
  SetGuideText(PanelMsg(okp::kGuideMap));
  ActivateMapInput(pw::kTargetStep);
}

// Repeats the zoom and target tests of the map pick, so a direct call obeys the same rules, and
// the object is used only after its code allowed it.
void CStrategyOkurimonoCmdCtrl::OnTargetPicked(CMapObject* object) {
  if (IsLordPlacePickIgnored() || CheckTarget(object) != okurimono::kAllowed) return;
  targetObject_ = object;
  request_.target = object->GetSeiryoku();
  CSeiryoku* player = GetPlayerSeiryoku();
  // Computed once at the pick and stored, so the summary page shows the same days that Execute
  // passes on.
  request_.days = GetOkurimonoDays(request_.target, player);
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetSeiryoku(request_.target);
    bar->SetStepTarget(pw::kTargetStep, ref);
    if (player != nullptr)
      bar->SetCaption(
          PanelMsg(okp::kAttitudeCaption, {MsgArg::Text(GetAttitudeLabel(static_cast<std::int32_t>(
                                              GetAttitudeToPlayer(request_.target))))}),
          pw::kTargetStep);
  }
  if (legend_ != nullptr) legend_->SetHidden(true);
  HideHudInfoTray();
  // Comes last, since the steps that follow read the request filled above.
  AdvanceStep();
}

// The wizard's officer step serves as the treasure step here. A treasure already in the request is
// passed as the chosen item, so coming back to the list keeps the earlier pick.
void CStrategyOkurimonoCmdCtrl::OpenOfficerStep() {
  if (legend_ != nullptr) legend_->SetHidden(true);
  const GameList<CKahou*> treasures = CollectOkurimonoKahou(GetPlayerSeiryoku());
  auto* page = new COkurimonoKahouPage(GetParent(), this);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  page->Initialize();
  // The list takes untyped pointers; they must be made from CKahou pointers, as OnPicked casts
  // them back to that type.
  const std::vector<void*> items(treasures.begin(), treasures.end());
  std::vector<void*> chosen;
  if (request_.treasure != nullptr) chosen.push_back(request_.treasure);
  page->SetItems(GetKahouListTabs(okp::kKahouTabs), items, chosen, false);
  SetPage(page);
  SetGuideText(PanelMsg(okp::kGuideKahou));
}

// Accepts null: the request then holds no treasure and the bar's caption is emptied instead of
// reading a grade.
void CStrategyOkurimonoCmdCtrl::OnKahouPicked(CKahou* treasure) {
  request_.treasure = treasure;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetKahou(treasure);
    bar->SetStepTarget(pw::kOfficerStep, ref);
    bar->SetCaption(
        treasure != nullptr
            ? PanelMsg(okp::kGradeCaption, {MsgArg::Text(GetKahouGradeName(treasure->GetValue()))})
            : "",
        pw::kOfficerStep);
  }
  SetControlsVisible(false);
  AdvanceStep();
}

void CStrategyOkurimonoCmdCtrl::OpenConfirmPage() {
  auto* page = new COkurimonoConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

void CStrategyOkurimonoCmdCtrl::Execute() { ExecuteOkurimono(request_); }

// Runs the whole check again instead of reusing an earlier answer, which also refills targets_.
CommandRefusal CStrategyOkurimonoCmdCtrl::PrepareNext() { return CheckAvailable(); }

void CStrategyOkurimonoCmdCtrl::ClearRequest() {
  request_ = {};
  targetObject_ = nullptr;
}
