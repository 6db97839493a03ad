// Stand-ins for what the stage root drives and whose code is built later: the field battle's
// map-object store and the map's placed-object store (whose effect slots are real). Each one
// succeeds, records its calls in order and can be told to fail one operation, so the stage's
// start-up and teardown can be driven through every branch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/map/stage/map_effect_slot_table.h"

// The call record of one stand-in.
class CStageSeamLog {
 public:
  const std::vector<std::string>& Calls() const { return calls_; }
  size_t CountOf(std::string_view call) const;
  void ClearCalls() { calls_.clear(); }
  // The named operation fails from now on (an empty name: none fails).
  void SetFailing(std::string_view call) { failing_ = call; }

 protected:
  // Records the call and answers whether it is to fail.
  bool Record(std::string_view call);

 private:
  std::vector<std::string> calls_;
  std::string failing_;
};

// The field battle's map-object store: a 0x340000-byte allocator taken once for the process.
class CBattleMapStore : public CStageSeamLog {
 public:
  static constexpr size_t kArenaBytes = 0x340000;
  // False when told to fail ("Initialize").
  bool Initialize();
  void ReleaseObjects();
  void Teardown();
  // The shadow preparation's casters.
  void RegisterShadowCasters();
  bool IsReady() const { return ready_; }

 private:
  bool ready_ = false;
  CMapEffectSlotTable effectSlots_;
};

// The map's placed-object store: its 256 object slots are the slot records of the effects
// that follow map objects; its three draw groups wait for their objects.
class CPlacedObjectStore : public CStageSeamLog {
 public:
  static constexpr int32_t kSlots = kMapEffectSlots;
  // Frees every slot record.
  bool Initialize();
  // Stops the slots' effects (they end by themselves) and frees the records.
  void Release();
  CMapEffectSlotTable& EffectSlots() { return effectSlots_; }
  // The frame's three object groups (0..2): prepared, then drawn; group 0 also casts shadows.
  void PrepareGroup(int32_t group);
  void DrawGroup(int32_t group);
  void DrawShadowCasters(int32_t group);
  bool IsReady() const { return ready_; }

 private:
  bool ready_ = false;
  CMapEffectSlotTable effectSlots_;
};
