// CObjectHandle: a counted reference to an object that may be deleted while the game runs
// (a running order). Every handle to one object shares one control block, which remembers
// the object's address and is told when the object goes away; a handle then reads null,
// and a new object at a recycled address never revives it.
//
// The registry that maps addresses to blocks is one per process, created with the world's
// tables (or on first use) and destroyed with them. Main thread only.
#pragma once

#include <cstdint>

struct CObjectHandleBlock {
  std::uintptr_t key = 0;  // the address as registered; 0 only in the null block
  void* object = nullptr;  // the object while it exists
  std::int32_t count = 0;  // handles holding the block
};

class CObjectHandle {
 public:
  // The null handle.
  CObjectHandle() = default;
  // A handle to the object (one more count of its block); null gives the null handle.
  static CObjectHandle FromObject(void* object);

  CObjectHandle(const CObjectHandle& other) { CopyFrom(other); }
  CObjectHandle& operator=(const CObjectHandle& other) {
    Assign(other);
    return *this;
  }
  CObjectHandle(CObjectHandle&& other) noexcept : block_(other.block_) {
    other.block_ = NullBlock();
  }
  CObjectHandle& operator=(CObjectHandle&& other) noexcept;
  ~CObjectHandle() { Release(); }

  // Takes the other handle's block with one more count (this handle must hold none).
  void CopyFrom(const CObjectHandle& other);
  // Gives back the current block unless it is the other's, then takes the other's.
  void Assign(const CObjectHandle& other);
  // Gives back the count; the handle becomes the null handle. The block goes away with
  // its last count.
  void Release();

  // The object; null once it was deleted, and for the null handle.
  void* Get() const { return block_->object; }
  bool IsExpired() const { return block_->object == nullptr; }
  bool IsNull() const { return block_ == NullBlock(); }
  const CObjectHandleBlock* Block() const { return block_; }

  // The block every null handle shares; never counted, never freed.
  static CObjectHandleBlock* NullBlock();
  // The object is being deleted: every handle to it expires now.
  static void NotifyDestroyed(const void* object);

 private:
  CObjectHandleBlock* block_ = NullBlock();
};

// The registry's life: created with the world's tables (nothing when it exists), destroyed
// with them. Blocks still held when it is destroyed expire and are freed by their last
// handle. EnsureHandleRegistry creates it on first use.
void CreateHandleRegistry();
void DestroyHandleRegistry();
void EnsureHandleRegistry();
// Number of blocks the registry keeps (the null block not counted); 0 without a registry.
std::int32_t HandleRegistryBlockCount();
