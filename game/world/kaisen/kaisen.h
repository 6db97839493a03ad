// The engagement registry: CKaisen, a fight at one place of the strategy map between two
// sides (army units that met in the field, or units besieging a base with the base and its
// defenders), and CKaisenManager, which owns every engagement of the running game, the
// participant list of each and a few scratch lists used while engagements are updated.
//
// Storage is fixed when a game is set up: 128 engagement records, 768 participant nodes
// shared by the 128 participant lists (one per record slot) and 768 scratch nodes shared by
// 129 scratch lists. Nothing is allocated during play, so running out is silent: no record
// means no new engagement, no node means an addition does nothing.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class CBushou;
class CButai;
class CKaisenScratchList;
class CKaisenUnitIndex;
class CKyoten;
class CMapObject;
class CSeiryoku;

inline constexpr std::int32_t kKaisenCapacity = 128;
inline constexpr std::int32_t kKaisenMaxParticipants = 64;
inline constexpr std::int32_t kKaisenParticipantNodes = 768;
inline constexpr std::int32_t kKaisenScratchNodes = 768;
inline constexpr std::int32_t kKaisenScratchKeys = 129;
// The scratch key of a handle that found none free.
inline constexpr std::uint16_t kNoKaisenScratchKey = 0xffff;

// Engagement flag bits.
inline constexpr std::uint32_t kKaisenFrozen = 1u << 0;       // fought in the field-battle mode
inline constexpr std::uint32_t kKaisenChanged = 1u << 1;      // changed since the last step
inline constexpr std::uint32_t kKaisenBattleOffer = 1u << 2;  // a field battle can be offered
inline constexpr std::uint32_t kKaisenAnnounced = 1u << 3;    // announced to the player

// A fixed number of nodes shared by a fixed number of keyed doubly linked lists, linked by
// index. Keys may be handed out from a free-key list (scratch lists) or be fixed (one per
// engagement slot).
template <class Value>
class CKeyedListPool {
 public:
  static constexpr std::int16_t kNone = -1;
  struct Node {
    Value value{};
    std::int16_t next = kNone;
    std::int16_t prev = kNone;
  };

  void Create(std::int32_t nodeCount, std::int32_t keyCount, bool withFreeKeys);
  void Destroy();
  bool IsCreated() const { return !nodes_.empty(); }

  // Appends at the tail of key k; false (nothing changes) when k is out of range or no
  // node is free.
  bool Append(std::int32_t key, const Value& value);
  // Unlinks one node of key k and returns it to the free nodes.
  void Remove(std::int32_t key, std::int16_t node);
  // Returns every node of key k to the free nodes.
  void ReleaseAll(std::int32_t key);
  // The first node of key k for which pred(value) holds; kNone when none.
  template <class Pred>
  std::int16_t Find(std::int32_t key, Pred pred) const {
    for (std::int16_t n = Head(key); n != kNone; n = nodes_[static_cast<std::size_t>(n)].next)
      if (pred(nodes_[static_cast<std::size_t>(n)].value)) return n;
    return kNone;
  }
  std::int16_t Head(std::int32_t key) const {
    return IsKey(key) ? heads_[static_cast<std::size_t>(key)] : kNone;
  }
  std::int16_t Tail(std::int32_t key) const {
    return IsKey(key) ? tails_[static_cast<std::size_t>(key)] : kNone;
  }
  const Node& At(std::int16_t node) const { return nodes_[static_cast<std::size_t>(node)]; }
  Node& At(std::int16_t node) { return nodes_[static_cast<std::size_t>(node)]; }
  std::int32_t Count(std::int32_t key) const {
    return IsKey(key) ? counts_[static_cast<std::size_t>(key)] : 0;
  }
  std::int32_t TotalCount() const { return total_; }
  bool IsKey(std::int32_t key) const {
    return key >= 0 && key < static_cast<std::int32_t>(heads_.size());
  }

  // Takes a key off the free-key list; kNoKaisenScratchKey when none is left.
  std::uint16_t TakeKey();
  // Releases the key's nodes and puts the key back on the free-key list.
  void ReturnKey(std::uint16_t key);

