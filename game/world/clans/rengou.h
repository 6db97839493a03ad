// CRengou: the two coalition slots (slot 0 against a dominant clan, slot 1 the counter-
// coalition). A coalition is valid while it has a leading clan.
//
// This holds the leader and the member list the clan rules read; the rest of the record,
// its saved part and the coalition rules come with the coalitions.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstdint>

class CSeiryoku;

class CRengou : public CBasicRecord {
 public:
  static constexpr int kType = 34;

  int GetType() const override { return kType; }
  bool IsValid() const override { return leader_ != nullptr; }
  void Reset() {
    leader_ = nullptr;
    members_.clear();
  }
  std::int32_t GetIndex() const;

  CSeiryoku* GetLeader() const { return leader_; }
  void SetLeader(CSeiryoku* clan) { leader_ = clan; }
  GameList<CSeiryoku*>& Members() { return members_; }
  const GameList<CSeiryoku*>& Members() const { return members_; }
  // The member range, the leader first.
  GameList<CSeiryoku*>::const_iterator MembersBegin() const { return members_.begin(); }
  GameList<CSeiryoku*>::const_iterator MembersEnd() const { return members_.end(); }

 private:
  CSeiryoku* leader_ = nullptr;
  GameList<CSeiryoku*> members_;
};
