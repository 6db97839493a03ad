// Corps policy effects and commander skill.
#include "game/world/corps/gundan_policy.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

constexpr std::int32_t kPolicyLevels = 3;
constexpr std::int32_t kPolicyBonusEffect = 58;
constexpr std::int32_t kLastExpReason = 20;
constexpr std::int32_t kMaxCommanderExp = 65535;

}  // namespace

std::int32_t GetCommanderLevel(const CGundan* corps) {
  const CBushou* commander = corps != nullptr ? corps->GetCommander() : nullptr;
  if (commander == nullptr) return 0;
  const std::int32_t exp = commander->commanderSkillExp;
  if (exp >= GetParam(ParamId::GUNDANCHOUSKILL_EXP3)) return 3;
  if (exp >= GetParam(ParamId::GUNDANCHOUSKILL_EXP2)) return 2;
  if (exp >= GetParam(ParamId::GUNDANCHOUSKILL_EXP1)) return 1;
  return 0;
}

std::int32_t GetPolicyLevelRecordId(const CGundan* corps, std::int32_t k) {
  const CGundanHoushin* policy = corps != nullptr ? corps->GetPolicy() : nullptr;
  if (policy == nullptr || k < 1 || k > kPolicyLevels) return -1;
  return policy->GetIndex() * kPolicyLevels + k - 1;
}

void ApplyPolicyEffects(CGundan* corps) {
  if (!IsValidRecord(corps) || !corps->IsActive() || !IsValidRecord(corps->GetSeiryoku())) return;
  corps->ClearPolicyEffects();
  if (corps->GetCommander() == nullptr || corps->GetPolicy() == nullptr) return;
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  const std::int32_t level = GetCommanderLevel(corps);
  IKyotenSources* sources = GetKyotenSources();
  const std::int32_t bonus =
      sources != nullptr ? sources->GetClanEffect(corps->GetSeiryoku(), kPolicyBonusEffect, false)
                         : 0;
  for (std::int32_t k = 0; k < level; ++k) {
    const CGundanHoushinKouka* record =
        world->GetGundanHoushinKouka(corps->GetPolicy()->GetIndex() * kPolicyLevels + k);
    if (record == nullptr) continue;
    corps->AddPolicyEffect(record->effectId, record->amount * (bonus + 100) / 100);
  }
}

bool AddCommanderSkillExp(CGundan* corps, std::int32_t amount, std::int32_t reason) {
  if (!IsValidRecord(corps) || reason > kLastExpReason) return false;
  CBushou* commander = corps->GetCommander();
  if (commander == nullptr) return false;
  const std::int32_t before = GetCommanderLevel(corps);
  commander->commanderSkillExp = static_cast<std::uint16_t>(
      std::clamp<std::int32_t>(commander->commanderSkillExp + amount, 0, kMaxCommanderExp));
  if (GetCommanderLevel(corps) <= before || !corps->IsPlayerClan() || !corps->IsActive())
    return false;
  ApplyPolicyEffects(corps);
  return true;
}
