// The engagement registry: records, participant lists, scratch lists and the registry's
// own operations.
#include "game/world/kaisen/kaisen.h"

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>

// ---- keyed list pool --------------------------------------------------------------------------

template <class Value>
void CKeyedListPool<Value>::Create(std::int32_t nodeCount, std::int32_t keyCount,
                                   bool withFreeKeys) {
  // The node indices are 16-bit, so nodeCount must fit in a signed 16-bit number. Unused nodes
  // form a chain through next: three nodes link 0 to 1 to 2 to kNone.
  nodes_.assign(static_cast<std::size_t>(nodeCount), Node{});
  for (std::int32_t i = 0; i < nodeCount; ++i)
    nodes_[static_cast<std::size_t>(i)].next =
        static_cast<std::int16_t>(i + 1 < nodeCount ? i + 1 : kNone);
  freeNode_ = nodeCount > 0 ? 0 : kNone;
  heads_.assign(static_cast<std::size_t>(keyCount), kNone);
  tails_.assign(static_cast<std::size_t>(keyCount), kNone);
  counts_.assign(static_cast<std::size_t>(keyCount), 0);
  total_ = 0;
  freeKeys_.clear();
  // Without free keys, keys count as taken from the start: the caller picks them itself, as the
  // engagement registry does with its slots.
  keyTaken_.assign(static_cast<std::size_t>(keyCount), !withFreeKeys);
  // Keys are handed out from key 0 upwards.
  if (withFreeKeys)
    for (std::int32_t k = keyCount - 1; k >= 0; --k)
      freeKeys_.push_back(static_cast<std::uint16_t>(k));
}

template <class Value>
void CKeyedListPool<Value>::Destroy() {
  nodes_.clear();
  heads_.clear();
  tails_.clear();
  counts_.clear();
  freeKeys_.clear();
  keyTaken_.clear();
  freeNode_ = kNone;
  total_ = 0;
}

// Takes a node from the free chain shared by the keys and links it behind the key's tail, so a
// list keeps insertion order. It fails without changes on a bad key or when the shared nodes have
// run out, even if this key's own list is empty.
template <class Value>
bool CKeyedListPool<Value>::Append(std::int32_t key, const Value& value) {
  if (!IsKey(key) || freeNode_ == kNone) return false;
  const std::int16_t n = freeNode_;
  Node& node = At(n);
  // The free head has to advance before node.next is overwritten below, or the rest of the free
  // chain would be lost.
  freeNode_ = node.next;
  node.value = value;
  node.next = kNone;
  const auto k = static_cast<std::size_t>(key);
  node.prev = tails_[k];
  if (tails_[k] != kNone)
    At(tails_[k]).next = n;
  else
    heads_[k] = n;
  tails_[k] = n;
  ++counts_[k];
  ++total_;
  return true;
}

// The node must belong to this key's list. That is not checked, and a node of another key would
// corrupt the head, tail and count kept here.
template <class Value>
void CKeyedListPool<Value>::Remove(std::int32_t key, std::int16_t n) {
  if (!IsKey(key) || n == kNone) return;
  const auto k = static_cast<std::size_t>(key);
  Node& node = At(n);
  if (node.prev != kNone)
    At(node.prev).next = node.next;
  else
    heads_[k] = node.next;
  if (node.next != kNone)
    At(node.next).prev = node.prev;
  else
    tails_[k] = node.prev;
  // The node goes to the front of the free chain and is the next one handed out. Its next now
  // leads into that chain, so a walk must read its successor before removing the node it stands
  // on.
  node = Node{};
  node.next = freeNode_;
  freeNode_ = n;
  --counts_[k];
  --total_;
}

template <class Value>
void CKeyedListPool<Value>::ReleaseAll(std::int32_t key) {
  if (!IsKey(key)) return;
  const auto k = static_cast<std::size_t>(key);
  if (heads_[k] != kNone) {
    // Values are reset so that freed nodes hold no old object pointers. The links stay intact,
    // because the chain is handed over whole below.
    for (std::int16_t n = heads_[k]; n != kNone; n = At(n).next) At(n).value = Value{};
    // Splices the list in front of the free chain in one step. With list 4, 7, 2 and free head 9,
    // node 2 now leads to 9 and the free chain starts at 4. Stale prev links do no harm, since
    // Append rewrites them.
    At(tails_[k]).next = freeNode_;
    freeNode_ = heads_[k];
  }
  total_ -= counts_[k];
  heads_[k] = tails_[k] = kNone;
  counts_[k] = 0;
}

