// The truce mediation's panel, its map picker and its confirmation page.
#include "game/screens/command/panels/diplomacy/teisen_mediation_cmd_ctrl.h"

#include <algorithm>
#include <array>
#include <vector>

#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/attitude.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/map/view/map_object_effects.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/core/ui_host.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace tmp = teisen_mediation_panel;
namespace pw = panel_wizard;

namespace {

// The confirmation page (page-relative): the band, its dividers, the caption and the two
// friendship icons; an arrow per clan between its friendship now and after.
using K = dialog_part_kind;
constexpr std::array<dialog_part, 8> kTeisenConfirmParts = {{
    {K::kFrame, {178, 112, 412, 250}, panel_values::kBandFrameImage},
    {K::kPicture, {182, 134, 404, 2}},
    {K::kPicture, {224, 284, 140, 2}},
    {K::kPicture, {427, 284, 140, 2}},
    {K::kPicture, {182, 328, 404, 2}},
    {K::kLabel, {182, 114, 40, 20}, -1, 1, "Trust"},
    {K::kPicture, {202, 334, 20, 20}, 29367},
    {K::kPicture, {405, 334, 20, 20}, 29367},
}};
constexpr std::array<AnimatedPictureLayout, 2> kTeisenConfirmArrows = {{
    {278, 335, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
    {481, 335, 42, 20, panel_values::kArrowFirstImage, panel_values::kArrowLastImage},
}};
// In the order of CTeisenConfirmPage::Value.
constexpr std::array<PanelValueLabel, 4> kTeisenConfirmValues = {{
    {{234, 334, 30, 20}, panel_values::kNowLook},
    {{334, 334, 30, 20}, panel_values::kAfterLook},
    {{437, 334, 30, 20}, panel_values::kNowLook},
    {{537, 334, 30, 20}, panel_values::kAfterLook},
}};
constexpr PanelPageLayout kTeisenConfirmLayout = {kTeisenConfirmParts, kTeisenConfirmArrows,
                                                  kTeisenConfirmValues};
// The first clan's name stands beside its crest as the second's does.
constexpr LordPlateLayout kTeisenFirstLord = {{224, 140, 140, 140},
                                              {224, 288, 20, 20},
                                              {{249, 288, 120, 20}, {"", 1, 0}},
                                              {224, 288, 140, 20}};
constexpr LordPlateLayout kTeisenSecondLord = {{427, 140, 140, 140},
                                               {428, 288, 20, 20},
                                               {{429, 288, 120, 20}, {"", 1, 0}},
                                               {428, 288, 140, 20}};

bool TeisenAtWarWithoutTruce(const CSeiryoku* a, const CSeiryoku* b) {
  return a->GetKousenMonths(b) > 0 && a->GetTeisenMonths(b) <= 0;
}

// The clan whose lord stands at the object (null for none).
CSeiryoku* TeisenClanResidingAt(const CMapObject* object) {
  const CWorld* world = GetWorld();
  if (object == nullptr || world == nullptr) return nullptr;
  for (CSeiryoku* clan : world->GetSeiryokuList())
    if (IsValidRecord(clan) && clan->GetDaimyouLocation() == object) return clan;
  return nullptr;
}

bool TeisenListHas(const GameList<CSeiryoku*>& list, const CSeiryoku* clan) {
  return std::find(list.begin(), list.end(), clan) != list.end();
}

}  // namespace

// ---- CTeisenMapPicker

CTeisenMapPicker::CTeisenMapPicker(CStrategyTeisenCmdCtrl* panel)
    : CClanPickMapPicker(panel), panel_(panel) {}

void CTeisenMapPicker::Take(CMapObject* object) { panel_->ChooseClan(object); }

void CTeisenMapPicker::Refresh() {
  const std::int32_t step = GetMode();
  if (!IsActive() || step < 0) return;
  highlight_ = nullptr;
  const CGameViewScreen* view = CGameViewScreen::Current();
  CKyoten* hovered = view != nullptr ? view->GetHoveredKyoten() : nullptr;
  const CSeiryoku* first = panel_->GetFirstClan();
  CMapObjectEffects* effects = GetMapObjectEffects();
  std::vector<CKyoten*>& marked = GetMapMarkerState().candidates;
  marked.clear();
  bool truceRunning = false;
  for (const CSeiryoku* clan : panel_->GetCandidates().candidates) {
    if (step == pw::kTargetStep) {
      if (clan == panel_->GetSecondClan()) continue;
    } else {
      if (clan == first || first == nullptr) continue;
      if (clan->GetTeisenMonths(first) > 0) {
        truceRunning = true;
        continue;
      }
      if (clan->GetKousenMonths(first) <= 0) continue;
    }
    CMapObject* residence = clan->GetDaimyouLocation();
    if (!IsActiveMapObject(residence)) continue;
    if (effects != nullptr) effects->Show(residence, 0);
    if (residence == hovered) highlight_ = residence;
    if (residence->IsKyoten()) marked.push_back(static_cast<CKyoten*>(residence));
  }
  std::int32_t reason = -1;
  const CSeiryoku* resident =
      highlight_ == nullptr && IsActiveMapObject(hovered) ? TeisenClanResidingAt(hovered) : nullptr;
  if (resident != nullptr && resident != GetPlayerSeiryoku())
    reason = panel_->RefusalOf(resident, step);
  if (reason == tmp::kNotAtWarWithFirst)
    panel_->SetGuideText(PanelMsg(reason, {MsgArg::Of(first)}));
  else if (reason > 0)
    panel_->SetGuideText(PanelMsg(reason));
  else if (truceRunning)
    panel_->SetGuideText(PanelMsg(tmp::kGuideTruceRunning));
  else if (highlight_ != nullptr)
    panel_->SetGuideText(
        PanelMsg(tmp::kGuidePicked, {MsgArg::Of(TeisenClanResidingAt(highlight_))}));
  else
    panel_->SetGuideText(PanelMsg(tmp::kGuideNothing));
  GetUiHost().SetCursorKind(highlight_ == nullptr ? pw::kCursorNothingPicked : pw::kCursorPicked);
}

// ---- CTeisenConfirmPage

CTeisenConfirmPage::CTeisenConfirmPage(widget* parent, CStrategyTeisenCmdCtrl* panel)
    : CStrategyPanelConfirmPage(parent, panel, kTeisenConfirmLayout), panel_(panel) {}

void CTeisenConfirmPage::BuildOwnWidgets() {
  firstLord_.Build(this, kTeisenFirstLord);
  secondLord_.Build(this, kTeisenSecondLord);
}

void CTeisenConfirmPage::Fill() {
  const CSeiryoku* first = panel_->GetFirstClan();
  const CSeiryoku* second = panel_->GetSecondClan();
  firstLord_.Show(first);
  secondLord_.Show(second);
  const FriendshipPreview firstPreview = PreviewTeisenMediation(first);
  const FriendshipPreview secondPreview = PreviewTeisenMediation(second);
  SetValue(kFirstNow, NumToText(firstPreview.now));
  SetValue(kFirstAfter, NumToText(firstPreview.after));
  SetValue(kSecondNow, NumToText(secondPreview.now));
  SetValue(kSecondAfter, NumToText(secondPreview.after));
  if (CBushou* speaker = PanelSpeaker(panel_->GetCommandGundan()))
    SayStockLine(speaker,
                 first != nullptr && second != nullptr ? tmp::kCompleteLine : tmp::kIncompleteLine);
}

// ---- CStrategyTeisenCmdCtrl

CStrategyTeisenCmdCtrl::CStrategyTeisenCmdCtrl(widget* parent)
    : CStrategyClanPickWizardCmdCtrl(parent, tmp::kCommand, tmp::kTypeId) {}

void CStrategyTeisenCmdCtrl::Initialize() {
  SetMapInput(std::make_unique<CTeisenMapPicker>(this));
  CStrategyBaseWizardCmdCtrl::Initialize();
}

CommandRefusal CStrategyTeisenCmdCtrl::CheckAvailable() {
  CollectTeisenCandidates(GetPlayerSeiryoku(), candidates_);
  return CheckTeisenPossible(candidates_);
}

void CStrategyTeisenCmdCtrl::OnActivate() {
  ClearRequest();
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Truce Clan 1", "Truce Clan 2", "", ""};
    desc.pageCount = 3;
    desc.icon = tmp::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
    bar->SetCurrentStep(pw::kTargetStep);
  }
  if (!IsUnavailable()) SetTopBarCommandState(tmp::kTopBarState);
  CStrategyPanelWizardCmdCtrl::OnActivate();
}

