// The corps policy record and its target list.
#include "game/ai/corps/corps_policy.h"

#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"

// Changes a corps' policy record and goal list in place; a null corps is ignored, and clearing the
// goals does not itself replace the record.
void SetCorpsPolicy(CGundan* corps, std::int32_t policyId) {
  if (corps != nullptr) corps->SetPolicyById(policyId);
}

void ClearCorpsPolicyTargets(CGundan* corps) {
  if (corps != nullptr) corps->GoalBases().clear();
}

void AddCorpsPolicyTarget(CGundan* corps, CKyoten* base) {
  if (corps != nullptr && IsActiveMapObject(base)) corps->GoalBases().push_back(base);
}
