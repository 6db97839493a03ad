// CButai: the army-unit record, its reset and its save form.
#include "game/army/butai.h"

#include "game/army/butai_services.h"

#include "game/core/map_point.h"
#include "game/save/archive.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/unit_parts.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <iterator>

std::int32_t CButai::GetIndex() const { return RecordIdOf(this); }

// Clears the record field by field, since it is reset in place and not built anew. A field added
// to the class needs its line here, or it carries over from the record's last use.
void CButai::Reset() {
  ResetMapObject();
  marchTrail_ = nullptr;
  frozenSoldiers_ = 0;
  origin_.Release();
  officers_.clear();
  prisoners_.clear();
  groupLink_ = nullptr;
  position_ = heading_ = previousPosition_ = kInvalidMapPoint;
  actions_.Clear();
  initialSoldiers_ = 0;
  provisions_ = 0;
  flags_ = 0;
  route_.Release();
  currentElement_ = currentNode_ = stationElement_ = nullptr;
  departure_.Release();
  waypoints_.clear();
  requestedWaypoints_.clear();
  partner_ = nullptr;
  goal_.Release();
  noTargetCountdown_ = contactCountdown_ = haltCountdown_ = 0;
  restValue_ = kRestValueReset;
  marchModifier_ = 0;
  orderFlags_ = 0;
  routeConstraints_.clear();
  currentRoad_ = nullptr;
  marchState_ = kNoMission;
  posture_ = postureState_ = 0;
  std::fill(std::begin(stepCounters_), std::end(stepCounters_), std::uint8_t{0});
  contacts_.clear();
  nearbyBases_.clear();
  opponents_.clear();
  shownRoute_.Release();
  nearNodes_ = ButaiNearNodes{};
  nodeSlot_ = 0;
  reportCountdown_ = 0;
  reportKind_ = kNoReport;
  reportSpeaker_ = nullptr;
  reportSubject_.Release();
  pendingAttack_ = nullptr;
  spottedBy_.clear();
  threatExempt_ = false;
}

bool CButai::HasNearNode(const CMapGraphElement* element) const {
  // The clamp keeps the search within the first two entries whatever the count says: 5 searches
  // two, -1 searches none.
  const auto* end = nearNodes_.vertices + std::clamp(nearNodes_.count, 0, 2);
  return element != nullptr && std::find(nearNodes_.vertices, end, element) != end;
}

bool CButai::IsPlayerLordUnit() const {
  const CGundan* corps = GetGundan();
  return corps != nullptr && corps->IsPlayerLordCorps();
}

void CButai::SetActive(bool active) {
  // Only the in-use bit changes; the other flags and fields stay as they are.
  flags_ = active ? flags_ | kFlagInUse : flags_ & ~kFlagInUse;
}

// A mask of several bits is not flipped bit by bit: if one of them is set, all are cleared. The
// result also depends on the branch. Flags 0101 with mask 0110 become 0001, and 0001 is returned;
// the same mask again gives flags 0111 but returns the mask, 0110.
std::uint32_t CButai::ToggleFlags(std::uint32_t mask) {
  if ((flags_ & mask) != 0) {
    flags_ &= ~mask;
    return flags_;
  }
  flags_ |= mask;
  return mask;
}

// The unit's own origin is asked first, then each parent in turn, so the nearest tribe up the
// chain wins. A chain that ends without one gives null.
CKokujin* CButai::GetKokujin() const {
  if (CKokujin* tribe = origin_.GetKokujinRaw()) return tribe;
  const CButai* parent = origin_.GetButaiRaw();
  // A unit raised by a unit takes its tribe from that unit (a chain never loops back to
  // itself in play; the depth bound keeps a corrupt save from recursing forever).
  for (std::int32_t depth = 0; parent != nullptr && depth < kCount; ++depth) {
    if (CKokujin* tribe = parent->origin_.GetKokujinRaw()) return tribe;
    parent = parent->origin_.GetButaiRaw();
  }
  return nullptr;
}

// Sets the starting strength as well as the current one, so earlier losses are forgotten. The
// clamp comes before the narrowing to 16 bits.
std::int32_t CButai::SetSoldiers(std::int32_t n) {
  const std::int32_t value = std::clamp(n, 0, kMaxSoldiers);
  StoreSoldiers(value);
  initialSoldiers_ = static_cast<std::uint16_t>(value);
  return value;
}

// A negative n counts as 0 and cannot add soldiers; taking 800 from 500 leaves 0. The starting
// strength stays, so the loss remains visible against it.
std::int32_t CButai::SubtractSoldiers(std::int32_t n) {
  const std::int32_t value = std::max(0, GetSoldiers() - std::max(n, 0));
  StoreSoldiers(value);
  return value;
}

