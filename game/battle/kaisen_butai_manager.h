// The field battle's unit manager: the one object that owns what is placed on the field
// during a battle (the 18 battle unit records and their live list, the participant ledger,
// the terrain grid, the battle's conditions) and steps it on the battle clock. It is brought
// up with the battle set on the battle heap, where it takes every pool of the battle once,
// and gives them back at teardown; between battles it holds no units.
//
// Its update runs the units' work on the ticks the clock grants (full updates) and, while a
// view draws the battle, their interpolation on the frames between (the view's BeginRender
// clears the stepped mark); headless nothing runs between ticks.
#pragma once

#include "game/battle/kaisen_castle_structures.h"
#include "game/battle/map_manager_base.h"
#include "game/battle/setup/kaisen_battle_setup.h"
#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/command/military/butai_column_texts.h"
#include "game/core/bucketed_node_pool.h"
#include "game/core/node_pool.h"
#include "lib/owinsys/system/random.h"

#include <array>
#include <cstdint>
#include <vector>

class CBushou;
class CEntityRef;
class CKaisen;
class CMapGraphElement;
class CMapObject;
struct KaisenSetupRecord;

// What the ground under a battle point is: water (the land flag clear) and rough ground.
struct KaisenGround {
  bool water = false;
  bool rough = false;
};

// What is fixed for the length of a battle: its type 0..4 (0 open field, 1 and 2 by the
// site's network element, 3 castle, 4 castle on a marked node), each side's opening value
// and the base occupying the castle's map node.
struct KaisenConditions {
  std::int32_t battleType = 0;
  std::int32_t reserved = 0;
  std::array<std::int32_t, 2> openingValue{};
  std::array<std::int32_t, 4> reservedWords{};
  CMapObject* castleNodeBase = nullptr;
};

// A world participant of the battle: bucket side x 3 + k (0 on the field, 1 waiting to be
// placed, 2 left with its losses).
struct KaisenLedgerEntry {
  CMapObject* object;
  std::int32_t a;
  std::int32_t b;
  std::int32_t words[2];
};

inline constexpr std::uint32_t kKaisenLedgerNodes = 64;
inline constexpr std::uint32_t kKaisenLedgerBuckets = 6;
inline constexpr std::uint32_t kKaisenVisibleNodes = 1728;
inline constexpr std::uint32_t kKaisenColourRing = 32;

class CKaisenButaiManager final : public CMapManagerBase, public IBattleUnitLeaders {
 public:
  using UnitList = CNodeListPool<CKaisenButai*>;
  using Ledger = CBucketedNodePool<KaisenLedgerEntry>;

  CKaisenButaiManager() = default;

  // Takes every pool of the battle from the allocator (the battle heap) in order; false at
  // the first that cannot be had (what was taken goes back with Term).
  bool Init(obgl::IMemoryAllocator* allocator) override;
  // Gives everything back: no unit is left and every lookup answers null.
  void Term() override;
  std::uint32_t Update(std::uint32_t deltaMs, CStageRender* stage, std::int32_t mode) override;
  std::uint32_t UpdateSeconds(float seconds, CStageRender* stage, std::int32_t mode) override;
  // Forces a tick: raises the request and runs the update with the ring's mean step.
  void Tick() override;
  void DrawHook() override {}
  // The battle's model instances belong to the battle view.
  void CollectBounds(std::vector<ManagerBoundsBox>& boxes) override;
  void PickFocus() override {}

  // The battle allocator while the manager is up, else null.
  obgl::IMemoryAllocator* Allocator() const { return allocator_; }

  // ---- lookups over the live unit list (null before a battle)
  CKaisenButai* FindUnitByBushou(const CBushou* officer) const;
  CKaisenButai* FindUnitByMapObject(const CMapObject* object) const;
  // The record at min(index, 18): the inactive spare past the last unit for 18 and beyond.
  CKaisenButai* GetUnit(std::int32_t index) const;
  CKaisenButai* FindFreeUnit() const;
  // The live list: the order in which every module walks the units.
  const UnitList& LiveUnits() const { return unitNodes_; }
  // Puts a spawned unit at the end of the live list, or takes it out.
  bool AddLiveUnit(CKaisenButai* unit);
  void RemoveLiveUnit(CKaisenButai* unit);

