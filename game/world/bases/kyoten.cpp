// CKyoten and CKyotenName: the base records.
#include "game/world/bases/kyoten.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/resource/text_encoding.h"
#include "game/save/archive.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

// The plots as a reset leaves them, copied over a base's plots in one move.
constexpr std::array<CKyotenCell, CKyoten::kCellCount> kKyotenEmptyCells{};

template <std::size_t N>
void CopyKyotenNamePart(char (&field)[N], const char* text) {
  // The whole field is cleared first, so no bytes of a longer old text remain behind a shorter
  // one, and null text leaves the field empty. The text must not point into the field itself,
  // since it would be wiped before being copied. Longer text is cut after N - 1 bytes.
  std::memset(field, 0, N);
  if (text != nullptr) std::strncpy(field, text, N - 1);
}

std::int16_t ClampKyotenValue16(std::int32_t n, std::int32_t hi) {
  // The limit hi must itself fit in 16 bits, or the cast would change the value. An n of -5 gives
  // 0, and an n above hi gives hi.
  return static_cast<std::int16_t>(std::clamp(n, 0, hi));
}

}  // namespace

// ---- CKyotenName -------------------------------------------------------------------------

bool CKyotenName::Serialize(CArchive& archive) {
  TransferBytes(archive, name);
  TransferBytes(archive, suffix);
  // The result comes from the error count of the archive, not from the two transfers one by one.
  return archive.GetErrorCount() == 0;
}

// The space is written even when the suffix is empty, so the text then ends in a blank.
const char* CKyotenName::GetName() const { return ScratchPrintf("%s %s", name, suffix); }

const char* CKyotenName::GetNameTwoLines() const { return ScratchPrintf("%s\n%s", name, suffix); }

void CKyotenName::Reset() {
  std::memset(name, 0, sizeof name);
  std::memset(suffix, 0, sizeof suffix);
}

std::int32_t CKyotenName::GetIndex() const { return RecordIdOf(this); }
// A stored part always ends in a NUL (the last byte is never copied into).
void CKyotenName::SetName(const char* text) { CopyKyotenNamePart(name, text); }
void CKyotenName::SetSuffix(const char* text) { CopyKyotenNamePart(suffix, text); }

// ---- CKyoten: life ------------------------------------------------------------------------

CKyoten::CKyoten() { Reset(); }

bool CKyoten::IsOnMap() const {
  // All four conditions are needed: a name record, a main building, a corps, and that building
  // standing. The null test on the building has to come before its state is read.
  return nameRecord_ != nullptr && mainBuilding_ != nullptr && GetGundan() != nullptr &&
         mainBuilding_->GetBuildState() == CShisetsuObj::kStateStanding;
}

std::int32_t CKyoten::GetIndex() const { return RecordIdOf(this); }

const char* CKyoten::GetName() const {
  return nameRecord_ != nullptr ? nameRecord_->GetName() : "";
}

const char* CKyoten::GetNameTwoLines() const {
  return nameRecord_ != nullptr ? nameRecord_->GetNameTwoLines() : "";
}

const char* CKyoten::GetGundanName() const {
  return GetGundan() != nullptr ? GetGundan()->GetName() : "";
}

const char* CKyoten::GetSeiryokuName() const {
  const CSeiryoku* clan = GetSeiryoku();
  // Both the corps and the clan must exist; a base without a corps shows no clan name.
  return GetGundan() != nullptr && clan != nullptr ? clan->GetName() : "";
}

const char* CKyoten::GetNameForDisplay() const {
  if (nameRecord_ == nullptr) return "";
  // Uses only the name part, without the suffix, and writes the changed copy to a scratch buffer,
  // so the stored name keeps its macrons.
  return CopyWithoutMacrons(GetScratchText(), nameRecord_->name);
}

CChihou* CKyoten::GetChihou() const {
  const CKuni* kuni = GetKuni();
  return kuni != nullptr ? kuni->GetChihou() : nullptr;
}

const char* CKyoten::GetKuniName() const {
  const CKuni* kuni = GetKuni();
  return kuni != nullptr ? kuni->GetName() : "";
}

