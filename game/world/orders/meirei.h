// CMeirei: a timed order, a command that runs over days of game time (officers travelling
// to a base, a repair, a construction, a stratagem, ...), and its two families: the move
// orders (CMeireiMove, family id 28), whose officers are away on the map, and the task
// orders (CMeireiTask, family id 29), whose officers stay in their base.
//
// Every order is a world record of type 6 owned by the order registry (CMeireiManager),
// stepped at 8:00 and 22:00 and saved with the game. An order holds its officers (the
// first is the leader), a route of targets (the first is the current target, the last the
// final destination), the corps that pays, the base it belongs to, an origin and a
// destination point, and each family's dates.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"
#include "game/world/turn/game_date.h"
#include "game/world/world_record.h"

#include <cstdint>

class CArchive;
class CBushou;
class CGundan;
class CKyoten;
class CMapObject;
class CSeiryoku;

class CMeirei : public CWorldObject {
 public:
  static constexpr int kType = 6;
  // Family ids that GetKind answers for the two families.
  static constexpr std::int32_t kMoveFamily = 28;
  static constexpr std::int32_t kTaskFamily = 29;
  // Registry ids run 0..2280.
  static constexpr std::int32_t kIdCount = 2281;
  // The staying order (officers going back to stand by at a base).
  static constexpr std::int32_t kKindTaiki = 6;

  CMeirei();
  ~CMeirei() override = default;

  // ---- world record
  int GetType() const override { return kType; }
  bool IsValid() const override { return id_ != -1; }
  void Relink() override {}
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override;
  // The refresh pass of a record is the order's AfterLoad.
  void Refresh() override { AfterLoad(); }
  // The leader's name; the empty string without officers.
  const char* GetName() const override;
  MapPoint GetMapPosition() const override = 0;

  // ---- the kind system
  virtual std::int32_t GetKind() const = 0;
  virtual bool IsKind(std::int32_t) const { return false; }
  virtual void AfterLoad() {}
  virtual bool KeepsOfficersInBase() const { return false; }
  virtual void Reserved() {}
  // One step at 8:00 or 22:00: 0 when the order is done, 1 when it acted, any other value
  // when it waits.
  virtual std::int32_t Step() = 0;
  // Ends the officers' part in the order (Release); kinds add their own clean-up.
  virtual CMeirei* Cancel() { return Release(); }
  virtual MapPoint GetOrigin() const = 0;
  virtual MapPoint GetDeparturePoint() const = 0;
  virtual std::int32_t GetTotalDays() const = 0;
  virtual std::int32_t GetElapsedDays() const = 0;
  // True when the order is no longer valid.
  virtual bool Validate() { return cancelled_ != 0; }
  virtual std::int32_t GetRemainingDays() const { return 0; }
  virtual std::int32_t GetExtraDays() const { return 0; }
  virtual std::int32_t GetReturnDays() const { return 0; }
  std::int32_t GetTotalRemainingDays() const {
    return GetRemainingDays() + GetExtraDays() + GetReturnDays();
  }
  virtual MapPoint GetDestination() const { return destination_; }
  // The map position of the last target, or the destination without targets.
  MapPoint GetFinalTargetPosition() const;
  virtual bool IsEnabled() const { return true; }
  // Officers of an order that keeps them in their base lose their order link and the list
  // is emptied; officers away on the map go on as a staying order, which is returned.
  CMeirei* Release();
  virtual void SetOrigin(MapPoint point) = 0;
  virtual void AddTarget(const CEntityRef& ref) = 0;
  virtual void PushFrontTarget(const CEntityRef& ref) = 0;
  virtual void PopTarget() = 0;

