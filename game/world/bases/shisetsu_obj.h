// CShisetsuObj: one building standing on the strategy map (a castle's keep, a fort, a
// tribe's stronghold ...), placed at a site of the map grid, owned by a base, a clan or a
// tribe, and worn down or built up through its durability. The world keeps 800 of them.
#pragma once

#include "game/world/map_contract.h"
#include "game/world/record_table.h"
#include "game/world/world_record.h"

#include <cstdint>
#include <optional>

class CArchive;
class CChihou;
class CMapCell;
class CKokujin;
class CKuni;
class CKyoten;
class CMapObject;
class CSeiryoku;
class CShisetsu;

// The map part of a facility kind (footprint, flags, map value); none without a kind or
// while no map contract is installed.
std::optional<ShisetsuMapInfo> GetShisetsuKindMapInfo(const CShisetsu* kind);

// Owner kinds of a building.
enum class ShisetsuOwnerKind : std::int32_t { None = 0, Kyoten = 1, Seiryoku = 2, Kokujin = 3 };

// A building's owner: its kind and the record of that kind (the other two null).
struct ShisetsuOwnerRef {
  ShisetsuOwnerKind kind = ShisetsuOwnerKind::None;
  CKyoten* kyoten = nullptr;
  CSeiryoku* seiryoku = nullptr;
  CKokujin* kokujin = nullptr;
};

class CShisetsuObj : public CWorldObject {
 public:
  static constexpr int kType = 3;
  static constexpr std::uint8_t kStateFree = 255;
  static constexpr std::uint8_t kStateStanding = 2;
  static constexpr std::uint8_t kStateRuined = 4;
  static constexpr std::int32_t kCellColumns = 768;
  static constexpr std::int32_t kCellRows = 384;
  static constexpr std::int32_t kSiteUnitsPerCell = 64;

  CShisetsuObj() = default;

  int GetType() const override { return kType; }
  bool IsValid() const override { return buildState_ != kStateFree && shisetsu_ != nullptr; }
  void Relink() override {}
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override;
  void Refresh() override { Relink(); }
  const char* GetName() const override;
  MapPoint GetMapPosition() const override { return GetMapPoint(); }

  void Reset();
  // Frees the slot; returns 0.
  int Release();
  // Places a building of a kind at a site point; refreshes its display with the flag.
  void Place(CShisetsu* kind, const MapPoint& site, std::uint8_t variant, std::uint8_t state,
             bool refresh);
  std::int32_t GetIndex() const;

  // ---- owner
  void SetOwnerKyoten(CKyoten* base);
  void SetOwnerSeiryoku(CSeiryoku* clan);
  void SetOwnerKokujin(CKokujin* tribe);
  ShisetsuOwnerKind GetOwnerKind() const { return ownerKind_; }
  // The building belongs to a base (its owner link names a base).
  bool IsLinkedToKyoten() const { return ownerKind_ == ShisetsuOwnerKind::Kyoten; }
  // The owner base, or null when the owner is no base.
  CKyoten* GetKyoten() const;
  // The owner base of a base-kind building; null for other kinds.
  CKyoten* GetKyotenIfBaseKind() const { return IsBaseKind() ? GetKyoten() : nullptr; }
  // For a base kind: the owner clan, or the owning clan of the owner base; else null.
  CSeiryoku* GetOwnerClan() const;

  // ---- durability
  // The maximum durability: the owner base's for a base kind owned by a base, else the
  // facility kind's.
  std::int32_t GetRequiredBuildPoints() const;
  // The durability has reached the required build points.
  bool IsBuilt() const;
  // Stores the value clamped to 0..maximum, switches a standing building between its
  // intact and damaged form, and returns a ruined building to standing above 0.
  void SetTaikyuu(std::int32_t value);
  std::int32_t SetTaikyuuQuiet(std::int32_t value);
  void AddTaikyuu(std::int32_t delta);
  void ReduceTaikyuu(std::int32_t amount);
  std::int16_t GetTaikyuu() const { return taikyuu_; }
  void SetBuildState(std::uint8_t state) { buildState_ = state; }
  std::uint8_t GetBuildState() const { return buildState_; }

