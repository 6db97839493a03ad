// CRengou: a coalition slot.
#include "game/world/clans/rengou.h"

#include "game/save/archive.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/world.h"
#include "game/world/world_contract.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <algorithm>
#include <array>
#include <cstring>

// Keeps one coalition slot: its name, leader, target and members, with saving and lookup. The
// leader decides whether a slot is in use, so GetRengou returns null for a slot that has been
// reset, and callers need not test it again.
std::int32_t CRengou::GetIndex() const { return RecordIdOf(this); }

void CRengou::Reset() {
  std::memset(name_, 0, sizeof name_);
  // Clearing the leader is what makes the slot invalid.
  leader_ = nullptr;
  target_ = nullptr;
  members_.clear();
}

void CRengou::SetName(const char* text) {
  std::memset(name_, 0, sizeof name_);
  // strncpy writes no terminator when the text fills all 35 bytes; the extra last byte of name_,
  // zeroed above, ends the string.
  if (text != nullptr) std::strncpy(name_, text, kNameBytes);
}

bool CRengou::HasMember(const CSeiryoku* clan) const {
  return clan != nullptr && std::find(members_.begin(), members_.end(), clan) != members_.end();
}

std::int32_t CRengou::GetTotalPower() const {
  IWorldContract* contract = GetWorldContract();
  if (contract == nullptr) return 0;
  std::int32_t total = 0;
  for (const CSeiryoku* member : members_) {
    // Members that are no longer valid stay in the list but add nothing to the total.
    if (IsValidRecord(member)) total += contract->CalcKokuryoku(member);
  }
  return total;
}

bool CRengou::Serialize(CArchive& archive) {
  if (archive.IsTyped()) return archive.IsHealthy();
  // The terminator byte is not stored, so loading must leave it zero.
  for (std::int32_t i = 0; i < kNameBytes; ++i) archive.Transfer(name_[i]);
  TransferRecordRef(archive, leader_);
  TransferRecordRef(archive, target_);
  TransferRecordRefSequence<CSeiryoku>(archive, members_);
  return archive.IsHealthy();
}

CRengou* GetRengou(std::int32_t i) {
  const CWorld* world = GetWorld();
  if (world == nullptr || i < 0 || i >= CRengou::kSlots) return nullptr;
  CRengou* rengou = world->GetRengou(i);
  return IsValidRecord(rengou) ? rengou : nullptr;
}

bool BothRengouValid() { return GetRengou(0) != nullptr && GetRengou(1) != nullptr; }

const char* GetRengouTypeName(std::int32_t type, const CSeiryoku* clan) {
  static constexpr std::array<const char*, 4> kRengouNameFormats = {
      "Anti-%s Coalition", "Pro-%s Coalition", "Western Army", "Eatern Army"};
  if (clan == nullptr || type < 0 || type >= static_cast<std::int32_t>(kRengouNameFormats.size()))
    return "";
  // The army names contain no placeholder, so they are returned before the lord is looked up.
  if (type >= 2) return kRengouNameFormats[static_cast<std::size_t>(type)];
  const CBushou* lord = clan->GetDaimyou();
  const char* family = lord != nullptr ? lord->GetFamilyNameText() : "";
  return type == 0 ? ScratchPrintf("Anti-%s Coalition", family)
                   : ScratchPrintf("Pro-%s Coalition", family);
}
