// The two survey orders: scouting (kind 3, CMeireiTeisatsu), where an officer looks over
// a base of another clan, and patrol (kind 4, CMeireiJunsatsu), where he walks a base of
// his own clan. Both pay their cost at setup, take the trip days of GetChousaDays, and on
// their last day cover the target and, for a sharp and lucky officer, up to two further
// bases nearby: scouting marks them scouted, patrol brings their hidden mines, hidden
// roads and district features to light and marks them patrolled. Neither gives anything
// back when it ends early.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

class CMapObject;
class CShisetsuObj;
class CKaidou;
class CKukaku;
class CSeiryoku;

// The command's arguments: the target base and the officers (the first leads).
struct ChousaArgs {
  CKyoten* target = nullptr;
  GameList<CBushou*> officers;
};

// Which further bases a survey may cover.
struct ChousaCandidateRule {
  bool own;              // the clan's own bases (else those of other clans)
  std::int32_t markBit;  // the base flag that must still be clear
  std::int32_t kind;     // the order kind whose running targets are left out
};

// The frame both survey orders share.
class CMeireiChousa : public CMeireiTask {
 public:
  bool IsKind(std::int32_t k) const override { return k == GetKind() || CMeireiTask::IsKind(k); }
  std::int32_t Step() override;
  // Ends the order while a player clan exists only as long as the leader serves the
  // paying corps and the target stays on the map; an ended order is reported to the
  // player's lord corps.
  bool Validate() override;
  // The trip days of the leader to the target less the days already walked.
  std::int32_t GetRemainingDays() const override;

  // Pays the cost and sets the order up: the leader's base and corps, the target, the
  // dates. False, with nothing paid, without a target or a leader at a base.
  bool Setup(const ChousaArgs& args);
  CKyoten* GetTargetKyoten() const;

  // Appends to list, in base-list order, up to two further bases the rule allows within
  // the leader's reach of the target by road: none below CHOUSA_H07_CHIRYAKU_MID or on an
  // unlucky draw, one within CHOUSA_H07_NODE_MID nodes, two within CHOUSA_H07_NODE_HI
  // from CHOUSA_H07_CHIRYAKU_HI. The number appended.
  static std::int32_t ExtendChousa(const CSeiryoku* clan, const CBushou* leader,
                                   const CKyoten* target, GameList<CKyoten*>& list,
                                   const ChousaCandidateRule& rule);

 protected:
  // The command cost (the same parameter pays and would refund).
  virtual std::int32_t GetCost() const = 0;
  // The work of the last day.
  virtual void Complete() = 0;
  // The interruption notice: title and text at the target while it is on the map, the
  // plain entry otherwise.
  virtual void ReportInterrupted(bool targetOnMap) const = 0;
};

class CMeireiJunsatsu final : public CMeireiChousa {
 public:
  static constexpr std::int32_t kKind = 4;
  std::int32_t GetKind() const override { return kKind; }

  // What the finds look for: a mine still hidden (kind 56 or 57, linked to a base of the
  // clan, not standing) in the base's area; a hidden road with an end at the base; a district
  // whose special kind is a feature kind of the facility table.
  static bool IsHiddenMineAt(const CShisetsuObj& building, const CSeiryoku* clan,
                             const CKyoten& base);
  // The base in whose area the building lies when it is such a mine, else null.
  static const CKyoten* FindHiddenMineBase(const CShisetsuObj& building, const CSeiryoku* clan);
  static bool IsHiddenPathOf(const CKaidou& road, const CKyoten& base);
  static bool HasFeatureKind(const CKukaku& district);
  // The finds of a base, made real at once and reported to the player's clan.
  static GameList<CShisetsuObj*> FindHiddenMines(const CMeirei& order, CKyoten& base);
  static GameList<CKaidou*> FindHiddenPaths(const CMeirei& order, CKyoten& base);
  // The districts whose feature was not known before (every district's feature becomes
  // known).
  static GameList<std::int32_t> FindKukakuFeatures(const CMeirei& order, CKyoten& base);
  // Marks the base patrolled and posts the player's report of its finds.
  static void ReportBase(const CMeirei& order, CKyoten& base, const CKyoten& patrolled,
                         std::int32_t mines, std::int32_t paths,
                         const GameList<std::int32_t>& features);

 protected:
  std::int32_t GetCost() const override;
  void Complete() override;
  void ReportInterrupted(bool targetOnMap) const override;
};

class CMeireiTeisatsu final : public CMeireiChousa {
 public:
  static constexpr std::int32_t kKind = 3;
  std::int32_t GetKind() const override { return kKind; }

  // The further bases of a scouting: other clans' bases not yet scouted, or with own set
  // the clan's bases not yet patrolled.
  static std::int32_t ExtendScouting(const CSeiryoku* clan, const CBushou* leader,
                                     const CKyoten* target, GameList<CKyoten*>& list, bool own);

 protected:
  std::int32_t GetCost() const override;
  void Complete() override;
  void ReportInterrupted(bool targetOnMap) const override;
};
