// CSeisaku: a policy, its saved parts and cost, and the clan-effect and adoption rules.
#include "game/world/clans/seisaku.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_names.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/sort_key.h"
#include "game/world/world_accessors.h"

#include <bit>
#include <cstring>

namespace {

// The trait that lets a lord adopt policies outside their innovation window.
constexpr std::int32_t kSeisakuWindowTrait = 30;

}  // namespace

// The first rule whose clan house matches decides.
bool PassesSeisakuHouseRule(const CSeisaku& policy, const CSeiryoku& clan) {
  // Without a lord, family and lordId are both -1, which matches none of the special numbers, so
  // the result is a plain comparison of house codes.
  const CBushou* lord = clan.GetDaimyou();
  const std::int32_t family = lord != nullptr ? lord->lineage : -1;
  const std::int32_t house = clan.GetHouseCode();
  const std::int32_t lordId = lord != nullptr ? lord->GetIndex() : -1;
  // Lineage 46 in house 44 gets the policies of 46 in place of those of 44. This has to come
  // before the house 44 line, which would accept a policy of 44 for such a lord.
  if (family == 46 && house == 44) return policy.houseCode == 46;
  // This line and the next two withhold the house's policies from one lord id; for a policy of a
  // different house they are skipped and the last comparison gives false.
  if (house == 44 && policy.houseCode == 44) return lordId != 1448;
  if (house == 53 && policy.houseCode == 53) return lordId != 452;
  if (house == 110 && policy.houseCode == 110) return lordId != 1772;
  return policy.houseCode == house;
}

const char* CSeisaku::GetName() const { return JoinNameParts(name, subName, ' '); }

const char* CSeisaku::GetSortName() const { return MakeSortKey(name); }

void CSeisaku::Reset() {
  std::memset(name, 0, sizeof name);
  std::memset(subName, 0, sizeof subName);
  std::memset(description, 0, sizeof description);
  baseCost = 0;
  minInnovation = 0;
  maxInnovation = 0;
  prerequisite[0] = nullptr;
  prerequisite[1] = nullptr;
  houseCode = -1;
  policyClass = -1;
  std::memset(effect, 0, sizeof effect);
  // With -1 here CanAdoptSeisaku refuses the policy to computer clans unless ignoreAi is set.
  aiUse = -1;
  unlockFlags = 0;
}

std::int32_t CSeisaku::GetIndex() const { return RecordIdOf(this); }

bool CSeisaku::Serialize(CArchive& archive) {
  // The prerequisites and unlock flags go here, the other fields through SerializeFixed. The order
  // of the calls is the order of the data, so changing it would misread existing data.
  TransferRecordRef(archive, prerequisite[0]);
  TransferRecordRef(archive, prerequisite[1]);
  archive.Transfer(unlockFlags);
  return IsArchiveHealthy(archive);
}

bool CSeisaku::SerializeFixed(CArchive& archive) {
  TransferBytes(archive, name);
  TransferBytes(archive, subName);
  TransferBytes(archive, description[0]);
  TransferBytes(archive, description[1]);
  archive.Transfer(baseCost);
  archive.Transfer(minInnovation);
  archive.Transfer(maxInnovation);
  archive.Transfer(houseCode);
  for (std::int8_t& value : effect) archive.Transfer(value);
  archive.Transfer(policyClass);
  archive.Transfer(aiUse);
  return IsArchiveHealthy(archive);
}

std::int32_t CSeisaku::GetCost(const CSeisaku* policy, const CSeiryoku* clan) {
  if (policy == nullptr) return 0;
  const std::int32_t scale = GetParam(ParamId::NAISEI_H07ZV_POPULATION_SCALE);
  // The scale's legal range includes 0: no population term then, not a division by zero.
  const std::int32_t steps = scale != 0 ? GetSeiryokuPopulation(clan) / scale : 0;
  // Whole steps count: with scale 1000, population 2500, base cost 100 and a cost effect of 3 the
  // result is 100 + 2 * 3 = 106. A null clan has population 0 and gives the base cost.
  return policy->baseCost + steps * policy->effect[kCostEffect];
}

std::int32_t GetSeiryokuPopulation(const CSeiryoku* clan) {
  if (clan == nullptr) return 0;
  if (!clan->IsValid()) return -1;
  std::int32_t total = 0;
  for (const CGundan* corps : clan->GetGundanList())
    for (const CKyoten* base : corps->MemberBases()) total += base->GetJinkou();
  return total;
}

