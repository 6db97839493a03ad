// CSiteHistory: 350 dated rows of values attached to elements of the map graph; and
// CMarchTrail: 256 paths of marching army units with up to three officers.
//
// This holds what decides each record's validity; the rest of both records, their saved
// parts and the rules on them come with the site history and march trails.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CBushou;
class CMapGraphElement;

class CSiteHistory : public CBasicRecord {
 public:
  static constexpr int kType = 31;

  int GetType() const override { return kType; }
  // The record belongs to an element.
  bool IsValid() const override { return element != nullptr; }
  void Reset() { element = nullptr; }
  std::int32_t GetIndex() const;

  CMapGraphElement* element = nullptr;
};

class CMarchTrail : public CBasicRecord {
 public:
  static constexpr int kType = 32;
  static constexpr std::int32_t kOfficerSlots = 3;

  int GetType() const override { return kType; }
  // Officer slot 0 is set.
  bool IsValid() const override { return officers[0] != nullptr; }
  void Reset() { officers[0] = officers[1] = officers[2] = nullptr; }
  std::int32_t GetIndex() const;

  CBushou* officers[kOfficerSlots] = {nullptr, nullptr, nullptr};
};