// Keys work as a stack: the one returned last is handed out first. When none are left the caller
// gets kNoKaisenScratchKey and must check for it.
template <class Value>
std::uint16_t CKeyedListPool<Value>::TakeKey() {
  if (freeKeys_.empty()) return kNoKaisenScratchKey;
  const std::uint16_t key = freeKeys_.back();
  freeKeys_.pop_back();
  keyTaken_[key] = true;
  return key;
}

template <class Value>
void CKeyedListPool<Value>::ReturnKey(std::uint16_t key) {
  // The taken mark makes a second return of the same key do nothing; otherwise the key would be on
  // the stack twice and two owners would share one list.
  if (!IsKey(key) || !keyTaken_[key]) return;
  // Emptied on return, so the next taker starts with an empty list.
  ReleaseAll(key);
  keyTaken_[key] = false;
  freeKeys_.push_back(key);
}

// The member templates are defined in this source file, so a pool with another value type needs
// its own instantiation here to link.
template class CKeyedListPool<KaisenParticipant>;
template class CKeyedListPool<CMapObject*>;

// ---- engagement ------------------------------------------------------------------------------

namespace {

const KaisenParticipantPool& KaisenPool() { return GetKaisenManager().ParticipantPool(); }

}  // namespace

// Fails at the limit per engagement or when the shared node pool is exhausted. The side is stored
// as given, and an object already listed is not refused.
bool CKaisen::AppendParticipant(CMapObject* object, std::uint8_t side) {
  if (GetParticipantCount() >= kKaisenMaxParticipants) return false;
  return GetKaisenManager().AppendListing(slot_, KaisenParticipant{object, side});
}

// Derives the newcomer's side from one active participant instead of testing against the whole
// list: hostile to a probe on side 1 means side 0, otherwise it joins the probe. Duplicates are
// for the caller to rule out.
bool CKaisen::AddParticipant(CMapObject* object) {
  std::uint8_t side = 0;
  if (HasParticipants()) {
    const KaisenParticipantPool& pool = KaisenPool();
    const std::int16_t first =
        pool.Find(slot_, [](const KaisenParticipant& p) { return IsActiveMapObject(p.object); });
    // With participants but none active there is nothing to judge the side by, so the newcomer is
    // turned away.
    if (first == KaisenParticipantPool::kNone) return false;
    const KaisenParticipant& probe = pool.At(first).value;
    // The symmetric map-object test: both active, pacts both ways, tribe units through
    // the clan their tribe leans to.
    side = IsButaiHostileToButai(object, probe.object) ? static_cast<std::uint8_t>(probe.side ^ 1u)
                                                       : probe.side;
  } else {
    // The player's friends end up on side 0 of a fight that starts with an enemy of the
    // player.
    const CSeiryoku* player = GetPlayerSeiryoku();
    // Without a player clan the first participant goes to side 0.
    side = player != nullptr && IsButaiHostileToSeiryoku(object, player) ? 1 : 0;
  }
  return AppendParticipant(object, side);
}

// Takes out a single listing. An object listed twice stays a participant until this is called
// again, which is why DropParticipant loops.
void CKaisen::RemoveParticipant(const CMapObject* object) {
  CKaisenManager& registry = GetKaisenManager();
  const std::int16_t n = registry.FindListingNode(slot_, object);
  if (n != KaisenParticipantPool::kNone) registry.RemoveListing(slot_, n);
}

void CKaisen::ReleaseParticipants() { GetKaisenManager().ReleaseListings(slot_); }

// Empties the engagement's content but leaves its serial and its place in the registry's lists,
// which FreeRecord handles.
void CKaisen::Clear() {
  ReleaseParticipants();
  age_ = 0;
  flags_ = 0;
  signature_ = 0;
  // Goes through the setter and not a plain assignment, so that the base's siege index drops this
  // engagement too.
  SetKyoten(nullptr);
}

void CKaisen::SetKyoten(CKyoten* base) {
  // The index has to move first: MoveSiege compares the new base with the old kyoten_ and would
  // return early if the field were already overwritten.
  GetKaisenManager().MoveSiege(this, base);
  kyoten_ = base;
}

KaisenParticipantIterator CKaisen::ParticipantsBegin() const {
  const KaisenParticipantPool& pool = KaisenPool();
  return {&pool, pool.Head(slot_)};
}

std::int32_t CKaisen::GetParticipantCount() const { return KaisenPool().Count(slot_); }

std::vector<CMapObject*> CKaisen::ParticipantObjects() const {
  std::vector<CMapObject*> objects;
  objects.reserve(static_cast<std::size_t>(GetParticipantCount()));
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) objects.push_back(it->object);
  return objects;
}

bool CKaisen::HasParticipants() const {
  // The slot is checked before it is used as a pool key.
  return slot_ >= 0 && slot_ < kKaisenCapacity && GetParticipantCount() > 0;
}

