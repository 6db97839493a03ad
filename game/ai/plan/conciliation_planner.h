// The tribe-conciliation step of a corps' strategy turn, also run by the conciliation command.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CGundan;
class CKokujin;

// conciliated, when given, is emptied and receives every tribe conciliated, in order; the
// strategy turn passes none. Each tribe worth it gets one officer of the corps, through the
// conciliation command, while the corps can afford the next one; the run ends after a
// contested tribe once the corps' gold is below ALGO_H07_YOYUU_KIN.
void AiPlanKaijuu(CGundan* corps, GameList<CKokujin*>* conciliated);

// The support at which the corps' clan leaves a contested tribe alone: higher when the
// tribe backs one of the clan's key bases; 0 without a valid clan.
std::int32_t GetKaijuuTargetSupport(const CKokujin* tribe, const CGundan* corps);
