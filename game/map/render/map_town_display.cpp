// The town display's records, its lifecycle, the ground and stage requests it passes on and
// the town effects. Buildings are in map_town_buildings.cpp, lines in map_town_lines.cpp.
#include "game/map/render/map_town_display.h"

#include <algorithm>
#include <utility>

#include "game/core/sound/sound_manager.h"
#include "game/map/layers/road_layer.h"
#include "game/map/render/building_footprint.h"
#include "game/map/scenery/scenery_table.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/town_layout.h"
#include "game/world/map/map_object.h"

namespace {

// The positional sound's loop flag and mode of the town sound.
constexpr std::int32_t kTownSoundMode = 3;
// Above the ground so that the effect does not start inside it.
constexpr float kTownEffectLift = 0.001f;

// The lists of a layout that stay after its geometry is dropped size the district records:
// the blocks while they exist, else the per-block first plot line.
std::size_t TownBlockCountOf(const STownLayoutEntry& layout) {
  // With blocks gone and six entries in blockFirstInner the count is 6; with both lists empty it
  // is 0, and the per-district lists come out empty.
  return !layout.blocks.empty() ? layout.blocks.size() : layout.blockFirstInner.size();
}

}  // namespace

// The play hook keeps a reference to the effect manager, so the manager must outlive the returned
// hooks and every copy of them.
TownEffectHooks StageTownEffectHooks(CMapEffectManager& effects,
                                     std::function<const CKyoten*()> focusBase) {
  TownEffectHooks hooks;
  hooks.play = [&effects](std::int32_t id, const Matrix44& transform, const void* owner) {
    return effects.Play(id, transform, owner, 0);
  };
  hooks.stillPlays = [](const CMapEffect* effect, std::int32_t id) {
    // The id is compared as well because an unfinished instance may be playing a different effect
    // from the one the caller recorded.
    return effect != nullptr && !effect->IsFinished() && effect->GetId() == id;
  };
  hooks.playSound = [](std::int32_t sound, float x, float y, float z) {
    return PlaySePositional(sound, x, y, z, 0, kTownSoundMode);
  };
  hooks.soundPlaying = [](std::int32_t handle) { return IsSeHandlePlaying(handle); };
  hooks.focusBase = std::move(focusBase);
  return hooks;
}

// The ground gets a pointer to this object's own entries, so the display must stay at its address
// while bound; the deleted copy operations help to keep it there.
void CMapTownDisplay::Bind(const MapTownDisplayLinks& links) {
  links_ = links;
  TownGroundLinks ground = links.ground;
  ground.entries = &entries_;
  ground.instances = links.instances;
  ground.castles = links.castles;
  ground.patches = links.patches;
  ground.terrain = links.terrain;
  // A measure supplied by the caller wins. The default returns a flat rectangle whose y0 and y1
  // are world z values.
  if (!ground.footprintBounds) {
    ground.footprintBounds = [](float x, float z, float angle,
                                std::int32_t shape) -> std::optional<TownWorldRect> {
      const Rect2 r = GetFootprintBounds({x, z, angle, shape});
      return TownWorldRect{r.x0, r.y0, r.x1, r.y1};
    };
  }
  ground_.Bind(ground);
}

void CMapTownDisplay::ResetTownDisplayFlags() {
  effectsEnabled_ = 1;
  ground_.SetUpdatesSuspended(false);
}

// The sound handle is kept, so a town sound that is still running goes on holding back the next
// one.
void CMapTownDisplay::ClearTownDisplay() {
  entries_.clear();
  ground_.Clear();
  // The effects go with the stage: their instances must not be asked about again.
  effectRegistry_.clear();
}

void CMapTownDisplay::Update(bool detailTowns) {
  ground_.UpdateTownDisplay();
  if (detailTowns) ground_.UpdateDetailTowns(true);
}

// The base records queue their facility and category requests while every town is rebuilt,
// which is exactly while the effects are off.
bool CMapTownDisplay::IsDeferring() const { return effectsEnabled_ == 0; }

// While off, PlayTownEffect drops its requests instead of storing them, and IsDeferring answers
// true.
void CMapTownDisplay::SetTownEffectsEnabled(bool enabled) { effectsEnabled_ = enabled ? 1 : 0; }

// ---- records ---------------------------------------------------------------------------

std::uint32_t CMapTownDisplay::GetMapObjectNodeId(const CKyoten* base) { return TownNodeOf(base); }

std::int32_t CMapTownDisplay::CastleModelOf(std::uint32_t node) const {
  return links_.castles != nullptr ? links_.castles->FindByBaseNode(node) : -1;
}

