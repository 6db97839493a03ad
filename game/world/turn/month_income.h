// The month-start steps that move goods into and between corps: the castle lords' monthly
// experience (step 25), the corps transports (26), the monthly gold balance of the bases and
// of the player's clan (27), the warning about player bases that earn nothing (28), and the
// horse (46, October) and firearms (47, July) production. All return true.
#pragma once

#include <cstdint>

class CGundan;
class CSeiryoku;
class CExpenseLedger;
class MonthTurn;
enum class TransportGood : std::int32_t;

bool MonthStepJoushuExp(MonthTurn& turn);
bool MonthStepYusou(MonthTurn& turn);
bool MonthStepKinShuushi(MonthTurn& turn);
bool MonthStepMushuunyuuWarning(MonthTurn& turn);
bool MonthStepUmaSeisan(MonthTurn& turn);
bool MonthStepTeppouSeisan(MonthTurn& turn);

// The amount one transport of the good moves: GUNDAN_YUSOU_RESOURCE_RATE0..3 percent (by the
// level, a negative level counting as 0) of the sending corps' stock. The levels (gold,
// horses, provisions, firearms) come from the given bytes, else from the corps' order.
std::int32_t CalcYusouAmount(const CGundan* corps, TransportGood good,
                             const std::int8_t* levels = nullptr);

// The clan's own monthly gold balance beside its bases': the player's diplomatic income
// from every other live clan (CalcGaikouIncome), booked as income total 3 of the ledger
// when one is given; 0 without a player clan.
std::int32_t CalcSeiryokuKinShuushi(const CSeiryoku* clan, CExpenseLedger* ledger);
