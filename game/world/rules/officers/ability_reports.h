// The report that an officer's ability has risen, the game state's growth notices of the
// month that the reports fill, and the direct change of an officer's stored ability with
// its optional notice.
#pragma once

#include <cstdint>

class CBushou;
class CGameDate;

// The game state's growth notices, kept until the command phase's upkeep clears them: the
// growth notice officer (the first castle lord reported this month, OfficerA), the featured
// growth officer (whom the month's growth notice names, OfficerB) and the several-officers
// flag (bit 0 of the state flag byte). Null and false without a game state.
CBushou* GetGrowthNoticeBushou();
CBushou* GetFeaturedGrowthBushou();
bool HasSeveralGrowthBushou();
// The castle-lord growth notice: the officer when none is noted yet; the several flag
// when another one is.
void NoteGrowthNoticeBushou(CBushou* officer);
// Clears the three notices.
void ClearGrowthNotices();

// The date of a growth report: yesterday's with dated (the month-start turn replays the day
// that ended), else today's; the zero date without a game state.
CGameDate& GetGrowthReportDate(bool dated, CGameDate& date);

// An ability of a player's officer rose by amount hundreds to value: he becomes the featured
// growth officer (the first of the month always; later ones replace him at a keyed 50 %),
// a log entry of category 4 (message 18665 with the word labelId) is dated as dated says,
// sound 14 plays when not dated, and help page 29 shows. Nothing for a null officer, one
// without a lord, or amount <= 0.
void ReportAbilityRise(CBushou* officer, std::int32_t amount, std::int32_t value, std::int32_t kind,
                       std::int32_t labelId, bool dated);

// Changes stored ability index 0..3 (leadership, valour, intelligence, politics) by delta
// within 0..120; nothing when it is above 119. Unless always is set the change needs a keyed
// draw below 0, so it never happens. With report, an officer of the player's clan tells it
// (message 5202 for delta <= 1, else 9643) with sound 14.
void ChangeAbilityExperience(CBushou* officer, std::int32_t index, std::int32_t delta, bool always,
                             bool report);
