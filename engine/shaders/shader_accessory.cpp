// The accessory registry and the chain walks.
#include "engine/shaders/shader_accessory.h"

#include <cstring>
#include <new>

namespace obgl {

namespace {

// Creators in ascending order of their name hash (unsigned).
CShaderAccessoryCreator*& RegistryHead() {
  // A function-local static is set up before its first use, so a creator constructed during static
  // initialisation in another source file can register whatever order those files are initialised
  // in.
  static CShaderAccessoryCreator* head = nullptr;
  return head;
}

// Adds 15 and clears the low four bits: 1 gives 16, 16 stays 16, 17 gives 32. Sizing and building
// both step by this value, so the bytes reserved match the bytes used.
constexpr uint32_t AccessoryStride(uint32_t bytes) { return (bytes + 15u) & ~15u; }

}  // namespace

const int32_t* GetAccessoryOption(const S_ACCESSORY_RECORD& record, const char* name) {
  const uint32_t hash = AccessoryNameHash(name);
  // Items are pairs, the option's name hash and then its value: option 3 has its hash at index 6
  // and its value at 7. The first matching hash wins, and the result points into the record's own
  // data, not to a copy.
  const uint32_t* items = record.Items();
  for (uint32_t i = 0; i < record.itemCount; ++i)
    if (items[2 * i] == hash) return reinterpret_cast<const int32_t*>(&items[2 * i + 1]);
  return nullptr;
}

bool CShaderAccessory::IsNamed(const char* name, uint32_t hash) const {
  // `record_` is null until `BuildAccessoryChain` sets it, so an accessory outside a chain matches
  // no name. The hash test spares most string comparisons.
  return record_ && hash == record_->hash && name && std::strcmp(name, record_->Name()) == 0;
}

CShaderAccessoryCreator::CShaderAccessoryCreator(const char* name)
    : hash_(AccessoryNameHash(name)), name_(name) {
  // `link` addresses the pointer to be changed, either the head or some creator's `next_`, so
  // inserting at the front needs no special case.
  CShaderAccessoryCreator** link = &RegistryHead();
  while (*link && (*link)->hash_ < hash_) link = &(*link)->next_;
  next_ = *link;
  *link = this;
}

CShaderAccessoryCreator::~CShaderAccessoryCreator() {
  for (CShaderAccessoryCreator** link = &RegistryHead(); *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      return;
    }
  }
}

CShaderAccessoryCreator* CShaderAccessoryCreator::Find(const S_ACCESSORY_RECORD& record) {
  for (CShaderAccessoryCreator* creator = RegistryHead(); creator; creator = creator->next_) {
    // The list ascends by hash, so no later creator can match once a larger hash appears.
    if (creator->hash_ > record.hash) return nullptr;
    // Different names may share a hash; on a name mismatch the walk goes on through the creators
    // of equal hash.
    if (creator->hash_ == record.hash && std::strcmp(creator->name_, record.Name()) == 0)
      return creator;
  }
  return nullptr;
}

bool AddAccessorySizes(uint32_t count, const S_ACCESSORY_RECORD* const* records, uint32_t& bytes,
                       uint32_t& params) {
  for (uint32_t i = 0; i < count; ++i) {
    const S_ACCESSORY_RECORD& record = *records[i];
    const CShaderAccessoryCreator* creator = CShaderAccessoryCreator::Find(record);
    if (!creator) {
      // An optional record without a creator adds nothing here, and the build skips it as well, so
      // the two stay in step.
      if ((record.flags & kAccessoryRequired) != 0) return false;
      continue;
    }
    bytes += AccessoryStride(creator->GetObjectSize(record));
    params += creator->GetParamCount(record);
  }
  return true;
}