const char* CKyoten::GetChihouName() const {
  const CChihou* region = GetChihou();
  return region != nullptr ? region->GetName() : "";
}

void CKyoten::GetFootprint(std::int32_t& width, std::int32_t& height) const {
  const CShisetsu* kind = mainBuilding_ != nullptr ? mainBuilding_->GetShisetsu() : nullptr;
  // The size given by the main building's kind wins only if both sides are positive. A kind with
  // width 4 and height 0 falls back to the stored footprint for both, never mixing the two
  // sources.
  if (const std::optional<ShisetsuMapInfo> info = GetShisetsuKindMapInfo(kind);
      info && info->width > 0 && info->height > 0) {
    width = info->width;
    height = info->height;
    return;
  }
  width = footprint_.x;
  height = footprint_.y;
}

CMapCell* CKyoten::GetMapCell() const {
  if (mainBuilding_ == nullptr) return nullptr;
  const MapPoint cell = mainBuilding_->GetCell();
  // Both coordinates need their own test. An x equal to the column count would otherwise give the
  // index of the first cell in the next row.
  if (cell.x < 0 || cell.y < 0 || cell.x >= CShisetsuObj::kCellColumns ||
      cell.y >= CShisetsuObj::kCellRows)
    return nullptr;
  // Cells are numbered row by row: with C columns, x = 2 and y = 1 give index C + 2.
  return ::GetMapCell(cell.y * CShisetsuObj::kCellColumns + cell.x);
}

bool CKyoten::HasRoomForUnits() const {
  // The cache takes a non-const pointer, hence the cast in this const method.
  return RelationCache::GetInstance().KyotenHasRoom(const_cast<CKyoten*>(this));
}

std::int32_t CKyoten::SumFacilityInnovation() const {
  std::int32_t sum = 0;
  // The stored count is capped at the table size so that the loop cannot run past districts_.
  const std::int32_t count = std::min<std::int32_t>(districtCount_, kDistrictCount);
  for (std::int32_t d = 0; d < count; ++d) {
    const CKukaku& district = districts_[d];
    // A district adds to the sum only when it passes TestKukaku, is built and has a facility.
    if (!TestKukaku(&district) || !district.IsBuilt() || !district.facility.HasFacility()) continue;
    sum += CShisetsu::GetInnovation(district.facility.GetKindRecord());
  }
  return sum;
}

bool CompareKyotenForList(const CKyoten* a, const CKyoten* b) {
  // Bases are ordered by a key made from their index, with the index itself deciding ties, so
  // bases with different indexes never compare as equal. Sorting needs the same key at every
  // comparison, so nothing that may change during a sort belongs in these arguments.
  const std::int32_t ka = RandomKeyed(65535, 1, a->GetIndex(), 0, 0, 0);
  const std::int32_t kb = RandomKeyed(65535, 1, b->GetIndex(), 0, 0, 0);
  return ka != kb ? ka < kb : a->GetIndex() < b->GetIndex();
}

const char* CKyoten::GetNameText() const { return nameRecord_ != nullptr ? nameRecord_->name : ""; }

const char* CKyoten::GetSuffixText() const {
  return nameRecord_ != nullptr ? nameRecord_->suffix : "";
}

void CKyoten::SetName(const char* text) {
  // The name lives in the separate record, so without one the new text is dropped silently.
  if (nameRecord_ != nullptr) nameRecord_->SetName(text);
}

void CKyoten::SetSuffix(const char* text) {
  if (nameRecord_ != nullptr) nameRecord_->SetSuffix(text);
}

