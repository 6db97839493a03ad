// What the clan choice of a new game does to the world for the new-daimyou path: it notes
// where every candidate (a registered officer who may become a new clan's lord) stands and
// what he is, reserves the spare clan records for the clans to be created, and puts the
// candidates back and dissolves a created clan when the player takes it back. Also the
// clan list's order of the clan choice.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CBushou;
class CMapObject;
class CSeiryoku;

// The clan records the new-daimyou path works on and the candidates as they were.
struct NewDaimyouSetup {
  std::vector<CSeiryoku*> reservedClans;
  std::map<CBushou*, CMapObject*> savedLocations;
  std::map<CBushou*, std::uint8_t> savedStatus;
};

// Free clan records ReserveFreeClanRecords leaves to the game.
inline constexpr std::int32_t kKeptFreeClanRecords = 16;

// A valid officer, serving or a ronin, whose debut year is not after the scenario's start.
bool IsNewDaimyouCandidate(const CBushou* officer, std::int32_t startYear);
// Officers of id bands 1, 2 and 12 (the registered officers' bands) that are candidates.
std::vector<CBushou*> CollectNewDaimyouCandidates(std::int32_t startYear);

// Appends the free clan records (invalid, with no house) beyond the 16 kept free, in table
// order and each reset, to the list; returns the free count minus 16 (none appended at or
// below 0).
std::int32_t ReserveFreeClanRecords(std::vector<CSeiryoku*>& list);

// Notes every candidate's place and status and reserves the spare clan records; false, with
// the notes emptied, when there is no candidate or no spare record.
bool PrepareNewDaimyouCandidates(NewDaimyouSetup& setup, std::int32_t startYear);

// The officer gets the status back and stands at the object again: serving (status 7) among
// its residents in its corps, a ronin (status 3) there without corps.
void RestoreOfficer(CBushou* officer, std::uint8_t status, CMapObject* location);

// A clan created in a reserved record: its noted officers are restored, then the clan is
// dissolved (its record, its first corps and that corps' base leave the world). False for
// a clan that is not a valid record.
bool DissolveCreatedClan(NewDaimyouSetup& setup, CSeiryoku* clan);
void DissolveAllCreatedClans(NewDaimyouSetup& setup);
// True when a reserved record holds a created clan.
bool HasCreatedClans(const NewDaimyouSetup& setup);

// After the creations: every base of every created clan is recomputed and shown again, then
// the world's derived data is refreshed.
void RefreshCreatedClanBases(const NewDaimyouSetup& setup);

// The clan choice's list order: key = the province id of the place where the clan's lord
// stands, -1 without a valid lord, an active place or a valid province; a before b when its
// key is smaller.
bool CompareClansByLordProvince(const CSeiryoku* a, const CSeiryoku* b);
// The world's clans as the clan choice lists them: stably by clan id, then by the lord's
// province.
std::vector<CSeiryoku*> ClansInSelectionOrder();
