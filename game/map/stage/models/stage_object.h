// The stage objects: the buildings and markers that stand on the strategy map as 3D models
// (castles, facilities, markers, grid objects), each one record in a fixed-capacity pool of
// the map renderer. This file holds the family's root (`CStageObject`: position, kind, owner
// mark with its timed switch, level of detail, local box, the one-part model binding), the
// placed level (`CStagePlacedObject`: facing and Place), the pool base (`CStageObjectPool`:
// the circular free-slot search, the frame's culling and level-of-detail choice, picking)
// with the typed pool that holds the elements, and the frame state every pool shares: the
// visible list, the frame flag and the per-instance scratch block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "engine/model/model_object.h"
#include "game/map/stage/banner_strip_batch.h"
#include "game/map/stage/models/part_model_pool.h"

namespace obgl {
struct S_CAMERA;
}
class CStageRender;

// Model ids 0..272 name the stage's building models; 273 means no model.
inline constexpr std::int32_t kStageMaxModelId = 272;
inline constexpr std::int32_t kStageNoModel = 273;
constexpr bool IsStageModelId(std::int32_t id) {
  return std::uint32_t(id) <= std::uint32_t(kStageMaxModelId);
}
// The owner colour code of "no owner" and the relation "unset": the idle pending mark.
inline constexpr std::int32_t kStageNoOwnerCode = 240;
inline constexpr std::int32_t kStageUnsetRelation = 3;
// Seconds a pending owner mark waits before it becomes current.
inline constexpr float kStageMarkDelay = 60.0f;
// Facilities and markers stand this far above the ground they are given.
inline constexpr float kStageGroundLift = 0.03f;

// The owner mark: colour code of the owner clan (240 none) and relation to the player's clan
// (0 own, 1 friendly, 2 other, 3 unset).
using StageOwnerMark = S_BANNER_MARK;

// A pick ray in world space; the direction need not be normalised.
struct StageRay {
  Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};
};

// Where the stage objects get the models of part ids: the scenery model library in the game,
// a double in tests.
class IStagePartModels {
 public:
  virtual ~IStagePartModels() = default;
  // The library's shared instance of the id's model, drawn by instancing; null when none.
  virtual obgl::CModelObject* SharedModel(std::int32_t id) = 0;
  // Binds the id's model and its texture to a part's own instance; false when the library
  // has no model for the id (the instance is then left empty).
  virtual bool BindModel(std::int32_t id, obgl::CModelObject& instance) = 0;
  // Whether the library draws the id by instancing.
  virtual bool IsInstanced(std::int32_t id) const = 0;
};

// What binding a part's model needs: the model source (none: parts get no model) and the
// renderer's switches. `instancing`: the library's shared instances are drawn (the
// instancing switch on the shader path of a device that is not limited); `useShaders`: the
// programmable-shader path.
struct StageModelBinding {
  IStagePartModels* models = nullptr;
  bool instancing = false;
  bool useShaders = false;
  // The switches of the published render options (both off without them).
  static StageModelBinding FromRenderOptions(IStagePartModels* models);
};

class CStageObject {
 public:
  CStageObject() = default;
  virtual ~CStageObject() = default;
  CStageObject(const CStageObject&) = delete;
  CStageObject& operator=(const CStageObject&) = delete;

  // Position, alive, visible, greyed, kind, user word and owner mark of `other` (not the
  // category, tint, pending mark or models).
  void CopyBase(const CStageObject& other);
  virtual std::int32_t GetKindCount() const = 0;
  // The model id of the object's main part (273 for none).
  virtual std::int32_t GetMainModelId(std::int32_t variant) const = 0;
  // Computes the part matrices from the position, ground height and facing; `stage` gives
  // the terrain heights where the class needs them (none reads 0).
  virtual void Build(CStageRender* stage) = 0;
  // Advances the owner-mark timer: when it drops below 0 the pending mark becomes current
  // and the pending mark returns to {240, 3}.
  void Update(float seconds);
  // Whether the main model's box under part 0's matrix meets the rectangle on screen.
  virtual bool HitTestScreen(const obgl::S_CAMERA& camera, const S_PART_SCREEN_RECT& rect) const;
  // Whether the point lies in the main model's box, widened by half its size on every side,
  // under part 0's matrix.
  bool ContainsPoint(const Vector4& point) const;
  // Whether the ray meets the main model's box under part 0's matrix.
  bool HitTestRay(const StageRay& ray, std::int32_t variant) const;
  void SetMapPosition(std::int32_t x, std::int32_t z) {
    mapX_ = x;
    mapZ_ = z;
  }
  // The translation row of part 0's matrix.
  Vector4 GetPosition() const;
  // Footprint in spatial cells.
  virtual std::int32_t GetFootprintX() const = 0;
  virtual std::int32_t GetFootprintZ() const = 0;
  void SetVisible(bool visible) { visible_ = visible ? 1 : 0; }
  bool IsVisible() const { return visible_ != 0; }

