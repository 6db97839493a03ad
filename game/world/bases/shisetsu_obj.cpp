// CShisetsuObj: a building placed on the strategy map.
#include "game/world/bases/shisetsu_obj.h"

#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/map_contract.h"
#include "game/world/record_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world_accessors.h"

#include <algorithm>

namespace {

constexpr std::int32_t kBaseCategory = 0;
constexpr std::int32_t kTribeCategory = 5;
constexpr std::int32_t kDefaultMainCastleSize = 3;
constexpr std::int32_t kBranchCastleKinds[] = {7, 8};
// A missing clan on either side counts as not hostile, so the clan check is reached only with two
// real clans.
bool BothHostile(const CSeiryoku* p, const CSeiryoku* q) {
  return p != nullptr && q != nullptr && CheckSeiryokuHostility(p, q, false, nullptr);
}

// The map part of a facility kind; the defaults without a kind or a map contract.
ShisetsuMapInfo KindMapInfo(const CShisetsu* kind) {
  return GetShisetsuKindMapInfo(kind).value_or(ShisetsuMapInfo{});
}

}  // namespace

// Gives nullopt instead of a default, so a caller can tell a missing kind or map contract from a
// kind whose values happen to be the defaults. KindMapInfo above drops that difference.
std::optional<ShisetsuMapInfo> GetShisetsuKindMapInfo(const CShisetsu* kind) {
  IMapContract* map = GetMapContract();
  if (kind == nullptr || map == nullptr) return std::nullopt;
  return map->GetShisetsuMapInfo(kind);
}

void CShisetsuObj::Reset() {
  // Going through SetKind also puts the cached kind id back to -1; clearing the pointer alone
  // would leave the id-based kind tests answering for the old kind.
  SetKind(nullptr);
  cell_ = {};
  siteX_ = 0;
  siteY_ = 0;
  spareValue_ = 0;
  kuni_ = nullptr;
  taikyuu_ = 0;
  spareCount_ = 0;
  buildState_ = kStateFree;
  variant_ = 0;
  ownerKind_ = ShisetsuOwnerKind::None;
  ownerKyoten_ = nullptr;
  ownerSeiryoku_ = nullptr;
  ownerKokujin_ = nullptr;
  displayHandle_ = -1;
}

// Lighter than Reset: the kind, cell, site point and display slot stay as they were. The free
// state alone is enough to make IsValid false.
int CShisetsuObj::Release() {
  kuni_ = nullptr;
  taikyuu_ = 0;
  spareCount_ = 0;
  buildState_ = kStateFree;
  variant_ = 0;
  SetOwnerKyoten(nullptr);
  return 0;
}

// Sets kind, position, variant and state, but leaves owner, durability and province alone, so
// those of an earlier use survive unless the record was reset or the caller sets them.
void CShisetsuObj::Place(CShisetsu* kind, const MapPoint& site, std::uint8_t variant,
                         std::uint8_t state, bool refresh) {
  SetKind(kind);
  // The cell is the site point divided by 64 and truncated: site x 1000 lies in cell 15, while
  // siteX_ keeps the exact 1000.
  cell_ = {site.x / kSiteUnitsPerCell, site.y / kSiteUnitsPerCell};
  siteX_ = static_cast<std::int16_t>(site.x);
  siteY_ = static_cast<std::int16_t>(site.y);
  variant_ = variant;
  buildState_ = state;
  // Must come last, because the display form is chosen from the kind set above and the map is
  // handed this record.
  if (refresh) GetDisplayModel();
}

std::int32_t CShisetsuObj::GetIndex() const { return RecordIdOf(this); }

const char* CShisetsuObj::GetName() const {
  return shisetsu_ != nullptr ? shisetsu_->GetName() : "";
}

// Writes the owner kind and all three links together, so at most one link is set afterwards. The
// other two setters call this with null first and rely on it to drop the former owner; null leaves
// the building ownerless.
void CShisetsuObj::SetOwnerKyoten(CKyoten* base) {
  ownerKind_ = base != nullptr ? ShisetsuOwnerKind::Kyoten : ShisetsuOwnerKind::None;
  ownerKyoten_ = base;
  ownerSeiryoku_ = nullptr;
  ownerKokujin_ = nullptr;
}

void CShisetsuObj::SetOwnerSeiryoku(CSeiryoku* clan) {
  SetOwnerKyoten(nullptr);
  if (clan == nullptr) return;
  ownerKind_ = ShisetsuOwnerKind::Seiryoku;
  ownerSeiryoku_ = clan;
}

