// Archive transfers of objects that stand once in a save under a save-wide 16-bit number:
// the small state objects several records share, and the objects without a table that
// entity references name (development-kind objects, district facility parts, detached
// districts). An object is written at the place of its first reference, its number then
// its own data; every later reference writes the number alone, and after a load every
// reference to it points to one new object.
//
// One numbering serves all of them. Before every save or load pass the save code starts a
// pass (BeginSharedObjectPass), which empties the table and gives the world's 601 bases
// the numbers 1..601; further objects are numbered from 602.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/record_table.h"

#include <cstdint>
#include <map>
#include <memory>

class CArchive;
class CMeirei;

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
// while loading. Each entry carries the sort of object it holds, so that a number read for
// one sort never yields an object of another.
class SharedObjectTable {
 public:
  // Sorts of objects: entity-reference kinds (3 for the bases, 18, 21, 22) or the shared
  // state objects.
  static constexpr std::int32_t kSortSharedState = -1;

  // Empties the table and restarts the numbering at 1.
  void Reset();
  // Gives the world's bases, in table order, the next numbers (1..601 after a reset).
  void RegisterBases();

  // 0 when the object is not numbered.
  std::uint16_t NumberOf(const void* object) const;
  // The object of a number when it is of the sort; null otherwise.
  void* ObjectOf(std::uint16_t number, std::int32_t sort) const;
  // Whether a number is taken (by an object of any sort).
  bool IsNumbered(std::uint16_t number) const;
  // Gives a new object the next number and returns it; 0 when the numbers are used up.
  std::uint16_t Register(const void* object, std::int32_t sort);
  // Records a loaded object under its number.
  void Record(std::uint16_t number, void* object, std::int32_t sort);

 private:
  struct Entry {
    void* object;
    std::int32_t sort;
  };
  // The base numbered by the base range, or -1.
  std::int32_t BaseIdOf(std::uint16_t number) const;

  // Every pass numbers the same 601 bases first, so they are held as one range over the
  // base table rather than as map entries; the maps hold what was numbered after them and
  // take precedence, as a later entry replaced an earlier one.
  RecordTableView bases_;
  std::uint32_t firstBase_ = 0;
  std::map<const void*, std::uint16_t> byObject_;
  std::map<std::uint16_t, Entry> byNumber_;
  std::uint32_t next_ = 1;
};

SharedObjectTable& GetSharedObjectTable();
// The start of a save or load pass: Reset, then RegisterBases.
void BeginSharedObjectPass();

// One shared-state pointer: number 0 for null; a known object by its number; a new object
// by a new number followed at once by its own data. A number of another sort is an archive
// error and loads null. A new object made by a load is handed to *created when given (the
// holder that owns it); otherwise nothing owns it.
void TransferSharedObject(CArchive& archive, SharedRecordState*& object,
                          std::unique_ptr<SharedRecordState>* created = nullptr);

// Reference lists of placed buildings, orders (by registry id), tribes and army units.
CArchive& TransferShisetsuObjList(CArchive& archive, GameList<CShisetsuObj*>& list);
CArchive& TransferMeireiList(CArchive& archive, GameList<CMeirei*>& list);
CArchive& TransferKokujinList(CArchive& archive, GameList<CKokujin*>& list);
CArchive& TransferButaiList(CArchive& archive, GameList<CButai*>& list);

// A base-name reference as its index in the base-name table.
void TransferKyotenNameRef(CArchive& archive, CKyotenName*& name);

// Nine single-byte scalars in array order.
CArchive& TransferByteArray9(CArchive& archive, std::uint8_t (&bytes)[9]);