std::int32_t CButai::AddSoldiers(std::int32_t n) {
  // The sum is made in 64 bits, so a huge n is clamped and does not overflow. A negative n takes
  // soldiers away, down to 0.
  const std::int64_t sum = std::int64_t{GetSoldiers()} + n;
  const auto value = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kMaxSoldiers));
  StoreSoldiers(value);
  // The starting strength only ever rises here. Below the cap, with 1000 at the start and 600 now,
  // adding 300 gives 900 and keeps 1000, while adding 500 gives 1100 and raises it to 1100.
  initialSoldiers_ = static_cast<std::uint16_t>(std::max<std::int32_t>(initialSoldiers_, value));
  return value;
}

const char* CButai::GetName() const {
  const CBushou* commander = GetCommander();
  // A unit without a commander has an empty name, never null.
  if (commander == nullptr) return "";
  // The apostrophe is the game text's byte 0xD6.
  return ScratchPrintf("%s\xD6s Unit", commander->GetName());
}

const char* CButai::GetNameTwoLines() const {
  const CBushou* commander = GetCommander();
  if (commander == nullptr) return "";
  // The hex escape ends before the s only because s is no hex digit; a letter from a to f there
  // would be read as part of it.
  return ScratchPrintf("%s\xD6s Unit", commander->GetNameTwoLines());
}

const char* CButai::GetCommanderNameText() const {
  const CBushou* commander = GetCommander();
  return commander != nullptr ? ScratchPrintf("%s", commander->GetNameTwoLines()) : "";
}

CBushou* CButai::GetBushouAt(std::int32_t i) const {
  // The size is cast to a signed number so that it compares properly with i.
  if (i < 0 || i >= static_cast<std::int32_t>(officers_.size())) return nullptr;
  auto it = officers_.begin();
  // The officers are in a linked list, so this walks i entries from the front.
  std::advance(it, i);
  return *it;
}

// Without a commander the value is 0, as in the two methods that follow.
std::int32_t CButai::GetTousotsu() const {
  const CBushou* commander = GetCommander();
  return commander != nullptr ? commander->GetTousotsu() : 0;
}

std::int32_t CButai::GetBuyuu() const {
  const CBushou* commander = GetCommander();
  return commander != nullptr ? commander->GetBuyuu() : 0;
}

std::int32_t CButai::GetSeiji() const {
  const CBushou* commander = GetCommander();
  return commander != nullptr ? commander->GetSeiji() : 0;
}

CMapGraphElement* CButai::GetRouteElement() const {
  // Without a valid route the element the unit stands on takes its place.
  return route_.IsValid() ? route_.First() : currentElement_;
}

bool CButai::IsAttacking() const {
  // Only the top action counts; an attack waiting below another action does not make the unit an
  // attacking one.
  const std::uint8_t kind = actions_.Top().GetKind();
  return kind == 4 || kind == 5;
}

std::uint8_t CButai::GetStepCounter(std::int32_t i) const {
  // An index outside 0 to 3 reads as 0, and the setter ignores it.
  return i >= 0 && i < 4 ? stepCounters_[i] : std::uint8_t{0};
}

void CButai::SetStepCounter(std::int32_t i, std::uint8_t value) {
  if (i >= 0 && i < 4) stepCounters_[i] = value;
}

// Officers are matched by pointer, and the prisoners the unit carries are not among them.
bool CButai::IsOwnOfficer(const CBushou* officer) const {
  return officer != nullptr &&
         std::find(officers_.begin(), officers_.end(), officer) != officers_.end();
}

// ---- save form ------------------------------------------------------------------------------

namespace {

// A byte field that archives before version 10 held as an int32 (the low byte is kept).
void TransferNarrowByte(CArchive& archive, std::uint8_t& value, bool narrow) {
  if (narrow) {
    archive.Transfer(value);
    return;
  }
  // The wide copy starts from the current value, so the same transfer serves writing. Only a load
  // stores it back, where 258 becomes 2.
  std::int32_t wide = value;
  archive.Transfer(wide);
  if (archive.IsLoading()) value = static_cast<std::uint8_t>(wide);
}

void TransferElementRef(CArchive& archive, CMapGraphElement*& element) {
  CMapGraph::GetInstance().SerializeElementRef(archive, element);
}

// A list of entity references: 32-bit count, then each reference.
void TransferButaiRefList(CArchive& archive, GameList<CEntityRef>& list) {
  TransferEntityRefList(archive, list);
}

}  // namespace

