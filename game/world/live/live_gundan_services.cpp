// The corps services: the AI evaluations and the clan-policy table answer what they
// compute, the player's notices go through the presentation, the rest waits for the
// subsystems that own them.
#include "game/world/live/live_gundan_services.h"

#include "game/ai/front_line.h"
#include "game/ai/kokuryoku.h"
#include "game/ai/stock_estimates.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"

// Flag 1 asks for the soldiers the bases hold, flag 0 for what they can hold.
std::int32_t CLiveGundanServices::CorpsSoldierNeed(const CGundan* corps, std::int32_t flag) {
  return SumCorpsKeySoldiers(corps, flag != 0);
}

// The diplomatic income is always the player's own (the clan passed is the player's); no
// ledger, since this is an estimate and books nothing.
std::int32_t CLiveGundanServices::SumRelationIncome(const CSeiryoku*, std::int32_t flag) {
  return CalcGaikouIncome(nullptr, flag != 0);
}

// No AI evaluation computes the corps candidate lists and the strike tests yet.
std::int32_t CLiveGundanServices::CollectRivalCandidates(const CGundan*, std::vector<CGundan*>*) {
  return 0;
}
std::int32_t CLiveGundanServices::CollectFrontRivals(const CGundan*, std::vector<CGundan*>*) {
  return 0;
}
std::int32_t CLiveGundanServices::CollectCooperationCandidates(const CGundan*,
                                                               std::vector<CGundan*>*) {
  return 0;
}
void CLiveGundanServices::CollectWarringClans(const CSeiryoku*, std::vector<CSeiryoku*>&) {}
void CLiveGundanServices::CollectOperationTargets(const CGundan*, std::vector<CMapObject*>&) {}
bool CLiveGundanServices::IsAttackCandidate(const CGundan*, const CKyoten*,
                                            const std::vector<CSeiryoku*>&,
                                            const std::vector<CMapObject*>&) {
  return false;
}
// A straight-line test; an object the test cannot place is never farther.
bool CLiveGundanServices::IsFartherThan(const CMapObject* a, const CMapObject* b,
                                        std::int32_t days) {
  if (a == nullptr || b == nullptr) return false;
  CEntityRef first;
  first.SetMapObject(const_cast<CMapObject*>(a));
  CEntityRef second;
  second.SetMapObject(const_cast<CMapObject*>(b));
  return IsBeyondMarchDays(first, second, days);
}

// Construction orders are stubs yet (the construction order kind owns this).
std::int32_t CLiveGundanServices::GetConstructionInnovationChange(const CMeirei*) { return 0; }

// The innovation window of the clan-policy record; a missing record has none.
bool CLiveGundanServices::GetPolicyInnovationBounds(std::int32_t policy, std::int32_t& lower,
                                                    std::int32_t& upper) {
  const CSeisaku* record = GetSeisaku(policy);
  if (record == nullptr) return false;
  lower = record->minInnovation;
  upper = record->maxInnovation;
  return true;
}

// No spoken forms of corps names exist yet (the message names own them): the corps' own.
const char* CLiveGundanServices::GetGundanNameFor(const CBushou*, const CGundan* corps) {
  return corps != nullptr ? corps->GetName() : "";
}

void CLiveGundanServices::ShowBushouNotice(const char* text, const CBushou* officer) {
  if (text != nullptr) GetSimPresentation().ShowBushouMessageAt(text, officer, nullptr);
}

void CLiveGundanServices::ShowFirstTimeHelp(std::int32_t page) {
  GetSimPresentation().ShowFirstTimeHelp(page);
}

// The presentation asks questions by message id only; a question of ready text waits for
// a text question there, and is answered no as while no services are installed.
bool CLiveGundanServices::AskYesNo(const char*) { return false; }
bool CLiveGundanServices::AskBushouYesNo(const char*, const CBushou*) { return false; }
