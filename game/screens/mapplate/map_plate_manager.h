// CMapPlateManager: the owner of every plate over the strategy map. Once a frame it decides
// from the mode table (the map information layer and the camera's zoom) which units, bases
// and tribes in view get a plate, takes the plates from fixed pools, marks them with the
// highlight lists the open command panel fills, places them, gives each a draw-order key and
// sorts them; the game view draws them in that order. It answers which plate belongs to an
// object, which plates and objects lie under a point and where a province's label stands at
// far zoom.
//
// One instance for the program, made and released by a row of the start-up hook table; while
// it lives it is the game view's label overlay. Plates only read the world.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/core/node_pool.h"
#include "game/screens/hud/map/kaidou_marker.h"
#include "game/screens/hud/map/map_node_marker.h"
#include "game/screens/mapplate/butai_plate.h"
#include "game/screens/mapplate/kokujin_plate.h"
#include "game/screens/mapplate/kyoten_plate.h"
#include "game/screens/mapplate/map_plate_host.h"
#include "game/screens/mapplate/map_plate_pool.h"
#include "game/screens/view/game_view_companions.h"

class CKaidou;
class CKokujin;
class CKyoten;
class CMapObject;

namespace map_plate {
inline constexpr std::int32_t kUnitPoolSize = 100;
inline constexpr std::int32_t kBasePoolSize = 200;
inline constexpr std::int32_t kTribePoolSize = 32;
inline constexpr std::int32_t kRoadPoolSize = 150;
inline constexpr std::int32_t kRoadKind = kaidou_marker::kKind;
inline constexpr std::int32_t kNodePoolSize = 32;
inline constexpr std::int32_t kNodeKind = map_node_marker::kKind;
// The war council's panel leaves the quest target nodes shown in the first group.
inline constexpr std::int32_t kWarCouncilCommand = 63;
// Room for the plates of every kind, the roads' and nodes' included.
inline constexpr std::int32_t kActiveCapacity = 514;
inline constexpr std::int32_t kModeCount = 102;
inline constexpr std::int32_t kRowsPerMode = 6;
inline constexpr std::int32_t kSubLevels = 6;
inline constexpr std::int32_t kDefaultMode = 25;
inline constexpr std::int32_t kNoKind = 6;
inline constexpr std::int32_t kDetailLimit = 20;
inline constexpr float kFarZoomDistance = 3500.0f;
inline constexpr std::int32_t kProvinceCount = 76;
inline constexpr std::int32_t kAnchorNear = 12;
inline constexpr std::int32_t kAnchorPush = 14;
// Sort-key bits.
inline constexpr std::uint32_t kKeyHovered = 0x80000000u;
inline constexpr std::uint32_t kKeySelected = 0x40000000u;
inline constexpr std::uint32_t kKeyFirst = 0x20000000u;
inline constexpr std::uint32_t kKeySecond = 0x10000000u;
inline constexpr std::uint32_t kKeyThird = 0x08000000u;
inline constexpr std::uint32_t kKeyFourth = 0x04000000u;
inline constexpr std::uint32_t kKeyDistanceMax = 0xFFFFFFu;
}  // namespace map_plate

// A row of the mode table: which kind of plate, the category handed to it and the filter.
struct PlateModeRow {
  std::int8_t kind = map_plate::kNoKind;
  std::int8_t category = -1;
  std::int8_t filter = 0;
};
using PlateModeRows = std::array<PlateModeRow, map_plate::kRowsPerMode>;
// The rows of a mode (0..101); empty rows outside.
const PlateModeRows& PlateModeRowsOf(std::int32_t mode);
// Whether the object passes the filter type (the HUD's clan or corps filter first).
bool PassesPlateFilter(IMapPlateHost& host, const CMapObject& object, std::int32_t filter);
// The view distance of a zoom level; 0 for no limit.
float PlateViewDistance(std::int32_t zoomLevel);
// Where the province's label and main-castle plate stand at far zoom: over the middle of its
// active bases (province 16 has a second anchor while base 154 is an active main castle); the
// origin for an index outside the table or a province without bases.
Vector4 ProvinceLabelAnchor(IMapMarkerView& view, std::int32_t province);

class CMapPlateManager final : public IMapLabelOverlay {
 public:
  // The program's one manager: Create makes it (nothing when it exists), Destroy shuts it
  // down and deletes it; both keep the game view's label overlay in step.
  static bool Create();
  static void Destroy();
  static CMapPlateManager* Get();

  // Pools from the allocator (null: the engine system's default allocator).
  explicit CMapPlateManager(obgl::IMemoryAllocator* allocator = nullptr);
  ~CMapPlateManager();
  CMapPlateManager(const CMapPlateManager&) = delete;
  CMapPlateManager& operator=(const CMapPlateManager&) = delete;

  // The pools when not yet made; every highlight list and the faded list emptied.
  void Reset();
  bool InitPools();
  void ReleasePools();
  void Shutdown() { ReleasePools(); }
  bool IsInitialised() const { return initialised_; }

  void SetHost(IMapPlateHost* host);
  IMapPlateHost& Host() const { return *host_; }
  // Null: no balloons.
  void SetBalloons(IMapPlateBalloons* balloons);
  IMapPlateBalloons& Balloons() const { return *balloons_; }

