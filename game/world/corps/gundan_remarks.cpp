// The corps remark board.
#include "game/world/corps/gundan_remarks.h"

#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cstring>

namespace {

// Remark kinds of the corps' own remarks.
constexpr std::int32_t kRemarkRival = 4;
// Shared by the cooperation and transport remarks, so the board holds just one of them per corps.
constexpr std::int32_t kRemarkPartner = 5;
constexpr std::int32_t kRemarkSoldiers = 6;
// Shared by the remarks on stationed units, approaching enemies and attacked bases; the one posted
// last stays.
constexpr std::int32_t kRemarkMilitary = 7;
// One above the level 0 remarks that a full board drops first.
constexpr std::int32_t kRemarkLevel = 1;
// Base flag bit of a base under attack.
constexpr std::int32_t kRemarkBaseAttackedBit = 2;

// False without a policy, so such a corps is treated as having none of the behaviours.
bool RemarkPolicyHas(const CGundan* corps, std::int32_t n) {
  const CGundanHoushin* policy = corps->GetPolicy();
  return policy != nullptr && policy->HasBehaviour(n);
}

// Posts message msgId spoken by the commander to his lord (and about the named officer).
void PostCorpsRemark(CGundan* corps, std::int32_t msgId, const CBushou* named, std::int32_t kind) {
  // The array always has three entries; the count passed to GetMsg leaves out the last when no
  // officer is named.
  const MsgArg args[] = {MsgArg::Of(corps->GetCommander()), MsgArg::Of(corps->GetDaimyou()),
                         MsgArg::Of(named)};
  PostGundanRemark(corps, GetSimPresentation().GetMsg(msgId, args, named != nullptr ? 3 : 2), kind,
                   kRemarkLevel);
}

}  // namespace

// Resets the slot and takes its index out of used_, keeping the rest in order of posting. Since
// used_ shrinks here, a caller must not be iterating over it.
void CGundanRemarkBoard::FreeSlot(std::int32_t i) {
  slots_[static_cast<std::size_t>(i)] = Slot{};
  used_.erase(std::remove(used_.begin(), used_.end(), i), used_.end());
}

// Keeps at most one remark per corps and kind. The indices in used_ are those of the occupied
// slots, oldest first, and the choice of what to drop depends on that order.
void CGundanRemarkBoard::AddRemark(CGundan* corps, const char* text, std::int32_t kind,
                                   std::int32_t level) {
  if (!IsValidRecord(corps) || text == nullptr) return;
  // A copy, because FreeSlot erases from used_ during the loop.
  const std::vector<std::int32_t> snapshot = used_;
  for (const std::int32_t i : snapshot) {
    const Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.corps != corps || slot.kind != kind) continue;
    // A stored remark of higher level wins and the new one is dropped; one of equal or lower level
    // is replaced.
    if (slot.level > level) return;
    FreeSlot(i);
  }
  // When the board is full, the oldest remark of level 0 makes way, or the oldest of all if there
  // is none. This can be another corps' remark.
  if (used_.size() == kSlots) {
    const auto zero = std::find_if(used_.begin(), used_.end(), [this](std::int32_t i) {
      return slots_[static_cast<std::size_t>(i)].level == 0;
    });
    FreeSlot(zero != used_.end() ? *zero : used_.front());
  }
  // The lowest free slot is taken, so slot numbers say nothing about age; the push to used_
  // records it.
  for (std::int32_t i = 0; i < kSlots; ++i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.corps != nullptr) continue;
    slot.corps = corps;
    std::strncpy(slot.text.data(), text, kTextSize - 1);
    // strncpy writes no terminator when the text fills the space, so it is set here.
    slot.text[kTextSize - 1] = '\0';
    slot.kind = kind;
    slot.level = level;
    slot.life = kLife;
    used_.push_back(i);
    return;
  }
}

// Hands out a remark once: it is removed from the board as it is taken. When null is returned, out
// is untouched.
char* CGundanRemarkBoard::TakeRemark(const CGundan* corps, char* out) {
  if (!IsValidRecord(corps) || out == nullptr || used_.empty()) return nullptr;
  // Lower levels are looked at only when the corps has nothing at a higher one.
  for (std::int32_t level = kTopLevel; level >= 0; --level) {
    std::vector<std::int32_t> candidates;
    for (const std::int32_t i : used_) {
      const Slot& slot = slots_[static_cast<std::size_t>(i)];
      if (slot.corps == corps && slot.level == level) candidates.push_back(i);
    }
    if (candidates.empty()) continue;
    const auto count = static_cast<std::int32_t>(candidates.size());
    // The clamp keeps the index valid whatever the random call returns.
    const std::int32_t pick =
        std::clamp(RandomKeyed(count, 1, RecordIdOf(corps), 0, 0, 0), 0, count - 1);
    const std::int32_t i = candidates[static_cast<std::size_t>(pick)];
    // Copied before FreeSlot wipes the text. The full kTextSize bytes are written even for a short
    // text, so out must have that much room.
    std::memcpy(out, slots_[static_cast<std::size_t>(i)].text.data(), kTextSize);
    FreeSlot(i);
    return out;
  }
  return nullptr;
}

void CGundanRemarkBoard::TickRemarks() {
  for (std::int32_t i = 0; i < kSlots; ++i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    // A remark with life 3 goes 3, 2, 1, 0 and is freed on the third tick.
    slot.life = slot.life >= 2 ? slot.life - 1 : 0;
    if (slot.life == 0 && slot.corps != nullptr) FreeSlot(i);
  }
}