// Brings the base back to an empty record; the constructor relies on it for the starting values.
// Pointers to officers, buildings and designs are simply forgotten, while display_ is owned by the
// base and is destroyed. A new member needs a line here, or a reused record keeps its old value.
void CKyoten::Reset() {
  ResetMapObject();
  siteHistory_ = nullptr;
  kokujinList_.clear();
  butaiList_.clear();
  meireiList_.clear();
  meireiList2_.clear();
  for (GameList<CBushou*>& list : residents_) list.clear();
  butaiList2_.clear();
  shisetsuList_.clear();
  nameRecord_ = nullptr;
  joushu_ = nullptr;
  mainBuilding_ = nullptr;
  kaihatsuBushou_ = nullptr;
  nodeIndex_ = -1;
  flags_ = 1;
  date_ = CGameDate{};
  jinkou_ = 0;
  shougyou_ = kokudaka_ = heishitsu_ = 0;
  shougyouMax_ = kokudakaMax_ = heishitsuMax_ = 0;
  // Written directly, because SetTaikyuu would limit the value by CalcMaxTaikyuu, which works from
  // the base being reset.
  taikyuu_ = 9999;
  defence_ = 0;
  recruitCounter_ = 0;
  tamichuu_ = 0;
  busyState_ = 0;
  kaihatsuFlags_ = 0;
  std::fill(std::begin(designs_), std::end(designs_), nullptr);
  soldierStatsKnownZero_ = false;
  std::fill(std::begin(plannedDesigns_), std::end(plannedDesigns_), nullptr);
  std::fill(std::begin(designProgress_), std::end(designProgress_), std::int16_t{0});
  std::fill(std::begin(cellQuota_), std::end(cellQuota_), std::int16_t{0});
  std::fill(std::begin(cellCount_), std::end(cellCount_), std::int16_t{0});
  // Most bases have no plots laid out: comparing their plots costs less than writing them.
  // Equal bytes are equal plots; any difference, padding included, writes them all.
  if (std::memcmp(cells_, kKyotenEmptyCells.data(), sizeof cells_) != 0)
    std::copy(kKyotenEmptyCells.begin(), kKyotenEmptyCells.end(), std::begin(cells_));
  openDistrictCount_ = 0;
  districtCount_ = 0;
  lastGrownDistrict_ = -1;
  // Each district is given its owner and its own number again.
  for (std::int32_t d = 0; d < kDistrictCount; ++d) districts_[d].Reset(this, d);
  position_ = MapPoint{};
  footprint_ = MapPoint{3, 3};
  ClearPendingDamage();
  pendingReports_ = 0;
  display_.reset();
  displayCell_ = MapPoint{};
  // A placeholder position. GetWorldPosition does not look for these numbers; it decides by the
  // main building.
  const float noWorldPosition[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
  std::copy(std::begin(noWorldPosition), std::end(noWorldPosition), worldPosition_);
}

void CKyoten::Relink() {
  // The footprint returns to its default before the position is read again from the main building.
  footprint_ = MapPoint{3, 3};
  RefreshPosition();
}

void CKyoten::RefreshPosition() {
  // Without a main building the earlier position stays as it was.
  if (mainBuilding_ == nullptr) return;
  // The map point must be stored first, since the world position is calculated from it.
  position_ = mainBuilding_->GetMapPoint();
  const WorldPoint world = GetSimMapView().MapPointToWorld(position_);
  worldPosition_[0] = world.x;
  worldPosition_[1] = world.y;
  worldPosition_[2] = world.z;
  worldPosition_[3] = world.w;
}

bool CKyoten::GetWorldPosition(WorldPoint& out) const {
  // On false, out is left untouched. On true it receives the values cached by the last
  // RefreshPosition, so a change of the main building or its place shows only after a refresh.
  if (mainBuilding_ == nullptr) return false;
  out = {worldPosition_[0], worldPosition_[1], worldPosition_[2], worldPosition_[3]};
  return true;
}

void CKyoten::SetDisplay(std::unique_ptr<IKyotenDisplay> display) {
  if (display == display_) {
    // The marker the base already owns: keep that one ownership.
    static_cast<void>(display.release());
    return;
  }
  // Taking over the new marker destroys the previous one. Passing null just removes it.
  display_ = std::move(display);
  const std::int32_t square = GetParam(ParamId::szSQUARE);
  // Division drops the remainder: with a square of 8, position (20, 9) lies in cell (2, 1). The
  // test avoids dividing by zero. The cell is calculated only here, so a later RefreshPosition
  // does not move it.
  displayCell_ = square > 0 ? MapPoint{position_.x / square, position_.y / square} : MapPoint{};
  // Binding comes last because the marker is handed the new cell.
  if (display_ != nullptr) display_->Bind(this, displayCell_);
}

bool CKyoten::IsDisplayed() const {
  return display_ != nullptr && GetSimMapView().IsMapCellVisible(displayCell_);
}

void CKyoten::SetGundan(CGundan* corps) {
  CMapObject::SetGundan(corps);
  // Joining a corps also resets the footprint and refreshes the position, which the base-class
  // setter called above is not asked to do.
  Relink();
}

// ---- saved form ---------------------------------------------------------------------------

bool CKyoten::Serialize(CArchive& archive) {
  // The same calls serve loading and saving, so their order is the layout of the record. Moving,
  // adding or removing one makes existing data read into the wrong fields.
  SerializeMapObject(archive);
  TransferKokujinList(archive, kokujinList_);
  TransferButaiList(archive, butaiList_);
  TransferMeireiList(archive, meireiList_);
  TransferMeireiList(archive, meireiList2_);
  for (GameList<CBushou*>& list : residents_) TransferBushouList(archive, list);
  TransferShisetsuObjList(archive, shisetsuList_);
  TransferKyotenNameRef(archive, nameRecord_);
  CGundan* corps = GetGundan();
  // The reference goes through a local copy because the corps is held by the CMapObject part and
  // is set through its setter.
  TransferGundanRef(archive, corps);
  // The base-class setter is called directly. SetGundan would also relink the position, but
  // mainBuilding_ is transferred only afterwards.
  if (archive.IsLoading()) CMapObject::SetGundan(corps);
  TransferBushouRef(archive, joushu_);
  TransferRecordRef(archive, mainBuilding_);
  archive.Transfer(nodeIndex_);
  // A byte-swapping archive carries no flags here, so flags_ keeps the value it had before the
  // call.
  if (!archive.IsByteSwap()) archive.Transfer(flags_);
  date_.Serialize(archive);
  TransferBushouRef(archive, kaihatsuBushou_);
  archive.Transfer(kaihatsuFlags_);
  archive.Transfer(shougyou_);
  archive.Transfer(kokudaka_);
  archive.Transfer(heishitsu_);
  archive.Transfer(shougyouMax_);
  archive.Transfer(kokudakaMax_);
  archive.Transfer(heishitsuMax_);
  archive.Transfer(taikyuu_);
  archive.Transfer(jinkou_);
  archive.Transfer(tamichuu_);
  archive.Transfer(defence_);
  // A scenario's bases start with full defence, whatever the file holds.
  if (archive.IsTyped()) defence_ = kMaxDefence;
  archive.Transfer(recruitCounter_);
  TransferButaiList(archive, butaiList2_);
  for (std::int16_t& quota : cellQuota_) archive.Transfer(quota);
  for (std::int16_t& count : cellCount_) archive.Transfer(count);
  for (CKyotenCell& cell : cells_) cell.Serialize(archive);
  for (CKaishuuDesign*& design : designs_) TransferRecordRef(archive, design);
  // This flag is not part of the record. The designs have just been replaced, so a value from
  // before the load must not survive.
  if (archive.IsLoading()) soldierStatsKnownZero_ = false;
  // Typed archives hold no planned designs, progress or busy state; after loading one, these
  // members keep their earlier values.
  if (!archive.IsTyped()) {
    for (std::int32_t slot = 0; slot < kDesignSlots; ++slot) {
      TransferRecordRef(archive, plannedDesigns_[slot]);
      archive.Transfer(designProgress_[slot]);
    }
    if (!archive.IsByteSwap()) archive.Transfer(busyState_);
  }
  // All districts are transferred, not just the first districtCount_, so the record has a fixed
  // number of them. The counts follow and can be checked only after that.
  for (CKukaku& district : districts_) district.Serialize(archive);
  archive.Transfer(openDistrictCount_);
  archive.Transfer(districtCount_);
  if (archive.IsLoading()) {
    // Counts beyond the tables would send the cell and district loops out of them.
    if (districtCount_ > kDistrictCount || openDistrictCount_ > districtCount_ ||
        std::any_of(std::begin(cellCount_), std::end(cellCount_),
                    [](std::int16_t n) { return n < 0 || n > kCellCount; }) ||
        GetCellsInUse() > kCellCount) {
      // Loading goes on with repaired counts, but the counted error makes the final result false.
      archive.CountError();
      districtCount_ = std::min<std::uint8_t>(districtCount_, kDistrictCount);
      // Runs after the district count is corrected, because that is its upper limit.
      openDistrictCount_ = std::min(openDistrictCount_, districtCount_);
      // All cell counts are cleared, even if only a district count was out of range.
      ClearCellCounts();
    }
  }
  return archive.GetErrorCount() == 0;
}

// ---- values -------------------------------------------------------------------------------

void CKyoten::SetFlag(std::int32_t bit, std::int32_t on) {
  // A shift by a negative amount or by 32 and more is undefined for this type, so such bits are
  // ignored.
  if (bit < 0 || bit >= 32) return;
  const std::uint32_t mask = 1u << bit;
  // Only the low byte of on is read: 1 switches the bit on, while 256 has a zero low byte and
  // switches it off.
  flags_ = (on & 0xFF) != 0 ? flags_ | mask : flags_ & ~mask;
}

void CKyoten::SetLevel(std::int32_t n) {
  const auto level = static_cast<std::uint32_t>(std::clamp(n, 0, 3));
  // The level takes two bits of flags_, and both are cleared before the new value goes in. A
  // request for 7 is limited to 3, so it cannot spill into the neighbouring flags. SetFlag on
  // either of these bits would change the level.
  flags_ = (flags_ & ~(3u << kLevelShift)) | level << kLevelShift;
}

// The development setters limit values to the common kMaxDevelopment, not to this base's own
// maximum.
void CKyoten::SetKokudaka(std::int32_t n) { kokudaka_ = ClampKyotenValue16(n, kMaxDevelopment); }
void CKyoten::SetShougyou(std::int32_t n) { shougyou_ = ClampKyotenValue16(n, kMaxDevelopment); }
void CKyoten::SetHeishitsu(std::int32_t n) { heishitsu_ = ClampKyotenValue16(n, kMaxDevelopment); }
void CKyoten::SetKokudakaMax(std::int32_t n) {
  kokudakaMax_ = ClampKyotenValue16(n, kMaxDevelopment);
}
void CKyoten::SetShougyouMax(std::int32_t n) {
  shougyouMax_ = ClampKyotenValue16(n, kMaxDevelopment);
}
void CKyoten::SetHeishitsuMax(std::int32_t n) {
  heishitsuMax_ = ClampKyotenValue16(n, kMaxDevelopment);
}

// The category numbers are 0 for kokudaka, 1 for shougyou and 2 for heishitsu. SetDevelopment,
// GetDevelopmentMax and SetCellQuota use the same numbering, so a change has to be made in all of
// them.
std::int32_t CKyoten::GetDevelopment(std::int32_t c) const {
  switch (c) {
    case 0:
      return kokudaka_;
    case 1:
      return shougyou_;
    case 2:
      return heishitsu_;
    default:
      return 0;
  }
}

void CKyoten::SetDevelopment(std::int32_t c, std::int32_t n) {
  // An unknown category matches none of the tests and changes nothing.
  if (c == 0) SetKokudaka(n);
  if (c == 1) SetShougyou(n);
  if (c == 2) SetHeishitsu(n);
}

std::int32_t CKyoten::GetDevelopmentMax(std::int32_t c) const {
  switch (c) {
    case 0:
      return kokudakaMax_;
    case 1:
      return shougyouMax_;
    case 2:
      // This category returns the effective maximum, not the stored heishitsuMax_.
      return GetEffectiveHeishitsuMax();
    default:
      return 0;
  }
}

std::int32_t CKyoten::GetEffectiveHeishitsuMax() const {
  // Calculated on each call from the stored maximum, the present kokudaka_ and a clan flag, so the
  // result can change without a call to SetHeishitsuMax.
  return EffectiveHeishitsuMaxOf(heishitsuMax_, kokudaka_, HasClanFlag21(this));
}

void CKyoten::SetTaikyuu(std::int32_t n) {
  // The inner max keeps the upper limit from falling below 0, since std::clamp is undefined when
  // its limits are reversed.
  taikyuu_ = static_cast<std::int16_t>(std::clamp(n, 0, std::max(CalcMaxTaikyuu(this), 0)));
}

void CKyoten::SetTaikyuuCapped(std::int32_t n) {
  const std::int32_t hi = std::clamp(CalcMaxTaikyuu(this), 0, 99999);
  taikyuu_ = static_cast<std::int16_t>(std::clamp(n, 0, hi));
}

void CKyoten::SetDefence(std::int32_t n) { defence_ = ClampKyotenValue16(n, kMaxDefence); }
void CKyoten::SetJinkou(std::int32_t n) { jinkou_ = std::clamp(n, 0, kMaxJinkou); }
void CKyoten::SetTamichuu(std::int32_t n) {
  tamichuu_ = static_cast<std::int8_t>(std::clamp(n, 0, kMaxTamichuu));
}
void CKyoten::SetRecruitCounter(std::int32_t n) {
  recruitCounter_ = ClampKyotenValue16(n, kMaxRecruitCounter);
}

void CKyoten::SetBusyCounter(std::int32_t n) {
  // Values outside 0 to 3 are ignored, not limited. The counter occupies the low four bits of
  // busyState_, and the upper four are kept.
  if (n < 0 || n > 3) return;
  busyState_ = static_cast<std::uint8_t>((busyState_ & 0xF0u) | static_cast<std::uint32_t>(n));
}

void CKyoten::DecreaseBusyCounter() {
  const std::uint32_t low = busyState_ & 0x0Fu;
  // Clears the lowest set bit of the counter instead of subtracting one: 3 becomes 2, then 0, and
  // 1 becomes 0. At 0 the subtraction wraps around, but the AND still gives 0. LowerBusyMonths is
  // the one that counts 3, 2, 1, 0.
  busyState_ = static_cast<std::uint8_t>((busyState_ & 0xF0u) | (low & (low - 1)));
}

void CKyoten::LowerBusyMonths() {
  // The test stops a zero counter from borrowing from the upper bits: 0x20 would become 0x1F and
  // so change the second state as well.
  if ((busyState_ & 0x0Fu) != 0) --busyState_;
}

void CKyoten::SetBusyState2(std::int32_t n) {
  if (n < 0 || n > 2) return;
  // The second state sits in bits 4 and 5, so 2 is stored as 0x20. The counter in the low bits is
  // not touched.
  busyState_ =
      static_cast<std::uint8_t>((busyState_ & ~0x30u) | static_cast<std::uint32_t>(n) << 4);
}

void CKyoten::SetKaihatsuFlag(std::int32_t i, bool on) {
  if (i < 0 || i > 2) return;
  // Bits 0 to 2 hold the current flags and bits 3 to 5 the previous ones, so a larger i would
  // overwrite the saved set.
  const auto mask = static_cast<std::uint8_t>(1u << i);
  kaihatsuFlags_ = on ? kaihatsuFlags_ | mask : kaihatsuFlags_ & static_cast<std::uint8_t>(~mask);
}

bool CKyoten::TestKaihatsuFlag(std::int32_t i) const {
  return i >= 0 && i <= 2 && (kaihatsuFlags_ >> i & 1u) != 0;
}

bool CKyoten::TestPreviousKaihatsuFlag(std::int32_t i) const {
  // The saved copy of flag i is three bits higher: for i = 2 this reads bit 5.
  return i >= 0 && i <= 2 && (kaihatsuFlags_ >> (i + 3) & 1u) != 0;
}

void CKyoten::SaveKaihatsuFlags() {
  kaihatsuFlags_ =
      static_cast<std::uint8_t>((kaihatsuFlags_ & ~0x38u) | (kaihatsuFlags_ & 7u) << 3);
}

bool CKyoten::IsPlayerDirectBase() const {
  const CGundan* corps = GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

// ---- soldiers -----------------------------------------------------------------------------

std::int32_t CKyoten::SetSoldiers(std::int32_t n) {
  // The floor of 0 wins over any maximum: an emptied garrison needs no maximum computed.
  StoreSoldiers(n <= 0 ? 0 : std::clamp(n, 0, std::max(CalcMaxSoldiers(this), 0)));
  // Returns what was actually stored, which can be less than the number asked for.
  return GetSoldiers();
}

std::int32_t CKyoten::AddSoldiers(std::int32_t n) {
  // The sum is made in 64 bits so that a large n cannot overflow before it is limited. A negative
  // n removes soldiers: 500 and -800 give 0. If the garrison is already above its maximum, even
  // adding 0 lowers it to that maximum.
  const std::int64_t sum = static_cast<std::int64_t>(GetSoldiers()) + n;
  const std::int64_t hi = std::max(CalcMaxSoldiers(this), 0);
  StoreSoldiers(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, hi)));
  return GetSoldiers();
}

