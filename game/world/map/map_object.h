// CMapObject: the common base of the records that stand on the strategy map and take part
// in contact, siege and combat: bases (CKyoten), tribes (CKokujin) and army units (CButai).
//
// Each concrete class also carries the record interface of CWorldRecord, whose validity is
// the object's IsOnMap test. This holds the owning corps and the operations the world and
// the officer and clan rules ask of any map object.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKokujin;
class CSeiryoku;

class CMapObject {
 public:
  CMapObject() = default;
  virtual ~CMapObject() = default;
  CMapObject(const CMapObject&) = delete;
  CMapObject& operator=(const CMapObject&) = delete;

  // The object exists on the map and takes part in play.
  virtual bool IsOnMap() const = 0;
  virtual bool IsKyoten() const = 0;
  virtual bool IsButai() const { return false; }
  // Belongs to a tribe: a tribe, or an army unit a tribe raised.
  virtual bool IsKokujinSide() const = 0;
  // An army unit a tribe raised.
  virtual bool IsKokujinButai() const = 0;
  // The tribe the object belongs to; null by default.
  virtual CKokujin* GetKokujin() const { return nullptr; }
  // The object's officers: a base's category-0 residents, a tribe's and a unit's own list.
  virtual const GameList<CBushou*>& GetResidents() const = 0;
  // The owning clan; by default the owning corps' clan, null without a corps.
  virtual CSeiryoku* GetSeiryoku() const;
  // The record id in the object's own table.
  virtual std::int32_t GetIndex() const = 0;

  CGundan* GetGundan() const { return gundan_; }
  void SetGundan(CGundan* gundan) { gundan_ = gundan; }

 protected:
  // The map-object part back to its state at construction.
  void ResetMapObject() { gundan_ = nullptr; }

 private:
  CGundan* gundan_ = nullptr;
};

// Null-safe active test: false for null, else the object's IsOnMap.
inline bool IsActiveMapObject(const CMapObject* object) {
  return object != nullptr && object->IsOnMap();
}