 private:
  std::vector<Node> nodes_;
  std::vector<std::int16_t> heads_;
  std::vector<std::int16_t> tails_;
  std::vector<std::int32_t> counts_;
  std::int16_t freeNode_ = kNone;
  std::int32_t total_ = 0;
  // Keys not handed out, taken from the back.
  std::vector<std::uint16_t> freeKeys_;
  std::vector<bool> keyTaken_;
};

// One participant of an engagement: a base or an army unit, on side 0 or 1.
struct KaisenParticipant {
  CMapObject* object = nullptr;
  std::uint8_t side = 0;
};

using KaisenParticipantPool = CKeyedListPool<KaisenParticipant>;

// Walks one engagement's participant list.
class KaisenParticipantIterator {
 public:
  KaisenParticipantIterator() = default;
  KaisenParticipantIterator(const KaisenParticipantPool* pool, std::int16_t node)
      : pool_(pool), node_(node) {}
  const KaisenParticipant& operator*() const { return pool_->At(node_).value; }
  const KaisenParticipant* operator->() const { return &pool_->At(node_).value; }
  KaisenParticipantIterator& operator++() {
    node_ = pool_->At(node_).next;
    return *this;
  }
  bool operator==(const KaisenParticipantIterator& other) const { return node_ == other.node_; }

 private:
  const KaisenParticipantPool* pool_ = nullptr;
  std::int16_t node_ = KaisenParticipantPool::kNone;
};

class CKaisen {
 public:
  std::int32_t GetSlotIndex() const { return slot_; }
  std::uint32_t GetAge() const { return age_; }
  void SetAge(std::uint32_t age) { age_ = age; }
  std::uint32_t GetFlags() const { return flags_; }
  void SetFlags(std::uint32_t flags) { flags_ = flags; }
  bool IsFrozen() const { return (flags_ & kKaisenFrozen) != 0; }
  std::int32_t GetSignature() const { return signature_; }
  void SetSignature(std::int32_t signature) { signature_ = signature; }
  // The base under siege; null for an engagement in the field.
  CKyoten* GetKyoten() const { return kyoten_; }
  void SetKyoten(CKyoten* base);
  // The next engagement of the active list (creation order), or null.
  CKaisen* GetNext() const { return next_; }

  // Appends the object on the side the side rule gives; false when the list holds 64
  // already, when no listed participant is active or when no node is free.
  bool AddParticipant(CMapObject* object);
  void RemoveParticipant(const CMapObject* object);
  void ReleaseParticipants();
  // Releases the list and zeroes age, flags, signature and base.
  void Clear();

  KaisenParticipantIterator ParticipantsBegin() const;
  // Iterators compare by node alone: the end names no pool, so a loop's test against it
  // asks nothing of the registry.
  KaisenParticipantIterator ParticipantsEnd() const {
    return {nullptr, KaisenParticipantPool::kNone};
  }
  std::int32_t GetParticipantCount() const;
  // Every listed object in list order (null and inactive ones too).
  std::vector<CMapObject*> ParticipantObjects() const;
  bool HasParticipants() const;
  bool HasParticipant(const CMapObject* object) const;
  // The side byte of a listed object; -1 when it is not listed.
  std::int32_t GetSideOf(const CMapObject* object) const;

  // Either side has no active participant (an empty list is one-sided).
  bool IsOneSided() const;
  // The candidate is hostile to every participant of one side and to none of the other.
  bool CanJoin(const CMapObject* candidate) const;
  // Active participants by side: side 0 to `first`, side 1 to `second`; with a valid clan
  // given, `first` receives the clan's friends and `second` its enemies. Fills nothing
  // when the engagement is one-sided.
  void SplitSides(GameList<CMapObject*>& first, GameList<CMapObject*>& second,
                  const CSeiryoku* seiryoku) const;
  void SplitSides(std::vector<CMapObject*>& first, std::vector<CMapObject*>& second,
                  const CSeiryoku* seiryoku) const;
  // The same split of the active participants' officers; the swap test looks at the first
  // listed participant, active or not.
  void SplitSideOfficers(GameList<CBushou*>& first, GameList<CBushou*>& second,
                         const CSeiryoku* seiryoku) const;
  // The mean of the participants' positions; the origin for an empty list.
  MapPoint GetCenter() const;
  // Age modulo the cycle length: 12 is the speech phase, 0 the combat round.
  bool IsSpeechPhase() const;
  bool IsRoundPhase() const;
  std::uint32_t GetPhase() const;

