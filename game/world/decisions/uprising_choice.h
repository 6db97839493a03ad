// The decision on an uprising at a base: persuade it (the base's persuasion runs for a term
// set by the responsible officer's politics) or repress it. The rule that meets an uprising
// asks the player through the presentation (AskTreatUprising) and then writes the answer
// into the base (ApplyUprisingChoice), so a headless run and a played one leave the same
// world.
#pragma once

#include <cstdint>

class CBushou;
class CKyoten;

enum class UprisingChoice : std::int32_t { Persuade = 0, Repress = 1 };

// The message the question shows (the officer first, the lord of the base's clan second).
inline constexpr std::int32_t kUprisingQuestionMsg = 16901;

// Months of persuasion by politics: 1 at 80 and more, 2 at 60..79, 3 below.
std::int32_t GetPersuasionMonths(std::int32_t politics);

// The popular support the question shows after each choice, from the current support S and
// the base's limit L: persuasion min(L, T), repression min(T, S + R, L), T and R the
// uprising threshold and recovery parameters.
struct UprisingPreview {
  std::int32_t afterPersuasion;
  std::int32_t afterRepression;
};
UprisingPreview PreviewUprisingChoice(std::int32_t support, std::int32_t limit);
// The same for a base (its support and its limit before clan effects); zeros for null.
UprisingPreview PreviewUprisingChoice(const CKyoten* base);

// Asks the player how to treat the uprising at the base: message 16901 with two choices.
// A presentation that asks nobody (no choice) persuades.
UprisingChoice AskTreatUprising(const CKyoten* base, const CBushou* officer,
                                std::int32_t soldiersAfterRepression);

// Persuasion: the term by the officer's politics and persuading state 1. Repression: term 0
// and state 0. A null base does nothing; a null officer persuades for the longest term.
void ApplyUprisingChoice(CKyoten* base, const CBushou* officer, UprisingChoice choice);
