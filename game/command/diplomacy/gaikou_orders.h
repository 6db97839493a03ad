// The two open-ended work orders of the player's clan: the diplomacy budget order (kind 11,
// CMeireiGaikouYosan) raises one other clan's friendship toward the player day by day, and
// the court maneuvering order (kind 17, CMeireiChoutei) raises the player's court favour.
// Neither has an end date: each works at 8:00 every day until the player answers no at a
// friendship milestone or the order is interrupted. Ending early in a month gives half the
// work money back; later the envoy gains experience instead.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

// Today's whole increments of a monthly rate on day count d: over any 30 consecutive days
// they add up to the rate.
std::int32_t GetDailyShare(std::int32_t monthlyRate, std::int32_t dayCount);

// The diplomacy budget command's arguments.
struct GaikouYosanArgs {
  CSeiryoku* target = nullptr;
  GameList<CBushou*> officers;
};

class CMeireiGaikouYosan final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = 11;
  static constexpr std::uint8_t kNoTarget = 255;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  // The interruption check: true when the order ended (or the paying clan is gone).
  bool Validate() override;

  void Setup(const GaikouYosanArgs& args);
  // Refund or experience by the day of the month, the report, then the officers go.
  void End(bool report);

  CSeiryoku* GetTargetClan() const;
  std::int32_t GetPointRemainder() const { return pointRemainder_; }
  std::int32_t GetStartFriendship() const { return startFriendship_; }
  bool HasRisen() const { return risen_ != 0; }
  void SetHoldMark(bool on) { holdMark_ = on ? 1 : 0; }

 private:
  // The milestone rules of a day's rise; false when the player ended the order.
  bool CheckMilestones(std::int32_t before, std::int32_t after);

  std::uint8_t targetClan_ = kNoTarget;
  std::uint8_t pointRemainder_ = 0;
  std::uint8_t startFriendship_ = 0;
  std::uint8_t risen_ = 0;
  std::uint8_t holdMark_ = 0;
};

class CMeireiChoutei final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = 17;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  bool Validate() override;

  void Setup(CBushou* officer);
  void End(bool report);

  std::int32_t GetPointRemainder() const { return pointRemainder_; }
  std::int32_t GetStartFavour() const { return startFavour_; }
  bool HasRisen() const { return risen_ != 0; }
  void SetHoldMark(bool on) { holdMark_ = on ? 1 : 0; }

 private:
  std::uint8_t pointRemainder_ = 0;
  std::uint8_t startFavour_ = 0;
  std::uint8_t risen_ = 0;
  std::uint8_t holdMark_ = 0;
};
