// Small world rules that other code calls by name: setters of officer, corps and clan
// fields, the officer-collection achievement check, and the evacuation of a list of officers
// from a base that is given up.
#pragma once

#include <cstdint>
#include <map>
#include <span>

class CBushou;
class CGundan;
class CMapObject;
class CSeiryoku;

// Each does nothing for a null record.
void SetBushouFaceId(CBushou* officer, std::int32_t id);
// The given name becomes the first 18 characters of the text (the field zero-filled first).
void SetBushouGivenName(CBushou* officer, const char* text);
// Bit 3 of the officer's flag word.
void SetBushouFlag3(CBushou* officer, bool on);
// The corps' policy becomes the policy record of the id.
void SetGundanPolicy(CGundan* corps, std::int32_t id);
// For a valid clan, its crest becomes v.
void SetSeiryokuCrest(CSeiryoku* clan, std::int32_t v);
// The officer's consistency refresh.
void RefreshBushou(CBushou* officer);

// Unless records may not be updated: when every historical officer (ids 0..1854, valid and
// not excluded) is in the officer collection, the collection achievement is unlocked (with
// today's real date) and the configuration saved.
void CheckOfficerCollectionComplete();

// Each officer leaves a base that is given up: one in an army unit is sent from the unit's
// position with no destination; one at a base goes to his corps' nearest other member base,
// or becomes a ronin when there is none. Each is refreshed afterwards.
void EvacuateBushouList(std::span<CBushou* const> officers);

// After a load: a base whose recorded corps does not list it is found in the first of its
// clan's corps slots 0..10 that does; it moves from that corps' list to the main corps'
// (slot 0) and its recorded corps becomes the main corps. A base its corps lists stays.
void FixMapObjectCorps();

// Every clan's innovation becomes its recomputed value (kept in 0..1000).
void RecomputeAllInnovation();

// The castellan of every base, recorded once (the previous snapshot cleared first); the
// placement of edited officers reads it when a lord shuffle has moved the lords.
void SnapshotCastellans();
const std::map<const CMapObject*, CBushou*>& GetCastellanSnapshot();
