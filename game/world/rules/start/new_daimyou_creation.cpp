// The new daimyou's sites, starting values and founding.
#include "game/world/rules/start/new_daimyou_creation.h"

#include <algorithm>
#include <numeric>

#include "game/command/domestic/chikujou_sites.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/seiryoku_founding.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/start/new_daimyou_setup.h"
#include "game/world/rules/start/start_tribe_sites.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

namespace {

// The registered officers' id bands.
constexpr std::int32_t kRegisteredBands[] = {1, 2, 12};
// Both stance bounds are inclusive: 700 gives stance 0, 699 and 300 give 1, and 299 gives 2.
constexpr std::int32_t kProgressiveFrom = 700;
constexpr std::int32_t kMiddleFrom = 300;
// Applied when the summary is written to the base, not when it is computed, so a summary may carry
// a larger figure than the base receives.
constexpr std::int32_t kMaxCrops = 9999;

// Hands out a reference to one function-local slot, so the setter below and the site test share
// the same state for the life of the process.
CastleSiteEntrySource& SiteEntrySource() {
  static CastleSiteEntrySource source = nullptr;
  return source;
}

bool HasCastleSiteEntry(std::int32_t node) {
  const CastleSiteEntrySource source = SiteEntrySource();
  return source == nullptr || source(node);
}

bool IsAlwaysOffered(std::int32_t node) {
  return std::find(std::begin(kAlwaysOfferedSiteNodes), std::end(kAlwaysOfferedSiteNodes), node) !=
         std::end(kAlwaysOfferedSiteNodes);
}

// The province is looked up only after the null, kind and occupant tests, and a vertex whose node
// has no province is refused. Only a province whose closed byte is 0 passes.
bool IsOpenSiteVertex(const CMapGraphVertex* vertex) {
  if (vertex == nullptr || IsElementKind3or4(vertex) || HasBaseOccupant(vertex)) return false;
  const CKuni* province = GetObjectNodeKuni(vertex);
  return province != nullptr && province->GetClosedByte() == 0 &&
         HasCastleSiteEntry(vertex->GetNodeIndex());
}

CMapGraphVertex* VertexOfNode(std::int32_t node) {
  // A creation without a site carries node -1. It has to be caught before the cast, which would
  // turn it into 4294967295.
  if (node < 0) return nullptr;
  return CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(node));
}

}  // namespace

bool IsNewDaimyouOfficer(const CBushou* officer, std::int32_t startYear,
                         const std::vector<CSeiryoku*>& reserved, const CSeiryoku* creating) {
  const CWorld* world = GetWorld();
  if (world == nullptr || officer == nullptr) return false;
  const std::int32_t band = world->GetBushouCategory(officer);
  if (std::find(std::begin(kRegisteredBands), std::end(kRegisteredBands), band) ==
      std::end(kRegisteredBands))
    return false;
  if (!IsNewDaimyouCandidate(officer, startYear)) return false;
  const CSeiryoku* clan = officer->GetSeiryoku();
  // The clan being edited is itself one of the reserved records, so it is let through before the
  // search. Its present members can then be chosen again, while officers already placed in another
  // created clan cannot be taken twice. Masterless officers pass at once.
  return clan == nullptr || clan == creating ||
         std::find(reserved.begin(), reserved.end(), clan) == reserved.end();
}

std::vector<CBushou*> CollectNewDaimyouOfficers(std::int32_t startYear,
                                                const std::vector<CSeiryoku*>& reserved,
                                                const CSeiryoku* creating, const CBushou* lord) {
  std::vector<CBushou*> officers;
  const CWorld* world = GetWorld();
  if (world == nullptr) return officers;
  for (CBushou* officer : world->GetBushouList())
    if (officer != lord && IsNewDaimyouOfficer(officer, startYear, reserved, creating))
      officers.push_back(officer);
  return officers;
}

