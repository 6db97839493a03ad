// CRengou: the two coalition slots (slot 0 against a dominant clan, slot 1 the counter-
// coalition). A coalition is valid while it has a leading clan; it stands against a target
// clan and lists its member clans in joining order, the leader first.
//
// Membership changes and their side effects live in game/world/coalitions/.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstdint>

class CSeiryoku;

class CRengou : public CBasicRecord {
 public:
  static constexpr int kType = 34;
  static constexpr std::int32_t kSlots = 2;
  static constexpr std::int32_t kNameBytes = 35;

  int GetType() const override { return kType; }
  bool IsValid() const override { return leader_ != nullptr; }
  // Nothing in typed mode; otherwise the 35 name bytes, leader and target as 16-bit clan
  // ids, a 32-bit member count and one 16-bit clan id per member.
  bool Serialize(CArchive& archive) override;
  const char* GetName() const override { return name_; }
  // Empties name, leader, target and members.
  void Reset();
  std::int32_t GetIndex() const;

  // Zeroes the 35 bytes, then copies at most 35 characters (null leaves it empty).
  void SetName(const char* text);
  CSeiryoku* GetLeader() const { return leader_; }
  void SetLeader(CSeiryoku* clan) { leader_ = clan; }
  CSeiryoku* GetTarget() const { return target_; }
  void SetTarget(CSeiryoku* clan) { target_ = clan; }
  GameList<CSeiryoku*>& Members() { return members_; }
  const GameList<CSeiryoku*>& Members() const { return members_; }
  // The member range, the leader first.
  GameList<CSeiryoku*>::const_iterator MembersBegin() const { return members_.begin(); }
  GameList<CSeiryoku*>::const_iterator MembersEnd() const { return members_.end(); }
  bool HasMember(const CSeiryoku* clan) const;
  // The national power of every valid member, summed.
  std::int32_t GetTotalPower() const;

 private:
  char name_[kNameBytes + 1] = {};
  CSeiryoku* leader_ = nullptr;
  CSeiryoku* target_ = nullptr;
  GameList<CSeiryoku*> members_;
};

// Coalition i when it is valid; null otherwise (also for i outside 0..1).
CRengou* GetRengou(std::int32_t i);
// Both coalition slots are valid.
bool BothRengouValid();
// The name format of a type: 0 "Anti-%s Coalition" and 1 "Pro-%s Coalition" take the family
// name of the clan's lord (in a scratch text); 2 "Western Army" and 3 "Eatern Army" are
// fixed. "" without a clan or for another type.
const char* GetRengouTypeName(std::int32_t type, const CSeiryoku* clan);
