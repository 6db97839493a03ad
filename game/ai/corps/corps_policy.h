// The corps policy as the AI scripts set it: the policy record and the list of bases the
// policy aims at.
#pragma once

#include <cstdint>

class CGundan;
class CKyoten;

// Makes the policy record of that id the corps' policy.
void SetCorpsPolicy(CGundan* corps, std::int32_t policyId);
// Empties the corps' policy targets.
void ClearCorpsPolicyTargets(CGundan* corps);
// Appends the base to the end of the corps' policy targets when it is an active map object;
// nothing for none or an inactive base. Duplicates are not looked for.
void AddCorpsPolicyTarget(CGundan* corps, CKyoten* base);
