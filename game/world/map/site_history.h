// CSiteHistory: 350 dated rows of values attached to elements of the map graph; and
// CMarchTrail: 256 paths of marching army units with up to three officers, their clan's
// crest and the points they passed.
//
// Both are short-lived traces: the periodic pass that writes them drops the old ones
// (IsOld), and they are saved with the game. A save in typed mode carries neither.
#pragma once

#include "game/core/map_point.h"
#include "game/world/turn/game_date.h"
#include "game/world/world_record.h"

#include <array>
#include <cstdint>

class CBushou;
class CMapGraphElement;

// Traces written on day d are old from day d + 3 on: the current date lies more than two
// days after the record's date. False without a game state.
bool IsTraceDateOld(const CGameDate& written);

class CSiteHistory : public CBasicRecord {
 public:
  static constexpr int kType = 31;
  static constexpr std::int32_t kValueCount = 180;

  int GetType() const override { return kType; }
  // The record belongs to an element.
  bool IsValid() const override { return element_ != nullptr; }
  bool Serialize(CArchive& archive) override;
  void Reset();
  std::int32_t GetIndex() const;

  CMapGraphElement* GetElement() const { return element_; }
  void SetElement(CMapGraphElement* element) { element_ = element; }
  const CGameDate& GetDate() const { return date_; }
  void SetDate(const CGameDate& date) { date_.Assign(date); }
  std::int32_t GetCount() const { return count_; }
  void SetCount(std::int16_t n) { count_ = n; }
  // Value i for i below 180, else null.
  std::int32_t* GetValue(std::int32_t i);
  bool IsOld() const { return IsTraceDateOld(date_); }

 private:
  CMapGraphElement* element_ = nullptr;
  CGameDate date_;
  std::int16_t count_ = 0;
  std::array<std::int32_t, kValueCount> values_{};
};

class CMarchTrail : public CBasicRecord {
 public:
  static constexpr int kType = 32;
  static constexpr std::int32_t kOfficerSlots = 3;
  static constexpr std::int32_t kPointCount = 180;

  int GetType() const override { return kType; }
  // Officer slot 0 is set.
  bool IsValid() const override { return officers_[0] != nullptr; }
  bool Serialize(CArchive& archive) override;
  void Reset();
  std::int32_t GetIndex() const;

  // Officer slot i for i = 0..2; null for another i, and setting another i does nothing.
  CBushou* GetOfficer(std::int32_t i) const;
  void SetOfficer(std::int32_t i, CBushou* officer);
  CBushou* GetLeadOfficer() const { return officers_[0]; }
  void SetLeadOfficer(CBushou* officer) { officers_[0] = officer; }
  const CGameDate& GetDate() const { return date_; }
  void SetDate(const CGameDate& date) { date_.Assign(date); }
  std::int32_t GetCrestPictureId() const { return crestPictureId_; }
  void SetCrestPictureId(std::int32_t id) { crestPictureId_ = id; }
  std::int32_t GetCount() const { return count_; }
  void SetCount(std::int16_t n) { count_ = n; }
  // Point i (map units, newest first: point 0 is the latest position) for i below 180, else
  // null.
  MapPoint* GetPoint(std::int32_t i);
  // 0 the player's clan, 1 a clan the player may not treat as an enemy, 2 a hostile clan
  // (or no player clan).
  std::uint8_t GetRelationToPlayer() const { return relationToPlayer_; }
  void SetRelationToPlayer(std::uint8_t relation) { relationToPlayer_ = relation; }
  bool IsEnded() const { return ended_ != 0; }
  void SetEnded(bool ended) { ended_ = ended ? 1 : 0; }
  // The trail's state byte: 0 running, 1 or 2 closed (the closing kind).
  std::uint8_t GetState() const { return ended_; }
  void SetState(std::uint8_t state) { ended_ = state; }
  bool IsOld() const { return IsTraceDateOld(date_); }

 private:
  std::array<CBushou*, kOfficerSlots> officers_{};
  CGameDate date_;
  std::int32_t crestPictureId_ = 0;
  std::int16_t count_ = 0;
  std::array<MapPoint, kPointCount> points_{};
  std::uint8_t relationToPlayer_ = 0;
  std::uint8_t ended_ = 0;
};
