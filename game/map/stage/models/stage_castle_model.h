// The castles of the bases on the strategy map: one composite stage object of 37 parts each.
// A layout skeleton of the castle's kind gives every part its world matrix, the castle's
// development levels and feature flags choose the model each part shows (the part rules of
// stage_castle_parts.h), and each frame the pool culls the castle with its widened boxes,
// binds the models its level of detail shows and adds its banners. Beside them, the seam to
// the scenery anchors the castles line their gate and wall parts up with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/map/stage/models/stage_castle_parts.h"
#include "game/map/stage/models/stage_object.h"

class CMapSceneryModelLibrary;
class CStageCastleModelPool;

inline constexpr std::int32_t kCastlePoolCapacity = 380;
// The base map-node id of a castle without a base.
inline constexpr std::uint16_t kCastleNoBaseNode = 0xFFFF;

// ---- Anchors

// The scenery kind of the anchors castles of kinds 1, 5 and 6 put parts 2 and 5 on, and the
// gate anchor kinds of castle kinds 0, 1 and 2 (part 7).
inline constexpr std::int32_t kCastleAnchorKind = 104;
inline constexpr std::array<std::int32_t, 3> kCastleGateAnchorKinds{297, 298, 299};
// How far from the castle (horizontally, world units) an anchor is looked for.
inline constexpr float kCastleAnchorReach = 20.0f;

// A scenery element a castle lines a part up with.
struct CastleAnchor {
  Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
  float yaw = 0.0f;  // radians about the vertical axis
};

// The scenery pool as the castles see it: the nearest element of a kind.
class ICastleAnchorSource {
 public:
  virtual ~ICastleAnchorSource() = default;
  // The element of `kind` whose horizontal distance to (x, z) is smallest and below
  // `reach`; none when there is no such element.
  virtual std::optional<CastleAnchor> NearestAnchor(std::int32_t kind, float x, float z,
                                                    float reach) const = 0;
};

// The matrix a part takes from an anchor: the rotation about y by its yaw, then the
// translation to its position.
Matrix44 CastleAnchorMatrix(const CastleAnchor& anchor);

// ---- The castle

class CStageCastleModel final : public CStagePlacedObject {
 public:
  CStageCastleModel();

  std::int32_t GetKindCount() const override { return kCastleKindCount; }
  // The keep (part 0) for markers and kinds 0..2, else part 3's or part 4's model; 273 none.
  std::int32_t GetMainModelId(std::int32_t variant) const override;
  // The placement matrix, the layout pose, the grounded parts on the terrain of `stage`,
  // then the anchors.
  void Build(CStageRender* stage) override;
  std::int32_t GetFootprintX() const override { return CastleFootprintOfKind(Kind()).x; }
  std::int32_t GetFootprintZ() const override { return CastleFootprintOfKind(Kind()).z; }
  std::int32_t GetPartCount() const override { return kCastlePartCount; }
  // Part indices outside 0..36 read part 0.
  obgl::CModelObject** GetPartModelSlot(std::int32_t part) override;
  obgl::CModelObject* GetPartAttachment(std::int32_t part) override;
  // The id bound to the part (273 for none and for parts outside 0..36).
  std::int32_t GetPartModelId(std::int32_t part) const override;
  // Parts outside 0..36 are ignored.
  void SetPartModelId(std::int32_t part, std::int32_t id) override;
  // Stores the model of a part 0..36; a model on the kind's bounding part gives the castle
  // its fixed box (-5, 0, -5) .. (5, 5, 5).
  void SetPartModel(obgl::CModelObject* model, std::int32_t part) override;
  // Part indices outside 0..36 read and write part 0.
  Matrix44* GetPartMatrix(std::int32_t part) override;
  const Matrix44* GetPartMatrix(std::int32_t part) const override;
  void SetPartMatrix(const Matrix44& matrix, std::int32_t part) override;
  // Binds the models the level of detail shows: part 0 only for category 3 (the part model
  // pool's model 6 + level of detail) and category 4, and from level 3 on; true.
  bool LoadModels(std::int32_t variant, const StageModelBinding& binding) override;
  // The banner anchors of parts 21..35 (those the layout skeleton posed; none for category
  // 3) and the bones of the wall parts' banner models, in the owner's colour; nothing in the
  // overview or from level of detail 2 on.
  void AddBanners(CBannerStripBatch& batch, bool overview) override;
  // Layout variant 0, the placed object's Place, then no part models, category 0 and the
  // appearance of a new castle.
  void Place(CStageRender* stage, std::int32_t kind, std::int32_t x, std::int32_t z,
             std::int32_t direction) override;
  // CopyFrom, then the 37 part matrices.
  void Assign(const CStageCastleModel& other);

  // The model a part shows under the castle's current appearance and level of detail.
  std::optional<std::int32_t> GetPartModelIdFor(std::int32_t part) const;
  // The 8 world corners of the part model's box under the part's matrix (corner k takes the
  // maximum in x with bit 0, in z with bit 1, in y with bit 2); false, and the castle's
  // position 8 times, when the part has no model.
  bool GetPartCorners(std::int32_t part, std::array<Vector4, 8>& corners) const;