  // The leader of the battle unit a reference names: the officer of its first active
  // officer slot.
  CBushou* GetBattleUnitLeader(const CEntityRef& battleUnit) override;
  // Forgets the world map objects that are gone (taken off the map): units formed from them
  // lose their army object and the ledger drops their entries.
  void ForgetGoneMapObjects();

  // ---- the battlefield and the view's inputs
  CKaisenTerrainGrid& Terrain() { return terrain_; }
  const CKaisenTerrainGrid& Terrain() const { return terrain_; }
  // The grid once it has its cells, else null.
  const CKaisenTerrainGrid* BuiltTerrain() const {
    return terrain_.CellAt(0, 0) != nullptr ? &terrain_ : nullptr;
  }
  // The terrain point {x, height, z, 1} of a battle point (height 0 while the grid has no
  // cells), and the ground there.
  Vector4 TerrainPoint(battle_math::IntVec point) const;
  KaisenGround GroundAt(battle_math::IntVec point) const;
  const Vector4& RingColour(std::uint8_t index) const {
    return colourRing_[index % kKaisenColourRing];
  }
  // Stores a unit's colour at the next ring index and hands that index out; the 33rd
  // colour of a battle takes index 0 again.
  std::uint8_t AllocateColour(const Vector4& colour);
  Ledger& ParticipantLedger() { return ledger_; }
  UnitList& VisibleNodes() { return visibleNodes_; }
  // The draws of what only looks random in the view (sound pauses): never the game's.
  CRandomStream& ViewRandom() { return viewRandom_; }
  std::uint32_t TickCounter() const { return tickCounter_; }

  // ---- side records and the battle's command seams
  // The summary of a side, rebuilt every tick: its commander, the sums of its fighting
  // units and its command gauge.
  struct SideRecord {
    CBushou* commander = nullptr;
    // The commander's lord, or the commander himself when he has none.
    CBushou* commanderLord = nullptr;
    std::int32_t troopsNow = 0;
    std::int32_t thresholdNow = 0;
    // The running maximum of the side's maximum troops, never below 1.
    std::int32_t troopsPeak = 0;
    std::int32_t gauge = 0;
  };
  static constexpr std::int32_t kGaugeMax = 5000;
  // The battle AI as the commands reach it: a changed field makes it judge the situation
  // afresh on its next think.
  class IBattleAiSeam {
   public:
    virtual ~IBattleAiSeam() = default;
    virtual void ForceReassess() = 0;
  };
  // Both side records from the live units; the gauges are kept (at most kGaugeMax) and a
  // side without fighting units fades its troops by 2 % per call.
  void RecomputeSideRecords();
  std::array<SideRecord, 2> sideRecord{};
  // Null when the battle has no castle or no AI: the commands then skip that part.
  IKaisenCastleStructures* castleStructures = nullptr;
  IBattleAiSeam* battleAi = nullptr;
  CKaisenObject* FindCastleCore(std::int32_t id) const;
  // Side switches of this battle refused because effect 27 had turned the unit.
  std::uint32_t refusedSideSwitches = 0;
  void ForceAiReassess() const;

  // ---- the units' update cycle hooks
  // The sub-unit pass of a tick: every block's ThinkStep, then every block's TargetStep.
  void UpdateSubUnitStates();
  // The periodic work of a tick: every fourth call (the first included) the engaged blocks
  // exchange damage and the cores settle theirs, every sixteenth the defensive fire, then
  // every fourth the pending damage comes off the troops and the units shed figures.
  void RunPeriodicWork();
  // The contacts of a tick: footprints and cleared lists, rebuilt lists, the confusion fade
  // of units nobody engages, dead blocks removed.
  void UpdateUnitContacts();
  // Every live unit's UpdateFrame.
  void UpdateUnitFrames(bool full);
  // RunPeriodicWork's calls since placement.
  std::uint32_t periodicCounter = 0;
  // Set by the view work from the camera distance: every officer block's speech shows.
  bool speechViewFlag = false;

  battle_math::IntVec battlePoint{-1, -1};
  CKaisenButai* lastDefeatedUnit = nullptr;
  void* camera = nullptr;
  Matrix44 modelScale{};

