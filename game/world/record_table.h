// The world's record tables: one per record class, each an array of records in id order
// whose size is fixed when the world is made. A record's id is its index in its table.
//
// RecordTable names the tables; kRecordTableInfo gives each table's record type number,
// record count and class name, in the order the world allocates them. RecordTableView is
// the world's answer to "where does this table lie", from which ids and records follow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CBushou;
class CButai;
class CChihou;
class CEnding;
class CGundan;
class CGundanHoushin;
class CGundanHoushinKouka;
class CKahou;
class CKaidou;
class CKaihatsuKind;
class CKaimei;
class CKaishuuDesign;
class CKokujin;
class CKuni;
class CKyoten;
class CKyotenName;
class CMapNode;
class CMarchTrail;
class CNameSlot;
class CQuest;
class CRengou;
class CSeiryoku;
class CSeisaku;
class CSeisakuKind;
class CSenpou;
class CSenpouGroup;
class CSenpouKouka;
class CShisetsu;
class CShisetsuObj;
class CSiteHistory;
class CTokusei;
class CTokuseiJouken;
class CTokuseiProfile;

// The 33 tables, in the order the world allocates them.
enum class RecordTable : std::int32_t {
  GundanHoushin,
  MapNode,
  ShisetsuObj,
  Shisetsu,
  Bushou,
  Kyoten,
  KyotenName,
  SeisakuKind,
  Seiryoku,
  Gundan,
  Kahou,
  Kuni,
  Quest,
  Chihou,
  Kaidou,
  Tokusei,
  TokuseiJouken,
  TokuseiProfile,
  SenpouGroup,
  Senpou,
  SenpouKouka,
  NameSlot,
  Ending,
  GundanHoushinKouka,
  Seisaku,
  Kaimei,
  KaihatsuKind,
  Kokujin,
  SiteHistory,
  MarchTrail,
  Butai,
  Rengou,
  KaishuuDesign,
  Count,
};

inline constexpr std::size_t kRecordTableCount = static_cast<std::size_t>(RecordTable::Count);

struct RecordTableInfo {
  std::int32_t type;   // the record type number (GetType of its records)
  std::int32_t count;  // records in the table
  const char* className;
};

// Indexed by RecordTable.
inline constexpr std::array<RecordTableInfo, kRecordTableCount> kRecordTableInfo = {{
    {1, 16, "CGundanHoushin"}, {2, 1500, "CMapNode"},      {3, 800, "CShisetsuObj"},
    {4, 75, "CShisetsu"},      {5, 3622, "CBushou"},       {7, 601, "CKyoten"},
    {8, 601, "CKyotenName"},   {9, 5, "CSeisakuKind"},     {10, 120, "CSeiryoku"},
    {11, 376, "CGundan"},      {13, 160, "CKahou"},        {14, 76, "CKuni"},
    {15, 2048, "CQuest"},      {16, 12, "CChihou"},        {29, 2250, "CKaidou"},
    {23, 247, "CTokusei"},     {24, 44, "CTokuseiJouken"}, {25, 109, "CTokuseiProfile"},
    {12, 31, "CSenpouGroup"},  {12, 103, "CSenpou"},       {22, 32, "CSenpouKouka"},
    {30, 10, "CNameSlot"},     {33, 5, "CEnding"},         {36, 48, "CGundanHoushinKouka"},
    {19, 85, "CSeisaku"},      {17, 55, "CKaimei"},        {18, 3, "CKaihatsuKind"},
    {28, 256, "CKokujin"},     {31, 350, "CSiteHistory"},  {32, 256, "CMarchTrail"},
    {40, 700, "CButai"},       {34, 2, "CRengou"},         {35, 85, "CKaishuuDesign"},
}};

constexpr const RecordTableInfo& GetRecordTableInfo(RecordTable table) {
  return kRecordTableInfo[static_cast<std::size_t>(table)];
}
constexpr std::int32_t GetRecordTableCount(RecordTable table) {
  return GetRecordTableInfo(table).count;
}

// Where a table's records lie: `count` records of `stride` bytes from `base`. A record's
// id is (address - base) / stride.
struct RecordTableView {
  const std::byte* base = nullptr;
  std::size_t stride = 0;
  std::int32_t count = 0;