std::int32_t CKyoten::GetMaxResidentWorth() const {
  // Starts at 0, which is also the answer when category 0 holds no valid officer. The value
  // compared is GetChiryaku.
  std::int32_t best = 0;
  for (const CBushou* officer : residents_[0])
    if (IsValidRecord(officer)) best = std::max(best, officer->GetChiryaku());
  return best;
}

std::int32_t CKyoten::GetMaxResidentTousotsu() const {
  std::int32_t best = 0;
  for (const CBushou* officer : residents_[0])
    if (IsValidRecord(officer)) best = std::max(best, officer->GetTousotsu());
  return best;
}

std::int32_t CKyoten::GetMaxResidentBuyuu() const {
  std::int32_t best = 0;
  for (const CBushou* officer : residents_[0])
    if (IsValidRecord(officer)) best = std::max(best, officer->GetBuyuu());
  return best;
}

std::int32_t CKyoten::GetButaiSoldiers() const {
  std::int32_t sum = 0;
  // Counts the units of butaiList_ only; those in butaiList2_ are left out.
  for (const CButai* unit : butaiList_)
    if (unit != nullptr) sum += unit->GetSoldiers();
  return sum;
}

std::int32_t CKyoten::GetTotalSoldiers() const { return GetSoldiers() + GetButaiSoldiers(); }

