// What the tribe rules ask of subsystems that have no code yet: the route search's step
// counts around a node, the hostile-presence test, disbanding a tribe's units, the
// officer rules of absorption and head succession, the tribes' monthly deliveries, and a
// few scene and setting queries. Those subsystems install an implementation; tests
// install a double. While none is installed every call does nothing and answers 0, false
// or nothing found.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CBushou;
class CButai;
class CKokujin;
class CKyoten;
class CMapGraphElement;
class CMapObject;
class CSeiryoku;

class IKokujinServices {
 public:
  // ---- map and route search
  // Every network vertex within steps of the node with its step count, in search order.
  virtual void ListVerticesWithin(const CMapGraphElement* node, std::int32_t steps,
                                  std::vector<std::pair<CMapGraphElement*, std::int32_t>>& out) = 0;
  // Objects hostile to the clan stand within steps of the element.
  virtual bool HasHostileNear(const CSeiryoku* clan, const CMapGraphElement* element,
                              std::int32_t steps) = 0;
  // The category of the map object's own category record (6: a tribe-keep object).
  virtual std::int32_t GetObjectCategory(const CMapObject* object) = 0;
  // The base can provide an officer for a command (the availability test with its flag).
  virtual bool CanProvideOfficer(const CKyoten* base, std::int32_t flag) = 0;

  // ---- army units and officers
  // A unit of an absorbed tribe leaves the map without a report.
  virtual void DisbandButai(CButai* unit) = 0;
  // A tribe's historical head enters service at the castle.
  virtual void JoinKyoten(CBushou* officer, CKyoten* castle) = 0;
  // A generated head is retired.
  virtual void RetireHead(CBushou* officer) = 0;
  // A new head made from the template officer of the tribe's kind.
  virtual void GenerateHead(CKokujin* tribe) = 0;
  // The absorbed tribe leaves the map (its name is cleared).
  virtual void RemoveFromMap(CKokujin* tribe) = 0;
  // The tribes' deliveries to the clans at the month start.
  virtual void DeliverToClans() = 0;

  // ---- scene and settings
  // The field-battle scene is active.
  virtual bool IsKaisenActive() = 0;
  // The game state's notice-suppression flag is set.
  virtual bool IsNoticeSuppressed() = 0;
  // The officers' lifespan setting (0 off, 1 or 2 on).
  virtual std::int32_t GetLifespanSetting() = 0;

 protected:
  ~IKokujinServices() = default;
};

IKokujinServices* GetKokujinServices();
// Installs services (null removes them); returns the previous ones.
IKokujinServices* SetKokujinServices(IKokujinServices* services);