  // ---- the engagement step and round (kaisen_step.cpp, kaisen_round.cpp, kaisen_speech.cpp)
  // Rebuilds the participant list; with a scratch list given, first records the old
  // participants in it. The index answers the world's units by station and group link;
  // one index serves the rebuilds of one step, which change no unit.
  void UpdateMembers(CKaisenScratchList* scratch, CKaisenUnitIndex& units);
  // Takes units on the same road into a fight in the field; false for a siege.
  bool PullReinforcements();
  // Recomputes the signature and the changed flag.
  void UpdateSignature();
  // One combat round at the round phase of a cycle, unless frozen.
  void ResolveRound();
  // The leaders' exchange at the speech phase.
  void Speech();
  // The announcement to the player and the first-time field-battle introduction.
  void Announce();

 private:
  friend class CKaisenManager;

  // Appends with a given side (loading), refusing beyond 64 participants.
  bool AppendParticipant(CMapObject* object, std::uint8_t side);
  // Whether the participants' sides are to be swapped so that the clan's friends come
  // first, judged by `probe` (the first participant to test).
  static bool SwapForClan(const KaisenParticipant& probe, const CSeiryoku* seiryoku);
  template <class List>
  void SplitSidesInto(List& first, List& second, const CSeiryoku* seiryoku) const;

  std::int32_t slot_ = -1;
  // The place in creation order, which is the active list's order; 0 while free.
  std::uint64_t serial_ = 0;
  // The registry's entry of the base fought over; -1 when none.
  std::int32_t siegeListing_ = -1;
  std::uint32_t age_ = 0;
  std::uint32_t flags_ = 0;
  std::int32_t signature_ = 0;
  CKyoten* kyoten_ = nullptr;
  CKaisen* next_ = nullptr;
  CKaisen* prev_ = nullptr;
};

class CKaisenManager {
 public:
  CKaisenManager();
  ~CKaisenManager();
  CKaisenManager(const CKaisenManager&) = delete;
  CKaisenManager& operator=(const CKaisenManager&) = delete;

  // At new game: sets up the fixed storage and resets; false when it is set up already.
  bool Initialize();
  // At world teardown: resets and drops the storage; nothing when not set up.
  void Shutdown();
  bool IsSetUp() const { return records_ != nullptr; }
  // Frees every engagement and empties every participant list; clears the focus and the
  // battle engagement.
  void Reset();

  // Takes the free record of the slot, or when that one is not free the lowest free one,
  // and appends it to the active list (age 0, flags 2, no base); null when all 128 are
  // active. A loaded engagement takes back its saved slot.
  CKaisen* CreateKaisen(std::int32_t slot = -1);
  // Clears the engagement and returns it to the free records; the battle and focus
  // engagements are cleared when they were that one.
  void ReleaseKaisen(CKaisen* kaisen);

  // Ends the engagement fought over the base (a base that changed hands).
  void EndKaisenAt(const CKyoten* base);
  // Adds the newcomer to every engagement that lists the member and not the newcomer.
  void JoinKaisenOf(CMapObject* newcomer, const CMapObject* member);
  // Any active engagement lists the object.
  bool IsParticipantAnywhere(const CMapObject* object) const;
  // How many participant nodes name the object, over every engagement.
  std::int32_t CountListings(const CMapObject* object) const;
  // The participant node naming the object in the slot's list, the first in list order;
  // kNone when the list does not name it.
  std::int16_t FindListingNode(std::int32_t slot, const CMapObject* object) const;
  // Of the active engagements listing the object, the siege ones (inBases) or the field
  // ones, the one earliest in its cycle (the first of equal ones in creation order).
  CKaisen* EarliestListingOf(const CMapObject* object, bool inBases) const;
  // How many engagements are fought over the base.
  std::int32_t CountSieges(const CKyoten* base) const;
  // Of the active engagements fought over the base, the first in creation order; null when
  // none.
  CKaisen* FirstSiegeOf(const CKyoten* base) const;
  // Takes the object off every engagement's list: a unit that leaves the game, whose record
  // may be handed out again before the next step rebuilds the lists. An engagement left
  // one-sided ends at that step.
  void DropParticipant(const CMapObject* object);
  // Empties the list, then appends, once each, every member of the side opposing the
  // object in each engagement that lists it.
  void CollectOpponents(const CMapObject* object, GameList<CMapObject*>& list) const;