  // The record of id, or null for a negative id or one at or beyond the count.
  void* At(std::int32_t id) const {
    if (base == nullptr || id < 0 || id >= count) return nullptr;
    return const_cast<std::byte*>(base + static_cast<std::size_t>(id) * stride);
  }
  // The id of a record of this table, or -1 for null or an address outside it.
  std::int32_t IdOf(const void* record) const {
    const auto p = reinterpret_cast<std::uintptr_t>(record);
    const auto b = reinterpret_cast<std::uintptr_t>(base);
    if (record == nullptr || base == nullptr || stride == 0 || p < b) return -1;
    const std::uintptr_t offset = p - b;
    if (offset % stride != 0 || offset / stride >= static_cast<std::uintptr_t>(count)) return -1;
    return static_cast<std::int32_t>(offset / stride);
  }
};

// The table of each record class, chosen by overload on a pointer of the class.
constexpr RecordTable TableOf(const CGundanHoushin*) { return RecordTable::GundanHoushin; }
constexpr RecordTable TableOf(const CMapNode*) { return RecordTable::MapNode; }
constexpr RecordTable TableOf(const CShisetsuObj*) { return RecordTable::ShisetsuObj; }
constexpr RecordTable TableOf(const CShisetsu*) { return RecordTable::Shisetsu; }
constexpr RecordTable TableOf(const CBushou*) { return RecordTable::Bushou; }
constexpr RecordTable TableOf(const CKyoten*) { return RecordTable::Kyoten; }
constexpr RecordTable TableOf(const CKyotenName*) { return RecordTable::KyotenName; }
constexpr RecordTable TableOf(const CSeisakuKind*) { return RecordTable::SeisakuKind; }
constexpr RecordTable TableOf(const CSeiryoku*) { return RecordTable::Seiryoku; }
constexpr RecordTable TableOf(const CGundan*) { return RecordTable::Gundan; }
constexpr RecordTable TableOf(const CKahou*) { return RecordTable::Kahou; }
constexpr RecordTable TableOf(const CKuni*) { return RecordTable::Kuni; }
constexpr RecordTable TableOf(const CQuest*) { return RecordTable::Quest; }
constexpr RecordTable TableOf(const CChihou*) { return RecordTable::Chihou; }
constexpr RecordTable TableOf(const CKaidou*) { return RecordTable::Kaidou; }
constexpr RecordTable TableOf(const CTokusei*) { return RecordTable::Tokusei; }
constexpr RecordTable TableOf(const CTokuseiJouken*) { return RecordTable::TokuseiJouken; }
constexpr RecordTable TableOf(const CTokuseiProfile*) { return RecordTable::TokuseiProfile; }
constexpr RecordTable TableOf(const CSenpouGroup*) { return RecordTable::SenpouGroup; }
constexpr RecordTable TableOf(const CSenpou*) { return RecordTable::Senpou; }
constexpr RecordTable TableOf(const CSenpouKouka*) { return RecordTable::SenpouKouka; }
constexpr RecordTable TableOf(const CNameSlot*) { return RecordTable::NameSlot; }
constexpr RecordTable TableOf(const CEnding*) { return RecordTable::Ending; }
constexpr RecordTable TableOf(const CGundanHoushinKouka*) {
  return RecordTable::GundanHoushinKouka;
}
constexpr RecordTable TableOf(const CSeisaku*) { return RecordTable::Seisaku; }
constexpr RecordTable TableOf(const CKaimei*) { return RecordTable::Kaimei; }
constexpr RecordTable TableOf(const CKaihatsuKind*) { return RecordTable::KaihatsuKind; }
constexpr RecordTable TableOf(const CKokujin*) { return RecordTable::Kokujin; }
constexpr RecordTable TableOf(const CSiteHistory*) { return RecordTable::SiteHistory; }
constexpr RecordTable TableOf(const CMarchTrail*) { return RecordTable::MarchTrail; }
constexpr RecordTable TableOf(const CButai*) { return RecordTable::Butai; }
constexpr RecordTable TableOf(const CRengou*) { return RecordTable::Rengou; }
constexpr RecordTable TableOf(const CKaishuuDesign*) { return RecordTable::KaishuuDesign; }

// The view of a table of the world; empty while there is no world.
RecordTableView GetRecordTable(RecordTable table);

// The record of a table by id; null for -1, an id beyond the table, or no world.
template <class T>
T* LookupRecord(std::int32_t id) {
  return static_cast<T*>(GetRecordTable(TableOf(static_cast<const T*>(nullptr))).At(id));
}

// The id of a record; -1 for null, a record outside its table, or no world.
template <class T>
std::int32_t RecordIdOf(const T* record) {
  return GetRecordTable(TableOf(static_cast<const T*>(nullptr))).IdOf(record);
}

// Number of records in the table of T (0 without a world).
template <class T>
std::int32_t RecordCountOf() {
  return GetRecordTable(TableOf(static_cast<const T*>(nullptr))).count;
}