// Returns the source that was installed before, so a caller can put it back later. Passing null
// makes each node count as having an entry again.
CastleSiteEntrySource SetCastleSiteEntrySource(CastleSiteEntrySource source) {
  const CastleSiteEntrySource previous = SiteEntrySource();
  SiteEntrySource() = source;
  return previous;
}

std::vector<CMapGraphVertex*> BuildNewDaimyouSites(const CMapGraphElement* chosen) {
  std::vector<CMapGraphVertex*> sites;
  const CMapGraph& graph = CMapGraph::GetInstance();
  const std::uint32_t count = graph.VertexCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const CMapGraphVertex* vertex = graph.NodeVertices().Get(i);
    if (IsOpenSiteVertex(vertex)) sites.push_back(const_cast<CMapGraphVertex*>(vertex));
  }
  // An earlier creation's castle stands at the chosen site: it stays on offer.
  if (chosen != nullptr && chosen->IsVertex())
    sites.push_back(const_cast<CMapGraphVertex*>(static_cast<const CMapGraphVertex*>(chosen)));
  // Runs after the chosen site was added, so a fixed tribe's node is taken out even when it is the
  // chosen one. Tribes without a node or without a fixed site block nothing.
  if (const CWorld* world = GetWorld())
    for (const CKokujin* tribe : world->GetKokujinList())
      if (tribe != nullptr && tribe->GetNode() != nullptr && HasFixedSite(tribe))
        std::erase(sites, tribe->GetNode());
  // The neighbourhood test of the castle command: a base or an active building within two
  // road steps whose widened squares overlap the site's crowds it out. The chosen site holds
  // the earlier creation's own castle and stays.
  std::erase_if(sites, [chosen](const CMapGraphVertex* site) {
    // The two exemptions are tested first, so the neighbourhood test is not run for the chosen
    // site or the always-offered nodes.
    return site != chosen && !IsAlwaysOffered(site->GetNodeIndex()) &&
           !IsChikujouSiteClear(site, nullptr);
  });
  return sites;
}

// Compares by identity, so the list must come from the same map graph as the site. Null is refused
// explicitly.
bool IsNewDaimyouSite(const std::vector<CMapGraphVertex*>& sites, const CMapGraphElement* site) {
  return site != nullptr && std::find(sites.begin(), sites.end(), site) != sites.end();
}

// The list must hold no null entries, since each one is read. The retainers count through their
// mean alone, so adding more of them shifts the result only as far as it moves that mean.
std::int32_t NewDaimyouInnovation(const CBushou& lord, const std::vector<CBushou*>& retainers) {
  std::int32_t mean = kNoRetainerInnovation;
  if (!retainers.empty()) {
    const std::int32_t sum =
        std::accumulate(retainers.begin(), retainers.end(), 0,
                        [](std::int32_t total, const CBushou* b) { return total + b->giri; });
    // Integer division drops the fraction: a sum of 200 over 3 retainers gives 66.
    mean = sum / std::int32_t(retainers.size());
  }
  // Each share is divided by 100 separately and truncated before the sum. Were both parameters 50,
  // a mean of 75 and a lord's value of 81 would give 37 + 40 = 77, where one common division would
  // give 78.
  const std::int32_t value = mean * GetParam(ParamId::H07_SOUZOUSEI_KASHIN_PARAM) / 100 +
                             lord.giri * GetParam(ParamId::H07_SOUZOUSEI_DAIMYOU_PARAM) / 100;
  return std::clamp(value, 0, kMaxInnovationValue);
}

std::int32_t StanceFromInnovation(std::int32_t value) {
  if (value >= kProgressiveFrom) return 0;
  return value >= kMiddleFrom ? 1 : 2;
}

std::int32_t NewDaimyouStancePicture(const CBushou& lord, const std::vector<CBushou*>& retainers) {
  // The stance is 0, 1 or 2 for any input, so the index stays inside the three pictures. A value
  // of 699 gives stance 1 and picture 30124.
  return kNewDaimyouStancePictures[std::size_t(
      StanceFromInnovation(NewDaimyouInnovation(lord, retainers)))];
}

