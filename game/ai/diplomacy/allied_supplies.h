// The periodic passes that keep the player's relations alive between the player's own
// actions: the goods a friendly computer clan sends unasked (hour 18 of days 5 to 25), the
// month-end check of each diplomacy work order of the player, and the monthly refresh of
// every attitude toward the player with the check of every marriage tie.
#pragma once

#include <cstdint>

class CMeirei;
class CSeiryoku;

// The officer who brings allied goods and reinforcement notices.
inline constexpr std::int32_t kGaikouMessengerId = 2332;

// At most one delivery of rice, horses or guns from a friendly clan to the player's main
// corps; the last diplomatic event date becomes today when one happens.
void GrantAlliedSupplies();

// The month-end check of the player's diplomacy work order on the clan with the target id:
// 1 when the order is to end now (with a dated report when there is one), 0 to go on. The
// envoy is the order's first officer.
std::int32_t FinishGaikouWorkMonth(const CMeirei* order, std::int32_t targetClanId);

// RefreshAllAttitudes, then CheckAllMarriageTies.
void RunMonthlyRelationChecks();
// The monthly refresh of every computer clan's attitude toward the player, with notices.
void RefreshAllAttitudes();
// CheckMarriageTie for every pair of clans of the clan list with the lower id first.
void CheckAllMarriageTies();
// Breaks the marriage tie of A and B when the marriage behind it no longer holds (a spouse
// gone, remarried, left his clan or no longer kin of its lord).
void CheckMarriageTie(CSeiryoku* a, CSeiryoku* b);

// The rule that breaks a marriage tie (the tie's officers cleared on both sides, a maiden
// wife detached from her corps, the cooperation months of the player's partner raised, the
// bases of both clans refreshed). The subsystem that owns the clan rules installs it; tests
// install a double. While none is installed a break does nothing.
class IMarriageTieRules {
 public:
  virtual void BreakMarriageTie(CSeiryoku* a, CSeiryoku* b, bool quiet) = 0;

 protected:
  ~IMarriageTieRules() = default;
};
IMarriageTieRules* GetMarriageTieRules();
// Installs the rules (null removes them); returns the previous ones.
IMarriageTieRules* SetMarriageTieRules(IMarriageTieRules* rules);
