// The patrol step of a corps' strategy turn, also run by the patrol command's entrust action.
#pragma once

#include "game/core/node_pool.h"

class CGundan;
class CKyoten;

// patrolled, when given, is emptied and receives the target base of every patrol issued, in
// order; the strategy turn passes none.
void AiPlanJunsatsu(CGundan* corps, GameList<CKyoten*>* patrolled);
