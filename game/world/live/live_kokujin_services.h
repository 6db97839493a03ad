// CLiveKokujinServices: the program's answers to what the tribe rules ask of the map, the
// army units and the officer rules, installed with the other live services so that the
// tribes' lists, support, winning-over and absorption work outside the month's tribe step
// too.
#pragma once

#include "game/world/tribes/kokujin_services.h"

class CLiveKokujinServices final : public IKokujinServices {
 public:
  // A breadth-first walk over the vertices joined by the roads' chains, the node itself at
  // step 0; each vertex once, at its fewest steps.
  void ListVerticesWithin(const CMapGraphElement* node, std::int32_t steps,
                          std::vector<std::pair<CMapGraphElement*, std::int32_t>>& out) override;
  // An active base standing on one of those vertices, or an active army unit whose current
  // vertex is one of them, may treat the clan as an enemy (IsHostileToClan).
  bool HasHostileNear(const CSeiryoku* clan, const CMapGraphElement* element,
                      std::int32_t steps) override;
  // The category of the facility kind of the object's building: a base's main building, a
  // tribe's camp; an army unit answers for the base or tribe it came from. -1 without one.
  std::int32_t GetObjectCategory(const CMapObject* object) override;
  // Some officer at the base or in one of its units passes the availability test.
  bool CanProvideOfficer(const CKyoten* base, std::int32_t flag) override;
  // The unit is destroyed without a victor and without announcements.
  void DisbandButai(CButai* unit) override;
  // He enters the service of the castle's corps, stands there and is enlisted at the base
  // (EnlistBushouAtKyoten: traits, posts).
  void JoinKyoten(CBushou* officer, CKyoten* castle) override;
  // A generated head (id range 11) leaves the officer list and his record is freed.
  void RetireHead(CBushou* officer) override;
  void GenerateHead(CKokujin* tribe) override;
  // The tribe's name is cleared, which takes it off the map.
  void RemoveFromMap(CKokujin* tribe) override;
  void DeliverToClans() override;
  bool IsKaisenActive() override;
  // No rule sets a byte of the game state that silences the tribes' notices (nor names which
  // of its interface bytes it would be), so they are never silenced.
  bool IsNoticeSuppressed() override { return false; }
  // The options' lifespan setting.
  std::int32_t GetLifespanSetting() override;
};

CLiveKokujinServices& GetLiveKokujinServices();