void CShisetsuObj::SetOwnerKokujin(CKokujin* tribe) {
  SetOwnerKyoten(nullptr);
  if (tribe == nullptr) return;
  ownerKind_ = ShisetsuOwnerKind::Kokujin;
  ownerKokujin_ = tribe;
}

CKyoten* CShisetsuObj::GetKyoten() const {
  return ownerKind_ == ShisetsuOwnerKind::Kyoten ? ownerKyoten_ : nullptr;
}

CMapObject* CShisetsuObj::OwnerBaseObject() const { return GetKyoten(); }

CSeiryoku* CShisetsuObj::OwnerBaseClan() const {
  const CMapObject* base = OwnerBaseObject();
  return base != nullptr ? base->GetSeiryoku() : nullptr;
}

// A clan that owns the building directly comes first; otherwise the clan is taken from the owner
// base. A base kind held by a tribe or by nobody gives null.
CSeiryoku* CShisetsuObj::GetOwnerClan() const {
  if (!IsBaseKind()) return nullptr;
  if (ownerKind_ == ShisetsuOwnerKind::Seiryoku && ownerSeiryoku_ != nullptr) return ownerSeiryoku_;
  return OwnerBaseClan();
}

bool CShisetsuObj::IsBaseKind() const {
  return shisetsu_ != nullptr && shisetsu_->Category == kBaseCategory;
}

bool CShisetsuObj::IsTribeKind() const {
  return shisetsu_ != nullptr && shisetsu_->Category == kTribeCategory;
}

bool CShisetsuObj::IsShijouKind() const {
  return shisetsu_ != nullptr &&
         std::find(std::begin(kBranchCastleKinds), std::end(kBranchCastleKinds), KindId()) !=
             std::end(kBranchCastleKinds);
}

std::int32_t CShisetsuObj::GetCategory() const {
  return shisetsu_ != nullptr ? shisetsu_->Category : -1;
}

bool CShisetsuObj::GetKindFlag() const {
  return shisetsu_ != nullptr && (KindMapInfo(shisetsu_).flags & 1u) != 0;
}

bool CShisetsuObj::HasCompletionEffect() const {
  return shisetsu_ != nullptr && (KindMapInfo(shisetsu_).flags & 2u) != 0;
}

ShisetsuOwnerRef CShisetsuObj::GetCategory6Owner() const {
  if (GetCategory() != 6) return {};
  return {ownerKind_, ownerKyoten_, ownerSeiryoku_, ownerKokujin_};
}

// For kinds 56 and 57 a direct clan owner is not considered: they answer through their owner base
// or give null. Categories other than 0 give null too.
CSeiryoku* CShisetsuObj::GetOwnerSeiryoku() const {
  if (GetCategory() == kBaseCategory) return GetOwnerClan();
  return IsKind56or57() ? OwnerBaseClan() : nullptr;
}

CKokujin* CShisetsuObj::GetOwnerKokujin() const {
  return IsTribeKind() && ownerKind_ == ShisetsuOwnerKind::Kokujin ? ownerKokujin_ : nullptr;
}

// The pact test comes first and ends the matter whatever the clans are. After that each side is
// reduced to one clan, a tribe being represented by the clan it leans to, and the two clans are
// compared.
bool CShisetsuObj::IsHostileTo(const CMapObject* object) const {
  IMapContract* map = GetMapContract();
  if (!IsActiveMapObject(object) || !IsValid()) return false;
  const CSeiryoku* p = object->GetSeiryoku();
  const CSeiryoku* q = GetOwnerClan();
  if (IsButaiCoveredByPact(object, q)) return false;
  const CMapObject* tribe = GetOwnerKokujin();
  // Here the object's side is the leaning clan of its owner record. A tribe building without an
  // owner tribe keeps q from GetOwnerClan, which is null for a tribe kind, so the answer is false.
  if (map != nullptr && map->TestMapObjectState(object)) {
    p = GetKokujinLeaningClan(map->GetOwnerRecord(object));
    if (IsTribeKind() && tribe != nullptr) q = GetKokujinLeaningClan(tribe);
    return BothHostile(p, q);
  }
  // Unlike the paths through BothHostile, this one hands the clans on even when one is null.
  if (!IsTribeKind()) return CheckSeiryokuHostility(p, q, false, nullptr);
  return BothHostile(p, GetKokujinLeaningClan(tribe));
}

// The maximum is worked out at each call and not stored, so it moves with the owner base. Changing
// the owner of a base kind can therefore change what IsBuilt and the clamping in SetTaikyuu
// answer.
std::int32_t CShisetsuObj::GetRequiredBuildPoints() const {
  if (const CKyoten* base = GetKyotenIfBaseKind()) return CalcMaxTaikyuu(base);
  return CShisetsu::GetBuildAmount(shisetsu_);
}