void CStrategyTeisenCmdCtrl::OnDeactivate() {
  candidates_.targets.clear();
  candidates_.candidates.clear();
  GetMapMarkerState().candidates.clear();
  CStrategyBaseWizardCmdCtrl::OnDeactivate();
  SyncTopBarCommandState();
}

std::int32_t CStrategyTeisenCmdCtrl::RefusalOf(const CSeiryoku* clan, std::int32_t step) const {
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (clan == nullptr || player == nullptr) return -1;
  if (!TeisenListHas(candidates_.targets, clan)) return tmp::kNotATarget;
  const CSeiryoku* suzerain = clan->GetSuzerain();
  if (IsValidRecord(suzerain) && suzerain != player) return tmp::kServesASuzerain;
  if (GetAttitudeToPlayer(clan) == GaikouStance::Danzetsu) return tmp::kSevered;
  if (clan->GetKousenMonths(player) > 0) return tmp::kAtWarWithPlayer;
  if (IsRivalRengou(player, clan)) return tmp::kRivalCoalition;
  if (GetFriendship(clan, player) < GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN))
    return tmp::kTooLittleFriendship;
  const bool tooPowerful = CalcKokuryoku(clan) > CalcKokuryoku(player);
  if (step == pw::kOfficerStep) {
    if (first_ != nullptr && clan->GetKousenMonths(first_) <= 0) return tmp::kNotAtWarWithFirst;
    return tooPowerful ? tmp::kTooPowerful : -1;
  }
  const auto& wars = clan->GetKousenTable();
  const bool atWar = std::any_of(wars.begin(), wars.end(), [clan](const auto& war) {
    return war.first != nullptr && war.second > 0 && clan->GetTeisenMonths(war.first) <= 0;
  });
  if (!atWar) return tmp::kAtWarWithNobody;
  if (tooPowerful) return tmp::kTooPowerful;
  const auto& candidates = candidates_.candidates;
  const bool partnered = std::any_of(candidates.begin(), candidates.end(), [clan](const auto* c) {
    return c != clan && TeisenAtWarWithoutTruce(clan, c);
  });
  return partnered ? -1 : tmp::kNoPartnerQualifies;
}

