// The collusion command's confirmation step (command 36) without its page: which of the three
// stratagem kinds the chosen target allows, the guide line of each kind, the target's
// discontent after the kind's cost, the deadline, and the days until an Extract takes the
// officer in. ExecuteCollusion (naitsuu_command.h) carries out the chosen kind.
#pragma once

#include "game/command/command_refusal.h"

#include <cstdint>

class CBushou;
class CGundan;

namespace naitsuu {
// The kinds of the page, in button order: stratagem kinds 1..3.
inline constexpr std::int32_t kPacify = 0;
inline constexpr std::int32_t kBetray = 1;
inline constexpr std::int32_t kExtract = 2;
inline constexpr std::int32_t kNoKind = -1;
// The tutorial action of Pacify and Betray, and of Extract.
inline constexpr std::int32_t kTutorialActionStratagem = 20;
inline constexpr std::int32_t kTutorialActionExtract = 13;
}  // namespace naitsuu

// The page's working state: the corps, the target, the checks of Betray and Extract made
// when the page opened (-1 possible) and the chosen kind.
struct NaitsuuConfirm {
  CGundan* corps = nullptr;
  CBushou* target = nullptr;
  std::int32_t betrayCheck = 0;
  std::int32_t extractCheck = 0;
  std::int32_t kind = naitsuu::kNoKind;
};

// The page for the target: CheckNegaeriTarget and CheckHikinukiTarget of the corps on him.
NaitsuuConfirm OpenNaitsuuConfirm(CGundan* corps, CBushou* target);
// A kind's button: Pacify needs only the tutorial's leave (action 20), Betray its check and
// action 20, Extract its check and action 13; without a tutorial every action is allowed.
bool IsNaitsuuKindEnabled(const NaitsuuConfirm& page, std::int32_t kind);
// Chooses an enabled kind; false with nothing changed otherwise.
bool SelectNaitsuuKind(NaitsuuConfirm& page, std::int32_t kind);
// The guide line of a hovered kind button: 17141 for an enabled one; for a disabled one
// 17562 while the tutorial runs, else by the check: Betray 17144 too loyal, 17143 too little
// discontent, 17142 too little gold; Extract 17149, 17148, 17147 in an army unit, 17146;
// none for Pacify.
std::int32_t GetNaitsuuKindGuide(const NaitsuuConfirm& page, std::int32_t kind);

// The stratagem kind of a page kind (1..3), 0 for none.
std::int32_t GetNaitsuuStratagemKind(std::int32_t kind);
// The discontent row of the chosen kind: the target's discontent minus the kind's cost.
std::int32_t GetNaitsuuDiscontentAfter(const NaitsuuConfirm& page);
// The deadline in months of Pacify and Betray (their activation limits); 0 for Extract.
std::int32_t GetNaitsuuDeadlineMonths(std::int32_t kind);
// The days until an Extract takes the officer in: twice the estimated arrival days (from the
// nearest base of the corps' clan, 5..25); 0 without target or corps.
std::int32_t GetNaitsuuScheduledEntryDays(const NaitsuuConfirm& page);
// The execute buttons: a kind has been chosen.
bool CanExecuteNaitsuuConfirm(const NaitsuuConfirm& page);
