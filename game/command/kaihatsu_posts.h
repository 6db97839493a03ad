// Relieving officers who leave for an order of their development posts, and the question
// the player is asked before such an officer is chosen. An order that takes
// its officers away from their bases moves them off the base when it is set up, after which
// no base would know them as its development officer; so the posts are noted before the
// order is set up and released after it.
#pragma once

#include "game/core/node_pool.h"

#include <vector>

class CBushou;
class CKyoten;

class KaihatsuPostRelease {
 public:
  // Notes the bases whose development officer is one of the officers.
  explicit KaihatsuPostRelease(const GameList<CBushou*>& officers);
  // Each noted base whose post that officer still holds chooses another development officer.
  void Release() const;

 private:
  struct Post {
    CKyoten* base;
    const CBushou* officer;
  };
  std::vector<Post> posts_;
};

// Whether the officer may be chosen for a command: true unless he is the development officer
// of the base where he stands and the player answers no to message 17605 (naming him).
bool AcceptKaihatsuBushouLeaving(const CBushou* officer);