bool CKaisen::HasParticipant(const CMapObject* object) const { return GetSideOf(object) >= 0; }

// Gives the stored side byte, or -1 when the object is not listed. For an object listed more than
// once, the first listing in list order decides.
std::int32_t CKaisen::GetSideOf(const CMapObject* object) const {
  const CKaisenManager& registry = GetKaisenManager();
  const std::int16_t n = registry.FindListingNode(slot_, object);
  return n != KaisenParticipantPool::kNone ? registry.ParticipantPool().At(n).value.side : -1;
}

// True as well for an engagement without participants. Inactive participants do not count, so a
// side made up of inactive objects is treated as missing.
bool CKaisen::IsOneSided() const {
  std::int32_t active[2] = {0, 0};
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it)
    if (IsActiveMapObject(it->object)) ++active[it->side & 1u];
  return active[0] == 0 || active[1] == 0;
}

// A candidate may join when it is hostile to everyone on one side and to no one on the other. If
// it is hostile to two of three on side 0 and to none on side 1, it is refused, because side 0
// fails the first test and side 1 cannot serve as the enemy.
bool CKaisen::CanJoin(const CMapObject* candidate) const {
  // Also needed for the flags below: they start true, so a side without participants would pass
  // both tests unexamined.
  if (IsOneSided()) return false;
  bool hostileToAll[2] = {true, true};
  bool hostileToNone[2] = {true, true};
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
    const bool hostile = IsButaiHostileToButai(candidate, it->object);
    hostileToAll[it->side & 1u] = hostileToAll[it->side & 1u] && hostile;
    hostileToNone[it->side & 1u] = hostileToNone[it->side & 1u] && !hostile;
  }
  return (hostileToAll[0] && hostileToNone[1]) || (hostileToAll[1] && hostileToNone[0]);
}

// Decides whether the lists must change places so that the first one holds the side friendly to
// the clan. A hostile probe on side 0 or a friendly one on side 1 gives true. An invalid clan
// gives false, which leaves side 0 in the first list.
bool CKaisen::SwapForClan(const KaisenParticipant& probe, const CSeiryoku* seiryoku) {
  if (!IsValidRecord(seiryoku)) return false;
  const bool hostile = IsButaiHostileToSeiryoku(probe.object, seiryoku);
  return probe.side == 0 ? hostile : !hostile;
}

// Appends to both lists without clearing them, and adds nothing when the engagement is one-sided.
void CKaisen::SplitSides(GameList<CMapObject*>& first, GameList<CMapObject*>& second,
                         const CSeiryoku* seiryoku) const {
  SplitSidesInto(first, second, seiryoku);
}

void CKaisen::SplitSides(std::vector<CMapObject*>& first, std::vector<CMapObject*>& second,
                         const CSeiryoku* seiryoku) const {
  // One walk (the membership rebuild splits every engagement several times a step): the
  // sides are counted as they fill, and a one-sided engagement takes its additions back.
  const std::size_t firstSize = first.size();
  // The old sizes are remembered because the vectors may already hold entries from earlier calls,
  // and those must survive the rollback.
  const std::size_t secondSize = second.size();
  std::int32_t active[2] = {0, 0};
  bool swap = false;
  bool probed = false;
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
    if (!IsActiveMapObject(it->object)) continue;
    ++active[it->side & 1u];
    if (!probed) {
      // Judged once, on the first active participant. The others follow by their side byte, so one
      // engagement is not torn apart by differing pacts.
      swap = SwapForClan(*it, seiryoku);
      probed = true;
    }
    ((it->side == 0) != swap ? first : second).push_back(it->object);
  }
  // Cuts back to the old sizes. If first held 2 entries and three active participants all stood on
  // side 0, the lists return to 2 and their former second size.
  if (active[0] == 0 || active[1] == 0) {
    first.resize(firstSize);
    second.resize(secondSize);
  }
}

template <class List>
void CKaisen::SplitSidesInto(List& first, List& second, const CSeiryoku* seiryoku) const {
  // Decided before anything is appended, so this variant needs no rollback, at the price of a
  // second walk over the participants.
  if (IsOneSided()) return;
  bool swap = false;
  bool probed = false;
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
    if (!IsActiveMapObject(it->object)) continue;
    if (!probed) {
      swap = SwapForClan(*it, seiryoku);
      probed = true;
    }
    ((it->side == 0) != swap ? first : second).push_back(it->object);
  }
}

