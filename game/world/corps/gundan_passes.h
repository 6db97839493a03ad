// The corps instructions the player gives and keeps consistent, and the periodic corps
// passes of the real-time month: target upkeep, the commander's teaching of traits, the
// proposals a delegated corps puts to the player (transport, general notices, innovation),
// the monthly remarks and policy effects, and the strike prediction of the AI.
//
// RunGundanPasses is what the main game's time step calls at every step; the pass of the
// corps shown in a strategy-screen slot is called by that screen.
#pragma once

#include <cstdint>

class CGameDate;
class CGundan;
class CSeiryoku;

// Unit flag of a unit told to cooperate with another corps.
inline constexpr std::uint32_t kButaiFlagCooperation = 0x20;

// For a valid corps: rival and cooperating corps, setting A (0 or 1), setting B (0..3),
// the two option bits and the instruction parameter.
void SetCorpsInstruction(CGundan* corps, CGundan* rival, CGundan* cooperating,
                         std::int32_t settingA, std::int32_t settingB, bool option1, bool option2,
                         std::int32_t parameter);
// For every active corps of the clan (of the world's active list without a clan): the
// rival, cooperating corps and transport partner that are no longer candidates are cleared
// (a cleared cooperation also clears the cooperation mark of the corps' units). With a
// corps given only links to that corps are examined. Rival and cooperation candidates
// come from the corps services; while none are installed those two links are kept.
void ValidateCorpsLinks(const CSeiryoku* clan, const CGundan* corps);
// Adds to the counters the member bases on the front line, those threatened only at two
// provinces' distance, and the others.
void CountBasesByThreat(const CGundan* corps, std::int32_t& front, std::int32_t& near,
                        std::int32_t& rest);

// ---- periodic passes (each does nothing for an invalid corps or clan)
// A player corps whose target base is no longer an enemy: once the deadline is at most
// 270 days away, a target its units still head for that no other army aims at is reported
// and cleared.
void CheckTargetProgress(CGundan* corps);
// A commander with enough experience may teach one of his traits to a resident.
void TeachCommanderTrait(CGundan* corps);
// A player corps of a transporting policy proposes to send its most plentiful good to a
// corps that lacks it.
void ProposeTransport(CGundan* corps);
// One notice about a corps' situation, picked among the active corps of the player's clan.
void ProposeGeneralNotice(CSeiryoku* clan);
// The clan's innovation with the running constructions' changes.
std::int32_t ProjectedInnovation(const CSeiryoku* clan);
// The innovation stance (0 progressive, 1 neutral, 2 conservative) whose reference
// midpoint lies nearest to the value; above (when given) tells whether that midpoint lies
// above it. -1 when the reference policies are not available.
std::int32_t ClassifyInnovation(std::int32_t value, bool* above);
// The player is proposed to push the clan's innovation toward the nearest stance, or to
// stop pushing it.
void ProposeInnovationChange(CSeiryoku* clan);
void ProposeInnovationStop(CSeiryoku* clan);
// Corps a could strike one of corps b's bases.
bool PredictCorpsStrike(const CGundan* a, const CGundan* b);

// The corps passes of one time step at the date (its hour and day choose the passes).
void RunGundanPasses(const CGameDate& now);
// The strategy screen's corps slot shown on a day: day mod 10 for slots 0..8, -1 on the
// other days.
std::int32_t GetShownGundanSlot(std::int32_t day);
// The pass of the corps shown in that slot at 16:00: its commander's experience grows and
// one of its remarks is taken into out (44 bytes); returns out, or null without a remark.
char* RunShownGundanPass(CGundan* corps, char* out);
// The corps the strategy screen shows in a corps slot: the player's clan's corps of that
// slot; null without a player's clan or a valid corps there.
CGundan* GetShownGundan(std::int32_t slot);
