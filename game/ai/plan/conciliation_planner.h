// The tribe-conciliation step of a corps' strategy turn, also run by the conciliation command.
#pragma once

#include "game/core/node_pool.h"

class CGundan;
class CKokujin;

// conciliated, when given, is emptied and receives every tribe conciliated, in order; the
// strategy turn passes none.
void AiPlanKaijuu(CGundan* corps, GameList<CKokujin*>* conciliated);