// Splits like SplitSides but hands out people instead of map objects: the residents of each active
// participant are appended in participant order.
void CKaisen::SplitSideOfficers(GameList<CBushou*>& first, GameList<CBushou*>& second,
                                const CSeiryoku* seiryoku) const {
  if (IsOneSided()) return;
  const bool swap = SwapForClan(*ParticipantsBegin(), seiryoku);
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
    if (!IsActiveMapObject(it->object)) continue;
    GameList<CBushou*>& out = (it->side == 0) != swap ? first : second;
    for (CBushou* officer : it->object->GetResidents()) out.push_back(officer);
  }
}

// The integer mean of the participants' positions, summed in 64 bits so that large coordinates
// cannot overflow. The division drops the fraction: x values 10 and 13 give 11. An empty
// engagement returns a default point.
MapPoint CKaisen::GetCenter() const {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t n = 0;
  for (auto it = ParticipantsBegin(); it != ParticipantsEnd(); ++it) {
    const MapPoint p = it->object != nullptr ? it->object->GetPosition() : MapPoint{};
    x += p.x;
    y += p.y;
    ++n;
  }
  if (n == 0) return {};
  return {static_cast<std::int32_t>(x / n), static_cast<std::int32_t>(y / n)};
}

std::uint32_t CKaisen::GetPhase() const {
  const std::uint32_t cycle = GetKaisenManager().GetCycleLength();
  // With a cycle of 30, an age of 72 is phase 12. A zero cycle would divide by zero, so the age
  // itself then serves as the phase.
  return cycle != 0 ? age_ % cycle : age_;
}

// True once per cycle, provided the cycle is longer than 12; a non-zero cycle of 12 or less does
// not reach this phase.
bool CKaisen::IsSpeechPhase() const { return GetPhase() == 12; }

// Also true at age 0, before a first cycle has passed.
bool CKaisen::IsRoundPhase() const { return GetPhase() == 0; }

// ---- registry --------------------------------------------------------------------------------

CKaisenManager::CKaisenManager()
    : cycleLength_(static_cast<std::uint32_t>(
          std::max(0, GetParamDecl(ParamId::KAISEN_WAIT_FRAME_PARAM).initial))) {}

// Returns false and changes nothing when the registry is already set up. The pools must exist
// before the Reset at the end, which releases their keys and builds the free list.
bool CKaisenManager::Initialize() {
  if (IsSetUp()) return false;
  records_ = std::make_unique<CKaisen[]>(kKaisenCapacity);
  // The slot equals the array index for the record's whole life. It doubles as the participant
  // pool key and as the way back from an index link to its record.
  for (std::int32_t i = 0; i < kKaisenCapacity; ++i)
    records_[static_cast<std::size_t>(i)].slot_ = i;
  activeHead_ = activeTail_ = nullptr;
  activeCount_ = 0;
  participants_.Create(kKaisenParticipantNodes, kKaisenCapacity, false);
  nodeListings_.assign(static_cast<std::size_t>(kKaisenParticipantNodes), -1);
  scratch_.Create(kKaisenScratchNodes, kKaisenScratchKeys, true);
  Reset();
  return true;
}

void CKaisenManager::Shutdown() {
  if (!IsSetUp()) return;
  // Must come before the pools are destroyed, because freeing the active records still works
  // through the pools and the listing index.
  Reset();
  scratch_.Destroy();
  participants_.Destroy();
  nodeListings_.clear();
  records_.reset();
  activeHead_ = activeTail_ = freeHead_ = nullptr;
  activeCount_ = 0;
}

// The focus and battle pointers are dropped even before setup; the rest needs the record array.
// The serial counter is not rewound, so serials go on rising across games.
void CKaisenManager::Reset() {
  focus_ = nullptr;
  focusCountdown_ = 0;
  battle_ = nullptr;
  if (!IsSetUp()) return;
  while (activeHead_ != nullptr) FreeRecord(activeHead_);
  // FreeRecord has emptied the active slots already; this pass also covers slots that were not on
  // the active list.
  for (std::int32_t key = 0; key < kKaisenCapacity; ++key) participants_.ReleaseAll(key);
  // Objects are not told that their entry is gone and keep the old number. ListingIndexOf compares
  // the owner to reject such leftovers.
  listings_.clear();
  freeListings_.clear();
  std::fill(nodeListings_.begin(), nodeListings_.end(), -1);
  nullListing_ = -1;
  // A free record keeps the base it was given after its release (nothing looks at it), but
  // not its entry.
  for (std::int32_t i = 0; i < kKaisenCapacity; ++i)
    records_[static_cast<std::size_t>(i)].siegeListing_ = -1;
  // The free list goes back to slot order, so a new or loaded game hands out the same slots
  // (which saves record) whatever battles the game before left behind.
  for (std::int32_t i = 0; i < kKaisenCapacity; ++i)
    records_[static_cast<std::size_t>(i)].next_ =
        i + 1 < kKaisenCapacity ? &records_[static_cast<std::size_t>(i + 1)] : nullptr;
  freeHead_ = &records_[0];
}

