// The rules behind the officer choices the game asks of the player: the role marks of a new
// unit's officers, the successor list's marks, the order in which officers who refuse
// employment are named, and the before/after counts of a disposition. The rule that asks
// applies them after the answer, so a headless run and a played one leave the same world.
#pragma once

#include "game/world/sim_presentation.h"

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

// Texts of a new unit's officer choice.
inline constexpr std::int32_t kUnitChoiceTitleText = 29219;
inline constexpr std::int32_t kUnitChoicePromptText = 18963;
// How a new unit's officer choice is asked: at least one officer, back allowed.
OfficerChoiceRequest MakeUnitChoiceRequest();
// The officer choice of a new unit: the preselected officers are marked (the first commands),
// the player picks at least one officer (or goes back), and the role marks follow the
// selection (ApplyUnitRoleMarks). Returns the commander followed by the members; empty after
// back or without a commander among the selected.
std::vector<CBushou*> ChooseUnitOfficers(std::span<CBushou* const> candidates,
                                         std::span<CBushou* const> preselected);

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

// Texts of the successor choice and of its questions.
inline constexpr std::int32_t kSuccessorTitleText = 29186;
inline constexpr std::int32_t kSuccessorPromptText = 18739;
inline constexpr std::int32_t kSuccessorMaidenQuestion = 18868;  // (successor)
inline constexpr std::int32_t kSuccessorOneTieQuestion = 18858;  // (the other clan's lord)
inline constexpr std::int32_t kSuccessorTiesQuestion = 18859;    // two or more ties lost
// How the successor choice is asked: one candidate, selected by a single click, no back.
OfficerChoiceRequest MakeSuccessorChoiceRequest(const CSeiryoku* clan);
// True when the marriage tie between the clan and the other clan does not outlive the new
// head: the clan's officer of that marriage is neither the head nor his kin. False without
// a marriage tie between them.
bool LosesMarriageTieToHead(const CSeiryoku* clan, const CSeiryoku* other, const CBushou* head);
// Asks the player for the successor among the candidates through the presentation's
// successor choice, with the candidates' successor marks cleared meanwhile. For a picked
// successor: when a maiden of the clan is not of his lineage, question 18868; when marriage
// ties of the clan would not outlive him, question 18858 (one clan, with its lord) or 18859
// (two or more); a no to either asks for the successor again. No candidates: null, and
// nobody is asked. A choice of nobody (a presentation that asks nobody) takes the first
// candidate without questions, as the succession must go on.
CBushou* AskSuccessor(std::span<CBushou* const> candidates, const CSeiryoku* clan);

// Texts of the employment choice.
inline constexpr std::int32_t kEmployTitleText = 29241;
inline constexpr std::int32_t kEmployPromptText = 18633;
inline constexpr std::int32_t kEmployRefusalSpeech = 16505;  // (refuser, the clan's lord)
// The officers among the selected who refuse employment with the clan
// (CBushou::AcceptsEmployment), in the order they are named: serving officers first, then
// by the sum of politics, leadership, intelligence and valor descending, then by id
// ascending.
std::vector<CBushou*> OrderEmploymentRefusers(std::span<CBushou* const> selected,
                                              const CSeiryoku* clan);
// The selected officers who accept employment with the clan, in selection order (empty when
// all refuse).
std::vector<CBushou*> FilterEmploymentAccepted(std::span<CBushou* const> selected,
                                               const CSeiryoku* clan);
// The employment choice among the candidates for the clan, at most selectLimit officers
// (0: any number). While the player picks officers who refuse, the first refuser says so
// (16505 with the clan's lord) and the choice is offered again with the willing ones
// selected. Candidates who would all refuse: an empty list, and nobody is asked.
std::vector<CBushou*> ChooseEmployedOfficers(std::span<CBushou* const> candidates,
                                             const CSeiryoku* clan, std::int32_t selectLimit);

// Treasures: the clan's treasures before, plus the employed officers holding one after.
DispositionCount CountDispositionTreasures(const CSeiryoku* clan,
                                           std::span<CBushou* const> employed);
// Traits: the given count before, plus the executed officers whose trait query yields a
// trait after.
DispositionCount CountDispositionTraits(std::int32_t before, std::span<CBushou* const> executed,
                                        const std::function<bool(const CBushou&)>& yieldsTrait);

// The rows of the treasure disposition: the employed officers, the released count and the
// treasures of the clan before and after.
DispositionConfirmation MakeTreasureDisposition(const CSeiryoku* clan,
                                                std::span<CBushou* const> employed,
                                                std::int32_t released);
// The rows of the trait disposition: employed, executed, released and the traits, before =
// the sum of the clan's 247 trait values (0 without a clan), after as CountDispositionTraits.
DispositionConfirmation MakeTraitDisposition(
    const CSeiryoku* clan, std::span<CBushou* const> employed, std::span<CBushou* const> executed,
    std::int32_t released, const std::function<bool(const CBushou&)>& yieldsTrait);
