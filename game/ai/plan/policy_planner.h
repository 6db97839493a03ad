// The policy step of a corps' strategy turn: the clan adopts the policies it can carry, each
// with its linked policies, and the corps pays for them.
#pragma once

#include <vector>

class CGundan;
class CSeisaku;

void AiPlanSeisaku(CGundan* corps);

// The clan has a policy it may adopt now, every adoption test applied.
bool HasAdoptableSeisaku(const CGundan* corps);
// The clan's adoptable policies (without the gold and link tests, and without those adopted
// already this month) less those the corps cannot arm for and those the game level forbids.
bool CollectSeisakuCandidates(CGundan* corps, std::vector<CSeisaku*>& candidates);
// Adopts the candidates in batches, a policy with its linked policies, while gold,
// popular support and workers allow; marks them in the clan's adopted set and charges them.
void ExecAiSeisaku(CGundan* corps, std::vector<CSeisaku*>& candidates);
// With low support a popular policy without a link first, then the lower priority, the
// lower id.
bool SeisakuGoesFirst(const CSeisaku* a, const CSeisaku* b, bool supportLow);
