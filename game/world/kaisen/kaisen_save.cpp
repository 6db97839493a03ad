// The engagement registry's saved form and the saved map-object references.
//
// Per active engagement, oldest first: int32 slot index, uint32 age, int32 participant
// count, then per participant a uint8 side (data versions above 9) and a map-object
// reference. Flags, signature and the field-battle state are not saved: a loaded
// engagement is marked changed, takes back its saved slot, and a participating base is the
// base fought over.
#include "game/world/kaisen/kaisen.h"

#include "game/army/butai.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/record_transfer.h"

namespace {

constexpr std::uint8_t kRefKyoten = 0;
constexpr std::uint8_t kRefButai = 1;
constexpr std::uint8_t kRefNone = 255;
// Other map objects (tribes) save their kind and load as none.
constexpr std::uint8_t kRefOtherMapObject = 2;
// The first data version whose participants carry their side byte.
constexpr std::int32_t kFirstVersionWithSides = 10;

std::uint8_t MapObjectRefKind(const CMapObject* object) {
  if (object == nullptr) return kRefNone;
  if (object->IsKyoten()) return kRefKyoten;
  return object->IsButai() ? kRefButai : kRefOtherMapObject;
}

}  // namespace

void SerializeKyotenRef(CArchive& archive, CKyoten*& base) { TransferRecordRef(archive, base); }

void SerializeButaiRef(CArchive& archive, CButai*& unit) { TransferRecordRef(archive, unit); }

void SerializeMapObjectRef(CArchive& archive, CMapObject*& object) {
  std::uint8_t kind = archive.IsLoading() ? kRefNone : MapObjectRefKind(object);
  archive.Transfer(kind);
  if (kind == kRefKyoten) {
    CKyoten* base = archive.IsLoading() ? nullptr : static_cast<CKyoten*>(object);
    SerializeKyotenRef(archive, base);
    if (archive.IsLoading()) object = base;
  } else if (kind == kRefButai) {
    CButai* unit = archive.IsLoading() ? nullptr : static_cast<CButai*>(object);
    SerializeButaiRef(archive, unit);
    if (archive.IsLoading()) object = unit;
  } else if (archive.IsLoading()) {
    object = nullptr;
  }
}

bool CKaisenManager::Serialize(CArchive& archive) {
  std::int32_t count = archive.IsLoading() || !IsSetUp() ? 0 : activeCount_;
  archive.Transfer(count);
  if (!IsSetUp()) return archive.IsHealthy();
  const bool sides = archive.GetVersion() >= kFirstVersionWithSides;

  if (!archive.IsLoading()) {
    for (CKaisen* k = activeHead_; k != nullptr; k = k->next_) {
      std::int32_t slot = k->slot_;
      std::uint32_t age = k->age_;
      std::int32_t n = k->GetParticipantCount();
      archive.Transfer(slot);
      archive.Transfer(age);
      archive.Transfer(n);
      for (auto it = k->ParticipantsBegin(); it != k->ParticipantsEnd(); ++it) {
        std::uint8_t side = it->side;
        if (sides) archive.Transfer(side);
        CMapObject* object = it->object;
        SerializeMapObjectRef(archive, object);
      }
    }
    return archive.IsHealthy();
  }

  Reset();
  // A count beyond the fixed storage is a corrupt save: stop before reading on.
  if (count < 0 || count > kKaisenCapacity) {
    archive.CountError();
    return false;
  }
  for (std::int32_t i = 0; i < count && archive.IsHealthy(); ++i) {
    std::int32_t slot = 0;
    std::uint32_t age = 0;
    std::int32_t n = 0;
    archive.Transfer(slot);
    // The engagement takes back its slot, so that the loaded game saves it alike.
    CKaisen* k = CreateKaisen(slot);
    archive.Transfer(age);
    archive.Transfer(n);
    if (n < 0 || n > kKaisenMaxParticipants) {
      archive.CountError();
      break;
    }
    k->age_ = age;
    for (std::int32_t j = 0; j < n && archive.IsHealthy(); ++j) {
      std::uint8_t side = 0;
      if (sides) archive.Transfer(side);
      CMapObject* object = nullptr;
      SerializeMapObjectRef(archive, object);
      // A participant that no longer resolves (a unit gone since) is left out.
      if (object == nullptr) continue;
      k->AppendParticipant(object, static_cast<std::uint8_t>(side & 1u));
      if (object->IsKyoten()) k->SetKyoten(static_cast<CKyoten*>(object));
    }
  }
  if (!archive.IsHealthy()) {
    Reset();
    return false;
  }
  return true;
}