NewDaimyouSummary ComputeNewDaimyouSummary(const CMapGraphElement* site) {
  NewDaimyouSummary summary;
  const CKuni* province = GetObjectNodeKuni(site);
  const CKyoten* mainCastle = province != nullptr ? province->GetMainCastle() : nullptr;
  // The population is a percentage of that of the province's present main castle. Without a
  // province or a main castle it keeps its default of 0, which also brings the levy below to 0.
  if (mainCastle != nullptr)
    summary.population =
        mainCastle->GetJinkou() * GetParam(ParamId::H07ZV_SHINKI_HONKYO_POPULATION) / 100;
  summary.crops = GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA);
  const std::int32_t support =
      province != nullptr ? GetProvinceTamichuuParam(province->GetIndex()) : 0;
  // The levy is truncated here and once more when support is applied as a percentage: a levy of
  // 305 at support 50 adds 152 soldiers. The divisor parameter must not be 0.
  const std::int32_t levy = summary.population * GetParam(ParamId::JINKOU_MINPEI_RATE) /
                            GetParam(ParamId::JINKOU_MINPEI_RATE2);
  // The second term does not depend on the site. Its two parameters are multiplied before the
  // halving, so 3 and 25 would add 37.
  summary.soldiers = support * levy / 100 + GetParam(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_HEISYA) *
                                                GetParam(ParamId::HEISUU_KOKUDAKA_KEISUU) / 2;
  summary.gold = GetParam(ParamId::H07ZV_SHINKI_MONEY);
  summary.supplies = GetParam(ParamId::H07ZV_SHINKI_HYOUROU);
  summary.horses = GetParam(ParamId::H07ZV_SHINKI_GUNBA);
  summary.muskets = province != nullptr && province->GetEventFlagA() != 0
                        ? GetParam(ParamId::H07ZV_SHINKI_TEPPOU)
                        : 0;
  return summary;
}

bool CanFoundNewDaimyouCastle(const CMapGraphElement* site, const CSeiryoku* earlier) {
  // These tests come before the question of who holds the node, because a site that is no vertex
  // or has no node cannot take a castle in any case.
  if (site == nullptr || !site->IsVertex() || GetObjectNode(site) == nullptr) return false;
  const CKyoten* standing = GetObjectNodeBase(site);
  if (standing == nullptr) return true;
  // Only the castle of the creation that is undone first makes way.
  return IsValidRecord(earlier) && standing->GetSeiryoku() == earlier;
}

CSeiryoku* FoundNewDaimyouClanAt(const NewDaimyouCreation& creation, CKyoten* base) {
  CWorld* world = GetWorld();
  if (world == nullptr || base == nullptr) return nullptr;
  CSeiryoku* clan = world->GetSeiryoku(creation.clan);
  CBushou* lord = world->GetBushou(creation.lord);
  // The record must be unused, so a caller that replaces a creation has to dissolve the old clan
  // first. The castle is expected to stand already; this function builds none.
  if (clan == nullptr || clan->IsValid() || !IsValidRecord(lord)) return nullptr;
  // The ids are resolved afresh in the current world. Ids that lead to no valid officer are
  // dropped without failing the creation, and so is the lord's own id, so that he is not also
  // passed as a retainer.
  std::vector<CBushou*> retainers;
  for (const std::int32_t id : creation.retainers)
    if (CBushou* officer = world->GetBushou(id); IsValidRecord(officer) && officer != lord)
      retainers.push_back(officer);
  if (FoundSeiryoku(lord, base, retainers, creation.crest, clan) == nullptr) return nullptr;
  // The founding leaves the record's name empty: the clan bears its lord's family name, as
  // the creation panel showed it, in the clan choice and in the game.
  clan->SetNameFromDaimyou();
  const NewDaimyouSummary& values = creation.summary;
  // Only the crops are limited here: 12000 would be stored as 9999, while population and soldiers
  // go in as the summary has them.
  base->SetKokudaka(std::clamp(values.crops, 0, kMaxCrops));
  base->SetJinkou(values.population);
  base->SetSoldiers(values.soldiers);
  // The stocks belong to the corps, not the base, and corps 0 is fetched only after the founding
  // has set up the clan. Should there be none, the stocks are skipped and the clan is still
  // returned.
  if (CGundan* corps = clan->GetGundan(0)) {
    corps->SetGold(values.gold);
    corps->SetSupplies(values.supplies);
    corps->SetHorses(values.horses);
    corps->SetMuskets(values.muskets);
  }
  return clan;
}

