// The questions the edit-data code asks of subsystems that are not built yet: applying a
// registered record to an officer object and back (the in-game edit transfers) and which traits a
// growth type grants from the start (the trait rules). The store and the historical-data
// code reach them through one installed object; the default applies nothing and grants no
// trait, as a world without trait rules would.
#pragma once

#include <cstdint>

class CBushou;
class CEditBushouData;

class IEditDataHooks {
 public:
  virtual ~IEditDataHooks() = default;
  // Copies a registered record into an officer object (ApplyEditDataToBushou).
  virtual void ApplyEditDataToBushou(const CEditBushouData& record, CBushou& officer) = 0;
  // Fills a record from an officer of the world (FillEditDataFromBushou).
  virtual void FillEditDataFromBushou(const CBushou& officer, CEditBushouData& record) = 0;
  // The growth type grants the trait from the start to an officer of that sex
  // (TokuseiFitsProfile).
  virtual bool TokuseiFitsProfile(std::int32_t growthType, std::int32_t trait, bool female) = 0;
};

// The installed hooks; never null (the default when none is installed).
IEditDataHooks& GetEditDataHooks();
// Installs hooks (null restores the default); returns the previous ones, null for the default.
IEditDataHooks* SetEditDataHooks(IEditDataHooks* hooks);
