// CPortraitVariantTable: which picture shows each variant of an officer's portrait. Data file
// 605 of the resource archives holds 1,919 portrait keys (16-bit signed, little-endian), then
// twelve columns of 1,919 offsets, column c giving the offset of the key at the same position
// into the picture range of variant kind c. The officer directory loads it once and asks it
// for the picture of a portrait and a kind.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/resource/portrait_pictures.h"

class CPortraitVariantTable {
 public:
  static constexpr std::uint32_t kFileId = 605;
  static constexpr std::int32_t kKeys = 1919;
  static constexpr std::int32_t kKinds = 12;
  // The file's size: the keys and the twelve columns of 16-bit values.
  static constexpr std::uint32_t kFileBytes = 2u * kKeys * (1 + kKinds);

  // The picture range of each kind: first and last id.
  struct kind_range {
    std::int32_t first;
    std::int32_t last;
  };
  static constexpr std::array<kind_range, kKinds> kKindRanges = {{{39319, 39371},
                                                                  {39372, 39795},
                                                                  {39796, 40418},
                                                                  {40419, 41347},
                                                                  {41348, 42378},
                                                                  {42379, 43118},
                                                                  {43119, 44058},
                                                                  {44059, 45857},
                                                                  {45858, 47783},
                                                                  {47784, 49004},
                                                                  {49005, 50415},
                                                                  {50416, 51946}}};

  CPortraitVariantTable() = default;
  virtual ~CPortraitVariantTable() = default;
  CPortraitVariantTable(const CPortraitVariantTable&) = delete;
  CPortraitVariantTable& operator=(const CPortraitVariantTable&) = delete;

  // Loads file 605 through the data-file loader into the game heap. False, with the table
  // empty, when the file cannot be loaded or is shorter than kFileBytes.
  virtual bool Load();
  // Returns the block to the game heap.
  virtual void Unload();
  // The table from the file's bytes (copied); false, with the table empty, when they are
  // fewer than kFileBytes.
  bool Assign(std::span<const std::uint8_t> bytes);
  bool IsLoaded() const { return data_.data != nullptr; }

  // The picture of a portrait key's variant kind: the kind's first id plus the offset at the
  // key's first position. -1 for a negative key, a key the table does not hold, a kind outside
  // 0..11, an offset that is negative or past the kind's range, and while nothing is loaded.
  std::int32_t Lookup(std::int32_t key, std::int32_t kind) const;

  // The names the officer directory uses.
  std::int32_t GetVariantPicture(std::int32_t portrait, std::int32_t kind) const {
    return Lookup(portrait, kind);
  }
  void Release() { Unload(); }

 private:
  std::int16_t ValueAt(std::int32_t index) const;

  GameHeapBytes data_;
};

using CKaoVariantTable = CPortraitVariantTable;
