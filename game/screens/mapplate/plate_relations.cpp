// The plates' relation rules.
#include "game/screens/mapplate/plate_relations.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/world_record.h"

namespace {

// Clans are compared by address, so both must be real records: with b null, a clan whose suzerain
// is null would match. The digit rule checks both before it calls this.
bool IsPlateSuzerainEitherWay(const CSeiryoku* a, const CSeiryoku* b) {
  return a->GetSuzerain() == b || b->GetSuzerain() == a;
}

}  // namespace

bool HasPlateAgreement(const CSeiryoku* player, const CSeiryoku* other) {
  return player->GetDoumeiMonths(other) > 0 || player->GetTeisenMonths(other) > 0 ||
         player->GetEngunMonths(other) > 0;
}

bool IsFriendlyByDigitRule(const CSeiryoku* player, const CSeiryoku* other) {
  if (!IsValidRecord(player) || other == nullptr) return false;
  return HasPlateAgreement(player, other) || IsEngumi(player, other) ||
         IsPlateSuzerainEitherWay(player, other);
}

bool IsFriendlyByIconRule(const CSeiryoku* player, const CSeiryoku* other) {
  return IsFriendlyByDigitRule(player, other) ||
         (IsValidRecord(player) && other != nullptr && IsSameRengou(player, other));
}

bool IsFriendlyByFrameRule(const CSeiryoku* player, const CSeiryoku* other) {
  if (IsFriendlyByIconRule(player, other)) return true;
  // The icon rule's false can also mean a missing clan, so both are tested again before either is
  // dereferenced.
  if (!IsValidRecord(player) || other == nullptr) return false;
  const CSeiryoku* suzerain = player->GetSuzerain();
  // Two clans that both lack a suzerain would compare equal, so the validity test has to stay with
  // the comparison.
  return IsValidRecord(suzerain) && suzerain == other->GetSuzerain();
}