  // ---- parts (one-part classes keep the single part here)
  virtual std::int32_t GetPartCount() const = 0;
  // Address of the part's bound model pointer.
  virtual obgl::CModelObject** GetPartModelSlot(std::int32_t part);
  // The part's own model instance.
  virtual obgl::CModelObject* GetPartAttachment(std::int32_t part);
  virtual std::int32_t GetPartModelId(std::int32_t /*part*/) const { return partModelId_; }
  // Stores the model for a part below the part count; a model on part 0 resets the local
  // box, and every model grows it by its own box.
  virtual void SetPartModel(obgl::CModelObject* model, std::int32_t part);
  virtual void SetPartModelId(std::int32_t /*part*/, std::int32_t id) { partModelId_ = id; }
  virtual Matrix44* GetPartMatrix(std::int32_t part) = 0;
  virtual const Matrix44* GetPartMatrix(std::int32_t part) const = 0;
  virtual void SetPartMatrix(const Matrix44& matrix, std::int32_t part) = 0;
  // The translation row of the part's matrix.
  Vector4 GetPartPosition(std::int32_t part) const;
  // Whether the part's model is drawn by instancing under the binding.
  bool IsPartInstanced(std::int32_t part, const StageModelBinding& binding) const;
  // Binds the models of the parts the level of detail shows; true when the object can be
  // drawn. One-part classes: the main model (ids above 272 are not drawn), the library's
  // shared instance when instanced, else the object's own instance bound to the model.
  virtual bool LoadModels(std::int32_t variant, const StageModelBinding& binding);
  // Resets every part's own instance and clears its model pointer.
  virtual void ReleaseModels();
  // Adds the object's banner strips for this frame (castles); `overview` is the map view's
  // overview flag.
  virtual void AddBanners(CBannerStripBatch& /*batch*/, bool /*overview*/) {}

  // ---- owner mark
  void SetOwnerMark(std::int32_t code, std::int32_t relation);
  // The mark becomes current 60 seconds from now (through Update).
  void SetPendingOwnerMark(std::int32_t code, std::int32_t relation);
  // Called when the pending mark becomes current.
  virtual void OnMarkChanged() {}
  const StageOwnerMark& OwnerMark() const { return ownerMark_; }
  const StageOwnerMark& PendingOwnerMark() const { return pendingMark_; }
  float MarkTimer() const { return markTimer_; }

  // ---- fields
  std::int32_t Category() const { return category_; }
  void SetCategory(std::int32_t category) { category_ = category; }
  std::int32_t Kind() const { return kind_; }
  void SetKind(std::int32_t kind) { kind_ = kind; }
  // Owner tint 0..7 (8 and more draw with tint 0); its three low bits are display flags.
  std::int32_t TintIndex() const { return tintIndex_; }
  void SetTintIndex(std::int32_t tint) { tintIndex_ = tint; }
  std::int32_t GetHighlightFlags() const { return tintIndex_; }
  void SetHighlightBit0(bool on) { SetTintBit(0, on); }
  void SetHighlightBit1(bool on) { SetTintBit(1, on); }
  void SetHighlightBit2(bool on) { SetTintBit(2, on); }
  std::int32_t MapX() const { return mapX_; }
  std::int32_t MapZ() const { return mapZ_; }
  bool IsAlive() const { return alive_ != 0; }
  void SetAlive(bool alive) { alive_ = alive ? 1 : 0; }
  // Greyed (shaded) objects draw with the grey tint (0.4, 0.4, 0.4, 1) of the model passes.
  bool IsGreyed() const { return greyed_ != 0; }
  void SetGreyed(bool greyed) { greyed_ = greyed ? 1 : 0; }
  std::int32_t UserWord() const { return userWord_; }
  void SetUserWord(std::int32_t word) { userWord_ = word; }
  std::int32_t LodLevel() const { return lodLevel_; }
  void SetLodLevel(std::int32_t level) { lodLevel_ = level; }
  // Stores the level when it is 0..3, else keeps the old one.
  void SetLodHint(std::int32_t level);
  const Vector4& LocalMin() const { return localMin_; }
  const Vector4& LocalMax() const { return localMax_; }
  void SetLocalBox(const Vector4& minimum, const Vector4& maximum) {
    localMin_ = minimum;
    localMax_ = maximum;
  }
  bool ModelsLoaded() const { return modelsLoaded_ != 0; }
  float GroundHeight() const { return groundHeight_; }
  void SetGroundHeight(float height) { groundHeight_ = height; }

