// A recording double of the unit services for the army tests: it logs the calls, answers
// from its fields, keeps the unit registries (group registry at nodes, element, road and
// station buckets) in maps the tests read, and answers the siege-lift test by the game's rule.
#pragma once

#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_services.h"
#include "game/world/officers/bushou.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace army_test {

// Most notifications append text to the one vector calls, so a test can compare their order across
// services. Queries such as FindKaisenOf and IsModalOpen log nothing, and moves, node
// registrations and siege tests go to lists of their own, so their order relative to calls is not
// recorded. The pointers held here are never deleted by the double.
class ButaiServicesRecorder final : public IButaiServices {
 public:
  void DetachBushou(CBushou* officer) override { Log("detach", officer); }
  void RefreshMarchModifiers(CButai*) override { calls.push_back("march"); }
  void RefreshTraitFlags(CButai*, bool notify) override {
    calls.push_back(notify ? "traits notify" : "traits");
  }
  CKaisen* FindKaisenOf(const CButai*) override { return kaisen; }
  void RefreshKaisen(CKaisen*) override { calls.push_back("refresh"); }
  std::vector<CMapObject*> GetKaisenParticipants(const CKaisen*) override { return participants; }
  // Compares with the battle FindKaisenOf answers: the same pointer logs "bind", another logs
  // "bind?". Null also logs "bind" while kaisen is null.
  void SetBattleKaisen(CKaisen* k) override { calls.push_back(k == kaisen ? "bind" : "bind?"); }
  void StartFieldBattle(CKaisen*, std::int32_t side) override {
    calls.push_back("start " + std::to_string(side));
  }
  bool IsModalOpen() override { return modal; }
  std::int32_t GetCurrentSceneKind() override { return scene; }
  void RaiseApproachAlert(CKyoten*, CButai*) override { calls.push_back("alert"); }
  // The goal is read at the moment of the call, so the text shows whether it was already empty
  // when the notification came.
  void BeforeGoalChange(CButai* unit) override {
    calls.push_back(unit->UnitGoal().IsEmpty() ? "before (empty)" : "before");
  }
  void AfterGoalChange(CButai* unit) override {
    calls.push_back(unit->UnitGoal().IsEmpty() ? "after (empty)" : "after");
  }
  void EnterObject(CButai*, CMapObject* object, bool enter) override {
    // Set whatever the value of enter, so it holds the object of the latest call, not proof of an
    // entry.
    entered = object;
    calls.push_back(enter ? "enter" : "enter?");
  }

  void CreateDisplay(CButai*) override { calls.push_back("display"); }
  void DestroyDisplay(CButai*) override { calls.push_back("no display"); }
  void RegisterUiObject(CButai*) override { calls.push_back("ui"); }
  void UnregisterUiObject(CButai*) override { calls.push_back("no ui"); }
  void RefreshFieldBattleUnits() override { calls.push_back("battle units"); }

  void OrderMove(CButai*, MapPoint point, CMapGraphElement* element,
                 CMapGraphElement* vertex) override {
    moves.push_back({point, element, vertex});
  }

