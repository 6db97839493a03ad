// Think module 16, the capture sortie: the gates that let a corps attack in this cycle, the
// enemy bases it may attack with the corps' bases that can send units against each, the
// order in which the targets are tried, the force test and the dispatch with its
// bookkeeping. The module entry, AiThinkKouryaku, is in think_modules.h; the pieces below
// are what the tests and the benchmark reach.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <map>
#include <vector>

class CGundan;
class CKyoten;
class CSeiryoku;
class NearbyObjectsMemo;
struct AiClanAnalysis;

// For every target, the corps' bases from which units may set out against it.
using KouryakuSources = std::map<const CKyoten*, std::vector<CKyoten*>>;

// What the target order reads besides the two targets.
struct KouryakuOrder {
  const CGundan* corps = nullptr;
  const GameList<CKyoten*>* agreements = nullptr;
  const KouryakuSources* sources = nullptr;
};

// The gates and the candidate targets; true when there is a target. The agreement bases
// (targets the clan owes an attack) are filled too.
bool CollectKouryakuTargets(CGundan* corps, GameList<CKyoten*>& targets,
                            GameList<CKyoten*>& agreements);
// What the module entry plays: the gates and the targets that keep a source in
// BuildKouryakuSources, in the world's order (the targets without one are tested only as
// far as the test changes the world). True when ExecuteKouryaku with these targets leaves
// the world as it does with CollectKouryakuTargets' list: some target is sourced, or none is
// and an unsourced target is allowed while the corps has recorded targets to clear.
// `nearby` keeps the lists of nearby objects the target tests collected.
bool CollectSourcedKouryakuTargets(CGundan* corps, std::vector<CKyoten*>& targets,
                                   GameList<CKyoten*>& agreements,
                                   NearbyObjectsMemo* nearby = nullptr);
// The corps' bases in each target's province area (the province, its neighbours and, with
// two sortie steps, theirs), province by province; a target without any leaves the list.
void BuildKouryakuSources(const CGundan* corps, std::vector<CKyoten*>& targets,
                          KouryakuSources& out);
// The target order, every test made inside the comparison.
bool KouryakuTargetLess(const KouryakuOrder& order, const CKyoten* a, const CKyoten* b);
// The same order with every key computed once per target, then a stable sort.
void SortKouryakuTargets(const KouryakuOrder& order, std::vector<CKyoten*>& targets);

// Every base of the clan that is hostile lies in one province of the target's area.
bool IsSingleHostileProvinceArea(const CKyoten* target, const CSeiryoku* clan);
// No base of the provinces around the target's is hostile to the clan.
bool IsLastHostileFoothold(const CKyoten* target, const CSeiryoku* clan);
// The target lies on, or next to, a shortest province route from the capital province to
// a province of the clan's bases.
bool IsOnCapitalRoute(const CKyoten* target, const CSeiryoku* clan);
// The mean straight distance of the target's five nearest sources; INT32_MAX without any.
std::int64_t CalcMeanSourceDistance(const CKyoten* target, const KouryakuSources& sources);

// The soldiers the attack needs: (percent + 20 for a weak source - 20 for owed help) of
// the defence, at least the sortie minimum.
std::int32_t CalcKouryakuNeed(std::int32_t percent, bool weakSource, bool owedHelp,
                              std::int32_t defence);

// The rice reserve test of a target (step 5): the corps' rice beyond what its bases keep
// reserved covers the percent of its standing troops (the front area's maximum soldiers,
// SumCorpsKeySoldiers). The soak reads the test at the normal rate.
bool HasKouryakuRiceReserve(const CGundan* corps, std::int32_t percent, std::int64_t standing);
bool HasKouryakuRiceReserve(const CGundan* corps);

// The targets in order, tried one by one (the second phase of the module). `nearby`: the
// lists the target scan kept, read by the engagement list before the first try.
void ExecuteKouryaku(CGundan* corps, std::vector<CKyoten*>& targets,
                     const GameList<CKyoten*>& agreements, const AiClanAnalysis& analysis,
                     const NearbyObjectsMemo* nearby = nullptr);