  // The saved registry inside the world save; true when the archive counted no error.
  bool Serialize(CArchive& archive);

  // The oldest active engagement (walk on with CKaisen::GetNext).
  CKaisen* GetFirstKaisen() const { return activeHead_; }
  std::int32_t GetActiveCount() const { return activeCount_; }
  CKaisen* GetKaisenAtSlot(std::int32_t slot) const;

  CKaisen* GetBattleKaisen() const { return battle_; }
  CKaisen* GetFocusKaisen() const { return focus_; }
  std::int32_t GetFocusCountdown() const { return focusCountdown_; }
  void SetFocus(CKaisen* kaisen, std::int32_t countdown) {
    focus_ = kaisen;
    focusCountdown_ = countdown;
  }
  // ---- the engagement step (kaisen_step.cpp)
  // The per-step entry: Update, then per active engagement age + 1, round, speech and
  // signature.
  void Step();
  // Formation, membership, removal, reinforcement, merge, freezing, bookkeeping, musket
  // spread, announcements and the focus countdown; false when formation found no free
  // record (nothing after formation ran).
  bool Update();
  // Dissolves every unfrozen engagement whose list is empty or one-sided.
  void RemoveEnded();
  // Dissolves every unfrozen engagement covered by an older one.
  void MergeKaisen();
  // Gives every frozen unit its snapshot back and unfreezes it.
  void RestoreSoldiers();
  // Freezes the army units of every frozen engagement at a soldier snapshot.
  void FreezeBattleUnits();
  // Binds (or with null unbinds) the engagement fought in the field-battle mode.
  void SetBattleKaisen(CKaisen* kaisen);
  // The membership part of one step for a single engagement.
  void RefreshKaisen(CKaisen* kaisen);

  // Engagement steps per cycle: the built-in KAISEN_WAIT_FRAME_PARAM (the parameter file is
  // read after the registry takes its copy).
  std::uint32_t GetCycleLength() const { return cycleLength_; }

  // Changes to the participant lists go through the engagements, which keep the listing
  // counts current.
  const KaisenParticipantPool& ParticipantPool() const { return participants_; }
  CKeyedListPool<CMapObject*>& ScratchPool() { return scratch_; }

 private:
  friend class CKaisen;

  // The participant pool's changes, each keeping the listing counts current.
  bool AppendListing(std::int32_t slot, const KaisenParticipant& participant);
  void RemoveListing(std::int32_t slot, std::int16_t node);
  void ReleaseListings(std::int32_t slot);
  // The node leaves its object's entry.
  void DropNodeListing(std::int16_t node);
  // The engagement's base changes from the one it holds to `to` (either may be null).
  void MoveSiege(CKaisen* kaisen, CKyoten* to);

  // Clears an active record and moves it from the active list onto the free list.
  void FreeRecord(CKaisen* kaisen);
  void ClearFocusIf(const CKaisen* kaisen);
  void Unlink(CKaisen* kaisen);

