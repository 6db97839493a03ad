// CKaihatsuKind: the three development kinds of a base ("Agriculture", "Crafts",
// "Conscripts"), world records so that lists, references and names treat them like any
// other entity; and CIninKind: the twelve kinds of work a player can delegate to a corps,
// made by the delegation command panel outside the world tables.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CKaihatsuKind : public CBasicRecord {
 public:
  static constexpr int kType = 18;
  static constexpr std::int32_t kCount = 3;

  int GetType() const override { return kType; }
  bool IsValid() const override { return true; }
  // By id: "Agriculture", "Crafts", "Conscripts"; "" for any other id (instances made for
  // entity references have none).
  const char* GetName() const override;
  void Reset() {}
  std::int32_t GetIndex() const;
};

class CIninKind : public CBasicRecord {
 public:
  static constexpr int kType = 37;
  static constexpr std::int32_t kCount = 12;

  explicit CIninKind(std::int32_t kind = 0) : kind_(kind) {}

  int GetType() const override { return kType; }
  bool IsValid() const override { return true; }
  // The seventh operation of a delegation kind does nothing.
  void Refresh() override {}
  // The name of its kind; "" outside 0..11.
  const char* GetName() const override;

  std::int32_t GetKind() const { return kind_; }
  void SetKind(std::int32_t kind) { kind_ = kind; }
  // Message 17892 + kind; "" outside 0..11.
  const char* GetDescription() const;
  // Kinds 0, 2, 3, 4 and 7.
  bool HasListMark() const;

 private:
  std::int32_t kind_;
};
