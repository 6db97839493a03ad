// What a field battle leaves to be written back to the world once it is decided: the
// deferred outcomes its units queue (retreats, stratagem timers, deaths), the targets of a
// scripted battle's follow-up orders and the casualty tally of the army units that fought.
// It lives on the map heap as long as the strategy map; the field battle fills and empties
// it.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"

#include <array>
#include <cstdint>

class CBushou;
class CMapObject;
class CSeiryoku;

inline constexpr std::uint32_t kKaisenDeferredOutcomes = 180;
inline constexpr std::uint32_t kKaisenFollowUpTargets = 18;
inline constexpr std::uint32_t kKaisenTallyEntries = 36;

// Kind 1 retreat (into a base of the clan), 2 stratagem timer, 3 death.
struct KaisenDeferredOutcome {
  std::int32_t kind;
  CBushou* officer;
  CSeiryoku* clan;
};

// One army unit that fought: its three officers, its side, soldiers and tally value.
struct KaisenTallyEntry {
  std::array<CBushou*, 3> officers;
  std::int32_t side;
  std::int32_t soldiers;
  std::int32_t value;
};

class CKaisenOutcomeList {
 public:
  CKaisenOutcomeList() = default;
  CKaisenOutcomeList(const CKaisenOutcomeList&) = delete;
  CKaisenOutcomeList& operator=(const CKaisenOutcomeList&) = delete;

  // Takes the three pools; false at the first that the allocator cannot give (what was
  // taken stays until Release).
  bool Init(obgl::IMemoryAllocator* allocator);
  void Release();

  const CNodeListPool<KaisenDeferredOutcome>& Deferred() const { return deferred_; }
  const CNodeListPool<CMapObject*>& FollowUpTargets() const { return targets_; }
  const CNodeListPool<KaisenTallyEntry>& Tally() const { return tally_; }

 private:
  CNodeListPool<KaisenDeferredOutcome> deferred_;
  CNodeListPool<CMapObject*> targets_;
  CNodeListPool<KaisenTallyEntry> tally_;
};

CKaisenOutcomeList& GetOutcomeList();