// Treats the number stored in an object as a hint to be verified. If an object still holds 3 while
// entry 3 has passed to another object, the owner comparison fails and the result is -1.
std::int32_t CKaisenManager::ListingIndexOf(const CMapObject* object) const {
  const std::int32_t entry = object != nullptr ? object->GetKaisenListing() : nullListing_;
  if (entry < 0 || entry >= static_cast<std::int32_t>(listings_.size())) return -1;
  const Listing& listing = listings_[static_cast<std::size_t>(entry)];
  // The owner test alone is not enough for a null object: a freed entry also has a null owner, so
  // an entry without links and sieges must count as unused.
  return listing.object == object && (!listing.links.empty() || !listing.sieges.empty()) ? entry
                                                                                         : -1;
}

// Finds the object's entry or sets one up, reusing freed entries first. The caller must add a link
// or a siege at once, since an empty entry is not recognised as the object's own. A new entry may
// move the vector, so references into listings_ must not be held across this call.
std::int32_t CKaisenManager::TakeListing(CMapObject* object) {
  std::int32_t entry = ListingIndexOf(object);
  if (entry >= 0) return entry;
  if (!freeListings_.empty()) {
    entry = freeListings_.back();
    freeListings_.pop_back();
  } else {
    entry = static_cast<std::int32_t>(listings_.size());
    listings_.emplace_back();
  }
  listings_[static_cast<std::size_t>(entry)].object = object;
  if (object != nullptr)
    object->SetKaisenListing(entry);
  else
    nullListing_ = entry;
  return entry;
}

// Call it just after taking something out of a used entry. A second call on an entry already freed
// would put its number on the free list twice, and two objects would then share it.
void CKaisenManager::FreeListingIfUnused(std::int32_t entry) {
  Listing& listing = listings_[static_cast<std::size_t>(entry)];
  if (!listing.links.empty() || !listing.sieges.empty()) return;
  listing.object = nullptr;
  freeListings_.push_back(entry);
}

// The pointer leads into a growing vector and holds only until the next entry is taken.
const CKaisenManager::Listing* CKaisenManager::FindListing(const CMapObject* object) const {
  const std::int32_t entry = ListingIndexOf(object);
  return entry >= 0 ? &listings_[static_cast<std::size_t>(entry)] : nullptr;
}

bool CKaisenManager::AppendListing(std::int32_t slot, const KaisenParticipant& participant) {
  // The pool goes first because it is the step that can fail; on failure the index has not been
  // touched.
  if (!participants_.Append(slot, participant)) return false;
  const std::int32_t entry = TakeListing(participant.object);
  // Append links at the tail, so the tail is the node just added. It is recorded in both
  // directions: entry to node in links, node to entry in nodeListings_.
  const std::int16_t node = participants_.Tail(slot);
  listings_[static_cast<std::size_t>(entry)].links.push_back(
      {static_cast<std::int16_t>(slot), node});
  nodeListings_[static_cast<std::size_t>(node)] = entry;
  return true;
}

// Takes a participant node out of the object index but leaves the pool alone, so a caller can keep
// following the pool's links. A node without an entry is ignored.
void CKaisenManager::DropNodeListing(std::int16_t node) {
  std::int32_t& entry = nodeListings_[static_cast<std::size_t>(node)];
  if (entry < 0) return;
  Listing& listing = listings_[static_cast<std::size_t>(entry)];
  const auto it = std::find_if(listing.links.begin(), listing.links.end(),
                               [node](const ListingLink& link) { return link.node == node; });
  if (it != listing.links.end()) listing.links.erase(it);
  FreeListingIfUnused(entry);
  entry = -1;
}

void CKaisenManager::RemoveListing(std::int32_t slot, std::int16_t node) {
  // Tested here ahead of the pool's own check, because the node is used as an index before the
  // pool sees it.
  if (!participants_.IsKey(slot) || node == KaisenParticipantPool::kNone) return;
  DropNodeListing(node);
  participants_.Remove(slot, node);
}

void CKaisenManager::ReleaseListings(std::int32_t slot) {
  // The index is cleared before ReleaseAll: afterwards the old tail leads into the free chain and
  // the slot has no head left to walk from.
  for (std::int16_t n = participants_.Head(slot); n != KaisenParticipantPool::kNone;
       n = participants_.At(n).next)
    DropNodeListing(n);
  participants_.ReleaseAll(slot);
}

// Counts listings, not engagements: an object named twice in one engagement counts as 2.
std::int32_t CKaisenManager::CountListings(const CMapObject* object) const {
  const Listing* listing = FindListing(object);
  return listing != nullptr ? static_cast<std::int32_t>(listing->links.size()) : 0;
}