  // ---- the battle's conditions, chosen at set-up and read by every module
  KaisenConditions conditions{};
  // The structure layout variant and the terrain cell variant of the opening.
  std::int32_t openingMode = 0;
  std::int32_t secondMode = 0;
  // The map object fought over (a base), null in the open field; its castle, null when the
  // site does not stand between the two sides.
  CMapObject* site = nullptr;
  CMapObject* castle = nullptr;
  // The castle building's build amount x 100, shared by every castle core.
  std::int32_t castleStrength = 0;
  std::int32_t castleSide = 0;
  // The lighting choices: the fixed time argument (-1 none), the preset 0..6, the weather
  // argument (4: the map's weather), the side of a surprise attack (-1 none).
  std::int32_t timeArg = -1;
  std::int32_t lightPreset = 0;
  std::int32_t weatherArg = 0;
  std::int32_t initiativeSide = -1;
  std::int32_t eveningFlag = 0;
  std::int32_t weather3Flag = 0;
  // Set when the structures or the scenery changed; the view consumes it.
  std::int32_t sceneryDirty = 0;
  // The map's lighting preset before the battle, restored at its end.
  std::int32_t savedLight = 0;
  // The 3D point the battle camera aims at, handed to the selection controller.
  Vector4 selectionPoint{};
  // The battle view's ambient loop, weather loop (cue 147) and sky effect (117 or 118); 0
  // for none.
  std::uint32_t ambientCue = 0;
  std::uint32_t weatherCue = 0;
  std::uint32_t skyEffect = 0;

  // ---- the battle ground

  // ---- castle and siege structures, spacing and threat queries

  // ---- the update cycle, arrivals, departures and the end of a battle

  // ---- battle setup
  // Places a battle from the engagement (the registry's current one) or from a setup
  // record; false when a side is empty, no battle point is found, the ground cannot load,
  // the grid or the second battle-systems step cannot start, or the selection refuses.
  bool SetupFromEngagement(CKaisen* engagement, const KaisenCameraState& camera,
                           obgl::IMemoryAllocator* allocator);
  bool SetupFromRecord(const KaisenSetupRecord& record, const KaisenCameraState& camera,
                       obgl::IMemoryAllocator* allocator);
  // The network element the battle is fought over (null in the open field); `point`
  // receives the battle point, (-1, -1) when none is found.
  CMapGraphElement* FindBattleSite(const CKaisen& engagement, battle_math::IntVec& point) const;
  // Fills castle, castleSide and conditions from the site and each side's first participant.
  void DetermineConditions(const CMapGraphElement* siteElement, const CMapObject* firstOfSide0,
                           const CMapObject* firstOfSide1);
  // Fills initiativeSide and eveningFlag; null lists with preset -1 give no initiative.
  void ChooseInitiative(const GameList<CMapObject*>* side0, const GameList<CMapObject*>* side1,
                        std::int32_t preset, std::int32_t eveningPreset);
  // Fills the lighting fields, keeps the map's lighting in savedLight and applies the
  // battle's weather and lighting to the field and the stage.
  void ChooseLighting(std::int32_t weatherArgument, std::int32_t timeArgument);
  // The soldier-figure budget of the battle: the engagement defaults without a record; with
  // one a dry run of every entry (nothing leaves the world) sizes it.
  void ComputeFigureBudgets(const KaisenSetupRecord* record, const CKaisen* context);
  // Creates (or resets) the battle camera and aims it (selectionPoint and its yaw).
  void SetupCamera(const KaisenCameraState& camera);
  // The battle camera goes away at the end of a battle; nothing without one.
  void DeleteCamera();
  void ResetColourRing();
  // The element the battle is fought over, null in the open field.
  const CMapGraphElement* siteElement = nullptr;
  // The battle camera controller of the view, 0 for none.
  BattleViewHandle cameraController = 0;

  // ---- the setup block, opening placement, reset and release

  // ---- resume records and battle sides

 private:
  void RunUnits(bool full);

  obgl::IMemoryAllocator* allocator_ = nullptr;
  CKaisenTerrainGrid terrain_;
  Ledger ledger_;
  UnitList visibleNodes_;
  UnitList unitNodes_;
  // The unit array: kKaisenUnits records and the inactive spare past them.
  CKaisenButai* units_ = nullptr;
  std::int32_t usedUnits_ = 0;
  std::uint32_t tickCounter_ = 0;
  std::array<Vector4, kKaisenColourRing> colourRing_{};
  std::uint32_t colourNext_ = 0;
  CRandomStream viewRandom_;
};

CKaisenButaiManager& GetUnitManager();
