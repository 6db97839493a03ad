// Small world rules that other code calls by name: setters of officer, corps, clan,
// province, district and tribe fields, the officer-collection achievement check, the
// evacuation of a list of officers from a base that is given up, the checked abandonment of
// a base, the portrait option and a relation test of two officers.
#pragma once

#include <cstdint>
#include <map>
#include <span>

class CBushou;
class CGundan;
class CKokujin;
class CKukaku;
class CKyoten;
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
// The clan's mark word (a newly formed clan has 0, the quest scripts set 1).
void SetSeiryokuMark(CSeiryoku* clan, std::int32_t v);
// For every clan of the world: which 0 sets flag bit 8 (firearms) to on, which 1 bit 9
// (Christianity); any other which does nothing.
void SetAllSeiryokuFlag(bool on, std::int32_t which);
// For every province of the world: which 0 sets its first event flag (firearms) to on,
// which 1 its second (Christianity); any other which does nothing.
void SetAllKuniFlag(bool on, std::int32_t which);
// The district's speciality becomes the facility kind (66..74, negative for none).
void SetKukakuSpeciality(CKukaku* district, std::int32_t kind);
// The tribe's random-kind flag (bit 3 of its flag byte).
void SetKokujinFlag3(CKokujin* tribe, bool on);
// The tribe's historical head (its second officer link) becomes none.
void ClearKokujinLink(CKokujin* tribe);
// The id one past the last record of the world's map-node table; 0 without a world.
std::int32_t GetMapNodeEnd();
// Either officer relation holds: kin (CBushou::IsKin) or one lineage
// (CBushou::IsSameLineage). sameLineageFirst only chooses which test is asked first.
bool BushouRelationEither(const CBushou* a, const CBushou* b, bool sameLineageFirst);

// Unless records may not be updated: when every historical officer (ids 0..1854, valid and
// not excluded) is in the officer collection, the collection achievement is unlocked (with
// today's real date) and the configuration saved.
void CheckOfficerCollectionComplete();

// Each officer leaves a base that is given up: one in an army unit is sent from the unit's
// position with no destination; one at a base goes to his corps' nearest other member base,
// or becomes a ronin when there is none. Each is refreshed afterwards.
void EvacuateBushouList(std::span<CBushou* const> officers);

// The world checks of a base that is given up, then its abandonment (both carried out by
// the rules that own them, through the world rule hooks). Nothing for a null base.
void AbandonKyotenChecked(CKyoten* base);

// The alternative portraits by system option 33: 1 turns set B off and set A on, 2 set A off
// and set B on; any other value turns both off, restores missing portraits and applies the
// downloadable ones (through the world rule hooks).
void ApplyPortraitOption();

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
