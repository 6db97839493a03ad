// CGundan: the record of one corps, 376 per game. A clan holds its bases in corps; a corps
// is in use while it has a clan.
//
// This holds the corps' clan, commander, member bases, enrolled officers and stocks, which
// the officer and clan rules read; the rest of the record (policy, instructions, targets,
// transport and proposals) and its saved part come with the corps rules.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstdint>

class CBushou;
class CKyoten;
class CSeiryoku;

class CGundan : public CBasicRecord {
 public:
  static constexpr int kType = 11;
  static constexpr std::int32_t kMaxGold = 10000000;
  static constexpr std::int32_t kMaxSupplies = 10000000;
  static constexpr std::int32_t kMaxMuskets = 9999999;
  static constexpr std::int32_t kMaxHorses = 9999999;

  int GetType() const override { return kType; }
  bool IsValid() const override { return seiryoku_ != nullptr; }

  // Every field back to the free record's value.
  void Reset();
  std::int32_t GetIndex() const;

  CSeiryoku* GetSeiryoku() const { return seiryoku_; }
  void SetSeiryoku(CSeiryoku* clan) { seiryoku_ = clan; }
  CBushou* GetCommander() const { return commander_; }
  void SetCommander(CBushou* officer) { commander_ = officer; }

  // The member bases (no duplicates) and the enrolled officers, in list order.
  GameList<CKyoten*>& MemberBases() { return memberBases_; }
  const GameList<CKyoten*>& MemberBases() const { return memberBases_; }
  GameList<CBushou*>& Officers() { return officers_; }
  const GameList<CBushou*>& Officers() const { return officers_; }

  // Stock i: 0 gold, 1 supplies, 2 muskets, 3 horses; 0 for any other i.
  std::int32_t GetStock(std::int32_t i) const;
  // Stores the stock clamped to its range; ignored for any other i.
  void SetStock(std::int32_t i, std::int32_t value);

 private:
  CSeiryoku* seiryoku_ = nullptr;
  CBushou* commander_ = nullptr;
  GameList<CKyoten*> memberBases_;
  GameList<CBushou*> officers_;
  std::int32_t stocks_[4] = {};
};