void CStrategyTeisenCmdCtrl::OpenPickStep(std::int32_t step) {
  if (IsMapInputActive()) return;
  previousClan_ = step == pw::kTargetStep ? first_ : second_;
  ActivateMapInput(step);
}

void CStrategyTeisenCmdCtrl::OpenTargetStep() { OpenPickStep(pw::kTargetStep); }

void CStrategyTeisenCmdCtrl::OpenOfficerStep() { OpenPickStep(pw::kOfficerStep); }

void CStrategyTeisenCmdCtrl::OpenConfirmPage() {
  auto* page = new CTeisenConfirmPage(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

void CStrategyTeisenCmdCtrl::ChooseClan(CMapObject* residence) {
  if (!IsActiveMapObject(residence)) return;
  CSeiryoku* clan = TeisenClanResidingAt(residence);
  if (!IsValidRecord(clan)) return;
  CWizardProgressBar* bar = GetProgressBar();
  CEntityRef ref;
  ref.SetSeiryoku(clan);
  const bool firstStep = GetMapInput() != nullptr && GetMapInput()->GetMode() == pw::kTargetStep;
  if (firstStep) {
    first_ = clan;
    if (bar != nullptr) bar->SetStepTarget(pw::kTargetStep, ref);
    if (GetStep() != pw::kConfirmStep || first_ != previousClan_) {
      second_ = nullptr;
      if (bar != nullptr) bar->ClearStep(pw::kOfficerStep);
    }
  } else {
    second_ = clan;
    if (bar != nullptr) bar->SetStepTarget(pw::kOfficerStep, ref);
  }
  HideHudInfoTray();
  previousClan_ = nullptr;
  AdvanceStep();
}

void CStrategyTeisenCmdCtrl::Execute() { ApplyTeisenMediation(first_, second_); }

void CStrategyTeisenCmdCtrl::ClearRequest() {
  first_ = nullptr;
  second_ = nullptr;
  previousClan_ = nullptr;
}
