// The corps commands without their screens: reorganization, new corps and dissolution of
// the player clan's corps, over an explicit request, with the availability checks that need
// no screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

// What a corps command carries out: the corps (reorganization and dissolution), its main
// base (headquarters), its member bases and its commander.
struct GundanCommandRequest {
  CGundan* corps = nullptr;
  CKyoten* mainBase = nullptr;
  std::vector<CKyoten*> bases;
  CBushou* commander = nullptr;
};

// The clan's bases whose owning corps is active (with includeInactive also those of an
// inactive corps not commanded by the lord), appended to out when given; the count.
std::int32_t CollectClanBases(const CSeiryoku* clan, std::vector<CKyoten*>* out,
                              bool includeInactive);
// The availability of reorganization (reason 17704) and dissolution (reason 17720) for the
// player corps: false without a corps or clan (no text), or when the clan has no base of an
// active corps.
bool CheckGundanReformPossible(std::string* text);
bool CheckGundanDissolvePossible(std::string* text);
// The bases a new or reorganized corps of a player clan may take as its main base: the
// member bases of the clan's corps that have a valid commander, except the headquarters
// of a corps the lord commands, the lord's location and the excluded bases; appended to
// out when given; the count. 0 for a computer clan.
std::int32_t CollectMainBaseCandidates(const CSeiryoku* clan, const std::vector<CKyoten*>& excluded,
                                       std::vector<CKyoten*>* out);
// The availability of a new corps for the player corps: false without a corps or clan (no
// text); 17740 when the clan already has 9 active corps, 17698 when no base outside the
// corps' headquarters can be a main base, 17741 when no officer can take the command.
bool CheckGundanNewPossible(std::string* text);

// Reorganizes the request's corps of the player clan: nothing unless the player corps and
// its clan are valid and the main base is an active map object. The corps takes the main
// base, exactly the listed bases and the commander, the clan's bases are redistributed from
// the player corps' headquarters, and the player's lord corps logs 17717.
void ExecuteGundanReform(const GundanCommandRequest& request);
// Founds a corps of the player clan: nothing unless the commander is a valid record and the
// main base an active map object; nothing more when no corps can be opened. The clan's bases
// are redistributed; the player's lord corps hears sound 15, the commander reports 15941 and
// the log gets 17701. True when the corps was founded.
bool ExecuteGundanNew(const GundanCommandRequest& request);
// Merges the request's corps into its clan's lord corps (and redistributes the clan's
// bases) whenever it is a valid record; only when the player corps is the lord's own its
// commander reports 15964 and the log gets 17723. The HUD refreshes in any case.
void ExecuteGundanDissolve(const GundanCommandRequest& request);

// The bases the lord's corps would hold with the headquarters and the lord at lordLocation
// (the lord's base and the clan's bases within corps range of the headquarters, widened by
// the clan's effect 59, that are not excluded) and the clan's other bases, neither excluded
// nor in reach, that would fall outside control. Both lists are emptied first.
void PartitionClanBases(CKyoten* headquarters, CMapObject* lordLocation,
                        const std::vector<CKyoten*>& excluded, std::vector<CKyoten*>& inReach,
                        std::vector<CKyoten*>& outOfReach);

// Which corps command a change preview is for.
enum class GundanChange : std::uint8_t { Reform, New, Dissolve };
// The bases and resident officers, now and after a corps command, of the player corps, of
// the clan's bases outside control and of the corps being changed, as the command's
// confirmation shows them.
struct GundanChangePreview {
  struct Figure {
    std::int32_t now = 0;
    std::int32_t after = 0;
  };
  Figure playerBases, playerOfficers, outsideBases, outsideOfficers, changedBases, changedOfficers;
};
// The preview of the request: the player corps' figures after the change count only with a
// commander chosen (an officer who leaves one of those bases to take the command is one
// fewer there, and one more in the changed corps when he comes from elsewhere); a dissolution
// without a corps shows nothing of the player corps. All zero without a player corps.
GundanChangePreview PreviewGundanChange(GundanChange change, const GundanCommandRequest& request);
