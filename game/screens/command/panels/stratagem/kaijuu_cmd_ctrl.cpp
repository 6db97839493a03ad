// The tribe winning-over panel, its tribe picker and its confirmation page.
#include "game/screens/command/panels/stratagem/kaijuu_cmd_ctrl.h"

#include <algorithm>
#include <array>

#include "game/ai/plan/conciliation_planner.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/list_definition.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/tribes/kokujin_support.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace winover_p = kaijuu_panel;
namespace pw = panel_wizard;

namespace {

using K = dialog_part_kind;
constexpr std::int32_t kKaijuuBand = panel_values::kBandFrameImage;
constexpr std::int32_t kKaijuuSeparator = 30127;
// The confirmation page (page-relative): the gold band and the support band.
constexpr std::array<dialog_part, 7> kKaijuuConfirmParts = {{
    {K::kFrame, {188, 161, 412, 52}, kKaijuuBand},
    {K::kFrame, {188, 225, 412, 86}, kKaijuuBand},
    {K::kLabel, {192, 163, 40, 20}, -1, 1, "Gold"},
    {K::kLabel, {192, 227, 60, 20}, -1, 1, "Support Ratio"},
    {K::kPicture, {192, 183, 404, 2}, kKaijuuSeparator},
    {K::kPicture, {192, 247, 404, 2}, kKaijuuSeparator},
    {K::kResourceIcon, {246, 189, 20, 20}, -1, panel_values::kGoldResource},
}};
// Each arrow fills the gap between a now value and its after value: the gold arrow spans x 373 to
// 415, between the number that ends at 350 and the one that starts at 438.
constexpr std::array<AnimatedPictureLayout, 2> kKaijuuConfirmArrows = {{
    {373, 190, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {374, 266, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// The entries stand in the order of CKaijuuConfirmPage::Value, whose enumerators Fill passes to
// SetValue, so a new value has to be added to both in the same place.
constexpr std::array<PanelValueLabel, 4> kKaijuuConfirmValues = {{
    {{270, 189, 80, 20}, panel_values::kNowLook},
    {{438, 189, 80, 20}, panel_values::kAfterLook},
    {{320, 266, 30, 20}, panel_values::kNowLook},
    {{438, 266, 30, 20}, panel_values::kAfterLook},
}};
constexpr PanelPageLayout kKaijuuConfirmLayout = {kKaijuuConfirmParts, kKaijuuConfirmArrows,
                                                  kKaijuuConfirmValues};
// Lies inside the support band, which runs from y 225 to 311: the gauge takes 290 to 302, just
// below the support numbers that end at 286.
constexpr layout_rect kKaijuuGaugeRect = {248, 290, 292, 12};
constexpr std::int32_t kKaijuuGaugeRange = 100;

// The negotiator list: intelligence and the support he would bring first.
constexpr std::int32_t kKaijuuMainColumns[] = {176, 16, 136, 90, kColumnListEnd};
constexpr std::int32_t kKaijuuSubColumns[] = {176, 16, 14, 15, 17, kColumnListEnd};
constexpr std::int32_t kKaijuuTrait1[] = {176, 170, kColumnListEnd};
constexpr std::int32_t kKaijuuTrait2[] = {176, 171, kColumnListEnd};
constexpr std::int32_t kKaijuuTrait3[] = {176, 172, kColumnListEnd};
// Five tabs and an empty entry that closes the table, much as kColumnListEnd closes each column
// list.
constexpr ListDefinition kKaijuuOfficerTabs[] = {
    {kKaijuuMainColumns, "Main"}, {kKaijuuSubColumns, "Sub"}, {kKaijuuTrait1, "Trait1"},
    {kKaijuuTrait2, "Trait2"},    {kKaijuuTrait3, "Trait3"},  {},
};

// The player clan's corps 0, or null when there is no player clan or the record is not valid.
// Target states and negotiator bases are worked out for this corps, while the gold and the speaker
// come from GetCommandGundan.
CGundan* KaijuuLordCorps() {
  const CSeiryoku* clan = GetPlayerSeiryoku();
  CGundan* corps = clan != nullptr ? clan->GetGundan(0) : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

// The clan's support with the tribe, and whether it is all the support its table holds.
std::int32_t KaijuuClanSupport(const CKokujin* tribe, const CSeiryoku* clan, bool* all) {
  std::int32_t own = 0;
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < CKokujin::kSupportSlots; ++i) {
    const KokujinSupport s = tribe->GetSupport(i);
    // A slot without a valid clan counts neither as own support nor towards the sum.
    if (!IsValidRecord(s.seiryoku)) continue;
    sum += s.rate;
    if (s.seiryoku == clan) own = s.rate;
  }
  // With 30 points for the clan and 20 for another, own is 30 and sum is 50, so the flag is false;
  // with 30 and no other supporter both are 30 and it is true. Callers that need just the rate may
  // pass null.
  if (all != nullptr) *all = own == sum;
  return own;
}

}  // namespace

// The borders fall from high to low and the first one reached decides: 75 misses 90 but reaches
// 70, so index 1 gives message 15891. The advice table holds one entry more than the borders, and
// that last one serves everything below 40.
std::int32_t KaijuuAdviceMsg(std::int32_t intelligence, bool supportIsAll) {
  // Tested before the intelligence, so the negotiator's score has no say once the clan holds all
  // the support.
  if (supportIsAll) return winover_p::kAdviceAllHeld;
  for (std::size_t i = 0; i < winover_p::kIntelligenceBorders.size(); ++i)
    if (intelligence >= winover_p::kIntelligenceBorders[i])
      return winover_p::kAdviceByIntelligence[i];
  return winover_p::kAdviceByIntelligence.back();
}

// ---- CKaijuuMapPicker

CKaijuuMapPicker::CKaijuuMapPicker(CStrategyKaijuuCmdCtrl* panel)
    : CTribeMapPicker(panel), panel_(panel) {}

bool CKaijuuMapPicker::IsTribeSelectable(const CKokujin* tribe, bool report) {
  return panel_->IsKaijuuTargetSelectable(tribe, report);
}

// The panel stores the tribe and moves the wizard on within this call.
void CKaijuuMapPicker::TakeTribe(CKokujin* tribe) { panel_->OnKaijuuTribePicked(tribe); }

void CKaijuuMapPicker::ShowNoTribeGuide() {
  // OnAutoEnter sets this hint and OnAutoLeave empties it, so while it is set the map picker
  // repeats it instead of replacing it with the general guide.
  const std::string& hint = panel_->GetHintText();
  panel_->SetGuideText(!hint.empty() ? hint.c_str() : PanelMsg(winover_p::kGuideNothing));
}

// ---- CKaijuuConfirmPage

CKaijuuConfirmPage::CKaijuuConfirmPage(widget* parent, CStrategyKaijuuCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kKaijuuConfirmLayout), panel_(panel) {}

void CKaijuuConfirmPage::BuildOwnWidgets() {
  // Fill writes through gauge_ without a null test, so the gauge has to be built before the first
  // Fill.
  gauge_ = new gauge_widget(this, kKaijuuGaugeRect, 0, kKaijuuGaugeRange, 0);
  gauge_->Initialize();
}

void CKaijuuConfirmPage::Fill() {
  const CGundan* corps = panel_->GetCommandGundan();
  const std::int32_t cost = GetWinOverCommandCost();
  SetValue(kGoldNow, corps != nullptr ? NumToText(ShownGold(corps->GetGold())) : "");
  // The cost comes off the stored gold first, and ShownGold then converts the remainder, so both
  // numbers go through the same conversion.
  SetValue(kGoldAfter, corps != nullptr ? NumToText(ShownGold(corps->GetGold() - cost)) : "");
  const KaijuuRequest& request = panel_->GetRequest();
  CSeiryoku* clan = GetPlayerSeiryoku();
  // Stays false when the corps, tribe or clan is missing, so the advice then depends on the
  // negotiator alone.
  bool all = false;
  if (corps != nullptr && request.tribe != nullptr && clan != nullptr) {
    const std::int32_t now = KaijuuClanSupport(request.tribe, clan, &all);
    // The prediction is not allowed to show a loss: with 40 points now and a predicted 35, the
    // page shows 40 for both.
    const std::int32_t after = std::max(now, PredictSupportRate(request.tribe, clan));
    SetValue(kSupportNow, NumToText(now));
    SetValue(kSupportAfter, NumToText(after));
    // value4 carries the present support and value3 the predicted one; both are set before the
    // Layout call below.
    gauge_->value4 = now;
    gauge_->value3 = after;
  } else {
    SetValue(kSupportNow, "");
    SetValue(kSupportAfter, "");
    // Both values go back to zero so that an earlier fill leaves nothing on the gauge.
    gauge_->value4 = 0;
    gauge_->value3 = 0;
  }
  gauge_->Layout();
  if (request.officer != nullptr)
    Advise(KaijuuAdviceMsg(request.officer->GetChiryaku(), all));
  else
    Advise(winover_p::kAdviceNoOfficer);
}

// ---- CStrategyKaijuuCmdCtrl

CStrategyKaijuuCmdCtrl::CStrategyKaijuuCmdCtrl(widget* parent)
    : CStrategyPanelWizardCmdCtrl(parent, winover_p::kCommand, winover_p::kTypeId) {}

void CStrategyKaijuuCmdCtrl::Initialize() {
  // The picker is handed over before the base Initialize runs, so the base finds the map input in
  // place.
  SetMapInput(std::make_unique<CKaijuuMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

bool CStrategyKaijuuCmdCtrl::CanActivate() {
  const CommandRefusal check = CheckKaijuuPossible();
  if (check.IsAvailable()) return true;
  // The refusal's text is kept as the panel's reason; when the command is available the stored
  // reason is left alone.
  SetDisabledReason(check.Text().c_str());
  return false;
}

// Fills states_ with one entry for each tribe, in the order of the world's tribe list, which
// IsKaijuuTargetSelectable relies on. It has to run again whenever an order may have changed the
// tribes or the gold, hence the call in PrepareNext.
void CStrategyKaijuuCmdCtrl::RefreshKaijuuTargets() {
  noTarget_ = !GetKaijuuTargetStates(KaijuuLordCorps(), 0, states_);
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetGoldText(-1, 0);
}

void CStrategyKaijuuCmdCtrl::OnActivate() {
  // Drops whatever the last run left behind before the bar and the target states are set up again.
  ClearRequest();
  recommended_.clear();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Target Clan", "Assigned", "", ""};
    desc.dependencies = {0, 1, 0, 0};
    desc.pageCount = 3;
    desc.icon = winover_p::kBarIcon;
    desc.owner = this;
    desc.fieldMask = winover_p::kBarFieldMask;
    desc.autoShown = true;
    bar->Setup(desc);
    bar->SetNumber2(GetWinOverCommandCost());
    const CGameState* state = GetGameState();
    // The Auto button works until Recommend sets the help bit, and it stays enabled when there is
    // no game state to ask.
    bar->SetAutoButtonEnabled(state == nullptr ||
                              !state->TestHelpFlag(winover_p::kAutoUsedHelpBit));
  }
  // The states are read before the base activation below, so a tribe tested during it is judged by
  // current values.
  RefreshKaijuuTargets();
  if (!IsUnavailable()) SetTopBarCommandState(winover_p::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
  ShowTribeInfoPanels();
}

void CStrategyKaijuuCmdCtrl::OnDeactivate() {
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

bool CStrategyKaijuuCmdCtrl::IsKaijuuTargetSelectable(const CKokujin* tribe, bool report) {
  // With no target at all, or no tribe, the answer is no and the guide text is left as it is, even
  // when a report was asked for.
  if (noTarget_ || tribe == nullptr) return false;
  const auto& tribes = GetWorld()->GetKokujinList();
  const auto at = std::find(tribes.begin(), tribes.end(), tribe);
  // states_ runs parallel to the world's tribe list, so the tribe's position there is also the
  // index of its state.
  const auto index = static_cast<std::size_t>(std::distance(tribes.begin(), at));
  // A tribe missing from the list, or one beyond the end of states_, counts as kNoLeader, so the
  // lookup cannot run past the vector.
  const KaijuuTargetState state =
      at != tribes.end() && index < states_.size() ? states_[index] : KaijuuTargetState::kNoLeader;
  if (report) {
    // The state's numeric value is the index into kStateGuides, so a new state needs its own entry
    // there. Index 1 holds 0, and the line below then empties the guide text instead of looking up
    // a message.
    const std::int32_t msgId = winover_p::kStateGuides[static_cast<std::size_t>(state)];
    SetGuideText(msgId > 0 ? PanelMsg(msgId, {MsgArg::Of(tribe)}) : "");
  }
  return state == KaijuuTargetState::kSelectable;
}

void CStrategyKaijuuCmdCtrl::OpenTargetStep() {
  if (CWizardProgressBar* bar = GetProgressBar()) bar->SetCurrentStep(pw::kTargetStep);
  // Remembers the tribe chosen so far, so that the next pick can tell a repeated choice from a new
  // one.
  previousTribe_ = request_.tribe;
  ActivateMapInput(pw::kTargetStep);
}

void CStrategyKaijuuCmdCtrl::OnKaijuuTribePicked(CKokujin* tribe) {
  // A new tribe, or any pick off the confirmation, asks for the negotiator again.
  const bool keepOfficer = GetStep() == pw::kConfirmStep && previousTribe_ == tribe;
  // The comparison above uses previousTribe_, not this field, so the old choice is still known
  // when the new one is stored.
  request_.tribe = tribe;
  CWizardProgressBar* bar = GetProgressBar();
  if (bar != nullptr) {
    CEntityRef ref;
    ref.SetKokujin(tribe);
    bar->SetStepTarget(pw::kTargetStep, ref);
    if (const CSeiryoku* clan = GetPlayerSeiryoku())
      bar->SetCaption(PanelMsg(winover_p::kSupportCaption, {MsgArg::Number(tribe->GetRate(clan))}),
                      pw::kTargetStep);
    // Once the player has picked a tribe by hand, Auto is no longer offered in this run.
    bar->SetAutoButtonEnabled(false);
  }
  // The negotiator is kept just when the same tribe is picked again from the confirmation step. In
  // the other cases the officer, his list and his step on the bar are emptied together, so that
  // the three agree.
  if (!keepOfficer) {
    request_.officer = nullptr;
    officers_.clear();
    if (bar != nullptr) bar->ClearStep(pw::kOfficerStep);
  }
  previousTribe_ = nullptr;
  // Comes last because the officer step reads request_.tribe when it opens.
  AdvanceStep();
}

void CStrategyKaijuuCmdCtrl::OpenOfficerStep() {
  // Without a player clan or a chosen tribe no officer page is opened.
  if (GetPlayerSeiryoku() == nullptr || request_.tribe == nullptr) return;
  std::vector<CKyoten*> bases;
  ListWinOverBases(request_.tribe, bases, KaijuuLordCorps(), 0);
  std::vector<CBushou*> candidates;
  for (const CKyoten* base : bases) {
    // A fresh list for each base; its officers are appended to the candidates of all the bases.
    GameList<CBushou*> free;
    CollectObjectsAt(base, &free, 0);
    candidates.insert(candidates.end(), free.begin(), free.end());
  }
  // Intelligence first; equals in id order.
  std::sort(candidates.begin(), candidates.end(),
            [](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  // Has to be a stable sort to keep the id order made above: officers 5 and 12, both with
  // intelligence 80, stay in the order 5, 12.
  std::stable_sort(candidates.begin(), candidates.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetChiryaku() > b->GetChiryaku();
  });
  // The support column takes its tribe from this shared context, so it is set before the page
  // lists the officers. ClearRequest sets it back to null.
  BushouColumnContext().support_source = request_.tribe;
  auto* page = new CStrategySelBushouWidget(GetParent(), this, 1, 1, false, false);
  page->SetTransitionState(strategy_wizard_page::kStateNext);
  page->Initialize();
  const std::vector<void*> items(candidates.begin(), candidates.end());
  std::vector<void*> chosen;
  // A negotiator chosen earlier comes up already marked.
  if (request_.officer != nullptr) chosen.push_back(request_.officer);
  page->SetItems(kKaijuuOfficerTabs, items, chosen, false);
  SetPage(page);
  SetGuideText(PanelMsg(winover_p::kGuideOfficers));
}

void CStrategyKaijuuCmdCtrl::SetOfficers(const GameList<CBushou*>& officers) {
  // RequestOfficers hands out officers_ itself, so the caller may pass that very list back; the
  // copy is then skipped.
  if (&officers != &officers_) officers_ = officers;
  // Only the first officer becomes the negotiator. An empty list leaves the request without one,
  // and the wizard still moves on.
  request_.officer = officers_.empty() ? nullptr : officers_.front();
  if (CWizardProgressBar* bar = GetProgressBar(); bar != nullptr && request_.officer != nullptr) {
    CEntityRef ref;
    ref.SetBushou(request_.officer);
    bar->SetStepTarget(pw::kOfficerStep, ref);
    bar->SetCaption(PanelMsg(winover_p::kIntelligenceCaption,
                             {MsgArg::Number(request_.officer->GetChiryaku())}),
                    pw::kOfficerStep);
  }
  AdvanceStep();
}

void CStrategyKaijuuCmdCtrl::OpenConfirmPage() {
  auto* page = new CKaijuuConfirmPage(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

void CStrategyKaijuuCmdCtrl::Execute() { ReportKaijuuOrder(request_); }

// The states are read again before the check, because the order just issued may have changed
// tribes and gold; the picker then works with the new states.
CommandRefusal CStrategyKaijuuCmdCtrl::PrepareNext() {
  RefreshKaijuuTargets();
  return CheckKaijuuPossible();
}

void CStrategyKaijuuCmdCtrl::RefreshBarForNext() {
  if (CWizardProgressBar* bar = GetProgressBar()) {
    bar->SetGoldText(-1, 0);
    bar->SetNumber2(GetWinOverCommandCost());
  }
}

void CStrategyKaijuuCmdCtrl::ClearRequest() {
  request_ = {};
  officers_.clear();
  previousTribe_ = nullptr;
  // The column context is shared, so the tribe must not stay there for other officer lists once
  // this request is gone.
  BushouColumnContext().support_source = nullptr;
}

void CStrategyKaijuuCmdCtrl::OnAutoEnter() {
  const CWizardProgressBar* bar = GetProgressBar();
  // The hint belongs to the map step; on another step, or without a bar, it is emptied so that
  // ShowNoTribeGuide falls back to its own text.
  if (GetStep() != pw::kTargetStep || bar == nullptr) {
    SetHintText("");
    return;
  }
  SetHintText(PanelMsg(bar->IsAutoButtonEnabled() ? winover_p::kHintWithAuto : winover_p::kHint));
}

void CStrategyKaijuuCmdCtrl::Recommend() {
  CGameState* state = GetGameState();
  CGundan* corps = GetCommandGundan();
  CBushou* speaker = PanelSpeaker(corps);
  // Nothing is asked or changed unless there is a game state, a corps with its leader and someone
  // to speak.
  if (state == nullptr || corps == nullptr || speaker == nullptr || corps->GetDaimyou() == nullptr)
    return;
  ISimPresentation& ui = GetSimPresentation();
  // A no leaves the panel on its present step with the Auto button unspent.
  if (!ui.AskTextYesNo(PanelSpeakerMsg(corps, winover_p::kRecommendQuestion).c_str(), speaker))
    return;
  GameList<CKokujin*> chosen;
  // The planner issues the orders itself and reports the tribes it chose, which is why Execute is
  // not called on this path.
  AiPlanKaijuu(corps, &chosen);
  recommended_.assign(chosen.begin(), chosen.end());
  std::string text;
  if (recommended_.empty()) {
    text = PanelSpeakerMsg(corps, winover_p::kRecommendNone);
  } else if (recommended_.size() == 1) {
    text = PanelSpeakerMsg(corps, winover_p::kRecommendOne, {MsgArg::Of(recommended_.front())});
  } else {
    // Sorted on a copy, so GetRecommended keeps the planner's order. The message names the first
    // tribe of the shuffled copy and the total: for three tribes, one name and the number 3.
    std::vector<CKokujin*> ordered = recommended_;
    std::stable_sort(ordered.begin(), ordered.end(), &CompareTribesRandom);
    text = PanelSpeakerMsg(
        corps, winover_p::kRecommendMany,
        {MsgArg::Of(ordered.front()), MsgArg::Number(static_cast<std::int32_t>(ordered.size()))});
  }
  // Begin and End test the same list, which does not change in between, so the two calls stay
  // paired around the message.
  if (!recommended_.empty()) BeginAutoRun();
  ui.ShowBushouMessageAt(text.c_str(), speaker, nullptr);
  if (!recommended_.empty()) EndAutoRun();
  // Set even when the planner found no tribe, so the button is disabled at the next activation
  // either way.
  state->SetHelpFlag(winover_p::kAutoUsedHelpBit, true);
  // Jumps past the negotiator and the confirmation straight to the done step before the map input
  // is closed and the step is left.
  SetStep(pw::kDoneStep);
  DeactivateMapInput();
  LeaveStep();
}
