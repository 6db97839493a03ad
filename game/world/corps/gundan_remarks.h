// CGundanRemarkBoard: the remarks the player's delegated corps make about their situation,
// waiting to be shown beside the corps on the strategy screen. Twenty slots, the used ones
// kept oldest first; a remark lives 30 days. The world owns one board; it is not saved.
#pragma once

#include <vector>

#include <array>
#include <cstddef>
#include <cstdint>

class CGundan;

class CGundanRemarkBoard {
 public:
  static constexpr std::int32_t kSlots = 20;
  // Text bytes of a slot: 43 characters and the terminator.
  static constexpr std::size_t kTextSize = 44;
  static constexpr std::int32_t kLife = 30;
  static constexpr std::int32_t kTopLevel = 3;

  struct Slot {
    CGundan* corps = nullptr;
    std::array<char, kTextSize> text{};
    std::int32_t kind = 0;
    std::int32_t level = 0;
    std::int32_t life = 0;
  };

  CGundanRemarkBoard() = default;
  virtual ~CGundanRemarkBoard() = default;
  CGundanRemarkBoard(const CGundanRemarkBoard&) = delete;
  CGundanRemarkBoard& operator=(const CGundanRemarkBoard&) = delete;

  // Posts a remark of a valid corps: a remark of the same corps and kind with a higher
  // level keeps its place and nothing is posted; others of that corps and kind are
  // replaced. A full board first drops its oldest level-0 remark, else its oldest.
  void AddRemark(CGundan* corps, const char* text, std::int32_t kind, std::int32_t level);
  // Takes one remark of the corps, the most urgent level first (a keyed random pick among
  // equals), copies its text into out (kTextSize bytes) and returns out; null when there
  // is none.
  char* TakeRemark(const CGundan* corps, char* out);
  // The daily ageing: a remark whose life reaches 0 goes.
  void TickRemarks();
  void RemoveRemarksOf(const CGundan* corps);
  void ClearRemarks();

  const Slot& GetSlot(std::int32_t i) const { return slots_[static_cast<std::size_t>(i)]; }
  std::int32_t GetUsedCount() const { return static_cast<std::int32_t>(used_.size()); }
  // Slot indexes in posting order, oldest first.
  const std::vector<std::int32_t>& UsedSlots() const { return used_; }

 private:
  void FreeSlot(std::int32_t i);

  std::array<Slot, kSlots> slots_{};
  std::vector<std::int32_t> used_;
};

// PostGundanRemark: AddRemark on the world's board; nothing for an invalid corps.
void PostGundanRemark(CGundan* corps, const char* text, std::int32_t kind, std::int32_t level);
// The monthly remarks of an active corps of the player's clan: its rival's strength, its
// partner and transport instructions, too many soldiers, its armies and the enemies heading
// for its bases, each at level 1.
void GenerateGundanRemarks(CGundan* corps);
// The world's board; null without a world.
CGundanRemarkBoard* GetGundanRemarkBoard();