// ---- designs ------------------------------------------------------------------------------

CKaishuuDesign* CKyoten::GetDesign(std::int32_t slot) const {
  // A null result means either an empty slot or a slot number out of range.
  return slot >= 0 && slot < kDesignSlots ? designs_[slot] : nullptr;
}

void CKyoten::SetDesign(std::int32_t slot, CKaishuuDesign* design) {
  if (slot < 0 || slot >= kDesignSlots) return;
  designs_[slot] = design;
  // A remembered zero belongs to the previous set of designs, so it is dropped with every change,
  // including the removal of a design.
  soldierStatsKnownZero_ = false;
}

CKaishuuDesign* CKyoten::GetPlannedDesign(std::int32_t slot) const {
  return slot >= 0 && slot < kDesignSlots ? plannedDesigns_[slot] : nullptr;
}

void CKyoten::SetPlannedDesign(std::int32_t slot, CKaishuuDesign* design, std::int32_t progress) {
  if (slot < 0 || slot >= kDesignSlots) return;
  plannedDesigns_[slot] = design;
  // Progress is always written together with the plan, so a new plan never inherits the progress
  // of the old one. The value must fit in 16 bits.
  designProgress_[slot] = static_cast<std::int16_t>(progress);
}

std::int32_t CKyoten::GetDesignProgress(std::int32_t slot) const {
  return slot >= 0 && slot < kDesignSlots ? designProgress_[slot] : 0;
}

