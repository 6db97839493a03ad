// What the photo mode's two maps show of the campaign, read from the world and never
// written: the Creation Map's periods of the player's territory (from the territory
// snapshots and the map of now), and the Advance Map's choices of marches and site owner
// changes to label.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/turn/game_date.h"

class CBushou;
class CMarchTrail;
class CSiteHistory;
class CWorld;

// ---- Creation Map

inline constexpr std::int32_t kCreationMaxPeriods = 5;
// A period's source that is the map of now rather than a snapshot.
inline constexpr std::int32_t kCreationLiveSource = -1;

// The sources of the periods, oldest first, for n valid snapshots of which the oldest lies
// years before now: snapshot indexes into the date-sorted snapshots, the last one live.
std::vector<std::int32_t> SelectCreationPeriodSources(std::int32_t snapshots, std::int32_t years);

struct CreationPeriod {
  CGameDate date;
  // Province numbers 0..75 the player's clan held (the live period lists a province once per
  // main castle the clan holds in it).
  std::vector<std::int32_t> provinces;
};

// The periods of the world's snapshots and live map; none without a valid snapshot.
std::vector<CreationPeriod> BuildCreationPeriods(const CWorld& world);

// ---- Advance Map

struct AdvanceTrails {
  std::vector<CMarchTrail*> moving;
  std::vector<CMarchTrail*> finished;
};

// The valid trails still marching (state 0), and those ended with a rout or a defeat
// (state 2 with relation 0 or 2), in table order.
AdvanceTrails SplitAdvanceTrails(const CWorld& world);
// A finished march is labelled while its date lies at most oldDays before today.
bool IsRecentAdvanceTrail(const CMarchTrail& trail, const CGameDate& today, std::int32_t oldDays);
// Whether an army commanded by the officer is on one of the moving trails.
bool IsOnMovingTrail(const AdvanceTrails& trails, const CBushou* officer);

struct SiteOwnerChange {
  // The newest sample's crest picture id.
  std::int32_t crest = -1;
  bool changed = false;
  // The day of the newest change, when changed.
  CGameDate date;
};

// The crest of the newest owner sample and the date of the newest change among the samples
// (sample k is the owner of the day k days before the record's date; the oldest sample is
// the baseline).
SiteOwnerChange FindSiteOwnerChange(CSiteHistory& history);
