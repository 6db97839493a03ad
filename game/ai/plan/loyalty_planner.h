// The loyalty step of a corps' strategy turn: raising the loyalty of wavering officers.
#pragma once

#include "game/core/node_pool.h"

#include <map>

class CBushou;
class CGundan;
class CKahou;
struct BaibaiRequest;

void AiPlanChuusei(CGundan* corps);

// The able officers of the corps (highest ability at least ALGO_H07_DENJU_TOKUSEI_NOURYOKU,
// the lord and officers in an engagement left out) whose loyalty is below their demand, in
// resident order, with the need (demand - loyalty, at least 1) of each. False, with nothing
// listed, when a gate fails: the clan, its lord's place, the opening period, the clan's
// monthly turn, or an engagement at the lord's place.
bool FindChuuseiCandidates(CGundan* corps, GameList<CBushou*>& candidates,
                           std::map<const CBushou*, std::int32_t>& needs);
// Gives each candidate, most urgent first, a clan treasure, a merchant's treasure bought for
// the purpose, or a marriage, the first of these that answers his need.
void RaiseChuusei(CGundan* corps, const GameList<CBushou*>& candidates,
                  const std::map<const CBushou*, std::int32_t>& needs);
// The treasure award without messages.
void AwardKahouToBushou(CBushou* officer, CKahou* treasure);

// The trade that buys the merchant's treasures: ExecuteBaibai unless replaced. The award
// follows only when the clan holds the treasure afterwards. Returns the previous one.
using ChuuseiTradeFunction = void (*)(const BaibaiRequest& request, bool report);
ChuuseiTradeFunction SetChuuseiTradeFunction(ChuuseiTradeFunction trade);
