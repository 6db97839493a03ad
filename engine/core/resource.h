// Reference-counted bases of every engine object, and the shutdown callback record.
#pragma once

#include <cstdint>

namespace obgl {

// Engine object with a plain count: owners change it without a lock. Objects are made by
// creation functions that return them with a count of 1; `Destroy` runs the destructor and
// gives the memory back to the allocator that made the object.
class CResource {
 public:
  CResource() = default;
  CResource(const CResource&) = delete;
  CResource& operator=(const CResource&) = delete;
  virtual ~CResource() = default;
  virtual bool IsThreadSafe() const { return false; }
  virtual void Destroy() = 0;
  // The thread-safety query under the name some callers use.
  bool IsSafe() const { return IsThreadSafe(); }

  int32_t AddRef() { return ++refCount_; }
  // Drops one reference; `Destroy` runs when it was the last.
  int32_t Release() {
    const int32_t count = --refCount_;
    if (count == 0) Destroy();
    return count;
  }
  int32_t GetRefCount() const { return refCount_; }
  void SetRefCount(int32_t count) { refCount_ = count; }

 protected:
  int32_t refCount_ = 0;
};

// Engine object whose count changes only under the engine system lock.
class CSafeResource : public CResource {
 public:
  bool IsThreadSafe() const override { return true; }
  int32_t AddRef();
  // Drops one reference under the system lock; `Destroy` runs after the lock is left.
  int32_t Release();
};

// Entry of the system object's shutdown list; `Run` is called when the system goes away.
class CSystemCallBack {
 public:
  virtual ~CSystemCallBack() = default;
  virtual void Run() = 0;

 private:
  friend class CDX9System;
  CSystemCallBack* next_ = nullptr;
};

}  // namespace obgl
