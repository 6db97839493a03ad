// Creating material shaders: one allocation holds the shader object (the plain class, or
// the decorator over it when the library names accessories), the accessories, the own
// parameter block, the program arrays and the technique buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/input_stream.h"
#include "engine/model/model_memory.h"
#include "engine/shaders/shader_decorator.h"

namespace obgl {

// What every create function takes besides the library.
struct S_SHADER_CREATE_ARGS {
  CDX9GraphicsDevice* device = nullptr;
  uint32_t sharedBlockCount = 0;
  CShaderParamBlock* const* sharedBlocks = nullptr;
  IMemoryAllocator* allocator = nullptr;  // null: the engine system's default
  bool createPrograms = false;            // validate: every program of the library is made now
  CShaderStateManager* stateManager = nullptr;
  // Accessories the caller adds behind the library's own (its records outlive the shader).
  uint32_t extraAccessoryCount = 0;
  const S_ACCESSORY_RECORD* const* extraAccessories = nullptr;
};

// Accessories one shader may carry, the library's and the caller's together.
inline constexpr uint32_t kMaxShaderAccessories = 4;

// The sizes of the allocation's parts, in order.
struct S_SHADER_LAYOUT {
  size_t object = 0;
  size_t accessories = 0;
  size_t ownBlock = 0;
  size_t programs = 0;
  size_t techniques = 0;
  size_t Total() const { return object + accessories + ownBlock + programs + techniques; }
};

// Parameters of a description chain (every link's own).
uint32_t CountChainParams(const S_SHADER_PARAM_DESC* description);
// The accessory records of a library; false when a required one has no creator. `bytes` and
// `params` get what the accessories need (what was gathered before a failure).
bool GetAccessorySizes(const CShaderFile& library, uint32_t& bytes, uint32_t& params);
S_SHADER_LAYOUT ShaderLayout(size_t objectBytes, uint32_t accessoryBytes, uint32_t ownParams,
                             const CShaderFile& library);
// Initialises a shader built at `memory`; releases it and returns null on failure.
CShader* InitializeShader(CShader* shader, uint8_t* memory, const S_SHADER_LAYOUT& layout,
                          const S_SHADER_PARAM_DESC* description, uint32_t sharedCount,
                          CShaderParamBlock* const* shared, CShaderFile* library,
                          const S_SHADER_CREATE_ARGS& args, IMemoryAllocator* allocator);
// The accessories' shared blocks before the caller's; false when more than four in all.
bool MergeSharedBlocks(CShaderParamBlock* const* accessoryBlocks, uint32_t accessoryCount,
                       const S_SHADER_CREATE_ARGS& args, CShaderParamBlock** out, uint32_t& count);
// The library's accessory records in order (at most `capacity`); their count.
uint32_t ListAccessoryRecords(const CShaderFile& library, const S_ACCESSORY_RECORD** out,
                              uint32_t capacity);
inline constexpr uint32_t kMaxAccessoryRecords = 32;

// Accessories of a chain.
uint32_t CountChainAccessories(const CShaderAccessory* first);

// T's shader from a library with one reference, or null. The library reference passed in
// is always consumed. With accessories (the library's or the caller's extra ones, at most
// four in all) the object is the decorator over T.
template <class T>
CShader* CreateShaderFromLibrary(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
  if (!library) return nullptr;
  IMemoryAllocator* allocator = ResolveModelAllocator(args.allocator);
  uint32_t accessoryBytes = 0, accessoryParams = 0;
  if (!allocator || !GetAccessorySizes(*library, accessoryBytes, accessoryParams) ||
      !AddAccessorySizes(args.extraAccessoryCount, args.extraAccessories, accessoryBytes,
                         accessoryParams)) {
    library->Release();
    return nullptr;
  }
  using Decorated = CShaderDecorator<T>;
  const bool decorate = accessoryBytes > 0;
  const uint32_t ownParams = accessoryParams + CountChainParams(T::OwnParamDescription());
  const S_SHADER_LAYOUT layout = ShaderLayout(decorate ? Decorated::ObjectBytes() : sizeof(T),
                                              accessoryBytes, ownParams, *library);
  auto* memory = static_cast<uint8_t*>(
      allocator->AllocateAlignedZeroed(layout.Total(), 16, kShaderAllocationTag));
  if (!memory) {
    library->Release();
    return nullptr;
  }
  CShader* shader = nullptr;
  const S_SHADER_PARAM_DESC* description = T::OwnParamDescription();
  CShaderParamBlock* merged[kSharedBlockSlots] = {};
  CShaderParamBlock* const* shared = args.sharedBlocks;
  uint32_t sharedCount = args.sharedBlockCount;
  if (decorate) {
    auto* decorated = new (memory) Decorated(allocator);
    decorated->SetRefCount(1);
    decorated->ClearFlags(shader_flag::kInDecoratorCommit);
    shader = decorated;
    const S_ACCESSORY_RECORD* records[kMaxAccessoryRecords];
    const uint32_t count = ListAccessoryRecords(*library, records, kMaxAccessoryRecords);
    CShaderParamBlock* accessoryBlocks[kSharedBlockSlots] = {};
    uint32_t accessoryCount = 0;
    bool built =
        decorated->BuildChain(count, records, args.extraAccessoryCount, args.extraAccessories) &&
        CountChainAccessories(decorated->GetFirstAccessory()) <= kMaxShaderAccessories;
    if (built) {
      description = decorated->LinkChainParams(description);
      accessoryCount = decorated->CollectSharedBlocks(accessoryBlocks, allocator);
      built = MergeSharedBlocks(accessoryBlocks, accessoryCount, args, merged, sharedCount);
      shared = merged;
    }
    if (!built) {
      shader->Release();
      library->Release();
      return nullptr;
    }
  } else {
    shader = new (memory) T(allocator);
    shader->SetRefCount(1);
  }
  shader = InitializeShader(shader, memory, layout, description, sharedCount, shared, library, args,
                            allocator);
  library->Release();
  return shader;
}

template <class T>
CShader* CShaderDecorator<T>::Create(CShaderFile* library, const S_SHADER_CREATE_ARGS& args) {
  return CreateShaderFromLibrary<T>(library, args);
}

// Loads the library from `stream` (program blobs from `blobAllocator` when programs are
// made now and it is given) and creates T's shader from it; null when either fails.
template <class T>
CShader* CreateShaderFromStream(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                IMemoryAllocator* blobAllocator) {
  IMemoryAllocator* allocator = ResolveModelAllocator(args.allocator);
  IMemoryAllocator* blobs = args.createPrograms && blobAllocator ? blobAllocator : allocator;
  CShaderFile* library = CShaderFile::Load(stream, allocator, blobs);
  return library ? CreateShaderFromLibrary<T>(library, args) : nullptr;
}

}  // namespace obgl
