// The three move orders that carry officers across the strategy map:
// - kind 7, CMeireiIdou: officers travelling from where they stand to a destination base;
// - kind 6, CMeireiTaiki: officers on their way back to, or waiting for, a base (what
//   officers become when another order releases them away from a base);
// - kind 5, CMeireiKind5: an officer travelling to a free or imprisoned officer to recruit
//   him.
// All three travel at BUSYOUUNIT_IDOU_SPEED from their origin to their destination, keep
// their officers away from any base while they run, and end through the registry's step
// when their Step returns 0.
#pragma once

#include "game/world/orders/meirei.h"

#include <cstdint>
#include <vector>

class CSenpouGroup;

// What a move command asks for: the officers (the first leads) and the destination base.
struct MoveRequest {
  std::vector<CBushou*> officers;
  CKyoten* destination = nullptr;
};

class CMeireiIdou final : public CMeireiMove {
 public:
  static constexpr std::int32_t kKind = 7;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiMove::IsKind(k); }
  // 8:00: the destination check; 22:00: arrival once at most one travel day remains.
  std::int32_t Step() override;
  // True when the move was cancelled (an invalid, foreign or embattled destination, or the
  // lord or the last resident of a corps leaving alone); may split officers off into a
  // staying order.
  bool Validate() override;
  // Clears every officer's arrival mark, then releases them.
  CMeirei* Cancel() override;

  // Sets the order up from the request and attaches it; nothing for null.
  void InitMove(const MoveRequest* request);
  bool IsAnnounced() const { return announced_ != 0; }
  void SetAnnounced(bool on) { announced_ = on ? 1 : 0; }

 private:
  void Arrive();
  std::int32_t announced_ = 0;
};

class CMeireiTaiki final : public CMeireiMove {
 public:
  static constexpr std::int32_t kKind = 6;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiMove::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  // 22:00 only: re-targets, then arrives once at most one travel day remains.
  std::int32_t Step() override;
  // Re-targets the order to where its leader stands when its base is not its first target;
  // true only when the order had no officers (and was cancelled).
  bool Validate() override;

  void InitFromOrder(CMeirei* order);
  void InitFromOfficer(CBushou* officer);
  // Nothing for an empty list; a null base is the first officer's location.
  void InitFromOfficers(const std::vector<CBushou*>& officers, CKyoten* base);
  void InitForOfficer(CBushou* officer, MapPoint point, CKyoten* base);

  std::int32_t GetSoldiers() const { return soldiers_; }
  void SetSoldiers(std::int32_t n) { soldiers_ = n; }
  std::int32_t GetGold() const { return gold_; }
  void SetGold(std::int32_t n) { gold_ = n; }
  CSenpouGroup* GetSenpouGroup() const { return senpouGroup_; }
  void SetSenpouGroup(CSenpouGroup* group) { senpouGroup_ = group; }
  bool IsAnnounced() const { return announced_ != 0; }
  void SetAnnounced(bool on) { announced_ = on ? 1 : 0; }

 private:
  void TargetBase(CKyoten* base);
  std::int32_t soldiers_ = 0;
  std::int32_t gold_ = 0;
  CSenpouGroup* senpouGroup_ = nullptr;
  std::int32_t announced_ = 0;
};

class CMeireiKind5 final : public CMeireiMove {
 public:
  static constexpr std::int32_t kKind = 5;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiMove::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  // 8:00 only: travels, waits waitDays mornings, then tries once and ends either way.
  std::int32_t Step() override;
  // True when the recruitment was called off (the target was hired, or stands in another
  // clan's territory, or a place is missing).
  bool Validate() override;
  std::int32_t GetExtraDays() const override { return waitDays_; }

  // The recruitment succeeds when the chance (CalcTouyouChance) exceeds the threshold, the
  // visit's roll.
  std::int32_t GetThreshold() const { return threshold_; }
  void SetThreshold(std::int32_t v) { threshold_ = v; }
  std::int32_t GetOffer() const { return offer_; }
  void SetOffer(std::int32_t v) { offer_ = v; }
  std::int32_t GetWaitDays() const { return waitDays_; }
  void SetWaitDays(std::int32_t v) { waitDays_ = v; }

 private:
  std::int32_t threshold_ = 0;
  std::int32_t offer_ = 0;
  std::int32_t waitDays_ = 0;
};

// A registered kind-7 order set up from the request and attached; null when the registry
// refuses it.
CMeireiIdou* CreateMoveOrder(const MoveRequest& request, bool announce);
// A registered kind-5 order with its announce flag and its own roll of 0..99 from the game's
// random sequence as the threshold; null when the registry refuses it.
CMeireiKind5* CreateKind5(bool announce);
