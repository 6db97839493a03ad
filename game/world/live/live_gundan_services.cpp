// The corps services: the player's notices through the presentation, the rest waiting for
// the subsystems that own them.
#include "game/world/live/live_gundan_services.h"

#include "game/world/corps/gundan.h"
#include "game/world/sim_presentation.h"

// No AI evaluations of corps exist yet (the AI's corps evaluations own the next nine).
std::int32_t CLiveGundanServices::CorpsSoldierNeed(const CGundan*, std::int32_t) { return 0; }
std::int32_t CLiveGundanServices::SumRelationIncome(const CSeiryoku*, std::int32_t) { return 0; }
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
bool CLiveGundanServices::IsFartherThan(const CMapObject*, const CMapObject*, std::int32_t) {
  return false;
}

// Construction orders are stubs yet (the construction order kind owns this).
std::int32_t CLiveGundanServices::GetConstructionInnovationChange(const CMeirei*) { return 0; }

// No clan-policy records exist yet (the clan-policy tables own this).
bool CLiveGundanServices::GetPolicyInnovationBounds(std::int32_t, std::int32_t&, std::int32_t&) {
  return false;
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
