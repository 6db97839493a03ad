// CGaikouProposal: the diplomacy proposal record.
#include "game/world/clans/gaikou_proposal.h"

void CGaikouProposal::Clear() { *this = CGaikouProposal{}; }