// ---- lists --------------------------------------------------------------------------------

GameList<CBushou*>* CKyoten::Residents(std::int32_t category) {
  return category >= 0 && category < kResidentCategories ? &residents_[category] : nullptr;
}

const GameList<CBushou*>* CKyoten::Residents(std::int32_t category) const {
  return category >= 0 && category < kResidentCategories ? &residents_[category] : nullptr;
}

void CKyoten::AddResident(std::int32_t category, CBushou* officer) {
  GameList<CBushou*>* list = Residents(category);
  // Adding an officer twice, or to an unknown category, does nothing.
  if (list != nullptr && !ListContains(*list, officer)) list->push_back(officer);
}

void CKyoten::RemoveResident(std::int32_t category, CBushou* officer) {
  if (GameList<CBushou*>* list = Residents(category)) list->remove(officer);
}

void CKyoten::AddShisetsu(CShisetsuObj* building) {
  if (!ListContains(shisetsuList_, building)) shisetsuList_.push_back(building);
}

// ---- town ---------------------------------------------------------------------------------

std::int32_t CKyoten::GetCellsInUse() const {
  std::int32_t sum = 0;
  for (std::int16_t n : cellCount_) sum += n;
  return std::clamp(sum, 0, kCellCount);
}

void CKyoten::SetCellCount(std::int32_t c, std::int32_t n) {
  if (c < 0) return;
  // Categories above 3 share the last counter, so 7 writes to the same place as 3. The number
  // replaces the old count and is not added to it.
  cellCount_[std::min(c, 3)] = static_cast<std::int16_t>(std::clamp(n, 0, kCellCount));
}