  // ---- map cells (a spatial cell is 32 map units; a map cell holds 2 x 2 of them)
  std::int32_t GetCellX() const;
  std::int32_t GetCellY() const;
  std::int32_t GetFootprintWidthUnits() const;
  std::int32_t GetFootprintDepthUnits() const;
  // The first spatial cell of the footprint: the cell less ((footprint / 2 - 1) / 2) x 2.
  std::int32_t GetFirstCellX() const;
  std::int32_t GetFirstCellY() const;

 protected:
  // Grows the local box by the model's box; false when the model has no model data.
  bool GrowLocalBox(const obgl::CModelObject& model);
  void ResetLocalBoxForGrowth();
  // The one-part LoadModels for the id: marks the models loaded; an id above 272 answers
  // false; otherwise part 0 takes the library's shared instance when instanced, else the own
  // instance bound to the id's model.
  bool LoadSingleModel(std::int32_t id, const StageModelBinding& binding);
  void MarkModelsLoaded(bool loaded) { modelsLoaded_ = loaded ? 1 : 0; }

 private:
  void SetTintBit(int bit, bool on) {
    tintIndex_ = on ? tintIndex_ | (1 << bit) : tintIndex_ & ~(1 << bit);
  }

  std::int32_t category_ = 0;
  std::int32_t kind_ = 0;
  std::int32_t tintIndex_ = 0;
  std::int32_t mapX_ = 0;
  std::int32_t mapZ_ = 0;
  std::int32_t visible_ = 0;
  std::int32_t alive_ = 0;
  std::int32_t greyed_ = 0;
  std::int32_t userWord_ = 0;
  std::int32_t lodLevel_ = 0;
  Vector4 localMin_{0.0f, 0.0f, 0.0f, 1.0f};
  Vector4 localMax_{0.0f, 0.0f, 0.0f, 1.0f};
  StageOwnerMark ownerMark_{0, 0};
  StageOwnerMark pendingMark_{kStageNoOwnerCode, kStageUnsetRelation};
  float markTimer_ = 0.0f;
  std::uint8_t modelsLoaded_ = 0;
  float groundHeight_ = 0.0f;
  obgl::CModelObject attachment_;
  obgl::CModelObject* partModel_ = nullptr;
  std::int32_t partModelId_ = kStageNoModel;
};

class CStagePlacedObject : public CStageObject {
 public:
  // CopyBase, then the facing.
  void CopyFrom(const CStagePlacedObject& other);
  // Takes the slot: kind (0 when not below the kind count), position, facing (low byte of
  // `direction`), not visible, alive, Build, tint 0.
  virtual void Place(CStageRender* stage, std::int32_t kind, std::int32_t x, std::int32_t z,
                     std::int32_t direction);
  // Facing in 2-degree steps.
  std::uint8_t Direction() const { return direction_; }
  void SetDirection(std::uint8_t direction) { direction_ = direction; }

 private:
  std::uint8_t direction_ = 0;
};

// The frame state every pool shares: the visible list, the flag of an open frame and the
// 1,024-byte block handed out in 64-byte pieces for the per-instance data of parts drawn
// without instancing.
class CStageObjectFrame {
 public:
  static constexpr std::size_t kInstanceBlockBytes = 64;
  static constexpr std::size_t kInstanceArenaBytes = 1024;

  static CStageObjectFrame& Get();

  std::vector<CStageObject*>& Visible() { return visible_; }
  const std::vector<CStageObject*>& Visible() const { return visible_; }
  bool IsOpen() const { return open_; }
  // Opens the frame when it is not open: the list reserved to `capacity`, the scratch block
  // reset. Answers whether this call opened it.
  bool Open(std::size_t capacity);
  // Closes an open frame, resetting the scratch block.
  void Close();
  // The next 64 bytes of the scratch block; null when fewer are left.
  std::byte* TakeInstanceBlock();
  std::size_t InstanceBytesUsed() const { return arenaUsed_; }
  // Releases the models of every listed object and empties the list.
  void ReleaseVisible();
  // Drops the listed objects that lie in [first, last) (a pool going away).
  void Forget(const void* first, const void* last);

 private:
  std::vector<CStageObject*> visible_;
  bool open_ = false;
  alignas(16) std::array<std::byte, kInstanceArenaBytes> arena_{};
  std::size_t arenaUsed_ = 0;
};

// The culling pass's distances beyond which levels 1, 2 and 3 are chosen, by the draw-
// distance option 0..4.
struct StageLodDistances {
  float lodNear = 1.0f;
  float lodMid = 1.0f;
  float lodFar = 1.0f;
};
StageLodDistances LodDistancesForOption(std::int32_t option);