// The pointer leads into the map: adding other towns leaves it valid, clearing the records does
// not. Look it up again after a layout load.
CKyotenTownEntry* CMapTownDisplay::FindEntry(std::uint32_t node) {
  const auto it = entries_.find(node);
  return it != entries_.end() ? &it->second : nullptr;
}

// The common gate for calls about one base. The active test comes first, before the node id is
// used for the record and the castle model. The entry in the result is borrowed from the map.
std::optional<CMapTownDisplay::Town> CMapTownDisplay::TownOf(const CKyoten& base) {
  if (!IsActiveMapObject(&base)) return std::nullopt;
  const std::uint32_t node = GetMapObjectNodeId(&base);
  CKyotenTownEntry* entry = FindEntry(node);
  if (entry == nullptr) return std::nullopt;
  const std::int32_t castle = CastleModelOf(node);
  if (castle < 0) return std::nullopt;
  return Town{node, castle, entry};
}

SceneryEntry* CMapTownDisplay::InstanceOf(std::int32_t id) const {
  if (!IsTownInstance(id) || links_.instances == nullptr) return nullptr;
  SceneryEntry* entry = links_.instances->Entry(std::uint32_t(id));
  // An id can outlast its instance, so an entry no longer in use counts as none.
  return entry != nullptr && entry->IsUsed() ? entry : nullptr;
}

void CMapTownDisplay::ReleaseInstance(std::int32_t& id) {
  if (IsTownInstance(id) && links_.instances != nullptr)
    links_.instances->Remove(std::uint32_t(id));
  // The id is reset even when nothing was removed, so the record cannot go on naming an instance
  // that is gone.
  id = kNoTownInstance;
}

// Unlike ClearTownDisplay this releases the instances and lines itself. Afterwards no base has a
// record, so calls gated by TownOf do nothing until RebuildTown makes one.
void CMapTownDisplay::OnTownLayoutsLoaded() {
  ++changes_;
  for (auto& item : entries_) {
    CKyotenTownEntry& entry = item.second;
    for (std::vector<std::int32_t>* ids : {&entry.cellInstances, &entry.facilityInstances,
                                           &entry.specialInstances, &entry.decorInstances}) {
      for (std::int32_t& id : *ids) ReleaseInstance(id);
    }
    RemoveLines(entry);
  }
  // The layouts may have moved the towns: the whole dynamic mesh is rebuilt.
  if (links_.lines != nullptr && !entries_.empty()) links_.lines->MarkAllDynamicDirty();
  // Cleared last: the releases above read the ids from the records, and the dynamic mesh is marked
  // only if there were any.
  entries_.clear();
}

void CMapTownDisplay::RebuildTown(const CKyoten& base) {
  // Counted before the tests, so a call that ends up doing nothing also moves the count; the cost
  // is a redraw, never a missed change.
  ++changes_;
  if (!IsActiveMapObject(&base)) return;
  const std::uint32_t node = GetMapObjectNodeId(&base);
  const STownLayoutEntry* layout = FindTownEntry(node);
  const std::int32_t castle = CastleModelOf(node);
  if (layout == nullptr || castle < 0) return;
  // Creates the record on the first build and reuses it later. It comes after the tests, so a base
  // without a layout or castle model gets no empty record.
  CKyotenTownEntry& entry = entries_[node];
  const std::size_t blocks = TownBlockCountOf(*layout);
  // The lines leave the layer before their records are reset, so that none is left behind.
  RemoveLines(entry);
  entry.districtLines.assign(blocks, SDistrictLineRecord{});
  RebuildDistrictLines(base);
  // The ids are dropped without a release: the world released the base's instances first,
  // or the record is new.
  const auto cells = std::size_t(std::max(base.GetCellsInUse(), 0));
  // Two lists are indexed by cell and two by district: 40 cells and 6 blocks give sizes 40, 6, 6
  // and 40. The count was clamped at 0 because a negative one would turn into a huge size.
  entry.cellInstances.assign(cells, kNoTownInstance);
  entry.facilityInstances.assign(blocks, kNoTownInstance);
  entry.specialInstances.assign(blocks, kNoTownInstance);
  entry.decorInstances.assign(cells, kNoTownInstance);
  // The facility ids were just dropped, so no cell may still count as covered by their models.
  entry.coveredCells.reset();
  // A negative slot means the castle has no detail town, and then no grid is built.
  if (const std::int32_t slot = ground_.DetailSlotOf(castle); slot >= 0)
    ground_.BuildDetailGrid(node, slot);
}

// ---- ground and detail towns -----------------------------------------------------------