  // ---- Appearance
  // The part rules' view: kind, category and level of detail with the levels and flags.
  CastleAppearance Appearance() const;
  std::uint8_t Part1Level() const { return look_.part1Level; }
  std::uint8_t Part2Level() const { return look_.part2Level; }
  std::uint8_t Part3Level() const { return look_.part3Level; }
  std::uint8_t Part5Level() const { return look_.part5Level; }
  std::uint8_t Part7Level() const { return look_.part7Level; }
  std::uint8_t Part9Level() const { return look_.part9Level; }
  std::uint8_t Part10Level() const { return look_.part10Level; }
  void SetPart1Level(std::uint8_t level) { look_.part1Level = level; }
  void SetPart2Level(std::uint8_t level) { look_.part2Level = level; }
  void SetPart3Level(std::uint8_t level) { look_.part3Level = level; }
  void SetPart5Level(std::uint8_t level) { look_.part5Level = level; }
  void SetPart7Level(std::uint8_t level) { look_.part7Level = level; }
  void SetPart9Level(std::uint8_t level) { look_.part9Level = level; }
  void SetPart10Level(std::uint8_t level) { look_.part10Level = level; }
  std::uint8_t FeatureFlags() const { return look_.featureFlags; }
  void SetFeatureFlag(CastleFeature bit, bool on);
  std::uint8_t LayoutVariant() const { return look_.layoutVariant; }
  void SetLayoutVariant(std::uint8_t variant) { look_.layoutVariant = variant; }
  // Byte 0 part1Level, byte 1 part3Level, byte 2 part2Level, byte 3 featureFlags.
  void SetAppearanceCode(std::uint32_t code) { UnpackCastleAppearance(code, look_); }
  std::uint32_t GetAppearanceCode() const { return PackCastleAppearance(look_); }
  // The map-node id of the castle's base (kCastleNoBaseNode for none).
  std::uint16_t BaseNodeId() const { return baseNodeId_; }
  void SetBaseNodeId(std::uint16_t id) { baseNodeId_ = id; }

  // The pool the castle lives in, whose library and anchors it builds with (the pool's
  // constructor sets it).
  void SetPool(CStageCastleModelPool* pool) { pool_ = pool; }

 private:
  static std::size_t PartIndex(std::int32_t part) {
    return std::uint32_t(part) < std::uint32_t(kCastlePartCount) ? std::size_t(part) : 0;
  }
  CMapSceneryModelLibrary* Library() const;
  // Binds one part's model for the id: the shared model when instanced, else the part's
  // own instance bound to the library's model.
  void BindPart(std::int32_t part, std::int32_t id, const StageModelBinding& binding);
  // Category 3: part 0 from the part model pool.
  void BindPoolModel(std::int32_t id, const StageModelBinding& binding);
  void AddWallBanners(CBannerStripBatch& batch, std::int32_t part);

  std::array<Matrix44, kCastlePartCount> partMatrix_{};
  std::array<obgl::CModelObject*, kCastlePartCount> partModel_{};
  CastleAppearance look_;
  std::uint16_t baseNodeId_ = kCastleNoBaseNode;
  std::array<obgl::CModelObject, kCastlePartCount> partAttachment_;
  std::array<std::int32_t, kCastlePartCount> partModelId_{};
  CStageCastleModelPool* pool_ = nullptr;
};

// ---- The pool

// Castles place the parts whose alignment they look for through these: the anchor double in
// tests, the scenery pool in the game.
void AlignCastleAnchors(CStageCastleModel& castle, const ICastleAnchorSource& anchors);
void AlignCastleGateAnchor(CStageCastleModel& castle, const ICastleAnchorSource& anchors);

class CStageCastleModelPool final : public CStageObjectPoolOf<CStageCastleModel> {
 public:
  CStageCastleModelPool();

  // The castle counts as in view when its local box under part 0's matrix is; failing that,
  // when part 7's model box under part 7's matrix is (part7Level 2), or for kinds 1, 5 and
  // 6 the box (-2, 0, -1.5) .. (2, 0, 1.5) under part 2's matrix, each only where the
  // layout skeleton posed the part. Then the common steps.
  bool CollectVisible(std::int32_t index, std::int32_t variant,
                      const obgl::S_CAMERA& camera) override;
  std::array<std::int32_t, 2> GetFootprintOfKind(std::int32_t kind) const override {
    const CastleFootprint footprint = CastleFootprintOfKind(kind);
    return {footprint.x, footprint.z};
  }

  // The slot of the alive castle standing for the base of map node `node`; -1 for none.
  std::int32_t FindByBaseNode(std::uint32_t node) const;

  // The model library the castles pose and box with; unset, the program's library.
  void SetLibrary(CMapSceneryModelLibrary* library) { library_ = library; }
  CMapSceneryModelLibrary* Library() const;
  // The scenery anchors; none leaves the parts where the pose put them.
  void SetAnchorSource(const ICastleAnchorSource* anchors) { anchors_ = anchors; }
  const ICastleAnchorSource* AnchorSource() const { return anchors_; }

 private:
  bool Part7BoxInView(const CStageCastleModel& castle, const obgl::S_CAMERA& camera) const;
  static bool WallBoxInView(const CStageCastleModel& castle, const obgl::S_CAMERA& camera);

  CMapSceneryModelLibrary* library_ = nullptr;
  const ICastleAnchorSource* anchors_ = nullptr;
};
