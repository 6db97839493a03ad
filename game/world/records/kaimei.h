// CKaimei: the 55 rename events: dated historical events that give an officer a new name
// (and in one type a new parent), or a base a new name. Loaded with the scenario and saved
// with the game; the event window tests each for readiness and applies it once.
#pragma once

#include "game/world/world_record.h"

#include <cstdint>

class CBushou;
class CKyoten;

class CKaimei : public CBasicRecord {
 public:
  static constexpr int kType = 17;
  static constexpr std::int32_t kTypeNewParent = 2;
  static constexpr std::int32_t kTypeBase = 4;

  CKaimei() { Reset(); }

  int GetType() const override { return kType; }
  // An officer or a base is set.
  bool IsValid() const override { return bushou != nullptr || kyoten != nullptr; }
  // The four texts, the year, then officer, base, partner, context and prerequisite as
  // 16-bit ids (the officer before the base), type, mode, reserved, used and blocked.
  bool Serialize(CArchive& archive) override;
  // "%s%s" of the family and given names.
  const char* GetName() const override;

  void Reset();
  std::int32_t GetIndex() const;

  const char* GetFamilyName() const { return familyName; }
  const char* GetGivenName() const { return givenName; }
  const char* GetFamilyReading() const { return familyReading; }
  const char* GetGivenReading() const { return givenReading; }
  std::int32_t GetYear() const { return year; }
  CKyoten* GetKyoten() const { return kyoten; }
  CBushou* GetBushou() const { return bushou; }
  CBushou* GetPartner() const { return partner; }
  CKaimei* GetContext() const { return context; }
  CKaimei* GetPrerequisite() const { return prerequisite; }
  std::int32_t GetEventType() const { return type; }
  std::int32_t GetMode() const { return mode; }
  std::int32_t GetReserved() const { return reserved; }
  bool IsUsed() const { return used != 0; }
  bool IsBlocked() const { return blocked != 0; }
  void SetUsed(bool flag) { used = flag ? 1 : 0; }

  char familyName[15];
  char givenName[19];
  char familyReading[15];
  char givenReading[15];
  std::int32_t year;
  CKyoten* kyoten;
  CBushou* bushou;
  CBushou* partner;
  CKaimei* context;
  CKaimei* prerequisite;
  std::int32_t type;
  std::int32_t mode;
  std::int32_t reserved;
  std::uint8_t used;
  std::uint8_t blocked;
};

// A rename-event pointer as its 16-bit id (0xFFFF for none; an id outside the table loads
// as null).
void SerializeKaimeiRef(CArchive& archive, CKaimei*& event);