// Searches the object's own links instead of the engagement's participants, and falls back to the
// pool when the object is named there more than once.
std::int16_t CKaisenManager::FindListingNode(std::int32_t slot, const CMapObject* object) const {
  const Listing* listing = FindListing(object);
  if (listing == nullptr) return KaisenParticipantPool::kNone;
  std::int16_t found = KaisenParticipantPool::kNone;
  std::int32_t matches = 0;
  for (const ListingLink& link : listing->links) {
    if (link.slot != slot) continue;
    found = link.node;
    ++matches;
  }
  if (matches <= 1) return found;
  // Named more than once there: the first in list order.
  return participants_.Find(slot,
                            [object](const KaisenParticipant& p) { return p.object == object; });
}

// Picks the lowest phase, and the lower serial among equals. With phases 5, 3, 3 and serials 1, 9,
// 4, the one with serial 4 wins. inBases selects between engagements that have a base and those
// that have none.
CKaisen* CKaisenManager::EarliestListingOf(const CMapObject* object, bool inBases) const {
  const Listing* listing = FindListing(object);
  if (listing == nullptr) return nullptr;
  CKaisen* best = nullptr;
  for (const ListingLink& link : listing->links) {
    CKaisen* k = &records_[static_cast<std::size_t>(link.slot)];
    // Serial 0 marks a record that is not in use.
    if (k->serial_ == 0 || (k->GetKyoten() != nullptr) != inBases) continue;
    if (best == nullptr || k->GetPhase() < best->GetPhase() ||
        (k->GetPhase() == best->GetPhase() && k->serial_ < best->serial_))
      best = k;
  }
  return best;
}

void CKaisenManager::MoveSiege(CKaisen* kaisen, CKyoten* to) {
  if (kaisen->kyoten_ == to) return;
  if (kaisen->siegeListing_ >= 0) {
    std::vector<const CKaisen*>& sieges =
        listings_[static_cast<std::size_t>(kaisen->siegeListing_)].sieges;
    if (const auto it = std::find(sieges.begin(), sieges.end(), kaisen); it != sieges.end())
      sieges.erase(it);
    // The entry is shared with the base's links as a participant, so it is freed only if those are
    // gone too.
    FreeListingIfUnused(kaisen->siegeListing_);
    kaisen->siegeListing_ = -1;
  }
  if (to != nullptr) {
    // TakeListing may move the vector, so the entry is looked up afresh by number in the next
    // statement and the reference from the block above is not reused.
    kaisen->siegeListing_ = TakeListing(to);
    listings_[static_cast<std::size_t>(kaisen->siegeListing_)].sieges.push_back(kaisen);
  }
}

std::int32_t CKaisenManager::CountSieges(const CKyoten* base) const {
  const Listing* listing = FindListing(base);
  return listing != nullptr ? static_cast<std::int32_t>(listing->sieges.size()) : 0;
}

// The lowest serial is the oldest siege. Serials are compared explicitly, so the answer does not
// depend on the order of the list.
CKaisen* CKaisenManager::FirstSiegeOf(const CKyoten* base) const {
  const Listing* listing = FindListing(base);
  if (listing == nullptr) return nullptr;
  const CKaisen* first = nullptr;
  for (const CKaisen* k : listing->sieges)
    if (k->serial_ != 0 && (first == nullptr || k->serial_ < first->serial_)) first = k;
  // The index stores const pointers; going through the slot gives back the registry's own mutable
  // record.
  return first != nullptr ? &records_[static_cast<std::size_t>(first->slot_)] : nullptr;
}

// The record must be on the active list, since Unlink adjusts that list and its count. Releasing
// slot 5 with 1, 4 and 6 free gives 1, 4, 5, 6.
void CKaisenManager::FreeRecord(CKaisen* k) {
  k->Clear();
  // Has to precede the insertion below: next_ serves both the active and the free list.
  Unlink(k);
  k->serial_ = 0;
  // The free list stays in slot order: the lowest free slot is handed out first, so the
  // slots that saves record follow from the engagements alive, not from their history.
  CKaisen** link = &freeHead_;
  while (*link != nullptr && (*link)->slot_ < k->slot_) link = &(*link)->next_;
  k->next_ = *link;
  *link = k;
}

void CKaisenManager::ClearFocusIf(const CKaisen* k) {
  if (focus_ != k) return;
  focus_ = nullptr;
  focusCountdown_ = 0;
}

void CKaisenManager::Unlink(CKaisen* k) {
  if (k->prev_ != nullptr)
    k->prev_->next_ = k->next_;
  else
    activeHead_ = k->next_;
  if (k->next_ != nullptr)
    k->next_->prev_ = k->prev_;
  else
    activeTail_ = k->prev_;
  k->next_ = k->prev_ = nullptr;
  --activeCount_;
}

