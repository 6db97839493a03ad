// The rules of the game-rules and turn-processing subsystem that the orders, bases and
// corps call: ending and attaching orders, moving bases and officers between owners,
// experience, and the world refresh after such moves. That subsystem installs the
// implementation; tests install a double. While none is installed, every call does
// nothing and answers false or null.
#pragma once

#include <cstdint>

class CBushou;
class CButai;
class CGundan;
class CKyoten;
class CMapObject;
class CMeirei;
class CSeiryoku;
class CShisetsuObj;

class IGameRules {
 public:
  // ---- orders
  // Removes the order from its base's order lists, then hands it to the registry's
  // Delete.
  virtual void EndMeirei(CMeirei* order) = 0;
  // Ends a running order now: its own finish (Cancel), then CMeirei::Finish.
  virtual void EndMeireiNow(CMeirei* order) = 0;
  // Assigns each officer to the order, adds the order to its base's order lists and, for
  // an away order, re-checks the base's castle lord.
  virtual void AttachMeirei(CMeirei* order) = 0;
  // The officers of the old order leave it for the new one and join its corps.
  virtual void TransferBushouFromMeirei(CMeirei* from, CMeirei* to) = 0;

  // ---- bases, corps and officers
  // The full transfer of a base to a corps, with the consequences of a change of clan;
  // quiet skips the tribes' refresh (a base that falls refreshes them, a corps
  // reassignment does not).
  virtual void MoveKyotenToGundan(CKyoten* base, CGundan* corps, bool quiet) = 0;
  // Moves the corps' bases, officers and units to the destination and dissolves it.
  virtual void MergeGundanInto(CGundan* corps, CGundan* destination) = 0;
  // An officer of the old clan is taken by the new one (mode 4 after a base falls).
  virtual void TakeBushouFromClan(CBushou* officer, CSeiryoku* clan, std::int32_t mode) = 0;
  // An army unit stops what it was doing.
  virtual void StopButai(CButai* unit) = 0;
  // Re-chooses the posts of a base (castle lord among them).
  virtual void RefreshKyotenPosts(CKyoten* base) = 0;
  // Tells the clan's lord of the base's new castle lord.
  virtual void TellLordNewCastleLord(CKyoten* base) = 0;
  // The world refresh after officer and unit moves.
  virtual void RefreshWorld() = 0;
  // Damages a placed building.
  virtual void DamageBuilding(CShisetsuObj* building, std::int32_t amount) = 0;

  // ---- experience (ability 0 leadership, 1 valour)
  virtual void GiveBushouExp(CBushou* officer, std::int32_t ability, std::int32_t amount,
                             std::int32_t kind) = 0;
  virtual void GiveSeichouExp(CBushou* officer, std::int32_t amount, std::int32_t kind) = 0;
  // The same with the report flag: with it set the growth that follows is reported to the
  // player (the orders set it for the player's own orders). Rules without reports give the
  // experience alone.
  virtual void GiveSeichouExpReported(CBushou* officer, std::int32_t amount, std::int32_t kind,
                                      bool report) {
    static_cast<void>(report);
    GiveSeichouExp(officer, amount, kind);
  }
  // Grants between these two calls collect the traits the player's officers learn, and
  // ShowGrowthResults reports them as one batch; outside such a batch each learned trait
  // is reported as it is learned.
  virtual void BeginGrowthResults() {}
  virtual void ShowGrowthResults() = 0;

  // ---- officers moved for corps formation
  // The officer joins the base as a category-0 resident (the (base, officer, 0, 1) form).
  virtual void AttachBushouToKyoten(CKyoten* base, CBushou* officer) = 0;
  // The officer leaves the army unit for the base.
  virtual void TakeBushouFromButai(CButai* unit, CKyoten* base) = 0;
  // A staying order that brings the officer from where he stands to the base.
  virtual void CreateStayOrder(CBushou* officer, CMapObject* from, CKyoten* base) = 0;
  // The officer leaves the order he serves in.
  virtual void LeaveCurrentOrder(CBushou* officer) = 0;
  // The officer gives up his development post.
  virtual void ReleaseDevelopmentPost(CBushou* officer) = 0;
  // The officer joins the corps (the (officer, corps, none, 0, -1) form).
  virtual void MoveBushou(CBushou* officer, CGundan* corps) = 0;
  // Re-checks the castle lord of the place the officer left.
  virtual void RefreshCastleLord(CMapObject* place) = 0;
  // Recomputes the officer's standing with the clan (changedClan: he came from another).
  virtual void UpdateBushouStanding(CBushou* officer, CSeiryoku* clan, bool changedClan) = 0;
  // Relinks the corps' bases, officers and units after the corps was formed.
  virtual void RefreshGundanLinks(CGundan* corps) = 0;
  // The army unit turns back to its home base.
  virtual void ReturnButaiHome(CButai* unit) = 0;

  // ---- traits taught by a corps commander
  // The officer holds fewer than 20 counted traits.
  virtual bool CanBeTaught(const CBushou* officer) = 0;
  // The officer learns the trait (the (officer, trait, 0, none, none, 0, 0) form).
  virtual void LearnTokusei(CBushou* officer, std::int32_t tokusei) = 0;

 protected:
  ~IGameRules() = default;
};

// The installed rules, or null while there are none.
IGameRules* GetGameRules();
// Installs rules (null removes them); returns the previous ones.
IGameRules* SetGameRules(IGameRules* rules);
