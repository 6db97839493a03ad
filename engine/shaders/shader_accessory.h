// Shader accessories: small add-ons that a shader library asks for by name, built by
// registered creators into the shader's own allocation and linked into a chain that the
// decorated shader calls at fixed points of its life.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/shaders/shader_file.h"

namespace obgl {

class CShader;
class CShaderParamBlock;
class IMemoryAllocator;
struct S_SHADER_PARAM_DESC;

// The hash of a name is `AccessoryNameHash`; library records carry the same value.

class CShaderAccessory {
 public:
  CShaderAccessory() = default;
  CShaderAccessory(const CShaderAccessory&) = delete;
  CShaderAccessory& operator=(const CShaderAccessory&) = delete;
  // The memory belongs to the shader: destruction frees nothing.
  virtual ~CShaderAccessory() = default;
  // Extends the chain of parameter descriptions with the accessory's own parameters.
  virtual const S_SHADER_PARAM_DESC* LinkParamDescription(const S_SHADER_PARAM_DESC* description) {
    return description;
  }
  virtual CShaderParamBlock* GetSharedBlock(IMemoryAllocator* /*allocator*/) { return nullptr; }
  virtual bool OnInitialize(CShader& /*shader*/) { return true; }
  virtual bool OnBegin(CShader& /*shader*/) { return true; }
  virtual void OnReleaseTextures(CShader& /*shader*/) {}
  virtual void OnCommit(CShader& /*shader*/) {}
  virtual void OnApplySamplerList(CShader& /*shader*/) {}
  virtual void OnHook(uint32_t /*a*/, const void* /*b*/, const void* /*c*/, CShader& /*shader*/) {}
  virtual bool IsNamed(const char* name, uint32_t hash) const;

  CShaderAccessory* GetNext() const { return next_; }
  const S_ACCESSORY_RECORD* GetRecord() const { return record_; }

 private:
  friend bool BuildAccessoryChain(void*, uint32_t, const S_ACCESSORY_RECORD* const*, uint32_t,
                                  const S_ACCESSORY_RECORD* const*, CShaderAccessory**);
  CShaderAccessory* next_ = nullptr;
  const S_ACCESSORY_RECORD* record_ = nullptr;
};

// A registered maker of one accessory kind. Creators live for the whole run; constructing
// one registers it (in ascending hash order, before creators of an equal hash) and
// destroying it unregisters it.
class CShaderAccessoryCreator {
 public:
  explicit CShaderAccessoryCreator(const char* name);
  CShaderAccessoryCreator(const CShaderAccessoryCreator&) = delete;
  CShaderAccessoryCreator& operator=(const CShaderAccessoryCreator&) = delete;
  virtual ~CShaderAccessoryCreator();
  // Parameters the accessory adds to the shader's own block.
  virtual uint32_t GetParamCount(const S_ACCESSORY_RECORD& /*record*/) const { return 0; }
  virtual uint32_t GetObjectSize(const S_ACCESSORY_RECORD& record) const = 0;
  // Builds the accessory in `memory`; null when it cannot.
  virtual CShaderAccessory* Construct(void* memory, const S_ACCESSORY_RECORD& record) = 0;

  uint32_t GetNameHash() const { return hash_; }
  const char* GetName() const { return name_; }
  // The registered creator for a record: by hash, then by exact name; null when none.
  static CShaderAccessoryCreator* Find(const S_ACCESSORY_RECORD& record);

 private:
  uint32_t hash_;
  const char* name_;
  CShaderAccessoryCreator* next_ = nullptr;
};

// The value of a record's option called `name` (found by its name hash), or null.
const int32_t* GetAccessoryOption(const S_ACCESSORY_RECORD& record, const char* name);

// Bytes (each accessory's size raised to a multiple of 16) and parameters that the records'
// accessories need, added to `bytes` and `params`; false when a required record has no
// creator (the counts gathered so far are left in the outputs).
bool AddAccessorySizes(uint32_t count, const S_ACCESSORY_RECORD* const* records, uint32_t& bytes,
                       uint32_t& params);

// Builds the accessories of the library's records, then of the extra records, one behind
// the other from `memory`, skipping records without a creator. `first` gets the chain (null
// when nothing was built). False when a creator refuses or nothing was built; the
// accessories built before a refusal stay linked in `first` for `DestroyAccessoryChain`.
bool BuildAccessoryChain(void* memory, uint32_t count, const S_ACCESSORY_RECORD* const* records,
                         uint32_t extraCount, const S_ACCESSORY_RECORD* const* extraRecords,
                         CShaderAccessory** first);

// Chain walks, from the first accessory.
const S_SHADER_PARAM_DESC* LinkChainParams(CShaderAccessory* first,
                                           const S_SHADER_PARAM_DESC* description);
// Every non-null shared block, at most 4 (the walk stops at a fifth); their count.
uint32_t CollectSharedBlocks(CShaderAccessory* first, CShaderParamBlock** out,
                             IMemoryAllocator* allocator);
// Stops with false at the first accessory that refuses.
bool ChainInitialize(CShaderAccessory* first, CShader& shader);
bool ChainBegin(CShaderAccessory* first, CShader& shader);
void ChainCommit(CShaderAccessory* first, CShader& shader);
void ChainReleaseTextures(CShaderAccessory* first, CShader& shader);
void ChainApplySamplerList(CShaderAccessory* first, CShader& shader);
void ChainHook(CShaderAccessory* first, uint32_t a, const void* b, const void* c, CShader& shader);
CShaderAccessory* FindInChain(CShaderAccessory* first, const char* name);
void DestroyAccessoryChain(CShaderAccessory* first);

}  // namespace obgl
