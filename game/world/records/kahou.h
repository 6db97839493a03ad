// CKahou: the 160 treasures (tea utensils, swords and the like) that clans own and
// officers hold. A treasure has a two-part name, an owner clan, a holder, a picture, a
// value that grades it, a category, a state and an effect type.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

#include <cstdint>

class CBushou;
class CSeiryoku;

class CKahou : public CBasicRecord {
 public:
  static constexpr int kType = 13;
  // States (bits 0-1 of the flag byte).
  static constexpr std::int32_t kStateUnowned = 0;
  static constexpr std::int32_t kStateOwned = 1;
  static constexpr std::int32_t kStateNotInPlay = 2;
  static constexpr std::int32_t kStateSetAside = 3;

  CKahou() { Reset(); }

  int GetType() const override { return kType; }
  // In play (state not 2) and named.
  bool IsValid() const override { return GetState() != kStateNotInPlay && nameHead_[0] != '\0'; }
  // Owner clan, holder (16-bit ids), picture number, value, category (4 bytes each) and
  // the flag byte.
  bool Serialize(CArchive& archive) override;
  // The two 16-byte name parts.
  bool SerializeFixed(CArchive& archive) override;
  // The head alone when the tail begins with a blank, else "%s %s" of both.
  const char* GetName() const override;

  void Reset();
  std::int32_t GetIndex() const;

  std::int32_t GetState() const { return flags_ & 3; }
  bool IsUnowned() const { return GetState() == kStateUnowned; }
  bool IsOwned() const { return GetState() == kStateOwned; }
  bool IsNotInPlay() const { return GetState() == kStateNotInPlay; }
  bool IsSetAside() const { return GetState() == kStateSetAside; }
  void SetState(std::int32_t state) {
    flags_ = static_cast<std::uint8_t>((flags_ & ~3u) | (static_cast<std::uint32_t>(state) & 3u));
  }
  std::int32_t GetEffectType() const { return (flags_ >> 2) & 7; }
  void SetEffectType(std::int32_t type) {
    flags_ = static_cast<std::uint8_t>((flags_ & ~0x1Cu) |
                                       ((static_cast<std::uint32_t>(type) & 7u) << 2));
  }
  std::uint8_t GetFlags() const { return flags_; }

  // Size 0: picture number + 28424; size 1: + 28478; other sizes -1.
  std::int32_t GetPictureId(std::int32_t size) const;
  std::int32_t GetValue() const { return value_; }
  void SetValue(std::int32_t value) { value_ = value; }
  std::int32_t GetCategory() const { return category_; }
  void SetCategory(std::int32_t category) { category_ = category; }
  std::int32_t GetPictureNo() const { return pictureNo_; }
  void SetPictureNo(std::int32_t n) { pictureNo_ = n; }
  CSeiryoku* GetOwnerClan() const { return ownerClan_; }
  void SetOwnerClan(CSeiryoku* clan) { ownerClan_ = clan; }
  CBushou* GetHolder() const { return holder_; }
  void SetHolder(CBushou* officer) { holder_ = officer; }
  // Copy at most 16 characters.
  void SetNameHead(const char* text);
  void SetNameTail(const char* text);
  const char* GetNameHead() const;
  // The head alone when the tail begins with a blank, else "%s\n%s" of both.
  const char* GetNameTwoLines() const;
  // The head with its long-vowel letters as plain vowels, in a scratch text buffer.
  const char* GetPlainName() const;
  // Message 15172 + 2 x id + id / 50.
  std::int32_t GetDescriptionMsg() const;
  const char* GetDescription() const;
  // value x 2000.
  std::int32_t GetPrice() const { return value_ * 2000; }
  // Category 4..7.
  bool IsArmsCategory() const { return category_ >= 4 && category_ <= 7; }

 private:
  char nameHead_[16];
  char nameTail_[16];
  CSeiryoku* ownerClan_;
  CBushou* holder_;
  std::int32_t pictureNo_;
  std::int32_t value_;
  std::int32_t category_;
  std::uint8_t flags_;
};

// The affinity of an officer for a treasure: the affinity-table entry of his taste (bits
// 29..31 of his flag word) and the treasure's category group, times the value weight of
// its value clamped to 0..10, over 10.
std::int32_t CalcKahouAffinity(const CBushou* officer, const CKahou* treasure);
// The treasure's effect: the value weight of its value (0..10) times 5 for effect type 1,
// -3 for category 3, else 0, over 10, clamped to -20..20; 0 for null.
std::int32_t CalcKahouEffect(const CKahou* treasure);
// "CNSV" for an effect of -20..-1, "OFF" for 0, "PRGS" for 1..20.
const char* GetKahouEffectLabel(const CKahou* treasure);
// The treasures the officer wants: those, not set aside, whose affinity for him exceeds
// his treasure loyalty factor (12); of the whole table with allTreasures, else of his
// clan's storehouse (none without a valid clan). Empties the list first (when given); the
// number found. A clan's lord wants nothing.
std::int32_t CollectWantedKahou(GameList<CKahou*>* list, const CBushou* officer, bool allTreasures);
// Treasures of the whole table in state 0, each appended to list when one is given.
std::int32_t CountUnownedKahou(GameList<CKahou*>* list);
// Among the treasures [first, last) of a category, the first of the highest value; null
// when none.
template <class It>
CKahou* FindBestKahouOfCategory(It first, It last, std::int32_t category) {
  CKahou* best = nullptr;
  for (; first != last; ++first) {
    CKahou* k = *first;
    if (k == nullptr || k->GetCategory() != category) continue;
    if (best == nullptr || k->GetValue() > best->GetValue()) best = k;
  }
  return best;
}
// For pick i = 0..count-1 while from is not empty: moves the element at the keyed random
// position of from to the end of to.
void PickRandomKahou(GameList<CKahou*>& to, GameList<CKahou*>& from, std::int32_t count);