// Tries to hand out the requested slot and returns null only when no record is free. Callers that
// need that exact slot must check which one they got.
CKaisen* CKaisenManager::CreateKaisen(std::int32_t slot) {
  if (freeHead_ == nullptr) return nullptr;
  CKaisen** link = &freeHead_;
  while (*link != nullptr && (*link)->slot_ != slot) link = &(*link)->next_;
  // The requested slot is in use or out of range, so the lowest free one is taken.
  if (*link == nullptr) link = &freeHead_;
  CKaisen* k = *link;
  *link = k->next_;
  // Free records are cleared when they are freed.
  k->flags_ = kKaisenChanged;
  // Incremented before use, so a counter at 0 gives 1 and the value 0 stays the mark of a free
  // record.
  k->serial_ = ++nextSerial_;
  k->next_ = nullptr;
  // Appending at the tail keeps the active list in creation order, which EarliestInCycle relies on
  // to settle ties.
  k->prev_ = activeTail_;
  if (activeTail_ != nullptr)
    activeTail_->next_ = k;
  else
    activeHead_ = k;
  activeTail_ = k;
  ++activeCount_;
  return k;
}

// The battle and focus pointers are dropped before the record goes back, as it may be handed out
// again for another engagement. The record must be active; null is ignored.
void CKaisenManager::ReleaseKaisen(CKaisen* k) {
  if (k == nullptr || !IsSetUp()) return;
  if (battle_ == k) battle_ = nullptr;
  ClearFocusIf(k);
  FreeRecord(k);
}

// The record comes back whether or not it is in use, so callers must check that themselves.
CKaisen* CKaisenManager::GetKaisenAtSlot(std::int32_t slot) const {
  return IsSetUp() && slot >= 0 && slot < kKaisenCapacity
             ? &records_[static_cast<std::size_t>(slot)]
             : nullptr;
}

void CKaisenManager::EndKaisenAt(const CKyoten* base) {
  // For a base this finds the oldest siege, so one call ends one engagement. A base that is not on
  // the map finds none.
  CKaisen* k = FindKaisenOf(base, true);
  if (k == nullptr) return;
  ClearFocusIf(k);
  FreeRecord(k);
}

// The newcomer does not copy the member's side: AddParticipant judges it anew and may refuse, and
// a refusal is passed over. Engagements that already list the newcomer are skipped.
void CKaisenManager::JoinKaisenOf(CMapObject* newcomer, const CMapObject* member) {
  for (CKaisen* k = activeHead_; k != nullptr; k = k->next_)
    if (k->HasParticipant(member) && !k->HasParticipant(newcomer)) k->AddParticipant(newcomer);
}

bool CKaisenManager::IsParticipantAnywhere(const CMapObject* object) const {
  // The index answers the common case without walking the engagements.
  if (CountListings(object) == 0) return false;
  for (const CKaisen* k = activeHead_; k != nullptr; k = k->next_)
    if (k->HasParticipant(object)) return true;
  return false;
}

void CKaisenManager::DropParticipant(const CMapObject* object) {
  if (object == nullptr || CountListings(object) == 0) return;
  // The inner loop clears repeated listings in the same engagement. An engagement left empty by
  // this stays active.
  for (CKaisen* k = activeHead_; k != nullptr; k = k->next_)
    while (k->HasParticipant(object)) k->RemoveParticipant(object);
}

// Gathers the opponents over the object's engagements, each named once even if met in several. The
// list is cleared first, also for a null object, and one-sided engagements add nothing.
void CKaisenManager::CollectOpponents(const CMapObject* object, GameList<CMapObject*>& list) const {
  list.clear();
  if (object == nullptr) return;
  const CSeiryoku* clan = GetMapObjectClan(object);
  const bool validClan = IsValidRecord(clan);
  for (const CKaisen* k = activeHead_; k != nullptr; k = k->next_) {
    const std::int32_t side = k->GetSideOf(object);
    if (side < 0) continue;
    GameList<CMapObject*> friends;
    GameList<CMapObject*> enemies;
    k->SplitSides(friends, enemies, clan);
    // Without a valid clan the split keeps the side bytes, so the opposing side is the one
    // the object is not on.
    const GameList<CMapObject*>& opposing = validClan || side == 0 ? enemies : friends;
    for (CMapObject* other : opposing)
      if (!ListContains(list, other)) list.push_back(other);
  }
}

// ---- scratch lists -------------------------------------------------------------------------

CKaisenScratchList::CKaisenScratchList() : key_(GetKaisenManager().ScratchPool().TakeKey()) {}