  std::unique_ptr<CKaisen[]> records_;
  CKaisen* activeHead_ = nullptr;
  CKaisen* activeTail_ = nullptr;
  CKaisen* freeHead_ = nullptr;
  std::int32_t activeCount_ = 0;
  KaisenParticipantPool participants_;
  // Per listed map object the participant nodes naming it, and per base fought over the
  // engagements over it, so that finding an object's engagements and sides walks no list
  // and a base in no fight is answered at once. The object holds the index of its entry,
  // and the entry names its object: an index left behind (the entry freed, or given to
  // another object since) finds nothing. Releasing a node or a siege looks at its entry,
  // never at the object, so a list may outlive the objects it names.
  struct ListingLink {
    std::int16_t slot = -1;
    std::int16_t node = KaisenParticipantPool::kNone;
  };
  // An entry lives while the object is listed or a base fought over.
  struct Listing {
    const CMapObject* object = nullptr;
    std::vector<ListingLink> links;
    // The engagements fought over the object (a base), in no order.
    std::vector<const CKaisen*> sieges;
  };
  std::int32_t ListingIndexOf(const CMapObject* object) const;
  // The object's entry, made when it has none.
  std::int32_t TakeListing(CMapObject* object);
  void FreeListingIfUnused(std::int32_t entry);
  const Listing* FindListing(const CMapObject* object) const;
  std::vector<Listing> listings_;
  std::vector<std::int32_t> freeListings_;
  // Per participant node, the entry of the object it names; -1 for a free node.
  std::vector<std::int32_t> nodeListings_;
  // The entry of a null participant (kept apart: a null object holds no index).
  std::int32_t nullListing_ = -1;
  std::uint64_t nextSerial_ = 0;
  CKeyedListPool<CMapObject*> scratch_;
  // The world's units as the step's membership rebuilds ask for them (kaisen_step.cpp),
  // gathered anew every step in storage kept from step to step.
  std::unique_ptr<CKaisenUnitIndex> unitIndex_;
  CKaisen* battle_ = nullptr;
  CKaisen* focus_ = nullptr;
  std::int32_t focusCountdown_ = 0;
  std::uint32_t cycleLength_;
};

// The process-wide registry. Inline: every participant walk and engagement lookup asks for
// it, millions of times a year.
inline CKaisenManager& GetKaisenManager() {
  static CKaisenManager manager;
  return manager;
}

// A scratch list of map objects held for the length of an engagement update; takes a free
// key when constructed and gives its nodes and key back when destroyed. Without a free key
// it holds kNoKaisenScratchKey and its additions do nothing.
class CKaisenScratchList {
 public:
  CKaisenScratchList();
  ~CKaisenScratchList();
  CKaisenScratchList(const CKaisenScratchList&) = delete;
  CKaisenScratchList& operator=(const CKaisenScratchList&) = delete;

  std::uint16_t GetKey() const { return key_; }
  bool Add(CMapObject* object);
  bool Contains(const CMapObject* object) const;
  std::int32_t GetCount() const;
  // Calls fn(object) for every object in list order.
  template <class Fn>
  void ForEach(Fn fn) const {
    const auto& pool = GetKaisenManager().ScratchPool();
    for (std::int16_t n = pool.Head(key_); n != CKeyedListPool<CMapObject*>::kNone;
         n = pool.At(n).next)
      fn(pool.At(n).value);
  }

 private:
  std::uint16_t key_ = kNoKaisenScratchKey;
};

// The engagement the object belongs to; null unless it is an active map object. A base
// finds the engagement fought over it; other objects search the participant lists of the
// siege engagements (inBases) or of the field engagements (not inBases) and take the one
// earliest in its cycle (the first of equal ones in creation order).
CKaisen* FindKaisenOf(const CMapObject* object, bool inBases);
// The engagement that lists both objects and is earliest in its cycle; null unless
// `other` is active and hostile to the unit. Without `other`, a unit that is neither a
// base nor a tribe itself is matched with the object it fights.
CKaisen* FindCommonKaisen(const CMapObject* unit, const CMapObject* other);
// The unit (a tribe's through the clan its tribe leans to) may treat the clan as an enemy;
// false while a pact covers its officers.
bool IsButaiHostileToSeiryoku(const CMapObject* unit, const CSeiryoku* seiryoku);
// The same test between a's clan and b's clan, b's a tribe unit's through its tribe.
bool IsMapObjectHostile(const CMapObject* a, const CMapObject* b);
// The unit's officers are covered by a pact with the object's clan (none for null).
bool IsCoveredByPactOf(const CMapObject* unit, const CMapObject* object);

// Saved references: uint8 kind (0 base, 1 army unit, 255 none, another map object's kind
// with nothing after it), then a base or unit reference; uint16 ids with 0xffff for none.
// A reference that does not resolve loads as null.
void SerializeMapObjectRef(CArchive& archive, CMapObject*& object);
void SerializeKyotenRef(CArchive& archive, CKyoten*& base);
void SerializeButaiRef(CArchive& archive, CButai*& unit);
