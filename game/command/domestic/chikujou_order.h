// CMeireiChikujou (order kind 14): founding a new castle at a free site of the road
// network. The first working step places the castle's main building at the site and founds
// its base for the paying corps (or takes over an unfinished castle given with the
// command); each day at 8:00 after that the leader's work raises the building's
// durability, and when it reaches the base's maximum the castle is complete and handed
// over with its starting level. A castle left unfinished stays with the clan's first corps.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

class CMapGraphElement;
class CShisetsuObj;

// The command's arguments, as the castle-building command or planner fills them.
struct ChikujouArgs {
  CMapGraphElement* site = nullptr;
  GameList<CBushou*> officers;
  // An unfinished main building standing at the site, to be taken over.
  CShisetsuObj* building = nullptr;
};

class CMeireiChikujou final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = 14;
  static constexpr std::int32_t kCommand = 13;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  // An unfinished castle goes to the clan's first corps; the officers are released.
  // Nothing is given back.
  CMeirei* Cancel() override;
  bool Validate() override;
  // The days until the building stands, from its durability (all of them without one).
  std::int32_t GetRemainingDays() const override;

  // Pays and sets the order up. False, with nothing paid, without a leader at a base.
  bool Setup(const ChikujouArgs& args);
  CShisetsuObj* GetShisetsuObj() const { return building_; }
  CMapGraphElement* GetSite() const;
  // The building's map cell is visible on the stage.
  static bool IsSiteInView(const CShisetsuObj* building);
  // The ambient work sound at the site.
  void PlayWorkSound() const;

 private:
  // Places or takes over the main building on the first working step; false when the
  // castle cannot be founded.
  bool PlaceCastle();
  void Complete(CKyoten& base);
  void ReportSiteLost() const;

  CShisetsuObj* building_ = nullptr;
};
