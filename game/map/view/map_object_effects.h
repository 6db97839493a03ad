// CMapObjectEffects: the player of the small effects that mark map objects on the strategy
// map: the command effect a command panel shows over the object it is about (kept while the
// panel asks for it every frame), the two selection highlights of the detail panels, a
// one-shot burst over an entity and the effect shown over a list of bases. Each effect that
// follows an object holds a record of the slot table; its per-frame callback keeps it on its
// object and scales it with the camera distance. It derives from the map's ambient effects,
// whose building registries it fills from the renderer. One object, made by the map's
// start-up and freed at teardown. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "game/map/stage/map_effect_slot_table.h"
#include "game/map/stage/renderer/stage_render.h"
#include "game/map/view/map_ambient_effects.h"
#include "game/map/view/map_display_binding.h"
#include "game/map/view/map_units.h"

class CKyoten;
class CMapObject;
class CShisetsuObj;

inline constexpr float kCommandEffectLife = 0.3f;
inline constexpr float kCommandEffectRange = 500.0f;
inline constexpr std::int32_t kCommandEffectMaxZoom = 3;
inline constexpr std::array<std::int32_t, 3> kCommandEffectIds = {21, 102, 103};
inline constexpr std::int32_t kMarkerBurstEffect = 67;
inline constexpr float kPulsePeriod = 0.25f;
// Effect kinds of the selection highlights' records.
inline constexpr std::int32_t kSelectionBKind = 1;
inline constexpr std::int32_t kSelectionAKind = 2;
// The base effects are played this many times, each round until its last effect ends.
inline constexpr std::int32_t kKyotenEffectRounds = 3;
// A round gives up after this many frames (an effect that never becomes visible never ends).
inline constexpr std::int32_t kKyotenEffectMaxFrames = 600;
inline constexpr float kKyotenEffectRise = 10.0f;

// The subject of the entity kinds (2: its second cell, 3: its map point, 4: its map point's
// cell): what the entity's owner keeps of it while the highlight shows.
struct MapEffectEntity {
  MapPoint point;
  MapCell secondCell;
  std::uint32_t ownerFlags = 0;  // bit value 2: the owner's highlight variant
};

// What the map-object effects read of the map view, the stage and the world.
class IMapObjectEffectsView : public IMapAmbientEffectsView {
 public:
  // The stage camera's view-projection matrix (the on-screen test).
  virtual Matrix44 ViewProjection() = 0;
  // The world point of the subject's map point at the exact terrain height.
  virtual Vector4 SubjectPoint(const void* subject, EffectSubjectKind kind) = 0;
  // Where a following effect stands now: a base its own world position, a facility its map
  // cell's world point, the entity kinds their cell or point; other kinds keep `current`.
  virtual Vector4 SubjectPosition(const void* subject, EffectSubjectKind kind,
                                  const Vector4& current) = 0;
  // A valid base (or a facility's active base) that is its clan's main castle.
  virtual bool IsMainCastle(const void* subject, EffectSubjectKind kind) = 0;
  // The highlight flag: a base's own, bit value 2 of a facility's or entity's owner flags.
  virtual bool HighlightFlag(const void* subject, EffectSubjectKind kind) = 0;
  // Active, at least half built and on a map cell the renderer marks visible.
  virtual bool IsFacilityShown(const CShisetsuObj& facility) = 0;
  // The world point of the base's province area centre (+10 in both map directions) or of
  // its own map point.
  virtual Vector4 KyotenEffectPoint(const CKyoten& base) = 0;
  // The world point of a fine map point, and whether its cell is visible on the map.
  virtual Vector4 FinePointToWorld(FinePosition point) = 0;
  virtual bool IsFinePointVisible(FinePosition point) = 0;
  virtual void StopLandmarkEffects() = 0;
  // Blocks or unblocks the HUD's input.
  virtual void SetHudInputBlocked(bool blocked) = 0;
  // One frame of the game loop (update and draw) with that frame time.
  virtual void RunOneFrame(float seconds) = 0;
};