  // ---- geometry and display
  MapPoint GetMapPoint() const;
  MapPoint GetCell() const { return cell_; }
  void GetFootprint(std::int32_t& width, std::int32_t& height) const;
  MapPoint GetAnchorCell() const;
  // The footprint's left and top edges in fine-grid units (two per cell).
  std::int32_t GetFineLeft() const;
  std::int32_t GetFineTop() const;
  // The map position moved by an offset.
  MapPoint GetOffsetPosition(const MapPoint& offset) const;
  // The world's map-cell object of the site's cell; the world keeps none, so null.
  CMapCell* GetCellObject() const { return nullptr; }
  // The region of the building's province, null without a province.
  CChihou* GetChihou() const;
  // Starts a map effect at the building (moved by a fine-grid offset) when that point
  // lies inside the map; the presentation shows it only where the map is visible.
  void PlayEffect(std::int32_t effectId) const { PlayEffectAt(effectId, MapPoint{}); }
  void PlayEffectAt(std::int32_t effectId, const MapPoint& fineOffset) const;
  void GetDisplayModel();
  void ClearDisplay();
  // The site point (64 a map cell) and the level byte the map shows it with.
  MapPoint GetSitePoint() const { return {siteX_, siteY_}; }
  std::uint8_t GetLevel() const { return variant_; }
  // The slot of the building's map model (kNoDisplay for none); the map display keeps it,
  // no save holds it.
  static constexpr std::uint16_t kNoDisplay = 0xFFFF;
  std::uint16_t GetDisplayIndex() const { return std::uint16_t(displayHandle_); }
  void SetDisplayIndex(std::uint16_t index) { displayHandle_ = std::int16_t(index); }

  CShisetsu* GetShisetsu() const { return shisetsu_; }
  CKuni* GetKuni() const { return kuni_; }
  void SetKuni(CKuni* kuni) { kuni_ = kuni; }
  bool IsBaseKind() const;
  // A main-castle kind (0..6). Inline with the kind's id: the soldier maximum of every base
  // asks it at every step.
  bool IsHonjouKind() const {
    const std::int32_t id = KindId();
    return id >= 0 && id <= kMainCastleKindLast;
  }
  bool IsTribeKind() const;
  bool IsShijouKind() const;
  bool IsKindId(std::int32_t id) const { return shisetsu_ != nullptr && KindId() == id; }
  // The kind's category, -1 without a kind; IsCategory(-1) matches a building without one.
  std::int32_t GetCategory() const;
  bool IsCategory(std::int32_t category) const { return GetCategory() == category; }
  bool IsKind56or57() const { return IsKindId(56) || IsKindId(57); }
  bool IsKind53to55() const { return IsKindId(53) || IsKindId(54) || IsKindId(55); }
  bool IsKind54() const { return IsKindId(54); }
  bool IsKind55() const { return IsKindId(55); }
  // Bit 0 of the kind's flag byte: the rules ruin the building at durability 0 only then.
  bool GetKindFlag() const;
  // Bit 1 of the kind's flag byte: the kind shows its completion effect when it is finished
  // or stands again; false without a kind.
  bool HasCompletionEffect() const;
  bool IsValidTribeBuilding() const { return IsValid() && IsTribeKind(); }
  // For category 0, the owner clan; for kinds 56 and 57 owned by a base, its clan.
  CSeiryoku* GetOwnerSeiryoku() const;
  // The owner when the kind's category is 6, else none.
  ShisetsuOwnerRef GetCategory6Owner() const;
  // The owner tribe of a tribe kind owned by a tribe, else null.
  CKokujin* GetOwnerKokujin() const;
  // The map object may treat this building as hostile (the army units ask it).
  bool IsHostileTo(const CMapObject* object) const;

 private:
  void ClampAndStore(std::int32_t value);
  // The map object of the owner base, null when the owner is no base; and its clan.
  CMapObject* OwnerBaseObject() const;
  CSeiryoku* OwnerBaseClan() const;
  static constexpr std::int32_t kMainCastleKindLast = 6;

  // The kind's record id; -1 without a kind.
  std::int32_t KindId() const { return kindId_; }
  // The kind and its record id, kept together: every writer of the kind sets both.
  void SetKind(CShisetsu* kind) {
    shisetsu_ = kind;
    kindId_ = kind != nullptr ? RecordIdOf(kind) : -1;
  }

  CShisetsu* shisetsu_ = nullptr;
  std::int32_t kindId_ = -1;
  MapPoint cell_;
  std::int16_t siteX_ = 0;
  std::int16_t siteY_ = 0;
  std::int32_t spareValue_ = 0;
  CKuni* kuni_ = nullptr;
  std::int16_t taikyuu_ = 0;
  std::int16_t spareCount_ = 0;
  std::uint8_t buildState_ = kStateFree;
  std::uint8_t variant_ = 0;
  ShisetsuOwnerKind ownerKind_ = ShisetsuOwnerKind::None;
  CKyoten* ownerKyoten_ = nullptr;
  CSeiryoku* ownerSeiryoku_ = nullptr;
  CKokujin* ownerKokujin_ = nullptr;
  std::int16_t displayHandle_ = -1;
};