bool BuildAccessoryChain(void* memory, uint32_t count, const S_ACCESSORY_RECORD* const* records,
                         uint32_t extraCount, const S_ACCESSORY_RECORD* const* extraRecords,
                         CShaderAccessory** first) {
  *first = nullptr;
  // `link` is the slot that the next accessory goes into: first the caller's pointer, then the
  // `next_` of the last one built. The chain therefore keeps record order and ends in null after
  // every step.
  CShaderAccessory** link = first;
  auto* place = static_cast<uint8_t*>(memory);
  const auto build = [&](const S_ACCESSORY_RECORD& record) {
    CShaderAccessoryCreator* creator = CShaderAccessoryCreator::Find(record);
    // True means carry on. Flags are not looked at here; `AddAccessorySizes` is what refuses a
    // required record without a creator, so it has to run first.
    if (!creator) return true;
    CShaderAccessory* accessory = creator->Construct(place, record);
    if (!accessory) return false;
    // Set only after `Construct` returns, so an accessory's constructor cannot rely on
    // `GetRecord`. The pointer is kept, so the record must outlive the accessory.
    accessory->record_ = &record;
    accessory->next_ = nullptr;
    *link = accessory;
    link = &accessory->next_;
    // Must be the same stride that sizing counted. Objects of 20 and 40 bytes start at offsets 0
    // and 32, and `place` ends at 80.
    place += AccessoryStride(creator->GetObjectSize(record));
    return true;
  };
  for (uint32_t i = 0; i < count; ++i)
    if (!build(*records[i])) return false;
  for (uint32_t i = 0; i < extraCount; ++i)
    if (!build(*extraRecords[i])) return false;
  return *first != nullptr;
}

const S_SHADER_PARAM_DESC* LinkChainParams(CShaderAccessory* first,
                                           const S_SHADER_PARAM_DESC* description) {
  // Each accessory receives what the one before it returned, so the last one decides the head of
  // the resulting description chain.
  for (CShaderAccessory* a = first; a; a = a->GetNext())
    description = a->LinkParamDescription(description);
  return description;
}

uint32_t CollectSharedBlocks(CShaderAccessory* first, CShaderParamBlock** out,
                             IMemoryAllocator* allocator) {
  constexpr uint32_t kMaxSharedBlocks = 4;
  uint32_t count = 0;
  for (CShaderAccessory* a = first; a; a = a->GetNext()) {
    CShaderParamBlock* block = a->GetSharedBlock(allocator);
    if (!block) continue;
    // Tested after the null check, so accessories without a block don't use up a slot. `out` needs
    // room for four pointers.
    if (count == kMaxSharedBlocks) break;
    out[count++] = block;
  }
  return count;
}

bool ChainInitialize(CShaderAccessory* first, CShader& shader) {
  // Accessories that accepted before a refusal are not undone here.
  for (CShaderAccessory* a = first; a; a = a->GetNext())
    if (!a->OnInitialize(shader)) return false;
  return true;
}

bool ChainBegin(CShaderAccessory* first, CShader& shader) {
  for (CShaderAccessory* a = first; a; a = a->GetNext())
    if (!a->OnBegin(shader)) return false;
  return true;
}

void ChainCommit(CShaderAccessory* first, CShader& shader) {
  for (CShaderAccessory* a = first; a; a = a->GetNext()) a->OnCommit(shader);
}

void ChainReleaseTextures(CShaderAccessory* first, CShader& shader) {
  for (CShaderAccessory* a = first; a; a = a->GetNext()) a->OnReleaseTextures(shader);
}

void ChainApplySamplerList(CShaderAccessory* first, CShader& shader) {
  for (CShaderAccessory* a = first; a; a = a->GetNext()) a->OnApplySamplerList(shader);
}

void ChainHook(CShaderAccessory* first, uint32_t a, const void* b, const void* c, CShader& shader) {
  for (CShaderAccessory* x = first; x; x = x->GetNext()) x->OnHook(a, b, c, shader);
}

CShaderAccessory* FindInChain(CShaderAccessory* first, const char* name) {
  const uint32_t hash = AccessoryNameHash(name);
  for (CShaderAccessory* a = first; a; a = a->GetNext())
    if (a->IsNamed(name, hash)) return a;
  return nullptr;
}

void DestroyAccessoryChain(CShaderAccessory* first) {
  while (first) {
    // Read before the destructor runs, because `next_` is gone afterwards. The destructor is
    // called explicitly since the accessories were built inside the shader's allocation.
    CShaderAccessory* next = first->GetNext();
    first->~CShaderAccessory();
    first = next;
  }
}

}  // namespace obgl
