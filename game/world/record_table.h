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

  RecordTableView() = default;
  RecordTableView(const std::byte* records, std::size_t recordSize, std::int32_t recordCount)
      : base(records), stride(recordSize), count(recordCount) {
    if (stride == 0) return;
    // stride = odd * 2^shift; the odd factor's inverse modulo 2^64 by Newton's iteration
    // (each step doubles the correct low bits, from 3).
    while (((stride >> divShift_) & 1u) == 0) ++divShift_;
    const std::uint64_t odd = stride >> divShift_;
    divInverse_ = odd;
    for (int step = 0; step < 5; ++step) divInverse_ *= 2 - odd * divInverse_;
  }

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
    // Lookups by address run everywhere, so no division: for a multiple of the odd factor
    // the product with its inverse is the exact quotient (at most 2^64 / odd); for any other
    // offset it is larger than that, so beyond the count as well.
    if ((offset & ((std::uintptr_t{1} << divShift_) - 1)) != 0) return -1;
    const std::uint64_t id = (static_cast<std::uint64_t>(offset) >> divShift_) * divInverse_;
    return id < static_cast<std::uint64_t>(count) ? static_cast<std::int32_t>(id) : -1;
  }

 private:
  std::uint32_t divShift_ = 0;
  std::uint64_t divInverse_ = 0;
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

// The views of the current world's tables, indexed by RecordTable; null while there is no
// world. Only the world sets it (when it becomes, and stops being, the current one). Record
// lookups run on every step of the simulation, so they read it inline.
extern const RecordTableView* gCurrentRecordTableViews;

// The view of a table of the world; empty while there is no world.
inline RecordTableView GetRecordTable(RecordTable table) {
  const RecordTableView* views = gCurrentRecordTableViews;
  return views != nullptr ? views[static_cast<std::size_t>(table)] : RecordTableView{};
}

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