std::int32_t GetClanEffect(const CSeiryoku* clan, std::int32_t index, bool live) {
  if (!IsValidRecord(clan) || index < 0 || index >= CSeisaku::kEffectCount) return 0;
  if (!live) return clan->GetEffect(index);
  // Asked for every base's output: only the adopted ids are visited, in id order, by the set
  // bits of the clan's words.
  const RecordTableView policies = GetRecordTable(RecordTable::Seisaku);
  std::int32_t total = 0;
  const auto& words = clan->AdoptedPolicyWords();
  for (std::size_t word = 0; word < words.size(); ++word) {
    // bits & (bits - 1) drops the lowest set bit, so the loop runs once per adopted id: value 5 in
    // word 1 gives ids 32 and 34.
    for (std::uint32_t bits = words[word]; bits != 0; bits &= bits - 1) {
      const auto id = static_cast<std::int32_t>(word * 32 + std::countr_zero(bits));
      // Ids rise through the walk, so the first one past the table means that the rest are past it
      // too; the check must precede At.
      if (id >= policies.count) return total;
      const auto* policy = static_cast<const CSeisaku*>(policies.At(id));
      if (policy->IsValid()) total += policy->effect[index];
    }
  }
  return total;
}

bool HasSeisakuPrerequisites(const CSeiryoku* clan, const CSeisaku* policy) {
  if (!IsValidRecord(clan)) return false;
  if (policy == nullptr) return true;
  for (const CSeisaku* needed : policy->prerequisite)
    if (needed != nullptr && !clan->IsPolicyAdopted(needed->GetIndex())) return false;
  return true;
}

bool CanAdoptSeisaku(const CSeiryoku* clan, std::int32_t id, bool ignoreCost, bool ignorePrereq,
                     bool ignoreAi) {
  if (!IsValidRecord(clan)) return false;
  const CSeisaku* policy = GetSeisaku(id);
  // A missing policy cannot be adopted (callers counting over all ids must not count it).
  if (!IsValidRecord(policy)) return false;
  const std::uint16_t flags = clan->GetFlags();
  // A gate applies if the policy carries its unlock bit; the clan then needs the matching flag,
  // and a policy with both bits needs both.
  if ((policy->unlockFlags & CSeisaku::kUnlockFirst) != 0 &&
      (flags & CSeiryoku::kFlagPolicyGate1) == 0)
    return false;
  if ((policy->unlockFlags & CSeisaku::kUnlockSecond) != 0 &&
      (flags & CSeiryoku::kFlagPolicyGate2) == 0)
    return false;
  if (!ignoreAi && !clan->IsPlayer() && policy->aiUse < 0) return false;
  const CBushou* lord = clan->GetDaimyou();
  // Both ends of the innovation window are included. A clan without a lord has to meet it, as
  // there is no trait to lift it.
  if (lord == nullptr || lord->HasTokusei(kSeisakuWindowTrait) != 1) {
    const std::int32_t innovation = clan->GetInnovation();
    if (innovation < policy->minInnovation || innovation > policy->maxInnovation) return false;
  }
  if (!ignoreCost) {
    // Corps 0 pays. Without it gold counts as 0, so a policy with a positive cost is refused.
    const CGundan* treasury = clan->GetGundan(0);
    const std::int32_t gold = treasury != nullptr ? treasury->GetGold() : 0;
    if (gold < CSeisaku::GetCost(policy, clan)) return false;
  }
  if (!ignorePrereq && !HasSeisakuPrerequisites(clan, policy)) return false;
  // The leadership condition binds the player's clan alone; computer clans pass this class without
  // it.
  if (policy->policyClass == CSeisaku::kClassHegemon)
    return !clan->IsPlayer() || IsTenkaLeader(clan);
  if (policy->policyClass == CSeisaku::kClassHouse) return PassesSeisakuHouseRule(*policy, *clan);
  return true;
}

std::int32_t ListAdoptableSeisaku(const CSeiryoku* clan, GameList<CSeisaku*>* out, bool ignoreCost,
                                  bool ignorePrereq, bool ignoreAi) {
  // The population border is tested here and not in CanAdoptSeisaku, so a direct call there can
  // accept a policy that this list leaves out.
  if (!IsValidRecord(clan) ||
      GetSeiryokuPopulation(clan) < GetParam(ParamId::NAISEI_H07ZV_SEISAKU_BORDER))
    return 0;
  std::int32_t count = 0;
  for (std::int32_t id = 0; id < RecordCountOf<CSeisaku>(); ++id) {
    CSeisaku* policy = LookupRecord<CSeisaku>(id);
    if (!policy->IsValid() || !CanAdoptSeisaku(clan, id, ignoreCost, ignorePrereq, ignoreAi))
      continue;
    // The list is appended to without being cleared, so a caller reusing one must empty it first;
    // with a null out the call just counts.
    if (out != nullptr) out->push_back(policy);
    ++count;
  }
  return count;
}
