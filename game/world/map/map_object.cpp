// CMapObject: the map-object base and the free operations on any map object.
#include "game/world/map/map_object.h"

#include "game/army/butai.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/record_transfer.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// Army-unit flag bit: other clans see an estimate of the unit's soldiers.
constexpr std::uint32_t kButaiFlagEstimated = 1u << 8;

// The identity test comes before IsOnMap, so a leaving object is dropped even while it still
// reports itself on the map.
bool IsDroppedContact(const CMapObject* entry, const CMapObject* object) {
  return entry == nullptr || entry == object || !entry->IsOnMap();
}

}  // namespace

// For position (100, 50) and h = 1 the square is {99, 49, 101, 51}.
MapBounds CMapObject::GetGridRect(std::int32_t h) const {
  const MapPoint p = GetPosition();
  return {p.x - h, p.y - h, p.x + h, p.y + h};
}

// The outcome of Insert is not passed on: an object the grid refuses simply stays out of it.
void CMapObject::RegisterInGrid() { GetMapObjectGrid().Insert(this); }

// Harmless for an object that was never entered, because Remove does nothing when it finds no
// link.
void CMapObject::UnregisterFromGrid() { GetMapObjectGrid().Remove(this); }

CSeiryoku* CMapObject::GetSeiryoku() const {
  return gundan_ != nullptr ? gundan_->GetSeiryoku() : nullptr;
}

bool CMapObject::IsPlayerClan() const {
  const CSeiryoku* clan = GetSeiryoku();
  return clan != nullptr && clan->IsPlayer();
}

std::int32_t CMapObject::SetSoldiers(std::int32_t n) {
  soldiers_ = std::max(n, 0);
  return soldiers_;
}

// Returns the soldiers left, not the number taken: 300 less 500 stores and returns 0.
std::int32_t CMapObject::SubtractSoldiers(std::int32_t n) {
  soldiers_ = std::max(soldiers_ - n, 0);
  return soldiers_;
}

// The sum is formed in 64 bits, so a large n stops at INT32_MAX instead of overflowing. Storing
// goes through the virtual SetSoldiers, so a class that overrides it applies its own bound here
// too.
std::int32_t CMapObject::AddSoldiers(std::int32_t n) {
  return SetSoldiers(static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(soldiers_) + n, 0, INT32_MAX)));
}

void CMapObject::ClearContacts() {
  neighbours_.clear();
  // Bases and tribes proper keep the hostile units of the previous step until their own
  // scan replaces them.
  if (IsKyoten() || IsKokujinProper(this)) return;
  hostileContacts_.clear();
}

void CMapObject::DropContact(const CMapObject* object) {
  // A removed unit is dropped from every base and unit, most of which list no contact.
  if (!neighbours_.empty()) {
    std::erase_if(neighbours_,
                  [object](const CMapObject* e) { return IsDroppedContact(e, object); });
  }
  if (!hostileContacts_.empty()) {
    std::erase_if(hostileContacts_,
                  [object](const CButai* e) { return IsDroppedContact(e, object); });
  }
}

// Only this list needs pruning after a load, because the neighbours are not part of the saved
// data.
void CMapObject::PruneHostileContacts() {
  std::erase_if(hostileContacts_, [](const CButai* e) { return !IsActiveMapObject(e); });
}

// Unlike GetGridRect this uses the centre, which a class may override to differ from its position.
MapBounds CMapObject::GetBounds(std::int32_t r) const {
  const MapPoint c = GetCenter();
  return {c.x - r, c.y - r, c.x + r, c.y + r};
}

// The grid node is left alone: only the grid writes it, and ReindexMoved compares it with the node
// of the object's link.
void CMapObject::ResetMapObject() {
  destination_.Release();
  goal_.Release();
  gundan_ = nullptr;
  soldiers_ = 0;
  hostileContacts_.clear();
  pendingLoss_ = 0;
  neighbours_.clear();
}

// The order of the transfers is the layout of the saved data, so moving or inserting one breaks
// existing saves. Pending loss, neighbours and grid node are not stored.
bool CMapObject::SerializeMapObject(CArchive& archive) {
  destination_.Serialize(archive);
  goal_.Serialize(archive);
  TransferGundanRef(archive, gundan_);
  archive.Transfer(soldiers_);
  // Ids that name no unit load as null entries; Refresh prunes them.
  TransferButaiList(archive, hostileContacts_);
  return archive.GetErrorCount() == 0;
}

