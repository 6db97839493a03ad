// The creation of a new daimyou in a new game's set-up: the castle sites offered for his main
// base, the values his clan starts with, and the world writes that found it (the castle at
// the site, the clan with its lord and retainers, the corps' stocks). The set-up's world is
// loaded again before the game begins, so a creation travels as a record of ids that the
// game's start applies once more to the fresh scenario; both places call the same writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBushou;
class CKyoten;
class CMapGraphElement;
class CMapGraphVertex;
class CSeiryoku;
struct NewDaimyouSetup;

// Map nodes that stay candidates however close a base stands.
inline constexpr std::int32_t kAlwaysOfferedSiteNodes[] = {122, 140, 181, 1000};
// The stance picture of each stance (0 progressive .. 2 conservative).
inline constexpr std::int32_t kNewDaimyouStancePictures[] = {30125, 30124, 30123};
// The retainers' mean innovation when there are none.
inline constexpr std::int32_t kNoRetainerInnovation = 50;
inline constexpr std::int32_t kMaxInnovationValue = 1000;

// What the new clan starts with (the summary rows and the values the creation writes).
struct NewDaimyouSummary {
  std::int32_t population = 0;
  std::int32_t crops = 0;
  std::int32_t soldiers = 0;
  std::int32_t gold = 0;
  std::int32_t supplies = 0;
  std::int32_t horses = 0;
  std::int32_t muskets = 0;
  bool operator==(const NewDaimyouSummary&) const = default;
};

// One creation as the game's start applies it: record ids only, so that it holds on the
// scenario loaded again.
struct NewDaimyouCreation {
  std::int32_t clan = -1;  // the reserved clan record
  std::int32_t lord = -1;  // officer ids
  std::vector<std::int32_t> retainers;
  std::int32_t crest = -1;
  std::int32_t siteNode = -1;  // the map node of the main base's site
  NewDaimyouSummary summary;
  bool operator==(const NewDaimyouCreation&) const = default;
};
using NewDaimyouCreations = std::vector<NewDaimyouCreation>;

// ---- who may be the lord or a retainer
// A registered officer (id bands 1, 2 and 12) who is a new-daimyou candidate for the start
// year and, when he serves a clan other than `creating`, not in one of the reserved records.
bool IsNewDaimyouOfficer(const CBushou* officer, std::int32_t startYear,
                         const std::vector<CSeiryoku*>& reserved, const CSeiryoku* creating);
// The world's officers that qualify, in list order, without `lord` (null: everyone).
std::vector<CBushou*> CollectNewDaimyouOfficers(std::int32_t startYear,
                                                const std::vector<CSeiryoku*>& reserved,
                                                const CSeiryoku* creating, const CBushou* lord);

// ---- the castle sites
// The 3D stage's castle-site entry of a map node. Installed by the stage renderer; while
// none is installed (a game without a stage) every node has one.
using CastleSiteEntrySource = bool (*)(std::int32_t node);
CastleSiteEntrySource SetCastleSiteEntrySource(CastleSiteEntrySource source);
// The graph vertices, in index order, where a new daimyou may build his main base: not of
// kind 3 or 4, no base on the node, the node in an open province, a castle-site entry; the
// chosen site (an earlier creation's castle) besides; minus the fixed tribes' sites; minus
// every site crowded by a base or an active building within two road steps (the four
// always-offered nodes excepted).
std::vector<CMapGraphVertex*> BuildNewDaimyouSites(const CMapGraphElement* chosen);
bool IsNewDaimyouSite(const std::vector<CMapGraphVertex*>& sites, const CMapGraphElement* site);

// ---- the summary
// V = M x H07_SOUZOUSEI_KASHIN_PARAM / 100 + I x H07_SOUZOUSEI_DAIMYOU_PARAM / 100 (I the
// lord's innovation, M the retainers' integer mean or 50), clamped to 0..1000.
std::int32_t NewDaimyouInnovation(const CBushou& lord, const std::vector<CBushou*>& retainers);
// 0 from 700, 1 from 300, else 2.
std::int32_t StanceFromInnovation(std::int32_t value);
std::int32_t NewDaimyouStancePicture(const CBushou& lord, const std::vector<CBushou*>& retainers);
// The starting values for a main base at the site (population and soldiers 0 without a
// province; muskets only where guns have reached the province).
NewDaimyouSummary ComputeNewDaimyouSummary(const CMapGraphElement* site);

// ---- the world writes
// Whether a castle can be founded at the site now: a vertex on a node with no base, or the
// base of `earlier` (an earlier creation that is dissolved first).
bool CanFoundNewDaimyouCastle(const CMapGraphElement* site, const CSeiryoku* earlier);
// Founds the clan at the base: the clan in the record, named after the lord's family, with
// the lord's corps and the retainers at the base, the base's crops (0..9999), population
// and soldiers and the corps' stocks from the summary. Null when the clan record is valid
// already or a record is missing.
CSeiryoku* FoundNewDaimyouClanAt(const NewDaimyouCreation& creation, CKyoten* base);
// The castle at the creation's site, then the clan there. Null, with the world unchanged,
// when a record is missing or the site cannot take a castle.
CSeiryoku* FoundNewDaimyouClan(const NewDaimyouCreation& creation);

// What deciding the creation panel did.
enum class NewDaimyouDecision {
  kNothing,    // no clan record, or nothing chosen and nothing to undo
  kDissolved,  // nothing chosen: the earlier creation in the record was undone
  kFounded,
  kNoCastle,  // the site cannot take a castle: the world, earlier creation included, unchanged
};
// The panel's decide on the set-up's world: with a lord and a site the castle is tested
// (and, on a free site, built) before an earlier creation in the record is dissolved, then
// the clan is founded; without them only the earlier creation is undone.
NewDaimyouDecision DecideNewDaimyou(NewDaimyouSetup& setup, const NewDaimyouCreation& creation);
// The game's start: every creation founded on the freshly loaded scenario, in order. Empty
// on success, else why not.
std::string ApplyNewDaimyouCreations(const NewDaimyouCreations& creations);