  // ---- fields
  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }
  CGundan* GetGundan() const { return gundan_; }
  void SetGundan(CGundan* gundan) { gundan_ = gundan; }
  CKyoten* GetKyoten() const { return kyoten_; }
  void SetKyoten(CKyoten* kyoten) { kyoten_ = kyoten; }
  bool IsStarted() const { return started_ != 0; }
  void SetStarted(bool on) { started_ = on ? 1 : 0; }
  bool IsRunning() const { return running_ != 0; }
  bool IsCancelled() const { return cancelled_ != 0; }
  void SetCancelled(bool on) { cancelled_ = on ? 1 : 0; }
  bool IsFinished() const { return finished_ != 0; }
  bool GetAnnounce() const { return announce_ != 0; }
  void SetAnnounce(bool on) { announce_ = on ? 1 : 0; }
  void SetDestinationPoint(MapPoint point) { destination_ = point; }

  // ---- officers (the first is the leader)
  const GameList<CBushou*>& Officers() const { return officers_; }
  std::int32_t GetOfficerCount() const { return static_cast<std::int32_t>(officers_.size()); }
  CBushou* GetLeader() const { return officers_.empty() ? nullptr : officers_.front(); }
  void AddOfficer(CBushou* officer) { officers_.push_back(officer); }
  // Removes every occurrence of a non-null officer.
  void RemoveOfficer(CBushou* officer);
  void ClearOfficers() { officers_.clear(); }
  // The officer nearest in precedence to his clan's lord becomes the leader.
  void PromoteLeader();

  // ---- targets (the first is the current target)
  const GameList<CEntityRef>& Targets() const { return targets_; }
  GameList<CEntityRef>::const_iterator TargetsBegin() const { return targets_.begin(); }
  GameList<CEntityRef>::const_iterator TargetsEnd() const { return targets_.end(); }
  const CEntityRef* GetFirstTarget() const {
    return targets_.empty() ? nullptr : &targets_.front();
  }

  // ---- owner queries
  CSeiryoku* GetClan() const;
  bool IsPlayerClan() const;
  bool IsPlayerLordCorps() const;
  const char* GetClanName() const;
  const char* GetGundanName() const;

  // ---- life cycle
  // Once only: sets finished and runs the end-of-order rule.
  void Finish();
  // Finished, or without officers.
  bool IsOver() const { return finished_ != 0 || officers_.empty(); }
  // Keeps the destination on the current target.
  void RefreshPosition();
  // The registry's step wrapper: RefreshPosition, Step, then finish (0) or mark running (1).
  void StepOnce();

 protected:
  // Fields the families and kinds reach.
  GameList<CEntityRef>& MutableTargets() { return targets_; }
  MapPoint OriginPoint() const { return origin_; }
  void SetOriginPoint(MapPoint point) { origin_ = point; }

 private:
  GameList<CBushou*> officers_;
  GameList<CEntityRef> targets_;
  CGundan* gundan_ = nullptr;
  CKyoten* kyoten_ = nullptr;
  std::uint8_t started_ = 0;
  std::uint8_t running_ = 0;
  std::uint8_t cancelled_ = 0;
  MapPoint origin_;
  MapPoint destination_;
  std::uint8_t announce_ = 0;
  std::uint8_t finished_ = 0;
  std::int32_t id_ = -1;
};

// Officers travelling over the map; each change of the current target starts a new leg.
class CMeireiMove : public CMeirei {
 public:
  CMeireiMove();

  bool Serialize(CArchive& archive) override;
  MapPoint GetMapPosition() const override { return OriginPoint(); }
  std::int32_t GetKind() const override { return kMoveFamily; }
  bool IsKind(std::int32_t k) const override { return k == kMoveFamily; }
  MapPoint GetOrigin() const override { return OriginPoint(); }
  MapPoint GetDeparturePoint() const override { return OriginPoint(); }
  // The travel days from the departure point to the destination, at BUSYOUUNIT_IDOU_SPEED
  // map cells a day (CalcTravelTimeScaled).
  std::int32_t GetTotalDays() const override;
  // Days since the leg began, not below 0.
  std::int32_t GetElapsedDays() const override;
  std::int32_t GetRemainingDays() const override;
  // Travel days from the final target to the order's base.
  std::int32_t GetReturnDays() const override;
  void SetOrigin(MapPoint point) override { SetOriginPoint(point); }
  void AddTarget(const CEntityRef& ref) override;
  void PushFrontTarget(const CEntityRef& ref) override;
  void PopTarget() override;

