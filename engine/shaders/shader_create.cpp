// The parts of shader creation that do not depend on the shader class.
#include "engine/shaders/shader_create.h"

#include <algorithm>

namespace obgl {

namespace {

// Plans how a single allocation is divided for a shader, then starts the shader inside it.
// `CreateShaderFromLibrary` gathers accessory sizes and parameter counts first, and `ShaderLayout`
// turns them into the sizes of consecutive parts. `InitializeShader` later walks those parts to
// hand out addresses, so both must agree on their order. Shared blocks from accessories and caller
// are merged in between.
constexpr size_t RoundToBlock(size_t bytes) { return (bytes + 15) & ~size_t{15}; }

}  // namespace

uint32_t CountChainParams(const S_SHADER_PARAM_DESC* description) {
  uint32_t count = 0;
  for (; description; description = description->parent) count += description->count;
  return count;
}

uint32_t CountChainAccessories(const CShaderAccessory* first) {
  uint32_t count = 0;
  for (; first; first = first->GetNext()) ++count;
  return count;
}

uint32_t ListAccessoryRecords(const CShaderFile& library, const S_ACCESSORY_RECORD** out,
                              uint32_t capacity) {
  uint32_t n = 0;
  // Null records are skipped, so the count returned can be lower than `AccessoryCount`.
  for (uint32_t i = 0; i < library.AccessoryCount() && n < capacity; ++i)
    if (const S_ACCESSORY_RECORD* record = library.Accessory(i)) out[n++] = record;
  return n;
}

bool GetAccessorySizes(const CShaderFile& library, uint32_t& bytes, uint32_t& params) {
  // `AddAccessorySizes` only adds to its outputs, so they start from zero here; the caller's extra
  // records are then added on top by a second call.
  bytes = params = 0;
  const S_ACCESSORY_RECORD* records[kMaxAccessoryRecords];
  // A library naming more accessories than a shader can chain is refused.
  if (library.AccessoryCount() > kMaxAccessoryRecords) return false;
  const uint32_t count = ListAccessoryRecords(library, records, kMaxAccessoryRecords);
  return AddAccessorySizes(count, records, bytes, params);
}

S_SHADER_LAYOUT ShaderLayout(size_t objectBytes, uint32_t accessoryBytes, uint32_t ownParams,
                             const CShaderFile& library) {
  S_SHADER_LAYOUT layout;
  layout.object = RoundToBlock(objectBytes);
  // Needs no rounding, as it is a sum of strides that are already multiples of 16.
  layout.accessories = accessoryBytes;
  // Without own parameters the size stays 0, which `InitializeShader` takes to mean no block and
  // no description.
  if (ownParams)
    layout.ownBlock =
        RoundToBlock(sizeof(CShaderParamBlock) + size_t{ownParams} * sizeof(S_SHADER_PARAM_SLOT));
  // One pointer per program. With 8-byte pointers, 2 vertex and 3 pixel programs take 40 bytes,
  // rounded to 48.
  layout.programs =
      RoundToBlock(sizeof(CShaderBindingList*) *
                   (size_t{library.VertexProgramCount()} + library.PixelProgramCount()));
  if (library.TechniqueCount() && library.TechniqueSize())
    layout.techniques = RoundToBlock(2 * size_t{library.TechniqueSize()});
  return layout;
}

bool MergeSharedBlocks(CShaderParamBlock* const* accessoryBlocks, uint32_t accessoryCount,
                       const S_SHADER_CREATE_ARGS& args, CShaderParamBlock** out, uint32_t& count) {
  // Checked before any copying, because `out` has only `kSharedBlockSlots` entries; on failure
  // `out` and `count` are left untouched.
  if (accessoryCount + args.sharedBlockCount > kSharedBlockSlots) return false;
  std::copy_n(accessoryBlocks, accessoryCount, out);
  std::copy_n(args.sharedBlocks, args.sharedBlockCount, out + accessoryCount);
  count = accessoryCount + args.sharedBlockCount;
  return true;
}

CShader* InitializeShader(CShader* shader, uint8_t* memory, const S_SHADER_LAYOUT& layout,
                          const S_SHADER_PARAM_DESC* description, uint32_t sharedCount,
                          CShaderParamBlock* const* shared, CShaderFile* library,
                          const S_SHADER_CREATE_ARGS& args, IMemoryAllocator* allocator) {
  uint8_t* at = memory + layout.object + layout.accessories;
  S_SHADER_INIT init;
  init.device = args.device;
  init.allocator = allocator;
  init.library = library;
  init.ownBlockMemory = layout.ownBlock ? at : nullptr;
  init.ownBlockDescription = layout.ownBlock ? description : nullptr;
  at += layout.ownBlock;
  init.sharedBlockCount = sharedCount;
  init.sharedBlocks = shared;
  init.vertexPrograms = reinterpret_cast<CShaderBindingList**>(at);
  // The pixel array follows the vertex array directly; only their sum was rounded.
  init.pixelPrograms = init.vertexPrograms + library->VertexProgramCount();
  at += layout.programs;
  init.techniqueBuffer = layout.techniques ? at : nullptr;
  init.stateManager = args.stateManager;
  // Programs are created only once `Initialize` has succeeded. On failure the shader's reference
  // is released here, while the library reference stays with the caller, which releases it on
  // either outcome.
  if (!shader->Initialize(init) || (args.createPrograms && !shader->CreatePrograms())) {
    shader->Release();
    return nullptr;
  }
  return shader;
}

}  // namespace obgl
