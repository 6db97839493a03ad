// The tribe absorption step of a corps' strategy turn: absorbing one tribe whose province's
// main castle the corps holds.
#pragma once

#include <vector>

class CGundan;
class CKokujin;

void AiPlanTorikomi(CGundan* corps);

// The tribes the corps may absorb now, in the world's tribe order. False, with nothing
// listed, when a gate fails: the clan, the opening period (ALGO_H07_TORIKOMI_NG_PERIOD),
// the AI level (ALGO_H07_NANIDOKAKUDUKE_PARAM), a computer corps' policy styles, a
// player-side corps' option, the command cost, or no selectable tribe.
bool CollectTorikomiCandidates(CGundan* corps, std::vector<CKokujin*>& candidates);
// Sorts the candidates and absorbs the first into the main castle of its province.
void ExecAiTorikomi(CGundan* corps, std::vector<CKokujin*>& candidates);
// A tribe whose castle's province is contested first, then one tied to a clan, the lower id.
bool TorikomiGoesFirst(const CKokujin* a, const CKokujin* b);

struct TorikomiRequest;
// The absorption: ExecuteKokujinTorikomi unless replaced. Returns the previous one.
using TorikomiExecFunction = void (*)(const TorikomiRequest& request);
TorikomiExecFunction SetTorikomiExecFunction(TorikomiExecFunction absorb);
