// CMeireiManager: the order registry that owns every running timed order. It hands out
// the ids 0..2280 from a stack of free ids (the id released last is handed out first),
// finds an order by id, steps every order at 8:00 and 22:00, deletes finished orders at
// the end of that pass, and saves and restores the whole set with the game.
//
// The order factory CreateMeirei turns a kind number into a new order; commands, the AI
// and the rules start an order with CreateAndRegisterMeirei.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/meirei_registry.h"
#include "game/world/orders/meirei.h"

#include <array>
#include <cstdint>
#include <functional>

class CArchive;

class CMeireiManager final : public IMeireiRegistry {
 public:
  static constexpr std::int32_t kIdCount = CMeirei::kIdCount;
  // The value that ends the saved registry (written, read back and not checked).
  static constexpr std::uint32_t kEndMarker = 0x00CA1420;
  // The hours at which orders are stepped.
  static constexpr std::int32_t kMorningHour = 8;
  static constexpr std::int32_t kEveningHour = 22;

  CMeireiManager();
  ~CMeireiManager() override;
  CMeireiManager(const CMeireiManager&) = delete;
  CMeireiManager& operator=(const CMeireiManager&) = delete;

  // ---- the registry seam of the world
  CMeirei* Find(std::int32_t id) const override;
  std::int32_t GetId(const CMeirei* order) const override;
  // Every order that is not deleted, in ascending id order.
  void ForEach(const std::function<void(CMeirei*)>& visit) const override;
  // Every officer an order lists is linked to that order again.
  void RebindOfficers() override;
  void PostLoadFixUp() override { AfterLoad(); }

  // Gives the order the next free id and lists it; false (nothing changed) when every id is
  // taken or the order is null.
  bool Register(CMeirei* order);
  // A finished order leaves the live list for the delete list; null does nothing.
  void Delete(CMeirei* order);
  // The pass of every 2-hour step: at 8:00 and 22:00 steps every order, deletes the
  // finished ones and flushes the relation cache's queued province refreshes.
  void Update();
  // Destroys every order (the free chain is left as it is).
  void Clear();
  // Every order's AfterLoad, in id order and then in live-list order.
  void AfterLoad();
  // The saved registry; a load checks the free chain, the kinds and the ids and fails
  // (leaving the registry empty) on anything out of range. True when the archive is
  // healthy.
  bool Serialize(CArchive& archive);
  bool SerializeFreeChain(CArchive& archive);

  const GameList<CMeirei*>& LiveOrders() const { return meireiList_; }
  const GameList<CMeirei*>& DeleteList() const { return deleteList_; }
  std::int32_t GetOrderCount() const { return orderCount_; }
  std::int16_t GetFreeHead() const { return freeHead_; }

 private:
  void ResetFreeChain();
  bool TransferOrderList(CArchive& archive, GameList<CMeirei*>& list);
  bool IsFreeChainValid() const;
  void DestroyOrder(CMeirei* order);
  // The order table by id: the order held under an id, every id marked in a bit word so
  // that a walk in id order skips the empty ones without reading their slots.
  void PutOrder(std::int32_t id, CMeirei* order);
  void EraseOrder(std::int32_t id);
  void ClearOrders();
  // The lowest id at or above `from` that holds an order; -1 when none.
  std::int32_t NextOrderId(std::int32_t from) const;

  static constexpr std::size_t kOrderWordCount = (kIdCount + 63) / 64;
  std::array<CMeirei*, kIdCount> orderById_{};
  std::array<std::uint64_t, kOrderWordCount> orderIdBits_{};
  std::int32_t orderCount_ = 0;
  GameList<CMeirei*> meireiList_;
  GameList<CMeirei*> deleteList_;
  std::array<std::int16_t, kIdCount> freeChain_{};
  std::int16_t freeHead_ = 0;
};

// The world's order registry; null without a world or when its registry is another kind.
CMeireiManager* GetMeireiManager();
// Makes the world build a CMeireiManager at every clear.
void InstallMeireiManager();
// Whether the world builds CMeireiManagers now.
bool IsMeireiManagerInstalled();

// A new unregistered order of the kind; null for kind 2, a kind outside 0..17, or when
// memory is exhausted.
CMeirei* CreateMeirei(std::int32_t kind);
// A new order of the kind registered with the world's registry; null (nothing registered)
// when the factory or the registry refuses.
CMeirei* CreateAndRegisterMeirei(std::int32_t kind);
// The order when it is non-null and of kind k, else null.
CMeirei* CastMeirei(CMeirei* order, std::int32_t k);
