// The corps remark board.
#include "game/world/corps/gundan_remarks.h"

#include "game/world/corps/gundan.h"
#include "game/world/record_table.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cstring>

void CGundanRemarkBoard::FreeSlot(std::int32_t i) {
  slots_[static_cast<std::size_t>(i)] = Slot{};
  used_.erase(std::remove(used_.begin(), used_.end(), i), used_.end());
}

void CGundanRemarkBoard::AddRemark(CGundan* corps, const char* text, std::int32_t kind,
                                   std::int32_t level) {
  if (!IsValidRecord(corps) || text == nullptr) return;
  const std::vector<std::int32_t> snapshot = used_;
  for (const std::int32_t i : snapshot) {
    const Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.corps != corps || slot.kind != kind) continue;
    if (slot.level > level) return;
    FreeSlot(i);
  }
  if (used_.size() == kSlots) {
    const auto zero = std::find_if(used_.begin(), used_.end(), [this](std::int32_t i) {
      return slots_[static_cast<std::size_t>(i)].level == 0;
    });
    FreeSlot(zero != used_.end() ? *zero : used_.front());
  }
  for (std::int32_t i = 0; i < kSlots; ++i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    if (slot.corps != nullptr) continue;
    slot.corps = corps;
    std::strncpy(slot.text.data(), text, kTextSize - 1);
    slot.text[kTextSize - 1] = '\0';
    slot.kind = kind;
    slot.level = level;
    slot.life = kLife;
    used_.push_back(i);
    return;
  }
}

char* CGundanRemarkBoard::TakeRemark(const CGundan* corps, char* out) {
  if (!IsValidRecord(corps) || out == nullptr || used_.empty()) return nullptr;
  for (std::int32_t level = kTopLevel; level >= 0; --level) {
    std::vector<std::int32_t> candidates;
    for (const std::int32_t i : used_) {
      const Slot& slot = slots_[static_cast<std::size_t>(i)];
      if (slot.corps == corps && slot.level == level) candidates.push_back(i);
    }
    if (candidates.empty()) continue;
    const auto count = static_cast<std::int32_t>(candidates.size());
    const std::int32_t pick =
        std::clamp(RandomKeyed(count, 1, RecordIdOf(corps), 0, 0, 0), 0, count - 1);
    const std::int32_t i = candidates[static_cast<std::size_t>(pick)];
    std::memcpy(out, slots_[static_cast<std::size_t>(i)].text.data(), kTextSize);
    FreeSlot(i);
    return out;
  }
  return nullptr;
}

void CGundanRemarkBoard::TickRemarks() {
  for (std::int32_t i = 0; i < kSlots; ++i) {
    Slot& slot = slots_[static_cast<std::size_t>(i)];
    slot.life = slot.life >= 2 ? slot.life - 1 : 0;
    if (slot.life == 0 && slot.corps != nullptr) FreeSlot(i);
  }
}

void CGundanRemarkBoard::RemoveRemarksOf(const CGundan* corps) {
  if (corps == nullptr) return;
  for (std::int32_t i = 0; i < kSlots; ++i) {
    if (slots_[static_cast<std::size_t>(i)].corps == corps) FreeSlot(i);
  }
}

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
