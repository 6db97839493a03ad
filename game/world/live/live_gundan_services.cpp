// The corps services: the AI evaluations, the construction orders, the clan-policy table and
// the corps' names answer what they compute; the player's notices and questions go through
// the presentation.
#include "game/world/live/live_gundan_services.h"

#include "game/ai/analysis/attack_judgement.h"
#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/analysis/stock_estimates.h"
#include "game/ai/think/think_shared.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/save/first_time_help.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>

// Flag 1 asks for the soldiers the bases hold, flag 0 for what they can hold.
std::int32_t CLiveGundanServices::CorpsSoldierNeed(const CGundan* corps, std::int32_t flag) {
  return SumCorpsKeySoldiers(corps, flag != 0);
}

// The diplomatic income is always the player's own (the clan passed is the player's); no
// ledger, since this is an estimate and books nothing.
std::int32_t CLiveGundanServices::SumRelationIncome(const CSeiryoku*, std::int32_t flag) {
  return CalcGaikouIncome(nullptr, flag != 0);
}

namespace {

void GundanSvcAddProvince(std::vector<CKuni*>& provinces, CKuni* province) {
  if (IsValidRecord(province) &&
      std::find(provinces.begin(), provinces.end(), province) == provinces.end())
    provinces.push_back(province);
}

// The provinces of the bases and of their neighbours.
void GundanSvcAddWithNeighbours(std::vector<CKuni*>& provinces, const CKyoten* base) {
  if (base == nullptr || !IsValidRecord(base->GetKuni())) return;
  CKuni* province = base->GetKuni();
  GundanSvcAddProvince(provinces, province);
  for (CKuni* next : province->Neighbours()) GundanSvcAddProvince(provinces, next);
}

// The list keeps each corps once, in identity order.
void GundanSvcSortUnique(std::vector<CGundan*>* out) {
  if (out == nullptr) return;
  std::sort(out->begin(), out->end());
  out->erase(std::unique(out->begin(), out->end()), out->end());
}

// A corps the clan steers: active, or led by its clan's lord.
bool GundanSvcIsControlled(const CGundan* corps) {
  if (corps->IsActive()) return true;
  const CBushou* commander = corps->GetCommander();
  return commander != nullptr && commander->IsDaimyou();
}

// Counts the bases of the provinces whose clan may treat the clan as an enemy; their corps
// go to out (each once). A clan with several bases there counts each of them.
std::int32_t GundanSvcCountHostileBases(const std::vector<CKuni*>& provinces, const CSeiryoku* clan,
                                        std::vector<CGundan*>* out) {
  std::int32_t count = 0;
  for (const CKuni* province : provinces) {
    for (CKyoten* base : province->Bases()) {
      if (base == nullptr) continue;
      const CSeiryoku* owner = base->GetSeiryoku();
      if (!IsValidRecord(owner) || !CheckSeiryokuHostility(owner, clan, false, nullptr)) continue;
      ++count;
      if (out != nullptr) out->push_back(base->GetGundan());
    }
  }
  GundanSvcSortUnique(out);
  return count;
}

}  // namespace

// Around every base of the corps' clan.
std::int32_t CLiveGundanServices::CollectRivalCandidates(const CGundan* corps,
                                                         std::vector<CGundan*>* out) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return 0;
  const CSeiryoku* clan = corps->GetSeiryoku();
  std::vector<CKuni*> provinces;
  for (const CGundan* member : clan->GetGundanList()) {
    if (member == nullptr) continue;
    for (const CKyoten* base : member->MemberBases()) GundanSvcAddWithNeighbours(provinces, base);
  }
  return GundanSvcCountHostileBases(provinces, clan, out);
}

// Around the corps' key bases: the provinces of its bases on the front line, and of its
// main castles with their neighbours.
std::int32_t CLiveGundanServices::CollectFrontRivals(const CGundan* corps,
                                                     std::vector<CGundan*>* out) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return 0;
  std::vector<CKuni*> provinces;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || !IsValidRecord(base->GetKuni())) continue;
    if (IsFrontLineCached(base, 0)) GundanSvcAddProvince(provinces, base->GetKuni());
    if (base->IsHonjou()) GundanSvcAddWithNeighbours(provinces, base);
  }
  return GundanSvcCountHostileBases(provinces, corps->GetSeiryoku(), out);
}

// The bases of other controlled corps of clans that are no enemy of the corps' clan,
// around the corps' own bases.
std::int32_t CLiveGundanServices::CollectCooperationCandidates(const CGundan* corps,
                                                               std::vector<CGundan*>* out) {
  if (corps == nullptr || !IsValidRecord(corps->GetSeiryoku())) return 0;
  const CSeiryoku* clan = corps->GetSeiryoku();
  std::vector<CKuni*> provinces;
  for (const CKyoten* base : corps->MemberBases()) GundanSvcAddWithNeighbours(provinces, base);
  std::int32_t count = 0;
  for (const CKuni* province : provinces) {
    for (CKyoten* base : province->Bases()) {
      if (base == nullptr) continue;
      const CSeiryoku* owner = base->GetSeiryoku();
      CGundan* other = base->GetGundan();
      if (!IsValidRecord(owner) || other == nullptr || other == corps) continue;
      if (!GundanSvcIsControlled(other) || CheckSeiryokuHostility(owner, clan, false, nullptr))
        continue;
      ++count;
      if (out != nullptr) out->push_back(other);
    }
  }
  GundanSvcSortUnique(out);
  return count;
}

void CLiveGundanServices::ListAgreementTargetBases(const CSeiryoku* clan, GameList<CKyoten*>& out) {
  ::ListAgreementTargetBases(clan, out);
}

bool CLiveGundanServices::IsAttackTargetAllowed(const CGundan* corps, const CKyoten* base,
                                                const GameList<CKyoten*>& agreed) {
  return ::IsAttackTargetAllowed(corps, base, &agreed, 0, false);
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

std::int32_t CLiveGundanServices::GetConstructionInnovationChange(const CMeirei* order) {
  const auto* construction = dynamic_cast<const CMeireiKenchiku*>(order);
  return construction != nullptr ? construction->GetInnovationChange() : 0;
}

// The innovation window of the clan-policy record; a missing record has none.
bool CLiveGundanServices::GetPolicyInnovationBounds(std::int32_t policy, std::int32_t& lower,
                                                    std::int32_t& upper) {
  const CSeisaku* record = GetSeisaku(policy);
  if (record == nullptr) return false;
  lower = record->minInnovation;
  upper = record->maxInnovation;
  return true;
}

const char* CLiveGundanServices::GetGundanNameFor(const CBushou* officer, const CGundan* corps) {
  return corps != nullptr ? corps->GetNameFor(officer) : "";
}

void CLiveGundanServices::ShowBushouNotice(const char* text, const CBushou* officer) {
  if (text != nullptr) GetSimPresentation().ShowBushouMessageAt(text, officer, nullptr);
}

void CLiveGundanServices::ShowFirstTimeHelp(std::int32_t page) { ::ShowFirstTimeHelp(page); }

bool CLiveGundanServices::AskYesNo(const char* text) {
  return GetSimPresentation().AskTextYesNo(text, nullptr);
}

bool CLiveGundanServices::AskBushouYesNo(const char* text, const CBushou* officer) {
  return GetSimPresentation().AskTextYesNo(text, officer);
}
