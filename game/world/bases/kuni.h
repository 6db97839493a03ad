// CKuni: the 76 provinces, each with its region and its bases; and CChihou: the 12
// regions of the map.
//
// This holds what decides a province's validity and what the clan rules read of it; the
// rest of both records, their saved parts and the province and weather rules come with
// the provinces and regions.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstdint>

class CKyoten;

class CChihou : public CBasicRecord {
 public:
  static constexpr int kType = 16;

  int GetType() const override { return kType; }
  bool IsValid() const override { return true; }
  void Reset() {}
  std::int32_t GetIndex() const;
};

class CKuni : public CBasicRecord {
 public:
  static constexpr int kType = 14;

  int GetType() const override { return kType; }
  // A name and at least one base.
  bool IsValid() const override { return name[0] != '\0' && !bases_.empty(); }
  const char* GetName() const override;
  void Reset();
  std::int32_t GetIndex() const;
  void SetName(const char* text);

  CChihou* GetChihou() const { return region_; }
  void SetChihou(CChihou* region) { region_ = region; }
  // The bases of the province, in insertion order.
  GameList<CKyoten*>& Bases() { return bases_; }
  const GameList<CKyoten*>& Bases() const { return bases_; }

  char name[15] = {};

 private:
  CChihou* region_ = nullptr;
  GameList<CKyoten*> bases_;
};
