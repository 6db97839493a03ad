// The detail-map accessory and its creator.
#include "engine/shaders/map/detail_map_accessory.h"

#include <new>

#include "engine/shaders/shader.h"

namespace obgl {

namespace {

// Appends a one-entry parameter set to the shader's description chain, gives that parameter a
// starting value of 1, and builds accessories in caller-supplied memory from a record's options.
// The slot is known only once the set is linked, so LinkParamDescription must run before
// OnInitialize.
constexpr S_SHADER_PARAM_ENTRY kDetailMapEntries[] = {ParamEntryFromWord("detailUVScale", 0x102)};

}  // namespace

const S_SHADER_PARAM_DESC* CDetailMapAccessory::LinkParamDescription(
    const S_SHADER_PARAM_DESC* previous) {
  // A previous set with first 4 and count 2 puts this one at slot 6; null starts at 0. The
  // returned pointer refers to a member, so the accessory must outlive the chain.
  header_ = S_SHADER_PARAM_DESC{previous, previous ? previous->first + previous->count : 0, 1,
                                kDetailMapEntries};
  return &header_;
}

bool CDetailMapAccessory::OnInitialize(CShader& shader) {
  shader.GetOwnBlock()->SetFloat(FirstSlot(), 1.0f);
  return true;
}

bool CDetailMapAccessory::ReadParams(const S_ACCESSORY_RECORD& record) {
  const int32_t* mirror = GetAccessoryOption(record, "Mirror");
  if (!mirror) return false;
  // Mirror 1, TexCoord 1 and Compress 2 combine to 1 | 4 | 16 = 21.
  AddMirror(static_cast<uint32_t>(*mirror));
  const int32_t* texCoord = GetAccessoryOption(record, "TexCoord");
  if (!texCoord) return false;
  AddTexCoord(static_cast<uint32_t>(*texCoord));
  const int32_t* compress = GetAccessoryOption(record, "Compress");
  if (!compress) return false;
  AddCompress(static_cast<uint32_t>(*compress));
  return true;
}

CShaderAccessory* CDetailMapAccessoryCreator::Construct(void* memory,
                                                        const S_ACCESSORY_RECORD& record) {
  auto* accessory = new (memory) CDetailMapAccessory();
  if (accessory->ReadParams(record)) return accessory;
  // Placement new allocated nothing, so only the destructor runs; the memory stays with the
  // caller.
  accessory->~CDetailMapAccessory();
  return nullptr;
}

CDetailMapAccessoryCreator& CDetailMapAccessoryCreator::RegisterInstance() {
  static CDetailMapAccessoryCreator creator;
  return creator;
}

}  // namespace obgl