void CMapTownDisplay::SetDistrictGroundCode(const CKyoten& base, std::int32_t district,
                                            std::int32_t code) {
  ++changes_;
  if (TownOf(base)) ground_.SetDistrictGroundCode(GetMapObjectNodeId(&base), district, code);
}

void CMapTownDisplay::ApplyDistrictGroundCode(const CKyoten& base, std::int32_t district,
                                              std::int32_t code, std::int32_t percent) {
  ++changes_;
  if (TownOf(base))
    ground_.ApplyDistrictGroundCode(GetMapObjectNodeId(&base), district, code, percent);
}

void CMapTownDisplay::RemoveDetailTownOf(const CKyoten& base) {
  ++changes_;
  // Passed on without the TownOf test, so it also reaches the ground for a base that has no
  // record.
  ground_.RemoveDetailTownOf(base);
}

void CMapTownDisplay::ClearDetailTowns() {
  ++changes_;
  ground_.ClearDetailTowns();
}

void CMapTownDisplay::FocusDetailTownsOnPlayer() {
  ++changes_;
  ground_.FocusDetailTownsOnPlayer();
}

// ---- the stage -------------------------------------------------------------------------

void CMapTownDisplay::RefreshTerrainForNode(const CKyoten& base) {
  ++changes_;
  // Calling an empty std::function would throw, so an unbound hook turns the request into a no-op
  // that is still counted.
  if (links_.stage.refreshTerrain) links_.stage.refreshTerrain(base);
}

void CMapTownDisplay::RebuildTerrainRect(const CKyoten& base) {
  ++changes_;
  if (links_.stage.rebuildTerrainRect) links_.stage.rebuildTerrainRect(base);
}

void CMapTownDisplay::RefreshBaseModel(const CKyoten& base) {
  ++changes_;
  if (links_.stage.refreshBaseModel) links_.stage.refreshBaseModel(base);
}

void CMapTownDisplay::MarkMainViewForRefresh() {
  ++changes_;
  if (links_.stage.markMainViewForRefresh) links_.stage.markMainViewForRefresh();
}

// ---- effects ---------------------------------------------------------------------------

void CMapTownDisplay::PlayTownEffect(const CKyoten& base, std::int32_t effect, float x, float z,
                                     float size) {
  if (effectsEnabled_ == 0) return;
  const TownEffectHooks& hooks = links_.effects;
  if (const auto it = effectRegistry_.find(&base); it != effectRegistry_.end()) {
    const TownEffectRecord record = it->second;
    // If another base has recorded the same instance, it may now be playing that base's effect.
    // The id alone cannot tell when both effects are alike, so a shared instance does not hold
    // back a new start.
    const bool shared = std::any_of(
        effectRegistry_.begin(), effectRegistry_.end(),
        [&](auto& other) { return other.first != &base && other.second.effect == record.effect; });
    // Leaves before the sound too, so repeated requests during a running effect stay silent.
    if (!shared && hooks.stillPlays && hooks.stillPlays(record.effect, record.id)) return;
    // Erased before the new start, so a failed start leaves no stale record behind.
    effectRegistry_.erase(it);
  }
  // Without a terrain the ground counts as height 0, which puts the effect at 0.001.
  const float y =
      (links_.terrain != nullptr ? links_.terrain->GetHeightAt(x, z) : 0.0f) + kTownEffectLift;
  Matrix44 transform = IdentityMatrix44();
  // The scale is half the size on all three axes: a size of 3 gives 1.5. The position goes in the
  // fourth row.
  transform.m[0][0] = transform.m[1][1] = transform.m[2][2] = size * 0.5f;
  transform.m[3][0] = x;
  transform.m[3][1] = y;
  transform.m[3][2] = z;
  if (hooks.play) {
    // A null result is not recorded, so the next request tries again; the sound below is still
    // considered.
    if (CMapEffect* started = hooks.play(effect, transform, &base))
      effectRegistry_[&base] = TownEffectRecord{effect, started};
  }
  // One handle serves all towns: a sound still playing for one base also silences the others.
  if (soundHandle_ >= 0 && hooks.soundPlaying && hooks.soundPlaying(soundHandle_)) return;
  // Placing a facility, effect 1, makes no sound; effects 0 and 40 go on.
  if (effect != kTownEffectBuilt && effect != kTownEffectGrown) return;
  if (!hooks.focusBase || hooks.focusBase() != &base || !hooks.playSound) return;
  // A result of -1 is stored as well and fails the handle test above, so the next request is free
  // to play.
  soundHandle_ = hooks.playSound(kTownEffectSound, x, y, z);
}
