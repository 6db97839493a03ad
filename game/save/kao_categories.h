// The faces the officer editor's face selection offers: the face category file (resource
// entry 2424: six blocks, each an int32 count and that many int32 face ids, little-endian),
// the 13 categories of the selection's tabs filled from it and from the officer, the special
// officers, the downloadable faces and the custom portraits in use, and which officer uses
// which face picture.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

class CBushou;
class CEditBushouData;
class CEditBushouStore;
class HistEditStore;

inline constexpr std::uint32_t kKaoCategoryFileId = 2424;
inline constexpr std::int32_t kKaoCategoryFileLists = 6;
inline constexpr std::int32_t kKaoCategoryCount = 13;
// No category holds more faces than this.
inline constexpr std::int32_t kKaoCategoryLimit = 600;
// Categories: 0 the officer's own faces, 1..6 the file's lists, 7 the special and
// downloadable faces, 8..12 the custom portraits in five ranges of 600.
inline constexpr std::int32_t kKaoOwnCategory = 0;
inline constexpr std::int32_t kKaoExtraCategory = 7;
inline constexpr std::int32_t kKaoFirstCustomCategory = 8;

using KaoCategoryLists = std::array<std::vector<std::int32_t>, kKaoCategoryFileLists>;
using KaoCategoryGrid = std::array<std::vector<std::int32_t>, kKaoCategoryCount>;
// Medium face picture id -> the officers using it, in insertion order per key.
using KaoUsers = std::multimap<std::int32_t, CBushou*>;

// The six lists of the file's bytes. A list keeps its first 600 faces; a count that is
// negative or larger than the bytes left makes the whole file read as six empty lists.
KaoCategoryLists ParseKaoCategoryFile(std::span<const std::uint8_t> bytes);
// The file from the resource archives; six empty lists when it cannot be read.
KaoCategoryLists LoadKaoCategoryFile();

// The tab categories for a record's officer: 0..12 for a historical or special officer
// (source id 0..1909 or 1930..1959), else 1..12.
std::vector<std::int32_t> KaoTabCategories(std::int32_t sourceId);

// What the categories are filled from besides the file.
struct KaoCategoryInputs {
  KaoCategoryLists lists;
  std::int32_t sourceId = -1;
  // The officer's base face, -1 for none.
  std::int32_t baseKao = -1;
  // The base faces of the unlocked special officers 1855..1909, in id order.
  std::vector<std::int32_t> specialKao;
  // The officer a downloadable face belongs to, -1 when absent.
  std::function<std::int32_t(std::int32_t)> dlcOwner;
  // A custom portrait the portrait store uses.
  std::function<bool(std::int32_t)> customInUse;
};

// The inputs from the program: the file, the world officer of the record, the store's
// unlocked special officers, the content lookup and the world contract's portrait test.
KaoCategoryInputs GatherKaoCategoryInputs(const CEditBushouData& record,
                                          const CEditBushouStore* store);
// The faces of one category, at most 600.
std::vector<std::int32_t> FillKaoCategory(std::int32_t category, const KaoCategoryInputs& inputs);

// The officers named under the faces: the editable historical officers (when the store is
// given) with their edited face or base face, the valid registered officers with a birth
// year, then the valid world officers 2300..2349 and 1910..1929 with a birth year.
KaoUsers BuildKaoUsers(const HistEditStore* history, CEditBushouStore* store);
// The first officer of a face picture, null for none.
CBushou* FirstKaoUser(const KaoUsers& users, std::int32_t pictureId);