// The key is held for the lifetime of the list object; returning it also empties the list in the
// shared pool.
CKaisenScratchList::~CKaisenScratchList() {
  if (key_ != kNoKaisenScratchKey) GetKaisenManager().ScratchPool().ReturnKey(key_);
}

// False when no key was left at construction or the shared nodes have run out. Duplicates are
// accepted, so callers that need unique entries ask Contains first.
bool CKaisenScratchList::Add(CMapObject* object) {
  return key_ != kNoKaisenScratchKey && GetKaisenManager().ScratchPool().Append(key_, object);
}

bool CKaisenScratchList::Contains(const CMapObject* object) const {
  if (key_ == kNoKaisenScratchKey) return false;
  return GetKaisenManager().ScratchPool().Find(key_, [object](const CMapObject* o) {
    return o == object;
  }) != CKeyedListPool<CMapObject*>::kNone;
}

std::int32_t CKaisenScratchList::GetCount() const {
  return key_ != kNoKaisenScratchKey ? GetKaisenManager().ScratchPool().Count(key_) : 0;
}

// ---- searches and hostility ------------------------------------------------------------------

namespace {

// Of the engagements accepted by `accept`, the one earliest in its cycle (the first of
// equal ones in creation order).
template <class Accept>
CKaisen* EarliestInCycle(Accept accept) {
  CKaisen* best = nullptr;
  for (CKaisen* k = GetKaisenManager().GetFirstKaisen(); k != nullptr; k = k->GetNext())
    if (accept(*k) && (best == nullptr || k->GetPhase() < best->GetPhase())) best = k;
  return best;
}

// The clan a map object counts for in a hostility test: a tribe unit's is the clan its tribe
// leans to.
const CSeiryoku* KaisenSideClan(const CMapObject* object) {
  // The object is used without a null check; both callers have tested that it is active before
  // they get here.
  return object->IsKokujinSide() ? GetKokujinHostilityClan(object) : GetMapObjectClan(object);
}

}  // namespace

// A non-negative stored number is only a quick filter, as it can be left over from an entry since
// freed; the registry lookups verify it.
CKaisen* FindKaisenOf(const CMapObject* object, bool inBases) {
  // Most objects are listed in no engagement: that is read before the activity test (which
  // every base asks at every step).
  if (object == nullptr || object->GetKaisenListing() < 0 || !object->IsOnMap()) return nullptr;
  // A base is looked up by the sieges laid on it, not as a participant, so inBases has no effect
  // here.
  if (object->IsKyoten())
    return GetKaisenManager().FirstSiegeOf(static_cast<const CKyoten*>(object));
  return GetKaisenManager().EarliestListingOf(object, inBases);
}

CKaisen* FindCommonKaisen(const CMapObject* unit, const CMapObject* other) {
  if (unit == nullptr) return nullptr;
  // A null other stands for the unit's current combat target, except for bases and units that pass
  // IsKokujinProper; for those the search ends just below.
  if (other == nullptr && !unit->IsKyoten() && !IsKokujinProper(unit))
    other = unit->GetCombatTarget();
  if (!IsActiveMapObject(other) || !IsMapObjectHostile(unit, other)) return nullptr;
  return EarliestInCycle(
      [&](const CKaisen& k) { return k.HasParticipant(unit) && k.HasParticipant(other); });
}

bool IsButaiHostileToSeiryoku(const CMapObject* unit, const CSeiryoku* seiryoku) {
  if (!IsActiveMapObject(unit) || !IsValidRecord(seiryoku)) return false;
  const CSeiryoku* own = KaisenSideClan(unit);
  // The pact, which only excuses, is asked of a hostile pair alone.
  return own != nullptr && IsSeiryokuHostile(own, seiryoku) &&
         !IsButaiCoveredByPact(unit, seiryoku);
}

// The order of the arguments matters: a counts for its own clan, while a tribe unit given as b
// counts for the clan its tribe leans to, and the pact is asked only of b towards a's clan.
// Swapping them can change the answer.
bool IsMapObjectHostile(const CMapObject* a, const CMapObject* b) {
  if (!IsActiveMapObject(a) || !IsActiveMapObject(b)) return false;
  const CSeiryoku* clanA = GetMapObjectClan(a);
  const CSeiryoku* clanB = KaisenSideClan(b);
  return clanA != nullptr && clanB != nullptr && IsSeiryokuHostile(clanA, clanB) &&
         !IsButaiCoveredByPact(b, clanA);
}

bool IsCoveredByPactOf(const CMapObject* unit, const CMapObject* object) {
  return IsButaiCoveredByPact(unit, object != nullptr ? GetMapObjectClan(object) : nullptr);
}