// With a maximum of 0, as for a building without a kind, a durability of 0 already counts as
// built.
bool CShisetsuObj::IsBuilt() const { return taikyuu_ >= GetRequiredBuildPoints(); }

void CShisetsuObj::ClampAndStore(std::int32_t value) {
  const std::int32_t m = GetRequiredBuildPoints();
  // Ordering the bounds keeps std::clamp valid, since it requires low <= high. A maximum of 500
  // gives 0..500, and a negative one such as -5 would give -5..0.
  const std::int32_t lo = std::min(0, m);
  const std::int32_t hi = std::max(0, m);
  taikyuu_ = static_cast<std::int16_t>(std::clamp(value, lo, hi));
}

// Without a map contract only the number is stored: neither the display nor a ruined state
// changes. SetTaikyuuQuiet gives that same limited effect on purpose, whether or not a map is
// installed.
void CShisetsuObj::SetTaikyuu(std::int32_t value) {
  ClampAndStore(value);
  // Integer halving, and exactly half still shows as damaged: with a maximum of 101, half is 50,
  // so 50 is damaged and 51 intact.
  const std::int32_t half = GetRequiredBuildPoints() / 2;
  IMapContract* map = GetMapContract();
  if (map == nullptr) return;
  if (buildState_ == kStateStanding) {
    map->SetBuildingDisplay(
        this, taikyuu_ <= half ? BuildingDisplayForm::Damaged : BuildingDisplayForm::Intact,
        nullptr);
  }
  // The return from ruin goes through the map contract instead of writing buildState_ here. A
  // ruined building set to 0 stays ruined.
  if (taikyuu_ > 0 && buildState_ == kStateRuined) map->SetShisetsuObjState(this, kStateStanding);
}

std::int32_t CShisetsuObj::SetTaikyuuQuiet(std::int32_t value) {
  ClampAndStore(value);
  return taikyuu_;
}

void CShisetsuObj::AddTaikyuu(std::int32_t delta) {
  // Summed in 64 bits, so a very large delta cannot overflow before the clamp: 500 plus the
  // largest 32-bit value simply ends at the maximum.
  const std::int64_t sum = std::int64_t{taikyuu_} + delta;
  const std::int64_t m = std::max(0, GetRequiredBuildPoints());
  SetTaikyuu(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, m)));
}

// Damage beyond what is left stops at 0. A negative amount would raise the durability, up to the
// maximum set by SetTaikyuu.
void CShisetsuObj::ReduceTaikyuu(std::int32_t amount) {
  SetTaikyuu(std::max(0, taikyuu_ - amount));
}

MapPoint CShisetsuObj::GetMapPoint() const {
  const std::int32_t square = GetParam(ParamId::szSQUARE);
  // Multiplying before dividing keeps the position inside the cell: with a square of 100, site x
  // 96 gives 150, where dividing first would give 100.
  return {siteX_ * square / kSiteUnitsPerCell, siteY_ * square / kSiteUnitsPerCell};
}

// A main castle takes its size from its owner base, or 3 by 3 when no base owns it. Other kinds
// take theirs from the map part of the kind.
void CShisetsuObj::GetFootprint(std::int32_t& width, std::int32_t& height) const {
  if (IsHonjouKind()) {
    if (const CKyoten* base = GetKyoten(); base != nullptr) {
      base->GetFootprint(width, height);
    } else {
      width = kDefaultMainCastleSize;
      height = kDefaultMainCastleSize;
    }
    return;
  }
  const ShisetsuMapInfo info = KindMapInfo(shisetsu_);
  width = info.width;
  height = info.height;
}

// Moves from the cell by half the footprint less one, rounded down: width 3 or 4 adds 1, width 1
// or 2 adds nothing.
MapPoint CShisetsuObj::GetAnchorCell() const {
  std::int32_t w = 1;
  std::int32_t h = 1;
  GetFootprint(w, h);
  return {cell_.x + (w - 1) / 2, cell_.y + (h - 1) / 2};
}

namespace {

constexpr std::int32_t kFinePerCell = 2;

// Fine-grid edge of a footprint of length cells centred on cell c. A footprint below one
// cell is taken as one cell.
std::int32_t FineEdge(std::int32_t c, std::int32_t length) {
  // Cell 10 with length 3 has half 1, so the edge is 2 * (10 - 1) = 18; length 4 gives the same.
  const std::int32_t half = length > 1 ? (length - 1) / 2 : 0;
  return kFinePerCell * (c - half);
}

}  // namespace

std::int32_t CShisetsuObj::GetFineLeft() const {
  std::int32_t w = 0, h = 0;
  GetFootprint(w, h);
  return FineEdge(cell_.x, w);
}

