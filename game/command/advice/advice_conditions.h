// The advisor's recommendations of the command phase: twenty-nine conditions over the world,
// each tied to one command of the command menu (or, with command 69, to the proceed button's
// category), asked in table order by the command menu's advice collection. A condition
// answers the message id of its advice, or 0 when it has nothing to advise.
//
// Two values live across one collection: the count of front-line bases without an officer
// that condition 1 leaves for the proceed button's balloon, and the corps advice that
// condition 19 clears and sets and condition 20 reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CKuni;
class CKyoten;

struct AdviceRound {
  std::int32_t proceedCount = 0;
  bool corpsAdvice = false;
};

using AdviceConditionFn = std::int32_t (*)(AdviceRound& round);

struct AdviceCondition {
  std::int32_t category;
  std::int32_t command;  // 69: no command, the category's own advice
  AdviceConditionFn evaluate;
};

inline constexpr std::int32_t kAdviceNoCommand = 69;

// The conditions, each answering its message id or 0.
namespace advice_condition {
std::int32_t AdviseRealmLeader(AdviceRound& round);           // 0
std::int32_t AdviseUnmannedFrontProceed(AdviceRound& round);  // 1
std::int32_t AdviseUnmannedFront(AdviceRound& round);         // 2
std::int32_t AdviseRecruitment(AdviceRound& round);           // 3
std::int32_t AdviseDevelopment(AdviceRound& round);           // 4
std::int32_t AdviseFoodTrade(AdviceRound& round);             // 5
std::int32_t AdviseExpansion(AdviceRound& round);             // 6
std::int32_t AdviseMerchant(AdviceRound& round);              // 7
std::int32_t AdvisePatrol(AdviceRound& round);                // 8
std::int32_t AdviseNegotiation(AdviceRound& round);           // 9
std::int32_t AdviseCollusion(AdviceRound& round);             // 10
std::int32_t AdviseConstruction(AdviceRound& round);          // 11
std::int32_t AdviseDiplomacyBudget(AdviceRound& round);       // 12
std::int32_t AdviseSecretTalks(AdviceRound& round);           // 13
std::int32_t AdviseTribeAppeasement(AdviceRound& round);      // 14
std::int32_t AdviseRepair(AdviceRound& round);                // 15
std::int32_t AdvisePolicy(AdviceRound& round);                // 16
std::int32_t AdviseCoalition(AdviceRound& round);             // 17
std::int32_t AdviseCoalitionPolicy(AdviceRound& round);       // 18
std::int32_t AdviseCorpsTakeOver(AdviceRound& round);         // 19
std::int32_t AdviseNewCorps(AdviceRound& round);              // 20
std::int32_t AdviseRenovation(AdviceRound& round);            // 21
std::int32_t AdviseTraitLearning(AdviceRound& round);         // 22
std::int32_t AdviseLowLoyalty(AdviceRound& round);            // 23
std::int32_t AdviseTreasureGift(AdviceRound& round);          // 24
std::int32_t AdviseBalancedDevelopment(AdviceRound& round);   // 25
std::int32_t AdviseRoads(AdviceRound& round);                 // 26
std::int32_t AdviseStrongPoints(AdviceRound& round);          // 27
std::int32_t AdviseCastleBuilding(AdviceRound& round);        // 28
}  // namespace advice_condition

inline constexpr std::int32_t kAdviceConditionTotal = 29;
// In the order they are asked: it decides which advice survives the collection's limit and
// which of two conditions on one command speaks.
inline constexpr std::array<AdviceCondition, kAdviceConditionTotal> kAdviceConditions = {{
    {0, 12, &advice_condition::AdviseRealmLeader},
    {13, kAdviceNoCommand, &advice_condition::AdviseUnmannedFrontProceed},
    {2, 21, &advice_condition::AdviseUnmannedFront},
    {5, 43, &advice_condition::AdviseRecruitment},
    {0, 2, &advice_condition::AdviseDevelopment},
    {0, 5, &advice_condition::AdviseFoodTrade},
    {1, 15, &advice_condition::AdviseExpansion},
    {0, 5, &advice_condition::AdviseMerchant},
    {6, 10, &advice_condition::AdvisePatrol},
    {3, 28, &advice_condition::AdviseNegotiation},
    {4, 36, &advice_condition::AdviseCollusion},
    {1, 9, &advice_condition::AdviseConstruction},
    {3, 27, &advice_condition::AdviseDiplomacyBudget},
    {4, 35, &advice_condition::AdviseSecretTalks},
    {4, 33, &advice_condition::AdviseTribeAppeasement},
    {1, 4, &advice_condition::AdviseRepair},
    {0, 12, &advice_condition::AdvisePolicy},
    {3, 30, &advice_condition::AdviseCoalition},
    {0, 12, &advice_condition::AdviseCoalitionPolicy},
    {7, 47, &advice_condition::AdviseCorpsTakeOver},
    {7, 45, &advice_condition::AdviseNewCorps},
    {1, 17, &advice_condition::AdviseRenovation},
    {5, 38, &advice_condition::AdviseTraitLearning},
    {5, 39, &advice_condition::AdviseLowLoyalty},
    {3, 29, &advice_condition::AdviseTreasureGift},
    {0, 2, &advice_condition::AdviseBalancedDevelopment},
    {1, 8, &advice_condition::AdviseRoads},
    {1, 7, &advice_condition::AdviseStrongPoints},
    {1, 13, &advice_condition::AdviseCastleBuilding},
}};

// Condition index 0..28; 0 outside.
std::int32_t EvaluateAdviceCondition(std::int32_t index, AdviceRound& round);

// The early game: within JYOGEN_H07_KEIKANENSUU_0 years of the game's start, or while the
// player's clan holds at most JYOGEN_H07_HONJYOUSUU_0 castles.
bool IsAdviceEarlyGame();

// Appends every live province with a base of the player's lord corps.
void ListAdviceProvinces(std::vector<const CKuni*>& list);
// The province is in the cache, or it is in the list and is added to the cache.
bool IsAdviceProvinceListed(const CKuni* province, const std::vector<const CKuni*>& list,
                            std::vector<const CKuni*>& cache);

// The advisor's line on the development page for a base in a season (0 spring .. 3 winter):
// why nothing can be developed there, or what the development planner would start. 0 for a
// base that is not on the map or has no valid owner, and without a player clan.
std::int32_t GetDevelopmentAdviceMessage(const CKyoten* base, std::int32_t season);
// That line spoken by the base's advisor to the player's lord; "" for message 0. The message
// layer's scratch text.
const char* GetDevelopmentAdviceText(const CKyoten* base, std::int32_t season);