class CStageObjectPool {
 public:
  // Binds with the program's scenery model library, switches off until the first frame.
  explicit CStageObjectPool(std::int32_t capacity);
  // Ends an open frame (as EndFrame).
  virtual ~CStageObjectPool();
  CStageObjectPool(const CStageObjectPool&) = delete;
  CStageObjectPool& operator=(const CStageObjectPool&) = delete;

  virtual CStageObject& GetElement(std::int32_t index) = 0;
  virtual const CStageObject& GetElement(std::int32_t index) const = 0;
  // The first BeginFrame of a frame opens the shared frame (list reserved to this pool's
  // capacity); every call empties this pool's deferred list.
  void BeginFrame();
  // Closes an open shared frame.
  void EndFrame();
  // Update on every alive element in index order.
  void UpdateAll(float seconds);
  // Culls one element, chooses its level of detail, binds its models and lists it; false
  // when it is already listed, outside the view or cannot be drawn.
  virtual bool CollectVisible(std::int32_t index, std::int32_t variant,
                              const obgl::S_CAMERA& camera);
  // The first alive, visible element that the test accepts; -1 when none.
  std::int32_t FindByScreenRect(const obgl::S_CAMERA& camera, const S_PART_SCREEN_RECT& rect) const;
  std::int32_t FindByWorldPoint(const Vector4& point) const;
  std::int32_t Pick(std::int32_t variant, const StageRay& ray) const;
  // The footprint {width, depth} in spatial cells of a kind, without an element.
  virtual std::array<std::int32_t, 2> GetFootprintOfKind(std::int32_t kind) const = 0;

  // The first free slot from the cursor to the end, then from 0; the cursor moves past it.
  // -1 when full (the cursor stays).
  std::int32_t FindFreeSlot();
  std::int32_t AllocateSlot() { return FindFreeSlot(); }
  std::int32_t CountAlive() const;
  std::int32_t CountVisibleAlive() const;
  // Releases the models of every listed object, empties the list and begins a frame; true.
  bool ReleaseFrame();
  // Clears every element's visible flag, takes the level-of-detail distances of the
  // draw-distance option and the published render options' switches into the binding.
  void ResetFrame(std::int32_t drawDistanceOption);

  // Slots placed while the stage builds wait here for their finishing step.
  void AddDeferred(std::int32_t index) { deferred_.push_back(index); }
  void ClearDeferred() { deferred_.clear(); }
  const std::vector<std::int32_t>& Deferred() const { return deferred_; }
  // The finishing step of an object placed at once (the renderer sets it; none does
  // nothing).
  void SetPlacementFinisher(std::function<void(CStageObject&)> finisher) {
    finisher_ = std::move(finisher);
  }
  void FinishPlaced(std::int32_t index);

  std::int32_t Capacity() const { return capacity_; }
  std::int32_t Cursor() const { return nextFree_; }
  bool IsAlive(std::int32_t index) const { return GetElement(index).IsAlive(); }
  void SetAlive(std::int32_t index, bool alive) { GetElement(index).SetAlive(alive); }
  const StageLodDistances& LodDistances() const { return lod_; }
  void SetLodDistances(const StageLodDistances& lod) { lod_ = lod; }
  const StageModelBinding& Binding() const { return binding_; }
  void SetBinding(const StageModelBinding& binding) { binding_ = binding; }

 protected:
  // The common steps after a pool's own view test passed: level of detail by distance,
  // LoadModels, listing.
  bool ListIfDrawable(CStageObject& object, std::int32_t variant, const obgl::S_CAMERA& camera);
  // The local box under part 0's matrix against the view.
  static bool LocalBoxInView(const CStageObject& object, const obgl::S_CAMERA& camera);
  // Removes this pool's elements from the shared list (destruction).
  void ForgetElements(const void* first, const void* last);

 private:
  std::int32_t capacity_;
  std::int32_t nextFree_ = 0;
  StageLodDistances lod_;
  std::vector<std::int32_t> deferred_;
  std::function<void(CStageObject&)> finisher_;
  StageModelBinding binding_;
};

// A pool of `capacity` elements of one concrete class, constructed with the pool.
template <class T>
class CStageObjectPoolOf : public CStageObjectPool {
 public:
  explicit CStageObjectPoolOf(std::int32_t capacity)
      : CStageObjectPool(capacity), elements_(new T[std::size_t(capacity)]) {}
  ~CStageObjectPoolOf() override { ForgetElements(elements_.get(), elements_.get() + Capacity()); }

  T& GetElement(std::int32_t index) override { return elements_[std::size_t(index)]; }
  const T& GetElement(std::int32_t index) const override { return elements_[std::size_t(index)]; }
  T& Element(std::int32_t index) { return GetElement(index); }
  // Slot k becomes a copy of slot j's object.
  void Assign(std::int32_t k, std::int32_t j) { GetElement(k).Assign(GetElement(j)); }

 private:
  std::unique_ptr<T[]> elements_;
};