  // The registries as the unit's registration operations keep them.
  void RegisterAtNode(CButai* unit, CMapGraphElement* node) override {
    nodeRegistrations.emplace_back(unit, node);
  }
  void SetButaiCurrentElement(CButai* unit, CMapGraphElement* element) override {
    if (!IsActiveMapObject(unit)) return;
    // The old bucket is found through the unit's current element, so this must precede the setter.
    // In a move from A to B, erasing afterwards would search B and leave the unit listed under A.
    Erase(elementUnits, unit->GetCurrentElement(), unit);
    unit->SetCurrentElement(element);
    // With a null element this adds nothing, and the unit ends up in no element bucket.
    RegisterButaiCurrentElement(unit);
  }
  // Appends without looking for an existing entry: two calls in a row list the unit twice, until
  // Erase drops both copies.
  void RegisterButaiCurrentElement(CButai* unit) override {
    if (IsActiveMapObject(unit) && unit->GetCurrentElement() != nullptr)
      elementUnits[unit->GetCurrentElement()].push_back(unit);
  }
  void SetButaiRoad(CButai* unit, CKaidou* road) override {
    if (!IsActiveMapObject(unit)) return;
    Erase(roadUnits, unit->GetCurrentRoad(), unit);
    unit->SetCurrentRoad(road);
    RegisterButaiRoad(unit);
  }
  void RegisterButaiRoad(CButai* unit) override {
    if (IsActiveMapObject(unit) && unit->GetCurrentRoad() != nullptr)
      roadUnits[unit->GetCurrentRoad()].push_back(unit);
  }
  void SetButaiStationElement(CButai* unit, CMapGraphElement* element) override {
    if (!IsActiveMapObject(unit) || unit->IsKokujinButai()) return;
    Erase(stationUnits, unit->GetStationElement(), unit);
    if (element == nullptr) {
      // Clearing the station adds the group head bit, keeps the other flags and zeroes step
      // counter 2. Setting a non-null station touches neither.
      unit->SetFlags(unit->GetFlags() | CButai::kFlagGroupHead);
      unit->SetStepCounter(2, 0);
      unit->SetStationElement(nullptr);
      return;
    }
    unit->SetStationElement(element);
    RegisterButaiStationElement(unit);
  }
  void RegisterButaiStationElement(CButai* unit) override {
    if (IsActiveMapObject(unit) && !unit->IsKokujinButai() && unit->GetStationElement() != nullptr)
      stationUnits[unit->GetStationElement()].push_back(unit);
  }
  void NoteUnitMoved(CButai*) override { calls.push_back("moved"); }
  void PlaceDisplayAnew(CButai*) override { calls.push_back("display anew"); }

  // The siege-lift rule is the game's own (butai_cleanup.h); the double records the lists.
  bool IsSiegeLifted(const std::vector<CMapObject*>& besiegers,
                     const std::vector<CMapObject*>& defenders) override {
    siegeTests.emplace_back(besiegers, defenders);
    // The leading :: selects the free function; without it the name would find this member and
    // recurse without end.
    return ::IsSiegeLifted(besiegers, defenders);
  }

  template <class Key>
  static void Erase(std::map<Key, std::vector<CButai*>>& buckets, Key key, CButai* unit) {
    if (key == nullptr) return;
    // Indexing creates an empty bucket for an unknown key, and emptied buckets stay in the map, so
    // a key's presence does not mean a unit is registered there.
    std::vector<CButai*>& bucket = buckets[key];
    // Removes every copy and keeps the order of the rest: [u, v, u] without u becomes [v].
    bucket.erase(std::remove(bucket.begin(), bucket.end(), unit), bucket.end());
  }

  // Reads the officer's index, so officer must not be null; index 7 gives "detach 7".
  void Log(const char* what, const CBushou* officer) {
    calls.push_back(std::string(what) + " " + std::to_string(officer->GetIndex()));
  }

  struct Move {
    MapPoint point;
    CMapGraphElement* element;
    CMapGraphElement* vertex;
  };
  std::vector<std::string> calls;
  std::vector<Move> moves;
  CKaisen* kaisen = nullptr;
  std::vector<CMapObject*> participants;
  bool modal = false;
  std::int32_t scene = 10;
  CMapObject* entered = nullptr;
  std::vector<std::pair<CButai*, CMapGraphElement*>> nodeRegistrations;
  std::map<CMapGraphElement*, std::vector<CButai*>> elementUnits;
  std::map<CKaidou*, std::vector<CButai*>> roadUnits;
  std::map<CMapGraphElement*, std::vector<CButai*>> stationUnits;
  std::vector<std::pair<std::vector<CMapObject*>, std::vector<CMapObject*>>> siegeTests;
};

}  // namespace army_test
