// The posting calls of the action log: each adds one entry to the world's store (nothing
// when the world has no store) with the current date or a given one. The calls differ in
// what they store: a clan report (no map place) with or without a subject officer and a
// title, a notice at a map place, or a relation change. A non-zero flag marks the entry
// quiet: it stays in the log but the event log leaves it out of its month list.
//
// Unless a call takes them, the point is (-1, -1), the levels -1 and the visibility 0.
#pragma once

#include "game/core/map_point.h"

#include <cstdint>

class CBushou;
class CGameDate;
class CSeiryoku;

// Clan reports dated today: kind 4 (6 with the flag).
void PostActionLog(std::int32_t category, std::int32_t flag, const char* text,
                   const CSeiryoku* clan);
void PostActionLogText(std::int32_t category, std::int32_t flag, const char* text);
// Clan reports of a given date.
void PostActionLogDated2(const CGameDate& date, std::int32_t category, std::int32_t flag,
                         const char* text, const CSeiryoku* clan);
void PostActionLogDatedText(const CGameDate& date, std::int32_t category, std::int32_t flag,
                            const char* text);
// Detailed clan reports (a subject officer and a title): kind 5 (7 with the flag).
void PostActionLogDated(const CGameDate& date, std::int32_t category, std::int32_t flag,
                        const char* text, const CSeiryoku* clan, CBushou* subject,
                        const char* title);
void PostActionLogDetail(std::int32_t category, std::int32_t flag, const char* text,
                         CBushou* subject, const char* title);
void PostActionLogClanDetail(std::int32_t category, std::int32_t flag, const char* text,
                             const CSeiryoku* clan, CBushou* subject, const char* title);
// Notices at a map point (null: no place): kind 0 (2 with the flag).
void PostActionLogNotice(const MapPoint* point, std::int32_t category, std::int32_t flag,
                         const char* text, const CSeiryoku* clan, const char* title);
void PostActionLogNoticeDetail(const MapPoint* point, std::int32_t category, std::int32_t flag,
                               const char* text, const CSeiryoku* clan, CBushou* subject,
                               const char* title);
void PostActionLogNoticeDated(const CGameDate& date, const MapPoint* point, std::int32_t category,
                              std::int32_t flag, const char* text, const CSeiryoku* clan,
                              CBushou* subject, const char* title);
// A relation change: a notice of kind 0 in category 2 whose title is line 1, then line 2
// and line 3 each after a line feed (line 3 only with line 2), with the two levels.
void PostRelationChangeLog(const CGameDate& date, const MapPoint* point, const char* text,
                           const CSeiryoku* clan, const char* line1, const char* line2,
                           const char* line3, std::int32_t levelBefore, std::int32_t levelAfter);

// The game state's current date moved back one day, into the caller's record (the zero
// date moved back without a game state); returns the record. The daily and monthly passes
// date what happened on the previous day with it.
CGameDate& GetYesterdayDate(CGameDate& date);
