// CKokujin: the 256 tribes (local lords standing at sites of the map). A tribe is on the
// map while its name is not empty; a tribe that was absorbed keeps its slot but loses its
// name.
//
// This holds the name, the owner clan, the head, the officers and the clan-support table
// that the clan rules read; the rest of the record, its saved part and the tribe rules come with
// the tribes.
#pragma once

#include "game/world/map/map_object.h"
#include "game/world/world_record.h"

#include <cstdint>

class CBushou;
class CSeiryoku;

// One of a tribe's clan-support entries; an entry with a null clan is free.
struct KokujinSupport {
  CSeiryoku* seiryoku = nullptr;
  std::uint16_t points = 0;
  std::int8_t rate = 0;
};

class CKokujin : public CMapObject, public CWorldRecord {
 public:
  static constexpr int kType = 28;
  static constexpr std::int32_t kSupportSlots = 64;

  // ---- map object
  bool IsOnMap() const override { return name[0] != '\0'; }
  bool IsKyoten() const override { return false; }
  bool IsKokujinSide() const override { return true; }
  bool IsKokujinButai() const override { return false; }
  // The tribe's officers.
  const GameList<CBushou*>& GetResidents() const override { return residents_; }
  GameList<CBushou*>& Residents() { return residents_; }
  // The owner clan.
  CSeiryoku* GetSeiryoku() const override { return owner_; }
  std::int32_t GetIndex() const override;

  // ---- world record
  int GetType() const override { return kType; }
  bool IsValid() const override { return IsOnMap(); }
  void Relink() override {}
  bool Serialize(CArchive& archive) override { return IsArchiveHealthy(archive); }
  bool SerializeFixed(CArchive& archive) override { return IsArchiveHealthy(archive); }
  void Refresh() override {}
  // "%s Tribe" of the name.
  const char* GetName() const override;
  // "%s\nTribe" of the name.
  const char* GetNameTwoLines() const;

  void Reset();
  void SetName(const char* text);
  void SetOwner(CSeiryoku* clan) { owner_ = clan; }
  CBushou* GetHead() const { return head_; }
  void SetHead(CBushou* officer) { head_ = officer; }
  // Support entry i (0..63); a free entry outside.
  KokujinSupport GetSupport(std::int32_t i) const {
    return i >= 0 && i < kSupportSlots ? supports_[i] : KokujinSupport{};
  }
  void SetSupport(std::int32_t i, const KokujinSupport& entry) {
    if (i >= 0 && i < kSupportSlots) supports_[i] = entry;
  }

  char name[22] = {};

 private:
  KokujinSupport supports_[kSupportSlots] = {};
  CBushou* head_ = nullptr;
  CSeiryoku* owner_ = nullptr;
  GameList<CBushou*> residents_;
};
