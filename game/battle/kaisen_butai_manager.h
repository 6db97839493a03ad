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
#include "game/battle/setup/kaisen_field.h"
#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/view/battle_view.h"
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
class CShisetsuObj;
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
  // A drawn frame: the base's BeginRender, then the battle's view update.
  void Render(const obgl::S_CAMERA& camera) override;
  // One box about the shown sub-units of every unit with a visible sub-unit.
  void CollectBounds(std::vector<ManagerBoundsBox>& boxes) override;
  // The map object under the cursor: for a hovered castle structure the base fought over,
  // for a hovered block of a commandable unit its army unit; null otherwise.
  CMapObject* PickFocus() override;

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
  // The sub-units visible in the last drawn frame, in live-list and bucket order.
  using SubUnitList = CNodeListPool<CKaisenSubUnit*>;
  const SubUnitList& VisibleNodes() const { return visibleNodes_; }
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
  // What the battle shows of its course on the status bar: its phase 0..6, and the facility
  // one side attacks with the build progress made on it (in hundredths of a build point).
  // No rule of the field battle moves them yet; they start afresh with every battle.
  struct BattleObjective {
    const CShisetsuObj* target = nullptr;
    std::int32_t attackingSide = 0;
    std::int32_t progress = 0;
  };
  std::int32_t phase = 0;
  BattleObjective objective{};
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
  // What the battle reads of the ground: heights, placed objects, unit scale and weather;
  // the terrain grid takes it as its stage terrain at set-up.
  CKaisenField field;

  // ---- castle and siege structures, spacing and threat queries
  // (game/battle/siege/) Builds the structures from the battle ground's placed objects:
  // kStructureModeFresh (INT_MAX) makes a fresh link for every structure model, 0..9 pairs
  // the models with the links of that layout variant (loaded first).
  void SetupCastleStructures(std::int32_t mode);
  // Once per tick: the units working on fences and enemy towers wear them down (and march
  // slowly while they do).
  void ApplyStructureDamage();
  // Once per tick: the towers' and cores' volleys at their targets in turn.
  void SpawnDefensiveShots();
  // The fences the unit stands on and the enemy towers within its reach are destroyed
  // (with the falling effect when asked); BreachAllStructures for every live unit, no
  // effect.
  void BreachStructures(const CKaisenButai& unit, bool withEffect);
  void BreachAllStructures();
  // Spacing and threat queries over the live units (active, in play, of `side`, neither the
  // asking nor the excluded unit) and the standing enemy towers; every comparison strict.
  bool IsNearUnitOfSide(battle_math::IntVec point, std::int32_t r, std::int32_t box,
                        std::int32_t side, const CKaisenButai* excluded) const;
  bool WouldCollide(const CKaisenButai& unit, battle_math::IntVec at, battle_math::IntVec heading,
                    std::int32_t boxA, std::int32_t boxB, std::int32_t side) const;
  bool WouldOverlapReach(const CKaisenButai& unit, battle_math::IntVec at,
                         battle_math::IntVec heading, std::int32_t box, std::int32_t side,
                         const CKaisenButai* excluded) const;
  bool IsNearEnemyTower(battle_math::IntVec point, std::int32_t r, std::int32_t side) const;
  // Sampled every 4,096 along the way and at its end (not at its start).
  bool PathNearEnemyTower(battle_math::IntVec start, battle_math::IntVec end,
                          const CKaisenButai& unit) const;

  // ---- the update cycle, arrivals, departures and the end of a battle
  // The battle has had its first tick (the clock's stepped mark, which a drawing view clears
  // every frame so that its frames between ticks still interpolate).
  bool HasTicked() const { return Stepped() != 0; }
  // The membership update of a running battle, called by the scene every frame of running
  // strategy time: officers and world units that left the battle, participants that left
  // or newly joined the engagement, then ArrivalsStep(true). Nothing for a null engagement.
  void SyncParticipants(CKaisen* engagement);
  // Posts the removal (immediate) of every adjutant of `unit` who leads another live unit;
  // returns the unit.
  CKaisenButai* ResolveLeaderConflicts(CKaisenButai* unit);
  // Every 600th tick a repeatable draw may move the lighting preset on; the stage, the sky
  // effect and the weather loop follow the preset (at tick 0 the preset is applied once).
  void UpdateLightingDrift();
  // The ambient loop: battle noise (cue 138) when the fighting units are nearer the view's
  // target in total than the marching ones, marching (148) otherwise, none when no unit
  // counts.
  void UpdateAmbientSound();
  // Departures over exit cells, arrivals of waiting participants (a participant moves to
  // the placed bucket only once a free unit and spawn-store room exist) and, in a scripted
  // battle, the reinforcements its script claimed; with `announce` each arrival is posted to
  // the message window.
  void ArrivalsStep(bool announce);
  // The end of a battle: the display objects, the ambient loop, the command screen, the map's
  // lighting (restored to savedLight with restoreLighting), the battle setting, the camera,
  // the structures, the terrain grid and the units. The ledger stays for the settlement.
  void FinishBattle(bool restoreLighting);
  // Every unit runs Release (atRelease) or, when active, Deactivate; then every live-list
  // node goes back to the free list.
  void ReleaseUnits(bool atRelease);
  // Fences, castle cores and towers reset (atRelease) or deactivate; their live lists go
  // back to the free lists.
  void ReleaseStructures(bool atRelease);
  // What the battle view writes of its camera for the ambient sound: the target point and
  // the zoom class (0..3; above 2 every unit is heard).
  Vector4 viewTarget{0.0f, 0.0f, 0.0f, 1.0f};
  std::int32_t viewZoomClass = 0;

  // ---- the battle's view (game/battle/view/): drawn frames only, and nothing a rule reads
  // The frame's view work in its order: the view state, the visibility passes, the figures'
  // detail and poses, the tints and the camera's anchor, the selection's steps, the figure
  // instances, the missiles and the castle cores' markers.
  void UpdateView(const obgl::S_CAMERA& view);
  // Every gathering point's visible flag, and the visible-sub-unit list with the sub-units'
  // flags 0x1 and 0x2 and the units' flag 0x4000.
  void UpdateGatheringVisibility(const obgl::S_CAMERA& view);
  void UpdateSubUnitVisibility(const obgl::S_CAMERA& view);
  // Box instances for the visible figures within the camera's distance band; `count` is the
  // caller's running total, at most 100.
  void CollectInstances(KaisenInstanceBatch& batch, std::uint32_t& count);
  // Updates the terrain's cursor cell; with `results` the battle objects under the cursor
  // (at most 32, from the start). The objects written.
  static constexpr std::size_t kPickResults = 32;
  std::uint32_t PickAtCursor(std::array<CKaisenObject*, kPickResults>* results);
  // Every visible sub-unit's depth key and detail level from the eye (flag 0x800 of its
  // standing figures follows the level).
  void UpdateFigureDetail(const obgl::S_CAMERA& view);
  void SetSubUnitDetail(CKaisenSubUnit& subUnit, const Vector4& eye);
  // Every figure of every live unit takes its model class and pose.
  void RefreshFigurePoses();
  static void ChooseFigurePose(const CKaisenButai& unit, CKaisenSubUnit& subUnit,
                               CKaisenFigure& figure);
  void UpdateTints(const obgl::S_CAMERA& view);
  // The stage's post effect from the camera's effect countdown; while a modal window is open
  // or the camera stands, its target is saved and anchored.
  void UpdateCameraAnchor();
  // Once a tick: the shots of the visible gunners and cannons.
  void UpdateFiringEffects();
  void FigureFiring(const CKaisenButai& unit, const CKaisenSubUnit& subUnit,
                    const CKaisenFigure& figure);
  // The tint of a unit's figures: its bodies' (highlighted also by the range selection) or
  // its pieces'.
  Vector4 UnitTint(const CKaisenButai& unit, bool pieces) const;

  BattleViewState viewState;
  KaisenTints tints;
  KaisenPulseTimer pulseTimer;
  Vector4 savedCameraTarget{0.0f, 0.0f, 0.0f, 1.0f};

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
  // Set-up's shared steps: the battle ground of the battle type loaded (at a castle with
  // its parts), shown and gridded on the allocator, the weather taken from the region of
  // `regionSite`; false when the ground or the grid refuses. Then the stage's three battle
  // settings and the strategy command screen off for the battle.
  bool LoadBattleGround(const CMapObject* regionSite, obgl::IMemoryAllocator* allocator);
  void EnterBattleSettings();
  // The battle camera goes away at the end of a battle; nothing without one.
  void DeleteCamera();
  void ResetColourRing();
  // The element the battle is fought over, null in the open field.
  const CMapGraphElement* siteElement = nullptr;
  // The battle camera controller of the view, 0 for none.
  BattleViewHandle cameraController = 0;
  // The part poses of the castle's model at the battle site, which set-up lays on the battle
  // ground as placed objects when the battle has a castle; empty: the ground's own objects.
  std::vector<CastlePartPose> castlePose;

  // Where a world participant at a map point enters the field: its offset from the battle
  // point x 12 from the grid's centre.
  battle_math::IntVec MapToBattlePoint(MapPoint at) const;

  // ---- the setup block, opening placement, reset and release
  // The setup block's record from the setup record file: the first record whose id matches,
  // troops whole; false when none matches (the block then holds the last record read) or
  // the file is shorter than one record.
  bool LoadBattleSetupRecord(std::int32_t id);
  // Prepares a record battle for the scene (a script's, or one filled from an engagement,
  // which sets fromEngagement afterwards) with the world area handed over (null: none);
  // raises the scene's start request. True when the block's state is 1.
  bool PrepareRecordBattle(std::int32_t id, const std::array<float, 4>* area);
  // The continuation snapshot of the running battle, taken when an event interrupts it.
  void SaveContinuation();
  // The battlefield files of the battle type: the cells' high zone bits, their low zone bits
  // of a second mode (nothing for a negative one) and the structure links of a variant
  // (nothing for a negative one; skipOnly reads them and drops them). A missing or short file
  // changes nothing; counts are cut to the bytes present, the grid and the link pool.
  void LoadCellHighBits();
  void LoadCellLowBits(std::int32_t mode);
  void LoadStructureLinks(std::int32_t variant, bool skipOnly);
  // The castle structures laid out again for another opening mode.
  void RelayStructures(std::int32_t mode);
  // Rebuilds the field for a continuation whose restore commands the set-up has queued.
  void ResetForPlacement();
  // The battle opens (the scene's camera has settled): arrivals, the fanfare, help pages, a
  // surprise attack's panic and the commander's battle voice. True for a scripted battle,
  // else the voice's answer (false for a continuation).
  bool OnBattleOpening();
  // Everything the battle took goes back, in the order the pools were taken.
  void Release();

  // ---- the scripts' orders to the unit of a named officer (nothing when he leads none)
  void ScriptSetAiExcluded(const CBushou* officer, bool on);
  void ScriptSetFlag27(const CBushou* officer, bool on);
  void ScriptRemoveOfficer(const CBushou* officer);
  void ScriptRoutUnit(const CBushou* officer);
  void ScriptAttackUnit(const CBushou* officer, const CBushou* targetOfficer);
  // Cell coordinates taken as bytes; the unit heads for the cell's corner.
  void ScriptMoveToCell(const CBushou* officer, std::int32_t cellX, std::int32_t cellY);
  // Claims a held-back officer of the prepared record: the slot 0..2 of the first entry in
  // state 1 that names him (that entry moves to state 2); his id when no entry is in state
  // 1; 3 when none of those names him; 0 outside a record battle.
  std::int32_t ScriptClaimOfficer(const CBushou* officer);

  // ---- opening placement of an engagement's participants
  // Which participants enter (bucket side x 3 + 0) and which wait (side x 3 + 1, word 0 the
  // reason: 1 not in the resume record, 0 the budget); the waiting ones leave the lists.
  void FillLedger(GameList<CMapObject*>& side0, GameList<CMapObject*>& side1,
                  KaisenResumeRecord* record);
  // Positions and facings from the resume record, an opening layout or the map, the units
  // made, then moved apart; a used resume record is emptied.
  void PlaceOpeningPositions(GameList<CMapObject*>& side0, GameList<CMapObject*>& side1,
                             KaisenResumeRecord* record);
  // Moves the unit to the first free place around it in the order of its formation class;
  // 1 when it moved.
  std::int32_t ResolveOverlap(CKaisenButai& unit, std::int32_t formationClass);

 private:
  // A tick's work before the units' frame update (the queue, the running state's work, the
  // sub-units, the periodic work, the contacts) and after it (arrivals, side records, the
  // gauges' rise by SAIHAI_UP_WAIT).
  void RunTickFirstHalf();
  void RunTickSecondHalf();

  obgl::IMemoryAllocator* allocator_ = nullptr;
  CKaisenTerrainGrid terrain_;
  Ledger ledger_;
  SubUnitList visibleNodes_;
  UnitList unitNodes_;
  // The unit array: kKaisenUnits records and the inactive spare past them.
  CKaisenButai* units_ = nullptr;
  std::int32_t usedUnits_ = 0;
  std::uint32_t tickCounter_ = 0;
  std::array<Vector4, kKaisenColourRing> colourRing_{};
  std::uint32_t colourNext_ = 0;
  CRandomStream viewRandom_;
  // The view of the last drawn frame (the pick and the firing test read it).
  Matrix44 lastViewProjection_ = IdentityMatrix44();
  bool hasView_ = false;
  // The selection the last drawn frame read.
  ISimBattleView::BattleSelectionView selection_{};
};

CKaisenButaiManager& GetUnitManager();
// The stage lighting id of a lighting preset 0..6 (clamped), by day or in the evening.
std::int32_t KaisenPresetLighting(std::int32_t preset, bool evening);
// The commander of a world participant: an army unit's first officer, a base's or a tribe's
// leader; null for none.
CBushou* KaisenCommanderOf(const CMapObject* object);
// The scene is in its running state (4): only then the battle's clock of ticks counts, the
// lighting drifts and the trait tactics are tried.
bool KaisenSceneRunning();
