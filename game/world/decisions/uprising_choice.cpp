/*
 * Turns the answer to an uprising into a busy term and state on the base, and works out the
 * support figures that go with each answer. Asking changes nothing in the base; the result takes
 * effect once it is passed to ApplyUprisingChoice.
 */
#include "game/world/decisions/uprising_choice.h"

#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <algorithm>

namespace {

constexpr std::int32_t kUprisingLongestTerm = 3;
constexpr std::int32_t kUprisingPersuadingState = 1;

}  // namespace

std::int32_t GetPersuasionMonths(std::int32_t politics) {
  if (politics >= 80) return 1;
  if (politics >= 60) return 2;
  return kUprisingLongestTerm;
}

UprisingPreview PreviewUprisingChoice(std::int32_t support, std::int32_t limit) {
  const std::int32_t threshold = GetParam(ParamId::TURN_H07_IKKI_KIJYUN);
  const std::int32_t recovery = GetParam(ParamId::TURN_H07_IKKI_CHINATSU_KAIHUKU);
  // With threshold 50, recovery 20, support 20 and limit 60, persuasion gives min(60, 50) = 50 and
  // repression min(50, 40, 60) = 40.
  return {std::min(limit, threshold), std::min({threshold, support + recovery, limit})};
}

UprisingPreview PreviewUprisingChoice(const CKyoten* base) {
  if (base == nullptr) return {0, 0};
  return PreviewUprisingChoice(base->GetTamichuu(),
                               CKyoten::CalcTamichuuLimit(base, false, false, 0));
}

UprisingChoice AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                std::int32_t soldiersAfterRepression) {
  const std::int32_t answer =
      GetSimPresentation().AskTreatUprising(base, officer, soldiersAfterRepression);
  // Only the exact Repress value represses; -1 or an unknown number persuades.
  return answer == static_cast<std::int32_t>(UprisingChoice::Repress) ? UprisingChoice::Repress
                                                                      : UprisingChoice::Persuade;
}

void ApplyUprisingChoice(CKyoten* base, const CBushou* officer, UprisingChoice choice) {
  if (base == nullptr) return;
  if (choice == UprisingChoice::Repress) {
    base->SetBusyCounter(0);
    base->SetBusyState2(0);
    return;
  }
  // Politics 65 gives a term of 2; without an officer it is 3.
  base->SetBusyCounter(officer != nullptr ? GetPersuasionMonths(officer->GetSeiji())
                                          : kUprisingLongestTerm);
  base->SetBusyState2(kUprisingPersuadingState);
}