void CKyoten::ClearCellCounts() {
  std::fill(std::begin(cellCount_), std::end(cellCount_), std::int16_t{0});
}

void CKyoten::SetCellQuota(std::int32_t c, std::int32_t unit) {
  // A unit of 0 would divide by zero, and GetDevelopmentMax knows only categories 0 to 2.
  if (unit <= 0 || c < 0 || c > 2) return;
  const std::int32_t maximum = GetDevelopmentMax(c);
  // Rounds up, so a started unit needs a whole cell: a maximum of 250 with a unit of 100 gives 349
  // / 100 = 3. The quota is not recalculated when the maximum changes later.
  cellQuota_[c] = static_cast<std::int16_t>((maximum + unit - 1) / unit);
}

void CKyoten::SetCellPosition(std::int32_t i, const MapPoint& point, std::uint8_t a,
                              std::uint8_t b) {
  if (i < 0 || i >= kCellCount) return;
  // Coordinates are stored as unsigned 16-bit values, so the point must not be negative or above
  // 65535.
  cells_[i].x = static_cast<std::uint16_t>(point.x);
  cells_[i].y = static_cast<std::uint16_t>(point.y);
  cells_[i].plotA = a;
  cells_[i].plotB = b;
}

void CKyoten::SetDistrictCount(std::int32_t n) {
  districtCount_ = static_cast<std::uint8_t>(std::clamp(n, 0, kDistrictCount));
  // Keeps the open count from exceeding the total when the total is lowered. When both grow, set
  // the total first, because SetOpenDistrictCount limits the open count by it.
  openDistrictCount_ = std::min(openDistrictCount_, districtCount_);
}