  const CGameDate& GetStartDate() const { return startDate_; }
  void SetStartDate(const CGameDate& date) { startDate_.Assign(date); }

 private:
  CGameDate startDate_;
};

// A task at a base over a span of days.
class CMeireiTask : public CMeirei {
 public:
  CMeireiTask();

  bool Serialize(CArchive& archive) override;
  MapPoint GetMapPosition() const override { return GetOrigin(); }
  std::int32_t GetKind() const override { return kTaskFamily; }
  bool IsKind(std::int32_t k) const override { return k == kTaskFamily; }
  bool KeepsOfficersInBase() const override { return true; }
  MapPoint GetOrigin() const override { return OriginPoint(); }
  MapPoint GetDeparturePoint() const override { return GetOrigin(); }
  // Days of the end date minus days of the start date.
  std::int32_t GetTotalDays() const override;
  // Days since the start date; negative while it lies ahead.
  std::int32_t GetElapsedDays() const override;
  void SetOrigin(MapPoint point) override { SetOriginPoint(point); }
  void AddTarget(const CEntityRef& ref) override;
  void PushFrontTarget(const CEntityRef& ref) override;
  void PopTarget() override;

  const CGameDate& GetStartDate() const { return startDate_; }
  const CGameDate& GetEndDate() const { return endDate_; }
  void SetStartDate(const CGameDate& date) { startDate_.Assign(date); }
  void SetEndDate(const CGameDate& date) { endDate_.Assign(date); }
  std::int32_t GetValue1() const { return value1_; }
  std::int32_t GetValue2() const { return value2_; }
  void SetValue1(std::int32_t v) { value1_ = v; }
  void SetValue2(std::int32_t v) { value2_ = v; }

 private:
  CGameDate startDate_;
  CGameDate endDate_;
  std::int32_t value1_ = 0;
  std::int32_t value2_ = 0;
};

// Travel days at speed map cells a day: the integer length of to - from divided by
// speed x 1024 (a product below 1 counts as 1).
std::int32_t CalcTravelTimeScaled(MapPoint from, MapPoint to, std::int32_t speed);
// from + (to - from) x min(step, total) / total per coordinate; from when total is 0.
MapPoint LerpMapPoint(MapPoint from, MapPoint to, std::int32_t total, std::int32_t step);
// Kind 5 (an order): the map point of the order's place, the base it belongs to; other
// kinds: the entity's position.
MapPoint GetOrderTargetPosition(const CEntityRef& ref);
MapPoint GetBushouPosition(const CBushou* officer);
// Where the officer stands: for an officer away in an order, the order's place (the base the
// order belongs to), else the map object of his location; null for none.
CMapObject* GetBushouPlace(const CBushou* officer);
// The leader's position, or the order's origin without officers.
MapPoint GetLeaderPosition(const CMeirei& order);
// Today's day count on the game clock; 0 without a world.
std::int32_t GetTodayDays();
const CGameDate& GetTodayDate();

// A registered staying order (kind 6) that takes over the officers of an away order; null
// when the order is null, has no officers, or no order could be made.
CMeirei* CreateStayingOrder(CMeirei* order);

// ---- finders over orders (null or false when nothing matches)
// The first away order of the base of the kind (any for -1) with a kind-3 target that is
// the base.
CMeirei* FindOrderAtBase(const CKyoten* base, std::int32_t kind);
// The first away order of the building's base with a kind-2 target that is the building.
CMeirei* FindOrderForBuilding(const CShisetsuObj* building);
// Appends every registered order of the kind (any for -1) once per target equal to ref.
void CollectOrdersTargeting(const CEntityRef& ref, GameList<CMeirei*>& list, std::int32_t kind);
// Whether an away order of the kind at one of the corps' bases has a kind-15 target whose
// tribe is the object.
bool HasCorpsOrderTargeting(const CGundan* corps, const CKokujin* object, std::int32_t kind);
