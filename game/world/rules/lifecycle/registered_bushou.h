// The officers that do not come from the scenario: the player's registered officers of the
// edit-data store, which become officers 2622 and up at game start, and the special officers
// the store enables, who wake as ronin.
#pragma once

class CBushou;
class CEditBushouData;

// Officer id ranges of the officer table.
inline constexpr int kSpecialBushouFirst = 1855;  // range 1: 1855..1909
inline constexpr int kContentBushouFirst = 1910;  // range 2: 1910..1929
inline constexpr int kContentBushouLast = 1929;
inline constexpr int kRegisteredBushouFirst = 2622;  // range 12: 2622..3621
inline constexpr int kRegisteredBushouLast = 3621;

// Wipes the officer and copies the registered record into him for the game about to start:
// names, sex, faces, years, status and base of the game's play mode, father (a world officer
// id; none otherwise), the record's lineage id (a new one for none), abilities, tactic,
// voice, tier (the content officers 1910..1929 keep their own), ideals, required loyalty and
// traits. Nothing for a null officer or record.
void BuildBushouFromEditRecord(CBushou* officer, const CEditBushouData* record);

// Places an edited record into the running game: the officer is wiped and takes the record's
// names, faces, birth and death years (he appears at 15), the status and base of play mode 2
// (no base unless that base is on the map), his father's lineage (0 without father), the
// loyalty value of the record's model officer, clamped abilities, tactic, tier, ideals and
// traits. Court ranks and lord posts (trait categories 6 and 7) are not the record's to give:
// they keep their bits. False (nothing changed) for a null record or officer.
bool ApplyEditRecordToBushou(const CEditBushouData* record, CBushou* officer);

// Before a new game: the registered officers' range is emptied, the special officers leave
// the lists they are on and are gone, and no officer of those ranges stays in the world's
// list of live officers.
void PrepareSpecialBushou();

// Brings the registered officers in use into the officer table (a new officer for each record
// without a stored officer id, from 2622 upward), links their fathers and lineages, wakes the
// enabled special officers as ronin, and puts every added officer where he belongs.
void AddRegisteredBushou();

// The officer's life status from the game's year again, for the special officers the store
// enables and for registered officers.
void RefreshSpecialBushouStatus(CBushou* officer);