CSeiryoku* FoundNewDaimyouClan(const NewDaimyouCreation& creation) {
  CWorld* world = GetWorld();
  if (world == nullptr) return nullptr;
  const CSeiryoku* clan = world->GetSeiryoku(creation.clan);
  CMapGraphVertex* site = VertexOfNode(creation.siteNode);
  // Everything that can be checked is checked before the castle is built, since a refusal after
  // that would leave a castle standing without its clan.
  if (clan == nullptr || clan->IsValid() || !IsValidRecord(world->GetBushou(creation.lord)) ||
      !CanFoundNewDaimyouCastle(site, nullptr))
    return nullptr;
  // If the castle cannot be built, the null base is passed on and comes back as a null clan.
  return FoundNewDaimyouClanAt(creation, FoundKyotenAtNode(site));
}

NewDaimyouDecision DecideNewDaimyou(NewDaimyouSetup& setup, const NewDaimyouCreation& creation) {
  CWorld* world = GetWorld();
  CSeiryoku* clan = world != nullptr ? world->GetSeiryoku(creation.clan) : nullptr;
  if (clan == nullptr) return NewDaimyouDecision::kNothing;
  // One record serves both the old and the new creation: if it is valid now, an earlier creation
  // occupies it.
  CSeiryoku* earlier = IsValidRecord(clan) ? clan : nullptr;
  CMapGraphVertex* site = VertexOfNode(creation.siteNode);
  // Lord and site are both required. If either is missing, the decision counts as a request to
  // undo.
  const bool creates = IsValidRecord(world->GetBushou(creation.lord)) && site != nullptr;
  if (!creates) {
    if (earlier == nullptr) return NewDaimyouDecision::kNothing;
    DissolveCreatedClan(setup, earlier);
    return NewDaimyouDecision::kDissolved;
  }
  if (!CanFoundNewDaimyouCastle(site, earlier)) return NewDaimyouDecision::kNoCastle;
  // A free site takes its castle before the earlier creation goes, so that a castle that
  // cannot be built costs the player nothing; the earlier castle's own site is free only
  // once the earlier creation has gone.
  CKyoten* base = nullptr;
  if (!HasBaseOccupant(site)) {
    base = FoundKyotenAtNode(site);
    if (base == nullptr) return NewDaimyouDecision::kNoCastle;
  }
  // Has to come before the founding, which refuses a record that is still valid. It also sends the
  // earlier clan's officers back to their saved places, from which the new clan may take them
  // again.
  if (earlier != nullptr) DissolveCreatedClan(setup, earlier);
  // The base is still null here only when the site was occupied by the earlier creation's castle.
  if (base == nullptr) base = FoundKyotenAtNode(site);
  if (FoundNewDaimyouClanAt(creation, base) == nullptr) return NewDaimyouDecision::kNoCastle;
  return NewDaimyouDecision::kFounded;
}

std::string ApplyNewDaimyouCreations(const NewDaimyouCreations& creations) {
  // Stops at the first failure and leaves the creations before it in place. Each castle counts as
  // standing for the next entry, so of two creations on the same node the second fails.
  for (const NewDaimyouCreation& creation : creations)
    if (FoundNewDaimyouClan(creation) == nullptr)
      return "new daimyou: clan " + std::to_string(creation.clan) + " cannot be founded at node " +
             std::to_string(creation.siteNode);
  return {};
}
