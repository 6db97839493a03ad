// The corps dissolution panel, its map pick and its confirmation page.
#include "game/screens/command/panels/corps/gundan_dissolve_cmd_ctrl.h"

#include <algorithm>
#include <string>

#include "game/command/order_frame.h"
#include "game/command/strategy/gundan_commands.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/player_view.h"
#include "game/world/world_record.h"

namespace gdp = gundan_dissolve_panel;

namespace {

// The map tests' refusals: another clan's base, a base of an inactive corps, a base that is
// no candidate.
constexpr std::int32_t kDissolveOtherClan = 17416;
constexpr std::int32_t kDissolveInactiveCorps = 17707;
constexpr std::int32_t kDissolveNoCandidate = 17708;

}  // namespace

// ---- CGundanDissolveMapInput ---------------------------------------------------------------

CGundanDissolveMapInput::CGundanDissolveMapInput(CStrategyGundanDissolveCmdCtrl* panel)
    : CBasePickHandler(panel, &panel->Candidates()), panel_(panel) {}

// Returns true only for a base that may be picked. A refused base already has its reason shown by
// IsDissolveCandidate, called with show set, so no guide is set here; an inactive map object is
// turned down with the guide text unchanged.
bool CGundanDissolveMapInput::Offer(CKyoten* under) {
  if (under == nullptr) {
    panel_->ShowGuide(gdp::kGuideNothing);
    return false;
  }
  if (!IsActiveMapObject(under) || !panel_->IsDissolveCandidate(under, true)) return false;
  panel_->ShowGuide(gdp::kGuideCandidate);
  return true;
}

void CGundanDissolveMapInput::Pick(CKyoten* base, std::int32_t x, std::int32_t y) {
  static_cast<void>(x);
  static_cast<void>(y);
  // The base only serves to point at its corps, so any candidate base of the same corps leads to
  // the same choice.
  panel_->SetDissolveGundan(base->GetGundan());
  HideHudInfoTray();
}

// ---- CGundanDissolveConfirmWidget ----------------------------------------------------------

CGundanDissolveConfirmWidget::CGundanDissolveConfirmWidget(widget* parent,
                                                           CStrategyGundanDissolveCmdCtrl* owner)
    : CGundanChangeConfirmPage(parent, owner, GundanChange::Dissolve), panel_(owner) {}

// The corps alone is enough: for a dissolution the page takes the commander from it and tests
// nothing else for completeness.
GundanCommandRequest CGundanDissolveConfirmWidget::Request() const {
  GundanCommandRequest request;
  request.corps = panel_->GetChosenGundan();
  return request;
}

// ---- CStrategyGundanDissolveCmdCtrl --------------------------------------------------------

CStrategyGundanDissolveCmdCtrl::CStrategyGundanDissolveCmdCtrl(widget* parent)
    : CGundanCmdCtrl(parent, gdp::kCommand, gdp::kTypeId) {}

void CStrategyGundanDissolveCmdCtrl::Initialize() {
  auto picker = std::make_unique<CGundanDissolveMapInput>(this);
  // The plain pointer has to be taken before the move, which leaves the local unique_ptr empty.
  // picker_ does not own the handler and is good only while the map input set here exists.
  picker_ = picker.get();
  SetMapInput(std::move(picker));
  CGundanCmdCtrl::Initialize();
}

bool CStrategyGundanDissolveCmdCtrl::CheckPossible(std::string* reason) {
  return CheckGundanDissolvePossible(reason);
}

void CStrategyGundanDissolveCmdCtrl::OnActivate() {
  // A corps dissolved meanwhile is no preselection.
  if (!IsValidRecord(corps_)) corps_ = nullptr;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    WizardBarDesc desc;
    desc.captions = {"Province"};
    desc.pageCount = gdp::kBarPageCount;
    desc.icon = gdp::kBarIcon;
    desc.owner = this;
    bar->Setup(desc);
  }
  CGundanCmdCtrl::OnActivate();
  // Asked after the base activation; an unavailable command opens no pick step and leaves the top
  // bar state alone.
  if (!IsUnavailable()) {
    SetTopBarCommandState(gdp::kTopBarState);
    OpenStepPage(gdp::kPickStep);
  }
}

// The first failing test decides the message. A foreign base gives 17416 even if its corps is
// inactive too, an own base without an active corps 17707, and one absent from candidates_ 17708.
// An inactive map object fails without a message. Since the last test reads candidates_, the pick
// step must have filled it first.
bool CStrategyGundanDissolveCmdCtrl::IsDissolveCandidate(const CKyoten* base, bool show) {
  if (!IsActiveMapObject(base)) return false;
  const CGundan* player = GetCommandGundan();
  const CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  std::int32_t refusal = 0;
  if (clan == nullptr || base->GetSeiryoku() != clan)
    refusal = kDissolveOtherClan;
  else if (base->GetGundan() == nullptr || !base->GetGundan()->IsActive())
    refusal = kDissolveInactiveCorps;
  else if (std::find(candidates_.begin(), candidates_.end(), base) == candidates_.end())
    refusal = kDissolveNoCandidate;
  if (refusal == 0) return true;
  if (show) ShowGuide(refusal);
  return false;
}

bool CStrategyGundanDissolveCmdCtrl::IsMapCandidate(const CEntityRef& entity, bool report) {
  return IsDissolveCandidate(HoveredBaseOf(entity), report);
}

void CStrategyGundanDissolveCmdCtrl::OpenStepPage(std::int32_t step) {
  if (step == gdp::kPickStep) {
    // Leaving early while the pick is running keeps the candidate list from being emptied and
    // rebuilt under it.
    if (IsMapInputActive()) return;
    // The picker was given this vector's address when it was constructed, so the list is refilled
    // in place. If no base is collected, the map input stays off.
    candidates_.clear();
    const CGundan* player = GetCommandGundan();
    if (CollectClanBases(player != nullptr ? player->GetSeiryoku() : nullptr, &candidates_, false) >
        0)
      ActivateMapInput(gdp::kPickStep);
    return;
  }
  // An existing page is kept, so asking for the confirmation step twice does not build a second
  // one.
  if (step != gdp::kConfirmStep || GetPage() != nullptr) return;
  auto* page = new CGundanDissolveConfirmWidget(GetParent(), this);
  page->Initialize();
  SetPage(page);
}

// The corps must be stored before OnNext, because the confirmation page reads it through
// GetChosenGundan. The bar shows the corps by its commander; a null corps is passed on as a null
// officer.
void CStrategyGundanDissolveCmdCtrl::SetDissolveGundan(CGundan* corps) {
  corps_ = corps;
  if (CWizardProgressBar* bar = GetProgressBar()) {
    CEntityRef ref;
    ref.SetBushou(corps != nullptr ? corps->GetCommander() : nullptr);
    bar->SetStepTarget(gdp::kPickStep, ref);
  }
  OnNext();
}

// corps_ keeps its value afterwards, which is why OnActivate checks the record before using it as
// the preselection.
void CStrategyGundanDissolveCmdCtrl::Execute() {
  GundanCommandRequest request;
  request.corps = corps_;
  ExecuteGundanDissolve(request);
}