const CKukaku* CKyoten::GetDistrict(std::int32_t d) const {
  // Checks against the table size, not districtCount_, so a district beyond the count in use is
  // returned too.
  return d >= 0 && d < kDistrictCount ? &districts_[d] : nullptr;
}

std::int32_t CKyoten::GetDistrictUse(std::int32_t d) const {
  const CKukaku* district = GetDistrict(d);
  return district != nullptr ? district->GetUse() : -1;
}

const CKyotenCell* CKyoten::GetDistrictCell(std::int32_t d, std::int32_t k) const {
  const CKukaku* district = GetDistrict(d);
  // Here k counts within the district, not within the base.
  if (district == nullptr || k < 0 || k >= district->cellCount) return nullptr;
  // With firstCell 10 and cellCount 4, k = 3 gives cell 13, while k = 4 was already refused above.
  // The second range test covers a firstCell that would lead out of cells_.
  const std::int32_t c = district->firstCell + k;
  return c >= 0 && c < kCellCount ? &cells_[c] : nullptr;
}

void CKyoten::SetOpenDistrictCount(std::int32_t n) {
  // Limited by the present district count, so with two districts a request for 3 gives 2.
  openDistrictCount_ = static_cast<std::uint8_t>(std::clamp<std::int32_t>(n, 0, districtCount_));
}

// The castle type comes from the main building's kind, so a base without one is neither type.
bool CKyoten::IsHonjou() const { return mainBuilding_ != nullptr && mainBuilding_->IsHonjouKind(); }
bool CKyoten::IsShijou() const { return mainBuilding_ != nullptr && mainBuilding_->IsShijouKind(); }