// Compares pointers without a validity check, so it also works for a corps that is already
// invalid.
void CGundanRemarkBoard::RemoveRemarksOf(const CGundan* corps) {
  if (corps == nullptr) return;
  for (std::int32_t i = 0; i < kSlots; ++i) {
    if (slots_[static_cast<std::size_t>(i)].corps == corps) FreeSlot(i);
  }
}

// Slots and used_ must be emptied together, or the index list would no longer match the occupied
// slots.
void CGundanRemarkBoard::ClearRemarks() {
  slots_.fill(Slot{});
  used_.clear();
}

CGundanRemarkBoard* GetGundanRemarkBoard() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetRemarkBoard() : nullptr;
}

void PostGundanRemark(CGundan* corps, const char* text, std::int32_t kind, std::int32_t level) {
  CGundanRemarkBoard* board = GetGundanRemarkBoard();
  if (board != nullptr && IsValidRecord(corps)) board->AddRemark(corps, text, kind, level);
}

// All remarks here are posted at the same level, so within a kind a later one replaces an earlier
// one. The order of the blocks therefore decides which remark survives.
void GenerateGundanRemarks(CGundan* corps) {
  if (!IsValidRecord(corps) || !corps->IsPlayerClan() || !corps->IsActive()) return;
  const std::int32_t soldiers = corps->SumTotalSoldiers();
  const bool defensive = RemarkPolicyHas(corps, 6);

  const CGundan* rival = corps->GetRivalCorps();
  if (IsValidRecord(rival)) {
    // Equal strength brings no remark. With 5000 soldiers against 4000 the first is posted, unless
    // the policy is defensive; with 4000 against 5000 the second is.
    if (!defensive && rival->SumTotalSoldiers() < soldiers)
      PostCorpsRemark(corps, 16534, rival->GetCommander(), kRemarkRival);
    if (soldiers < rival->SumTotalSoldiers())
      PostCorpsRemark(corps, 16535, rival->GetCommander(), kRemarkRival);
  }
  const CGundan* partner = corps->GetCooperatingCorps();
  if (IsValidRecord(partner) && partner->IsPlayerClan()) {
    const CBushou* commander = partner->GetCommander();
    // With behaviour 3, an inactive partner is mentioned only if its commander is a daimyou.
    if (!RemarkPolicyHas(corps, 3)) {
      PostCorpsRemark(corps, 16532, commander, kRemarkPartner);
    } else if (partner->IsActive()) {
      PostCorpsRemark(corps, 16536, commander, kRemarkPartner);
    } else if (IsValidRecord(commander) && commander->IsDaimyou()) {
      PostCorpsRemark(corps, 16531, commander, kRemarkPartner);
    }
  }
  // Same kind as the cooperation remark, so it replaces that one when both apply.
  const CGundan* transport = corps->GetTransportPartner();
  if (IsValidRecord(transport) && transport->IsPlayerClan())
    PostCorpsRemark(corps, RemarkPolicyHas(corps, 2) ? 16537 : 16533, transport->GetCommander(),
                    kRemarkPartner);
  if (!defensive) {
    std::int64_t capacity = 0;
    for (const CKyoten* base : corps->MemberBases()) {
      if (base != nullptr) capacity += CKyoten::CalcMaxSoldiers(base);
    }
    // Soldiers must exceed the bases' capacity and still be fewer than the supplies: capacity
    // 8000, soldiers 9000 and supplies 10000 post it, supplies 9000 do not.
    if (capacity < soldiers && soldiers < corps->GetSupplies())
      PostCorpsRemark(corps, 16538, nullptr, kRemarkSoldiers);
  }
  const bool hasUnits =
      std::any_of(corps->MemberBases().begin(), corps->MemberBases().end(),
                  [](const CKyoten* b) { return b != nullptr && !b->Units().empty(); });
  if (hasUnits) PostCorpsRemark(corps, defensive ? 16542 : 16539, nullptr, kRemarkMilitary);
  if (const CWorld* world = GetWorld(); world != nullptr) {
    for (const CButai* unit : world->GetButaiList()) {
      if (unit == nullptr ||
          !CheckSeiryokuHostility(unit->GetSeiryoku(), corps->GetSeiryoku(), false, nullptr))
        continue;
      // The goal may be missing or something other than a base; IsKyoten has to be tested before
      // the cast.
      const CMapObject* goal = unit->UnitGoal().GetMapObjectDirect();
      if (goal == nullptr || !goal->IsKyoten() ||
          static_cast<const CKyoten*>(goal)->GetGundan() != corps)
        continue;
      PostCorpsRemark(corps, defensive ? 16540 : 16543, nullptr, kRemarkMilitary);
      // One hostile unit heading for a base of this corps is enough.
      break;
    }
  }
  const bool attacked = std::any_of(
      corps->MemberBases().begin(), corps->MemberBases().end(),
      [](const CKyoten* b) { return b != nullptr && b->TestFlag(kRemarkBaseAttackedBit); });
  // Posted last so that it wins within its kind: with units at the bases, an enemy approaching and
  // a base attacked, only 16541 stays on the board.
  if (attacked) PostCorpsRemark(corps, 16541, nullptr, kRemarkMilitary);
}