std::int32_t GetGundanSupplies(const CMapObject* object) {
  const CGundan* corps = object != nullptr ? object->GetGundan() : nullptr;
  return corps != nullptr ? corps->GetSupplies() : 0;
}

std::int32_t EstimateSoldiers(std::int32_t value, std::int32_t key) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // The second modulo brings negative keys into range: with three factors, key -1 gives -1, then
  // 2, and so picks slot 2. Without a game state the factor is 100, which leaves the value
  // unscaled but still rounded.
  const std::int32_t slot = ((key % CGameState::kSoldierFactors) + CGameState::kSoldierFactors) %
                            CGameState::kSoldierFactors;
  const std::int32_t factor = state != nullptr ? state->SoldierEstimateFactors[slot] : 100;
  const std::int32_t v = static_cast<std::int32_t>(static_cast<std::int64_t>(factor) * value / 100);
  // Rounds to the nearest thousand: 4,499 becomes 4,000 and 4,500 becomes 5,000. The branch is
  // chosen after scaling, so 3,500 at a factor of 120 is 4,200 and is shown as 4,000.
  if (v >= 4000) return std::max((v + 500) / 1000 * 1000, 1000);
  // Rounds down: 3,999 becomes 3,500. The floor makes even 0 read as 500.
  return std::max(v / 500 * 500, 500);
}

std::int32_t GetDisplayedSoldiers(const CMapObject* object, std::int32_t* exact) {
  std::int32_t isExact = 1;
  std::int32_t result = 0;
  if (const CKyoten* base = AsKyoten(object)) {
    result = base->GetSoldiers();
    if (!base->IsPlayerClan() && !base->TestFlag(CKyoten::kFlagSoldiersKnown)) {
      isExact = 0;
      result = EstimateSoldiers(result, base->GetIndex());
    }
  } else if (IsKokujinProper(object)) {
    isExact = 0;
    // The tribe's real number is never read: a value of 0 yields 500 whatever the factor.
    result = EstimateSoldiers(0, 0);
  } else if (object != nullptr) {
    result = object->GetSoldiers();
    const CButai* unit = AsButai(object);
    // Units a tribe raised and the player's own units keep the exact figure, as do units without
    // the flag.
    if (!object->IsKokujinSide() && unit != nullptr && !unit->IsPlayerClan() &&
        (unit->GetFlags() & kButaiFlagEstimated) != 0) {
      // A unit without a home base is keyed by 0.
      const CKyoten* home = unit->GetHome().GetKyotenRaw();
      isExact = 0;
      // Keying by the home base's id gives a unit the same factor as its base.
      result = EstimateSoldiers(result, home != nullptr ? home->GetIndex() : 0);
    }
  }
  // A null object arrives here with 0 soldiers and counts as exact.
  if (exact != nullptr) *exact = isExact;
  return result;
}

std::int32_t GetDisplayedMaxSoldiers(const CMapObject* object, std::int32_t* exact) {
  const CKyoten* base = AsKyoten(object);
  // For anything but a base *exact is left untouched, so a caller that reads it must set it
  // beforehand.
  if (base == nullptr) return 0;
  const std::int32_t m = CKyoten::CalcMaxSoldiers(base);
  const bool known = base->IsPlayerClan() || base->TestFlag(CKyoten::kFlagSoldiersKnown);
  if (exact != nullptr) *exact = known ? 1 : 0;
  return known ? m : EstimateSoldiers(m, base->GetIndex());
}

// The arguments are not interchangeable: a is measured from its centre and b from its position.
bool CirclesOverlap(const CMapObject* a, std::int32_t ra, const CMapObject* b, std::int32_t rb) {
  if (a == nullptr || b == nullptr) return false;
  return CirclesOverlap(a->GetCenter(), ra, b->GetPosition(), rb);
}

// Circles that only touch do not overlap. For points (0, 0) and (3, 4) the squared distance is 25,
// so radii 2 and 3 fail (25 < 25) while 3 and 3 pass (25 < 36). The 64-bit terms matter because a
// difference of 50,000 already squares past the 32-bit range.
bool CirclesOverlap(MapPoint p, std::int32_t ra, MapPoint q, std::int32_t rb) {
  const std::int64_t dx = static_cast<std::int64_t>(p.x) - q.x;
  const std::int64_t dy = static_cast<std::int64_t>(p.y) - q.y;
  const std::int64_t r = static_cast<std::int64_t>(ra) + rb;
  return dx * dx + dy * dy < r * r;
}