class CMapObjectEffects final : public CMapAmbientEffects,
                                public IStageBaseModelEffects,
                                public IMapObjectEffectModels {
 public:
  // None may be null; all outlive this object.
  CMapObjectEffects(IMapObjectEffectsView* view, CMapEffectManager* effects,
                    CMapEffectSlotTable* slots);

  // Starts the group, clears the pulse and stops every slot's effect.
  void Activate();
  // When active: the tracked facilities' effects stop (the entries stay), the counts are
  // zeroed, the landmark effects stop; then the group stops.
  void Deactivate();
  // The frame (seconds): the facility pass, the group, the pulse and the slots' ageing.
  void Update(float dt);

  // The command effect 21, 102 or 103 (index 0..2) over a map object or a facility, alive
  // 0.3 s after the last call; nothing beyond zoom level 3, farther than 500 from the eye,
  // off screen or without a free record.
  void Show(const CMapObject* subject, std::int32_t index);
  void ShowOnFacility(const CShisetsuObj* facility, std::int32_t index);
  // The command effects over the map object stop now (letting them fade), not 0.3 s after
  // the last Show: a panel that showed them closes.
  void EndCommandEffects(const CMapObject* subject);
  // The selection highlights, kept until stopped. A (103 or 105 by the flag, 20 for a map
  // point) stops the other A highlights first except over a base; B (102 or 104) likewise.
  void ShowSelectionA(const CMapObject* base);
  void ShowSelectionA(const CShisetsuObj* facility);
  void ShowSelectionA(const void* entity, EffectSubjectKind kind);
  void ShowSelectionB(const CMapObject* base);
  void ShowSelectionB(const CShisetsuObj* facility);
  void StopEffectsWithId(std::int32_t id) { slots_->StopEffectsWithId(id); }
  void StopSelectionA();
  void StopSelectionB();
  bool HasSelectionA(const CMapObject* base);
  bool HasSelectionB(const CMapObject* base);
  // Effect 67 once at the entity's point; nothing for null.
  void PlayMarkerBurst(const void* entity, EffectSubjectKind kind);
  void ReleaseAllSlots() { slots_->ReleaseAllSlots(); }
  // The map effect over each base at scale 1, 10 above its point, three times, each time
  // until the last one has ended (frames run meanwhile), the HUD's input blocked.
  void PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases);
  // Effect id at a fine map point, without a direction, when its cell is visible.
  void PlayMapEffectAt(std::int32_t effect, FinePosition point);
  // Effect id once at a world point, facing the ground direction toward another point (in
  // place when both are the same).
  void PlayMapEffectToward(std::int32_t effect, const Vector4& from, const Vector4& to);

  // ---- the display binding's models and facilities (IMapObjectEffectModels)
  // A castle or a facility model joins its registry (facilities of kinds 0, 1, 5, 6 only).
  void RegisterModel(CStageObject& model) override;
  void UnregisterModel(CStageObject& model) override;
  // An updated castle: the next castle update runs at once.
  void MarkModelsForRefresh() override { CastleEffects().ForceCastleUpdate(); }
  // Both registries emptied, their effects stopped.
  void ClearModels() override;
  // The facilities whose shown state the frame counts.
  void TrackFacility(CShisetsuObj& facility) override;
  void UntrackFacility(CShisetsuObj& facility) override;
  void ClearTrackedFacilities() override;
  // The facility registry emptied (a later map load places the models again).
  void ClearModelMap() { FacilityEffects().ClearFacilities(); }
  std::int32_t ShownCount() const { return shownCount_; }
  std::int32_t PreviousShownCount() const { return previousShownCount_; }
  std::size_t TrackedCount() const { return trackedFacilities_.size(); }

  // ---- the renderer's castles (IStageBaseModelEffects)
  void RegisterBaseModel(CStageObject& model) override { RegisterModel(model); }
  void UnregisterBaseModel(CStageObject& model) override { UnregisterModel(model); }
  // A new game or a load: every building registration and tracked facility goes.
  void ResetRegistrations() override;

  // The command effect's size by its subject; the highlights' sizes.
  float CommandEffectScale(const void* subject, EffectSubjectKind kind);
  float SelectionScale(const void* subject, EffectSubjectKind kind, bool selectionA);
  // The size factor of a following effect at camera distance d.
  static float DistanceFactor(float distance);
  float Pulse() const { return pulse_; }
  CMapEffectSlotTable& Slots() { return *slots_; }

 private:
  IMapObjectEffectsView& ObjectView() { return *objectView_; }
  bool IsOnScreen(const Vector4& point);
  void ShowCommand(const void* subject, EffectSubjectKind kind, std::int32_t index);
  void ShowSelection(const void* subject, EffectSubjectKind kind, bool selectionA);
  void FacilityPass();
  // The slot holds the effect now playing for the subject, which the effect follows.
  void HoldFollowingEffect(MapEffectSlot& slot, CMapEffect* effect, std::int32_t zoom, float life,
                           float scale, const void* subject, EffectSubjectKind kind,
                           std::int32_t effectKind);
  // The per-frame callback of a following effect, its record as the context.
  static void FollowSubject(CMapEffect& effect, Matrix44& transform, void* context);

  IMapObjectEffectsView* objectView_;
  CMapEffectSlotTable* slots_;
  std::map<const CShisetsuObj*, CMapEffect*> trackedFacilities_;
  std::int32_t shownCount_ = 0;
  std::int32_t previousShownCount_ = 0;
  float pulse_ = 0.0f;
};

// The one player: null before CreateMapObjectEffects and after DestroyMapObjectEffects.
CMapObjectEffects* GetMapObjectEffects();
// Makes it when none exists (every slot record freed); the arguments as the constructor's.
// The display binding, when it exists, tells it of its models from then on; the published
// render options' shader path switches its building effects.
CMapObjectEffects* CreateMapObjectEffects(IMapObjectEffectsView* view, CMapEffectManager* effects,
                                          CMapEffectSlotTable* slots);
// The display binding stops telling it first.
void DestroyMapObjectEffects();
