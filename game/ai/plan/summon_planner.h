// The summon step of a corps' strategy turn: every base but the lord's gets the officer who
// should hold it, summoned there as its castellan candidate.
#pragma once

#include <cstdint>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
struct IdouRequest;

void AiPlanYobiyose(CGundan* corps);

// The member bases other than the lord's that are not in an engagement. False, with nothing
// listed, for an invalid clan, an inactive or engaged lord's place, or before the opening
// period (30 days at game level 2, else ALGO_H07_IDOU_NG_PERIOD, scaled by the level).
bool CollectYobiyoseCandidates(CGundan* corps, std::vector<CKyoten*>& bases);
// For each base: the worthiest officer attached to it when the base is under alert and the
// corps plans at level 3 or more, else the sortie-leader choice; summoned unless he is a
// castellan, in an army unit or on an order.
void ExecAiYobiyose(CGundan* corps, const std::vector<CKyoten*>& bases);
// Leadership plus the values 8 and 4 of trait 57, or else of trait 58.
std::int32_t CalcYobiyoseWorth(const CBushou* officer);
// The higher worth first, then the lower id.
bool YobiyoseGoesFirst(const CBushou* a, const CBushou* b);

// The summon of one officer to the request's base, with the player flag off: the summon
// command's IssueSummonOrders unless a test puts another in (null puts it back). Returns
// the previous one.
using YobiyoseIssueFunction = void (*)(const IdouRequest& request, bool playerFlag);
YobiyoseIssueFunction SetYobiyoseIssueFunction(YobiyoseIssueFunction issue);
