// The rules behind the officer choices the game asks of the player: the role marks of a new
// unit's officers, the successor list's marks, the order in which officers who refuse
// employment are named, and the before/after counts of a disposition. The rule that asks
// applies them after the answer, so a headless run and a played one leave the same world.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CBushou;
class CSeiryoku;

// ---- formation marks (the officer's 16-bit FormationBits word)
// Bits 3..5: the role while a unit's officers are chosen.
inline constexpr std::int32_t kRoleMember = 1;
inline constexpr std::int32_t kRoleCommander = 2;
inline constexpr std::int32_t kRoleNone = 7;
std::int32_t GetFormationRole(const CBushou& officer);
void SetFormationRole(CBushou& officer, std::int32_t role);

// The marks of a unit's officers after a choice: a lord among the selected commands (every
// selected lord gets 2, the others 7), else the first selected already marked 2 keeps it;
// while no selected officer commands, the first selected with mark 7 does; the remaining
// selected with mark 7 become members; candidates not selected get 7. Returns the
// commander followed by the members, in selection order; empty without a selection.
std::vector<CBushou*> ApplyUnitRoleMarks(std::span<CBushou* const> candidates,
                                         std::span<CBushou* const> selected);
// The marks before the choice: the first preselected officer 2, the other preselected 1.
void MarkPreselectedUnitOfficers(std::span<CBushou* const> preselected);

// Bits 6..15 of the successor candidates: cleared while the succession is chosen and set to
// all ones again when the scope ends; bits 0..5 stay.
class SuccessorMarkScope {
 public:
  explicit SuccessorMarkScope(std::span<CBushou* const> candidates);
  ~SuccessorMarkScope();
  SuccessorMarkScope(const SuccessorMarkScope&) = delete;
  SuccessorMarkScope& operator=(const SuccessorMarkScope&) = delete;

 private:
  std::vector<CBushou*> candidates_;
};

// Texts of the successor question.
inline constexpr std::int32_t kSuccessorTitleText = 29186;
inline constexpr std::int32_t kSuccessorPromptText = 18739;
// Asks the player for the successor among the candidates through the presentation's
// officer selection, with the candidates' successor marks cleared meanwhile. No candidates:
// null, and nobody is asked. A choice of nobody (the headless default) takes the first
// candidate, as the succession must go on.
CBushou* AskSuccessor(std::span<CBushou* const> candidates, const CSeiryoku* clan);

// The officers among the selected who refuse employment, in the order they are named:
// serving officers first, then by the sum of politics, leadership, intelligence and valor
// descending, then by id ascending. `accepts` is the officer's employment answer.
std::vector<CBushou*> OrderEmploymentRefusers(std::span<CBushou* const> selected,
                                              const std::function<bool(const CBushou&)>& accepts);
// The selected officers who accept, in selection order (empty when all refuse).
std::vector<CBushou*> FilterEmploymentAccepted(std::span<CBushou* const> selected,
                                               const std::function<bool(const CBushou&)>& accepts);

// One before/after row of a disposition confirmation.
struct DispositionCount {
  std::int32_t before;
  std::int32_t after;
};
// Treasures: the clan's treasures before, plus the employed officers holding one after.
DispositionCount CountDispositionTreasures(const CSeiryoku* clan,
                                           std::span<CBushou* const> employed);
// Traits: the given count before, plus the executed officers whose trait query yields a
// trait after.
DispositionCount CountDispositionTraits(std::int32_t before, std::span<CBushou* const> executed,
                                        const std::function<bool(const CBushou&)>& yieldsTrait);
