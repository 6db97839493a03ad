// The secret talks command (command 35) without its panel: whether a corps may start talks
// and why not, and the emissary choice of the confirmation step as a plain record. Each talk
// is a running secret-talk order (kind 16) led by the emissary; confirming creates, replaces
// or ends it. The month's talk fee ("KEIRYAKU_H07ZV_MITSUDAN_COMMAND_COST" per order) is
// paid when new talks are confirmed and given back when confirmed talks end; choosing,
// relieving or going back before confirming moves no gold.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKyoten;
class CMapObject;

namespace mitsudan {
inline constexpr std::int32_t kCommand = 35;
inline constexpr std::int32_t kAvailable = -1;
inline constexpr std::int32_t kNoCorps = 7;
// The command status of the panel: 1 usable, 2 no corps, 3 + r refused with code r.
inline constexpr std::int32_t kStatusUsable = 1;
inline constexpr std::int32_t kStatusNoCorps = 2;
inline constexpr std::int32_t kStatusRefusedBase = 3;
// IssueMitsudanOrder's outcomes.
inline constexpr std::int32_t kNothing = -1;
inline constexpr std::int32_t kStarted = 0;
inline constexpr std::int32_t kStopped = 1;
inline constexpr std::int32_t kChanged = 2;
// The styles of the projected discontent: plain, slow, fast.
inline constexpr std::int32_t kStylePlain = 0;
inline constexpr std::int32_t kStyleSlow = 2;
inline constexpr std::int32_t kStyleFast = 6;
}  // namespace mitsudan

// The refusal code of the corps: kAvailable when some officer of a hostile clan in stratagem
// range (lords aside) may be approached now (each appended to targets when given), else the
// highest code met: 0 nobody (no clan in range, not serving, not hostile), 1 out of range,
// 2 too loyal, 3 discontent already 100, 4 already worked on by the clan, 5 no base of the
// corps with an officer free, 6 gold below the fee; kNoCorps without a corps.
std::int32_t CheckMitsudanCommand(const CGundan* corps, GameList<CBushou*>* targets);
// The panel's status of the code: 1, 2, or 3 + code.
std::int32_t GetMitsudanStatus(const CGundan* corps);
// The refusal of the corps: none when available, without text for no corps, else 15690,
// 15690, 15689, 15688, 15690, 15687 or 15686 (with the fee) for codes 0..6, spoken by the
// corps' best officer to its lord.
CommandRefusal CheckMitsudanAvailable(const CGundan* corps);

// The same test for the officers standing at a base (its residents).
std::int32_t CheckMitsudanAtBase(const CGundan* corps, const CKyoten* base,
                                 GameList<CBushou*>* targets);
// The places of the targets, each once, in the targets' order: the bases the map highlights.
GameList<CMapObject*> CollectMitsudanCandidatePlaces(const GameList<CBushou*>& targets);
// The map pick of a hovered object: accepted for a highlighted place (guide 17208); not an
// active object 17158; an object of the corps' own clan 17228; of a clan that is no enemy
// 17248; else the place's officers decide: accepted without guide, or 17163, 17290, 17162,
// 17161, 17163, 17160, 17159 for codes 0..6. Without the corps' clan or the object's, refused
// without guide (0).
struct MitsudanPickTest {
  bool accepted = false;
  std::int32_t guideMsg = 0;
};
MitsudanPickTest TestMitsudanPick(const CGundan* corps, const CMapObject* object,
                                  const GameList<CMapObject*>& candidatePlaces);
// The target list's order: officers this corps already talks to first, then higher
// discontent, lower loyalty and lower officer id.
void SortMitsudanTargets(const CGundan* corps, GameList<CBushou*>& list);

// The confirmation step's working state for one target: the emissary of the corps' running
// talks when the step began (former) and the one the player has set now (current).
struct MitsudanChoice {
  CGundan* corps = nullptr;
  CBushou* target = nullptr;
  CBushou* former = nullptr;
  CBushou* current = nullptr;
};

// The choice for the target as the step begins: former and current are the leader of the
// corps' running talks on him, or none.
MitsudanChoice BeginMitsudanChoice(CGundan* corps, CBushou* target);
// The emissaries the player may choose for the choice's target: the leader of the corps'
// running talks on him, then the officers free for a task (development officers included) at
// each member base of the corps; ordered by SortMitsudanEmissaries.
GameList<CBushou*> CollectMitsudanEmissaries(const MitsudanChoice& choice);
// The emissary order's key of an officer: his monthly discontent gain on the target, his
// worth (effective intelligence) and his id.
struct MitsudanEmissaryKey {
  std::int32_t gain = 0;
  std::int32_t worth = 0;
  std::int32_t id = 0;
};
MitsudanEmissaryKey GetMitsudanEmissaryKey(const CBushou* target, const CBushou* emissary);
// Higher gain first, then higher worth, then lower id.
bool CompareMitsudanEmissaries(const MitsudanEmissaryKey& a, const MitsudanEmissaryKey& b);
void SortMitsudanEmissaries(const CBushou* target, GameList<CBushou*>& list);
// The player picks an emissary: a development officer is first asked 17605 (naming him); No
// keeps the current emissary and answers false.
bool PickMitsudanEmissary(MitsudanChoice& choice, CBushou* emissary);
// The "Relieve" button: when the target's discontent is above 0 and talks ran, the player
// is asked 17249; No answers false. Otherwise the current emissary is cleared.
bool StopMitsudan(MitsudanChoice& choice);
// The confirm button is enabled only when the choice changes something.
bool IsMitsudanChoiceChanged(const MitsudanChoice& choice);
// The corps' talks after the choice: its running secret-talk orders, one fewer when talks end,
// one more when new ones start; and their monthly fee.
std::int32_t CountMitsudanAfterChoice(const MitsudanChoice& choice);
std::int32_t GetMitsudanMonthlyCost(const MitsudanChoice& choice);

// Confirms the choice. The corps' running talks on the target are aborted (the target's idle
// discontent decay counter then becomes "KEIRYAKU_H07ZV_HANSHIN_NEGLECT_MONTH"); with a
// current emissary a new order is made (a development officer leaves his post). Started
// talks pay the fee, stopped talks get it back. Sound 22, 18 or 22 and the speech 15691,
// 15692 or 15693 of the emissary (the former one when stopped) to the lord, naming the
// target, report the outcome kStarted, kStopped or kChanged. kNothing, with nothing done,
// without a corps or target or when nothing changes; kNothing too, with nothing paid or
// reported, when the new order cannot be made (the emissary stands at no base).
std::int32_t IssueMitsudanOrder(MitsudanChoice& choice);

// The months until the discontent reaches 100 at the monthly increase (at least 1), 0 for
// an increase of 0 or less.
std::int32_t MonthsToReady(std::int32_t discontent, std::int32_t increase);
// The same for an emissary working on the target.
std::int32_t MonthsToReady(const CBushou* emissary, const CBushou* target);
// The target's discontent after one month of the emissary's talks, and the style it is
// shown in: slow when 100 / increase reaches "KEIRYAKU_H07ZV_HANSHIN_INCREASE_SLOW", fast
// when it is at most "KEIRYAKU_H07ZV_HANSHIN_INCREASE_FAST", plain otherwise or without an
// increase.
std::int32_t GetProjectedDiscontent(const CBushou* emissary, const CBushou* target);
std::int32_t GetProjectedDiscontentStyle(std::int32_t increase);
