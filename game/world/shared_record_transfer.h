// Archive transfers of record lists, base-name references, small byte arrays and the
// small state objects that several records share.
//
// References travel as 16-bit ids (0xFFFF for none) and lists as an int32 count followed
// by the ids. A shared object stands once in a save, at the place of its first reference,
// under a save-wide number; after a load every reference to it points to one new object.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_contract.h"

#include <cstdint>
#include <map>

class CArchive;

// A small state object that several records point to.
class SharedRecordState {
 public:
  virtual ~SharedRecordState() = default;
  // Valid while the kind is 0..2.
  bool IsValid() const { return kind >= 0 && kind <= 2; }
  // Kind byte, then value.
  void Serialize(CArchive& archive);

  void* link = nullptr;
  std::int16_t value = 0;
  std::int8_t kind = 0;
  std::uint32_t spare = 0;
};

// A new zeroed shared state, or null when memory is exhausted.
SharedRecordState* CreateSharedRecordState();

// The save-wide table of shared objects: object to number while saving, number to object
// while loading. The save and load drivers reset it before every save and every load.
class SharedObjectTable {
 public:
  // Empties both maps and restarts the numbering at 1.
  void Reset();

  std::uint16_t NumberOf(const SharedRecordState* object) const;  // 0 when unknown
  SharedRecordState* ObjectOf(std::uint16_t number) const;        // null when unknown
  // Gives a new object the next number and returns it.
  std::uint16_t Register(const SharedRecordState* object);
  void Record(std::uint16_t number, SharedRecordState* object) { byNumber_[number] = object; }

 private:
  std::map<const SharedRecordState*, std::uint16_t> byObject_;
  std::map<std::uint16_t, SharedRecordState*> byNumber_;
  std::uint16_t next_ = 1;
};

SharedObjectTable& GetSharedObjectTable();

// One shared-object pointer: number 0 for null; a known object by its number; a new
// object by a new number followed at once by its own data.
void TransferSharedObject(CArchive& archive, SharedRecordState*& object);

// Reference lists of placed buildings, orders (by registry id), tribes and army units.
CArchive& TransferShisetsuObjList(CArchive& archive, GameList<CShisetsuObj*>& list);
CArchive& TransferMeireiList(CArchive& archive, GameList<CMeirei*>& list);
CArchive& TransferKokujinList(CArchive& archive, GameList<CKokujin*>& list);
CArchive& TransferButaiList(CArchive& archive, GameList<CButai*>& list);

// A base-name reference as its index in the base-name table.
void TransferKyotenNameRef(CArchive& archive, CKyotenName*& name);

// Nine single-byte scalars in array order.
CArchive& TransferByteArray9(CArchive& archive, std::uint8_t (&bytes)[9]);