  // ---- per frame
  void Rebuild();
  // Every plate in the order of the last rebuild, once the game view has settled.
  void Draw() override;
  // Every unit plate of the pool without its detail flag and portrait group; the first
  // rebuild in a running field battle calls it.
  void HideButaiPlates();

  // ---- the game view's label overlay
  void OnScreenCreated(CGameViewScreen& screen) override;
  // The command panels' marks for this frame (the map marker state's lists and focused base),
  // the information layer's sub-level after the camera's zoom, then the rebuild.
  void Update() override;
  void ClearClickList() override {}

  // ---- highlight input (each holds for one rebuild)
  void SetCandidates(std::span<CKyoten* const> bases);
  void SetMarked(std::span<CKyoten* const> bases);
  void SetMarkedStrong(std::span<CKyoten* const> bases);
  void SetEmphasised(std::span<CKyoten* const> bases);
  void SetFlagged(std::span<CKyoten* const> bases);
  void SetTribeCandidates(std::span<CKokujin* const> tribes);
  // Drawn faint and skipped by the hit collection until ClearFaded.
  void AddSubject(CMapObject* object);
  void ClearFaded() { faded_.clear(); }
  bool IsFaded(const CMapObject* object) const;

  // ---- queries
  CMapPlate* FindPlate(const CMapObject* object) const;
  bool HitTestObjectPlate(const CMapObject* object, std::int32_t kind, CPoint point) const;
  void CollectHitPlates(GameList<CMapPlate*>& out, CPoint point) const;
  void CollectHitObjects(GameList<CMapObject*>& out, CPoint point) const;
  // The road of every road plate under the point, in draw order.
  void CollectHitRoads(GameList<CKaidou*>& out, CPoint point) const;
  // ProvinceLabelAnchor on the manager's view.
  Vector4 GetProvinceAnchor(std::int32_t province) const;
  std::span<CMapPlate* const> ActivePlates() const {
    return {active_.data(), std::size_t(activeCount_)};
  }
  std::int32_t UnitPlateCount() const { return unitPlateCount_; }

  // ---- written by their owners
  std::int32_t mode = map_plate::kDefaultMode;
  bool enabled = true;
  bool hidden = false;
  bool suspended = false;
  // The object of the open command or detail panel (its base plate framed).
  const CMapObject* subject = nullptr;
  // While a panel picks among candidates: own candidates in this list ring (panelMode2);
  // candidates without a castle lord ring (panelMode4).
  const GameList<CKyoten*>* commandObject = nullptr;
  bool panelMode2 = false;
  bool panelMode4 = false;
  // The object a command panel points at (the emphasised ring); the map marker state's focused
  // base becomes it at every Update.
  const CMapObject* focusObject = nullptr;
  // The ring of emphasised bases in the command colour.
  bool ringHighlight = false;

  bool IsCommandActive() const { return commandActive_; }
  // The new-game clan choice as the last rebuild read it.
  const PlateClanChoice& ClanChoice() const { return clanChoice_; }
  BasePlatePulse& Pulse() { return pulse_; }

 private:
  void Append(CMapPlate* plate);
  void BuildUnitPlates(const PlateModeRows& rows, const Vector4& eye, float reach);
  void AllotDetail();
  void BuildBasePlates(const PlateModeRows& rows, const Vector4& eye, float reach);
  void BuildTribePlates(const PlateModeRows& rows, const Vector4& eye, float reach);
  void BuildRoadPlates(const PlateModeRows& rows, const Vector4& eye, float reach);
  void BuildNodePlates(const PlateModeRows& rows, const Vector4& eye, float reach,
                       std::int32_t info);
  bool InReach(const CMapObject& object, const Vector4& eye, float reach, Vector4* at) const;
  void SnapToProvinceAnchors();
  std::uint32_t ComputeSortKey(const CMapPlate& plate, std::int32_t zoom, std::int32_t info,
                               bool tribeListActive) const;

  obgl::IMemoryAllocator* allocator_ = nullptr;
  IMapPlateHost* host_;
  IMapPlateBalloons* balloons_;
  bool initialised_ = false;
  CMapPlatePool<CKokujinPlate> tribePlates_;
  CMapPlatePool<CKyotenPlate> basePlates_;
  CMapPlatePool<CButaiPlate> unitPlates_;
  CMapPlatePool<CKaidouMarker> roadPlates_;
  CMapPlatePool<CMapNodeMarker> nodePlates_;
  std::array<CMapPlate*, map_plate::kActiveCapacity> active_{};
  std::int32_t activeCount_ = 0;
  std::int32_t unitPlateCount_ = 0;
  GameList<CKyoten*> candidates_;
  GameList<CKyoten*> marked_;
  GameList<CKyoten*> markedStrong_;
  GameList<CKyoten*> emphasised_;
  GameList<CKyoten*> flagged_;
  GameList<CKokujin*> tribeCandidates_;
  GameList<CMapObject*> faded_;
  bool commandActive_ = false;
  PlateClanChoice clanChoice_;
  // The last rebuild saw a field battle running.
  bool inBattle_ = false;
  BasePlatePulse pulse_;
};