std::int32_t CShisetsuObj::GetFineTop() const {
  std::int32_t w = 0, h = 0;
  GetFootprint(w, h);
  return FineEdge(cell_.y, h);
}

MapPoint CShisetsuObj::GetOffsetPosition(const MapPoint& offset) const {
  const MapPoint p = GetMapPoint();
  return {p.x + offset.x, p.y + offset.y};
}

CChihou* CShisetsuObj::GetChihou() const { return kuni_ != nullptr ? kuni_->GetChihou() : nullptr; }

void CShisetsuObj::PlayEffectAt(std::int32_t effectId, const MapPoint& fineOffset) const {
  const MapPoint fine{cell_.x * kFinePerCell + fineOffset.x, cell_.y * kFinePerCell + fineOffset.y};
  // The fine grid runs to 1535 across and 767 down. A point outside is dropped silently, which can
  // happen through the offset even when the building's own cell is on the map.
  if (fine.x < 0 || fine.y < 0 || fine.x >= kCellColumns * kFinePerCell ||
      fine.y >= kCellRows * kFinePerCell)
    return;
  GetSimPresentation().PlayMapEffect(effectId, fine);
}

// Returns nothing; it chooses a form and pushes it to the map. A base kind shows as part of its
// base only while that base is active, so this has to be called again after a change of kind,
// owner or state.
void CShisetsuObj::GetDisplayModel() {
  IMapContract* map = GetMapContract();
  if (map == nullptr) return;
  if (shisetsu_ == nullptr) {
    map->SetBuildingDisplay(this, BuildingDisplayForm::Empty, nullptr);
    return;
  }
  CMapObject* base = OwnerBaseObject();
  if (IsActiveMapObject(base) && IsBaseKind()) {
    map->SetBuildingDisplay(this, BuildingDisplayForm::PartOfBase, base);
  } else {
    map->SetBuildingDisplay(this, BuildingDisplayForm::StandAlone, nullptr);
  }
}

void CShisetsuObj::ClearDisplay() {
  if (IMapContract* map = GetMapContract())
    map->SetBuildingDisplay(this, BuildingDisplayForm::Empty, nullptr);
}

// The order of transfers is the save layout, so saving and loading must go through the same
// sequence. The display slot is not part of it.
bool CShisetsuObj::Serialize(CArchive& archive) {
  TransferRecordRef(archive, shisetsu_);
  // The kind id is not saved. It has to be rebuilt from the loaded reference, or IsHonjouKind and
  // the other id tests would use a stale value.
  if (archive.IsLoading()) SetKind(shisetsu_);
  archive.Transfer(cell_.x);
  archive.Transfer(cell_.y);
  archive.Transfer(siteX_);
  archive.Transfer(siteY_);
  archive.Transfer(taikyuu_);
  archive.Transfer(spareCount_);
  archive.Transfer(buildState_);
  archive.Transfer(variant_);
  archive.Transfer(spareValue_);
  // The owner kind travels as a plain integer and enters the enum only after the range check
  // below. A loaded value outside 0..3 reads no owner reference and leaves the owner fields
  // unchanged.
  auto kind = static_cast<std::int32_t>(ownerKind_);
  archive.Transfer(kind);
  // All three links are cleared before one is read, so an owner held before loading cannot remain
  // beside the new one. Kind 0 gets the same through SetOwnerKyoten.
  if (archive.IsLoading() && kind >= 1 && kind <= 3) {
    ownerKyoten_ = nullptr;
    ownerSeiryoku_ = nullptr;
    ownerKokujin_ = nullptr;
  }
  switch (kind) {
    case 0: {
      // An ownerless building still carries a 16-bit zero here; it must be read back too, or the
      // province reference after it would be taken from the wrong place.
      std::uint16_t zero = 0;
      archive.Transfer(zero);
      if (archive.IsLoading()) SetOwnerKyoten(nullptr);
      break;
    }
    case 1:
      TransferRecordRef(archive, ownerKyoten_);
      break;
    case 2:
      TransferRecordRef(archive, ownerSeiryoku_);
      break;
    case 3:
      TransferRecordRef(archive, ownerKokujin_);
      break;
    default:
      break;
  }
  if (archive.IsLoading() && kind >= 0 && kind <= 3)
    ownerKind_ = static_cast<ShisetsuOwnerKind>(kind);
  TransferRecordRef(archive, kuni_);
  return archive.GetErrorCount() == 0;
}

// Transfers nothing, as a placed building has no fixed data; it only reports whether the archive
// has met errors so far.
bool CShisetsuObj::SerializeFixed(CArchive& archive) { return archive.GetErrorCount() == 0; }