void CButai::SerializeSmallFields(CArchive& archive, bool narrow) {
  if (narrow) {
    archive.Transfer(initialSoldiers_);
    archive.Transfer(provisions_);
    archive.Transfer(flags_);
    return;
  }
  // The wide form holds cavalry and guns as numbers of their own beside the flag word, so they are
  // taken out of the flags before the transfers.
  std::int32_t initial = initialSoldiers_;
  std::int32_t cavalry = (flags_ & kFlagCavalry) != 0 ? 1 : 0;
  std::int32_t guns = (flags_ & kFlagGuns) != 0 ? 1 : 0;
  std::int32_t provisions = provisions_;
  archive.Transfer(initial);
  archive.Transfer(cavalry);
  archive.Transfer(guns);
  archive.Transfer(provisions);
  archive.Transfer(flags_);
  if (!archive.IsLoading()) return;
  // Clamping first keeps a large number from wrapping in 16 bits, where 70000 would turn into
  // 4464; a negative one becomes 0.
  initialSoldiers_ = static_cast<std::uint16_t>(std::clamp(initial, 0, kMaxSoldiers));
  provisions_ = static_cast<std::uint8_t>(provisions);
  // The separate numbers win over the flag word: both bits are cleared and then set again only
  // where the number is not 0.
  flags_ = (flags_ & ~(kFlagCavalry | kFlagGuns)) | (cavalry != 0 ? kFlagCavalry : 0u) |
           (guns != 0 ? kFlagGuns : 0u);
}

// The sequence of transfers is the save layout, so a field moved, added or dropped here changes
// what older saves are read as.
bool CButai::Serialize(CArchive& archive) {
  // Scenarios (typed archives) carry no army units.
  if (archive.IsTyped()) return IsArchiveHealthy(archive);
  const bool narrow =
      archive.GetVersion() >= static_cast<std::int32_t>(ButaiRecordVersion::NarrowFields);
  SerializeMapObject(archive);
  origin_.Serialize(archive);
  TransferBushouList(archive, officers_);
  TransferBushouList(archive, prisoners_);
  archive.Transfer(position_.x);
  archive.Transfer(position_.y);
  // The previous position is not in the archive. It starts out equal to the position, so a loaded
  // unit does not appear to have come from a stale point.
  previousPosition_ = position_;
  archive.Transfer(heading_.x);
  archive.Transfer(heading_.y);
  actions_.Serialize(archive);
  SerializeSmallFields(archive, narrow);
  route_.Serialize(archive);
  TransferElementRef(archive, currentElement_);
  TransferElementRef(archive, currentNode_);
  // A loaded unit enters the registries again: its element here, its road and station below.
  IButaiServices* services = archive.IsLoading() ? GetButaiServices() : nullptr;
  // The services are null when saving or when none are installed, and registration is then
  // skipped. Each registering call is given only the unit, so it has to follow the transfer of the
  // field it is about.
  if (services != nullptr) services->RegisterButaiCurrentElement(this);
  departure_.Serialize(archive);
  TransferButaiRefList(archive, waypoints_);
  TransferButaiRefList(archive, requestedWaypoints_);
  TransferRecordRef(archive, partner_);
  goal_.Serialize(archive);
  archive.Transfer(noTargetCountdown_);
  archive.Transfer(contactCountdown_);
  archive.Transfer(restValue_);
  archive.Transfer(haltCountdown_);
  archive.Transfer(marchModifier_);
  archive.Transfer(orderFlags_);
  TransferButaiRefList(archive, routeConstraints_);
  TransferRecordRef(archive, currentRoad_);
  if (services != nullptr) services->RegisterButaiRoad(this);
  TransferNarrowByte(archive, marchState_, narrow);
  TransferNarrowByte(archive, posture_, narrow);
  TransferNarrowByte(archive, postureState_, narrow);
  // These counters are single bytes in both forms, unlike the three fields above.
  for (std::uint8_t& counter : stepCounters_) archive.Transfer(counter);
  TransferElementRef(archive, stationElement_);
  if (services != nullptr) services->RegisterButaiStationElement(this);
  TransferButaiRefList(archive, contacts_);
  SerializeKyotenValueMap(archive, nearbyBases_);
  TransferRecordRefList(archive, opponents_);
  // The tribe flag is derived again from the origin, so a loaded tribe unit has it even if the
  // archive's flag word did not.
  if (origin_.GetKind() == EntityKind::Kokujin) flags_ |= kFlagTribeUnit;
  // The count belongs to the whole archive, so an error from before this unit also gives false.
  return archive.GetErrorCount() == 0;
}

bool CButai::IsDisplayed() const { return GetSimMapView().IsButaiDisplayed(this); }

bool CButai::GetWorldPosition(WorldPoint& out) const {
  ISimMapView& view = GetSimMapView();
  // When the view has no display position for the unit, its map position is converted instead, so
  // out is filled either way and the result is true.
  if (!view.GetButaiDisplayPosition(this, out)) out = view.MapPointToWorld(position_);
  return true;
}

CKuni* CButai::GetKuni() const {
  IMapContract* map = GetMapContract();
  // Without a map contract the province is null.
  return map != nullptr ? GetObjectNodeKuni(map->GetButaiCurrentVertex(this)) : nullptr;
}

std::int32_t CButai::GetMaxResidentWorth() const {
  const CBushou* commander = GetCommander();
  // The record test covers a commander that is set but no longer valid; the worth is then 0.
  return IsValidRecord(commander) ? commander->GetChiryaku() : 0;
}
