// The diplomacy budget command (command 27) without its screen: the player puts an officer
// of his main corps to work on the relation with another clan, picked by the residence of
// that clan's lord, for "GAIKOU_H07_WORK_MONEY" gold a month. Each assignment is one running
// order of kind 11. The choice of the envoy on the page costs nothing until it is confirmed:
// confirming charges one month for a new envoy and gives one month back for a relieved one,
// and leaving the page or the command any other way changes nothing.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <optional>

class CBushou;
class CMapObject;
class CMeireiGaikouYosan;
class CSeiryoku;
struct GaikouYosanArgs;

// Why a map object is no target of the command (the first rule that applies).
enum class GaikouYosanTarget : std::int32_t {
  kValid = 0,
  kNoTarget = 1,       // no object or player clan, the player's own clan, not a lord's residence
  kNotDealtWith = 3,   // the clan is not among the player's diplomacy targets
  kVassalOfOther = 4,  // the clan serves a suzerain other than the player
  kSevered = 5,        // the clan's attitude to the player is severed
  kNoOfficer = 6,      // no base of the player's clan has a free officer
  kNoGold = 7,         // the main corps is missing or holds less than one month's cost
  kPlayerVassal = 8,   // the player serves a suzerain other than the clan
  kRivalLeader = 9,    // the clan leads a rival coalition
};

// The running kind-11 order for the clan; null for an invalid clan or when none runs.
CMeireiGaikouYosan* FindBudgetOrder(const CSeiryoku* clan);
// A new kind-11 order set up with the arguments (nothing is paid here); a listed officer who
// is his base's development officer leaves the post and the base picks another. The HUD
// refreshes. Null when the registry refuses the order.
CMeireiGaikouYosan* IssueBudgetOrder(const GaikouYosanArgs& args);

class CGaikouYosanCommand {
 public:
  // 0 available, 1 no clan can be dealt with, 2 no player clan, main corps or free officer at
  // its bases, 3 the main corps holds less than one month's cost. Any running kind-11 order
  // makes the command available. A clan counts as one to deal with when it owns a base and is
  // among the player's diplomacy targets, the rule CheckTarget applies; the target list is
  // refilled here.
  std::int32_t CheckCommandState();
  // The availability: refused with 16069, 16067 or 16068 (naming the monthly cost) for
  // states 1, 2 and 3.
  CommandRefusal CheckAvailable();
  // Whether the object, as a pick on the map, is a target; the target list is the last
  // CheckCommandState's.
  GaikouYosanTarget CheckTarget(const CMapObject* object) const;
  // CheckTarget for many objects in a row (the map step asks about every base each frame):
  // whether some base of the player's clan has a free officer is asked at most once, at its
  // first need, and kept in playerHasIdleOfficer for the calls that follow.
  GaikouYosanTarget CheckTarget(const CMapObject* object,
                                std::optional<bool>& playerHasIdleOfficer) const;

  // Opens the choice for a target that CheckTarget accepts: the standing and the pending
  // envoy become the officer of the clan's running order. False (nothing changed) otherwise.
  bool PickTarget(CMapObject* object);
  // The pending envoy (null relieves); nothing is paid yet. False, leaving the choice as it
  // was, without a picked target or a main corps, or when the officer is a development
  // officer and the player answers no to leaving the post.
  bool SetPendingOfficer(CBushou* officer);
  // The page's cancel: the pending envoy becomes the standing one again.
  void RevertPending();
  // The confirmation of a changed choice: the clan's running order is stopped, a new one is
  // issued for a pending envoy, the main corps pays one month for a new envoy or gets one
  // month back for a relieved one (a replacement nets nothing), and the envoy reports (16092
  // appointed, 16093 relieved, 16094 replaced). The choice is closed in every case.
  void Confirm();
  // Leaving without confirming: the choice is dropped and nothing changes.
  void Close();

  // The gold the confirmation would move: one month's cost for a new envoy, minus that for a
  // relieved one, 0 otherwise (for the page's gold preview).
  std::int32_t GetPendingCost() const;
  CMapObject* GetTarget() const { return target_; }
  CSeiryoku* GetTargetClan() const;
  CBushou* GetStandingAgent() const { return standing_; }
  CBushou* GetPendingAgent() const { return pending_; }
  const GameList<CSeiryoku*>& GetTargetClans() const { return targets_; }

 private:
  GameList<CSeiryoku*> targets_;
  CMapObject* target_ = nullptr;
  CBushou* standing_ = nullptr;
  CBushou* pending_ = nullptr;
};
