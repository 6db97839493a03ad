// The material shader base: initialisation, programs, variations, passes and the commit.
#include "engine/shaders/shader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_program.h"
#include "engine/shadow/shadow_mapper.h"

namespace obgl {

using namespace shader_flag;

namespace {

// Capability bits: 2k = table k exists, 2k + 1 = it has several entries; 12/13 techniques.
constexpr uint32_t kTechniqueTable = 6;
// Two bits per table k: bit 2k says the library has the table, bit 2k + 1 that it has more than
// one entry. A stage table (k = 4) with three entries sets bits 8 and 9, which is 0x300. Code that
// wants to search for a better entry tests HasChoices first, because a single entry leaves nothing
// to choose.
constexpr uint32_t HasTable(uint32_t k) { return 1u << (2 * k); }
constexpr uint32_t HasChoices(uint32_t k) { return 1u << (2 * k + 1); }
constexpr uint32_t kLightingTable = 0, kOutputTable = 1, kSkinningTable = 2, kColorTable = 3,
                   kStageTable = 4, kAuxTable = 5;
static_assert(HasTable(kSkinningTable) == kHasSkinningTable);

constexpr const char* kStageSamplerNames[kStageEntryStages] = {
    "sStage0", "sStage1", "sStage2", "sStage3", "sStage4", "sStage5", "sStage6", "sStage7"};
constexpr const char* kShadowSamplerNames[4] = {"sShadow", "sShadow2", "sShadow3", "sShadow4"};

// Shadow samplers by shadow type: 1 up to type 12, then 2, 3, 4 for 13-15 and again 16-18.
uint32_t ShadowSamplersOf(uint32_t type) {
  if (type >= 13 && type <= 15) return type - 11;
  if (type >= 16 && type <= 18) return type - 14;
  return 1;
}

// Stage words of a material entry.
constexpr uint32_t kTexIndex = 0, kTexCoordSet = 1, kVertexCode = 2, kPixelCode = 3,
                   kColourMode = 4, kAlphaMode = 5;

constexpr uint32_t kSkinningModeMask = 0x20 | 0x40 | 0x80;
constexpr uint32_t kPreviousMatrices = 0x80;
constexpr uint32_t kMaxBoneRows = 384;     // mL2W: 128 bones of 3 rows
constexpr uint32_t kTexIdxComponents = 8;  // the two texIdx vectors

}  // namespace

// Empties the records and sets notApplied, which stays true until ApplySamplerList enters a
// record. RefreshStageBinding reads that flag to tell whether textures can be assigned by usage
// code at all.
void S_SAMPLER_REGISTER_TABLE::Reset() {
  for (S_SAMPLER_REGISTER& r : records) r = S_SAMPLER_REGISTER{};
  componentsInUse = 0;
  notApplied = true;
}

S_SAMPLER_REGISTER* S_SAMPLER_REGISTER_TABLE::Find(uint32_t code) {
  return const_cast<S_SAMPLER_REGISTER*>(std::as_const(*this).Find(code));
}

const S_SAMPLER_REGISTER* S_SAMPLER_REGISTER_TABLE::Find(uint32_t code) const {
  // Folds a usage code into a record index: code 3 gives index 3, and code 130 gives 2 + 8 * (0 +
  // 6 * 1) = 50. An index past the table returns null, so callers test the result before they use
  // it.
  const uint32_t index = code % 8 + 8 * ((code / 8) % 16 + 6 * (code / 128));
  return index < kSamplerRegisterRecords ? &records[index] : nullptr;
}

CShader::CShader(IMemoryAllocator* allocator) : allocator_(allocator) {
  // These flags make the first commit build the stage table, look for a stage variation and assign
  // samplers. Initialize adds the flags for programs and the pass table to them.
  flags_ = kRebuildStages | kReselectStages | kRefreshSamplers | kUploadStageConstants;
  registers_[0].Reset();
  registers_[1].Reset();
}

CShader::~CShader() {
  // The programs go first: ReleasePrograms asks the library for the program counts and the manager
  // for the programs in use, so both must still be held at that point.
  if (library_) {
    ReleasePrograms();
    library_->Release();
  }
  // The manager keeps this shader's blocks and lighting entry while it is current, so it
  // forgets the shader whether or not it has an own block.
  if (manager_ && manager_->CurrentShader() == this) manager_->SetCurrentShader(nullptr);
  for (CShaderParamBlock*& block : shared_) {
    if (block) block->Release();
    block = nullptr;
  }
  if (textures_) textures_->Release();
  if (manager_) manager_->Release();
  if (device_) device_->Release();
}

void CShader::Destroy() {
  // The allocator pointer and the block address are read before the destructor runs, since neither
  // can be taken from a destroyed object. The dynamic_cast to void* gives the start of the most
  // derived object, which can differ from this in a derived class. Without an allocator the object
  // is only destroyed and its memory is left alone.
  IMemoryAllocator* allocator = allocator_;
  void* block = dynamic_cast<void*>(this);
  this->~CShader();
  if (allocator) allocator->Free(block);
}

// ---- Set-up ---------------------------------------------------------------------------

bool CShader::Initialize(const S_SHADER_INIT& init) {
  // Each object is referenced as soon as it is stored, so when a later step returns false the
  // destructor can release exactly what was taken up to then.
  device_ = init.device;
  if (device_) device_->AddRef();
  if (init.allocator) allocator_ = init.allocator;
  library_ = init.library;
  if (library_) library_->AddRef();
  if (init.stateManager) {
    manager_ = init.stateManager;
    manager_->AddRef();
  } else {
    manager_ = CShaderStateManager::Create(device_, allocator_);
  }
  if (!manager_) return false;
  // The own block is built in memory the caller supplies and is made only when both the
  // description and the memory are given. Without it ownBlock_ stays as it was, and the code that
  // walks the blocks skips a null one.
  if (init.ownBlockDescription && init.ownBlockMemory) {
    ownBlock_ = CShaderParamBlock::Construct(init.ownBlockMemory, init.ownBlockDescription);
    if (!ownBlock_) return false;
  }
  if (init.sharedBlockCount > kSharedBlockSlots) return false;
  for (uint32_t i = 0; i < init.sharedBlockCount; ++i) {
    shared_[i] = init.sharedBlocks[i];
    if (shared_[i]) shared_[i]->AddRef();
  }
  if (library_) {
    const uint32_t vertexCount = library_->VertexProgramCount();
    const uint32_t pixelCount = library_->PixelProgramCount();
    if ((vertexCount && !init.vertexPrograms) || (pixelCount && !init.pixelPrograms)) return false;
    // The program arrays belong to the caller and need one slot for each program of the library.
    // They are nulled here because a null slot means "not created yet" to CreatePrograms,
    // CreateCombinationPrograms and ReleasePrograms.
    vertexPrograms_ = init.vertexPrograms;
    pixelPrograms_ = init.pixelPrograms;
    std::fill_n(vertexPrograms_, vertexCount, nullptr);
    std::fill_n(pixelPrograms_, pixelCount, nullptr);
    if (!IsProfileSupported(device_, vertexCount ? library_->VertexProfile() : 0,
                            pixelCount ? library_->PixelProfile() : 0))
      return false;
  }
  // A set bit means the commit leaves that sampler stage alone, so 0xFFFF starts with none of the
  // 16 stages due. SetSamplerTexture clears bits.
  unchangedSamplers_ = 0xFFFF;
  std::fill(std::begin(samplerNames_), std::end(samplerNames_), nullptr);
  caps_ = 0;
  techniqueStored_ = techniqueWorking_ = nullptr;
  if (library_) {
    for (uint32_t k = 0; k < CShaderFile::kTableCount; ++k) {
      const uint32_t count = library_->TableCount(k);
      if (count == 0) continue;
      caps_ |= HasTable(k) | (count > 1 ? HasChoices(k) : 0);
    }
    // Entry 0 of each table is copied so that the members agree with the indices, which are set to
    // 0 below. The tests for a fitting variation read these copies and not the library.
    if (const S_LIGHTING_ENTRY* e = library_->Lighting(0)) lighting_ = *e;
    if (const uint32_t* e = library_->Output(0)) outputKey_ = *e;
    if (const S_SKINNING_ENTRY* e = library_->Skinning(0)) skinning_ = *e;
    if (const S_COLOR_SOURCE_ENTRY* e = library_->ColorSource(0)) colorSource_ = *e;
    if (const S_STAGE_ENTRY* e = library_->Stages(0)) stage_ = *e;
    if (const uint32_t* e = library_->Aux(0)) auxKey_ = *e & 0xFFFFFFu;
    const uint32_t techniques = library_->TechniqueCount();
    if (techniques)
      caps_ |= HasTable(kTechniqueTable) | (techniques > 1 ? HasChoices(kTechniqueTable) : 0);
    const uint32_t size = library_->TechniqueSize();
    // The buffer holds two keys one behind the other, so the caller must supply twice
    // TechniqueSize bytes. The first half is the key of the selected technique, the second the key
    // being requested, which RequestKeyWord edits. Both start as the key of technique 0.
    if (techniques && size && init.techniqueBuffer) {
      techniqueStored_ = init.techniqueBuffer;
      techniqueWorking_ = init.techniqueBuffer + size;
      if (const uint8_t* record = library_->Technique(0)) {
        std::memcpy(techniqueStored_, record, size);
        std::memcpy(techniqueWorking_, record, size);
      }
    }
    std::fill(std::begin(indices_), std::end(indices_), 0);
    technique_ = 0;
    passTable_ = library_->PassRecord(indices_, 0, 0);
    passResources_ = passTable_ ? library_->PassResources(*passTable_) : nullptr;
    // Needs stage_, lighting_ and passResources_, which the lines above have filled in.
    BuildSamplerNames();
  } else {
    firstShadowSampler_ = -1;
    totalSamplers_ = kShaderSamplers;
  }
  flags_ |= kCreatePrograms | kCombinationChanged;
  stageList_ = ModelMaterial{};
  firstUnassigned_ = 0;
  std::fill(std::begin(indices_), std::end(indices_), 0);
  technique_ = 0;
  currentPass_ = -1;
  // The derived class's hook runs once the tables, programs and pass are in place but before the
  // sampler list is entered, so the register tables are filled after it. A false from the hook
  // fails the initialisation.
  if (!OnInitialize()) return false;
  ResetSamplerRegisters();
  ApplySamplerList();
  flags_ |= kRefreshSamplers;
  return true;
}

// Destroys the programs that exist and nulls their slots, so a second call finds nothing to do.
// Slots that were never filled are skipped, as is a whole array that was never supplied.
void CShader::ReleasePrograms() {
  if (!library_) return;
  // A program still current in the manager (and bound on the device) is unbound first.
  const auto release = [this](CShaderBindingList** programs, uint32_t count, bool pixel) {
    for (uint32_t i = 0; programs && i < count; ++i) {
      if (!programs[i]) continue;
      if (manager_ && pixel && manager_->PixelProgram() == programs[i])
        manager_->SetPixelProgram(nullptr);
      if (manager_ && !pixel && manager_->VertexProgram() == programs[i])
        manager_->SetVertexProgram(nullptr);
      programs[i]->Destroy();
      programs[i] = nullptr;
    }
  };
  release(vertexPrograms_, library_->VertexProgramCount(), false);
  release(pixelPrograms_, library_->PixelProgramCount(), true);
}

// Null stands for no library, an index out of range and a program not created yet alike.
// PassPrograms treats a null for a program its pass names as a failure.
CShaderBindingList* CShader::GetVertexProgram(uint32_t index) const {
  return library_ && vertexPrograms_ && index < library_->VertexProgramCount()
             ? vertexPrograms_[index]
             : nullptr;
}

CShaderBindingList* CShader::GetPixelProgram(uint32_t index) const {
  return library_ && pixelPrograms_ && index < library_->PixelProgramCount() ? pixelPrograms_[index]
                                                                             : nullptr;
}

bool CShader::CreateProgram(bool pixel, uint32_t index) {
  CDX9ShaderConstTable* code =
      pixel ? static_cast<CDX9ShaderConstTable*>(library_->CreatePixelProgram(device_, index))
            : static_cast<CDX9ShaderConstTable*>(library_->CreateVertexProgram(device_, index));
  if (!code) return false;
  CShaderParamBlock* blocks[1 + kSharedBlockSlots] = {ownBlock_, shared_[0], shared_[1], shared_[2],
                                                      shared_[3]};
  // The manager's entries come first in the binding list, then those of the own block, then the
  // shared blocks in slot order. With a base of 10, an own block of 4 parameters and one shared
  // block of 6, the list has 20 entries; the own block starts at 10 and the shared one at 14. The
  // counting loop and the resolving loop must walk the same blocks in the same order.
  uint32_t base =
      pixel ? manager_->PixelRegisterBase(library_) : manager_->VertexRegisterBase(library_);
  uint32_t count = base;
  for (const CShaderParamBlock* block : blocks)
    if (block) count += block->StageParamCount(pixel, ~uint64_t{0});
  CShaderBindingList* list = CShaderBindingList::Create(count, code, allocator_);
  // Released before the null test, so the code object is let go even when the list could not be
  // created.
  code->Release();  // the list holds its own reference
  if (!list) return false;
  bool bound = pixel ? manager_->RegisterPixelProgram(list, library_)
                     : manager_->RegisterVertexProgram(list, library_);
  for (const CShaderParamBlock* block : blocks) {
    if (!block || !bound) continue;
    bound = pixel ? list->ResolvePixelBindings(*block, base, ~uint64_t{0})
                  : list->ResolveVertexBindings(*block, base, ~uint64_t{0});
    base += block->StageParamCount(pixel, ~uint64_t{0});
  }
  // After the first failure the remaining blocks are skipped and the half-bound list is destroyed.
  // The program slot stays null, so a later call tries this program again.
  if (!bound) {
    list->Destroy();
    return false;
  }
  (pixel ? pixelPrograms_ : vertexPrograms_)[index] = list;
  return true;
}

// Creates each missing program of the library and goes on after a failure, so one bad program does
// not hold back the others. The flag is cleared and the source released only when nothing failed;
// until then a repeated call needs the source for the slots still null.
bool CShader::CreatePrograms() {
  if (!library_) return true;
  bool ok = true;
  for (uint32_t i = 0; i < library_->VertexProgramCount(); ++i)
    if (!vertexPrograms_[i] && !CreateProgram(false, i)) ok = false;
  for (uint32_t i = 0; i < library_->PixelProgramCount(); ++i)
    if (!pixelPrograms_[i] && !CreateProgram(true, i)) ok = false;
  if (ok) {
    flags_ &= ~kCreatePrograms;
    library_->ReleaseSource();
  }
  return ok;
}

// Creates only the programs that the passes of the current variations and technique name. Clearing
// kCreatePrograms therefore covers this combination alone, which is why the variation setters and
// SetTechnique raise it again.
bool CShader::CreateCombinationPrograms() {
  if (!library_) return true;
  bool ok = true;
  for (uint32_t pass = 0; pass < library_->PassCount(); ++pass) {
    const S_PASS_RECORD* record = PassRecordAt(static_cast<int32_t>(pass));
    if (!record) {
      ok = false;
      continue;
    }
    // A negative index means the pass has no program of that kind, which is no error. An index at
    // or past the library's count is one.
    const int32_t vp = record->vertexProgram, pp = record->pixelProgram;
    if (vp >= 0) {
      if (static_cast<uint32_t>(vp) >= library_->VertexProgramCount())
        ok = false;
      else if (!vertexPrograms_[vp] && !CreateProgram(false, static_cast<uint32_t>(vp)))
        ok = false;
    }
    if (pp >= 0) {
      if (static_cast<uint32_t>(pp) >= library_->PixelProgramCount())
        ok = false;
      else if (!pixelPrograms_[pp] && !CreateProgram(true, static_cast<uint32_t>(pp)))
        ok = false;
    }
  }
  if (!ok) return false;
  flags_ &= ~kCreatePrograms;
  // The source is still needed while some other combination has programs to create, so it is
  // released only once no slot is null.
  bool all = true;
  for (uint32_t i = 0; i < library_->VertexProgramCount(); ++i) all = all && vertexPrograms_[i];
  for (uint32_t i = 0; i < library_->PixelProgramCount(); ++i) all = all && pixelPrograms_[i];
  if (all) library_->ReleaseSource();
  return true;
}

// Looks the pass up under the variation indices and technique of this moment. After a change of
// either, a record fetched earlier belongs to the old combination and must be fetched again.
const S_PASS_RECORD* CShader::PassRecordAt(int32_t pass) const {
  if (!library_ || pass < 0) return nullptr;
  return library_->PassRecord(indices_, technique_, static_cast<uint32_t>(pass));
}

// On success a null output means the pass names no program of that kind. A program that is named
// but does not exist gives false instead, so a caller can tell the two cases apart by the result.
bool CShader::PassPrograms(int32_t index, const CShaderBindingList** vertex,
                           const CShaderBindingList** pixel) {
  if (!library_) return false;
  if ((flags_ & kCreatePrograms) && !CreateCombinationPrograms()) return false;
  const S_PASS_RECORD* record = PassRecordAt(index);
  if (!record) return false;
  *vertex = nullptr;
  *pixel = nullptr;
  if (record->vertexProgram >= 0) {
    *vertex = GetVertexProgram(static_cast<uint32_t>(record->vertexProgram));
    if (!*vertex) return false;
  }
  if (record->pixelProgram >= 0) {
    *pixel = GetPixelProgram(static_cast<uint32_t>(record->pixelProgram));
    if (!*pixel) return false;
  }
  return true;
}

// Both programs are looked up before the manager is touched, so a failure leaves its current
// programs in place. currentPass_ is left to the caller: BeginPass records it, while Begin and the
// commit do not.
bool CShader::ApplyPass(int32_t index) {
  const CShaderBindingList* vertex = nullptr;
  const CShaderBindingList* pixel = nullptr;
  if (!PassPrograms(index, &vertex, &pixel)) return false;
  manager_->SetVertexProgram(vertex);
  manager_->SetPixelProgram(pixel);
  return true;
}

bool CShader::BeginPassWholeLayout(int32_t index) {
  MakePassResourcesCurrent(index);
  const CShaderBindingList* vertex = nullptr;
  const CShaderBindingList* pixel = nullptr;
  if (!PassPrograms(index, &vertex, &pixel)) return false;
  manager_->BindWholeLayout(vertex, pixel);
  // Recorded only on success, though the pass's sampler list has already become current by then.
  currentPass_ = index;
  return true;
}

// ---- Variations -----------------------------------------------------------------------

namespace {

// Shared body of the variation searches. The library's find returns the index to use and reports
// through exact whether it matches the request. The setter runs only for a valid index that
// differs from the current one, so repeating a request does not mark the programs for another
// build. The result is exact alone: false can still mean that a different, nearest entry was
// selected.
template <class Find>
bool Select(CShaderFile* library, uint32_t table, int32_t current, Find find, CShader& shader,
            void (CShader::*set)(int32_t)) {
  if (!library) return false;
  bool exact = false;
  const int32_t index = find(&exact);
  if (index >= 0 && static_cast<uint32_t>(index) < library->TableCount(table) && index != current)
    (shader.*set)(index);
  return exact;
}

}  // namespace

bool CShader::SelectLightingVariation(const S_LIGHTING_ENTRY& request) {
  return Select(
      library_, kLightingTable, indices_[kLightingTable],
      [&](bool* exact) { return library_->FindLighting(request, exact); }, *this,
      &CShader::SetLightingVariation);
}

bool CShader::SelectOutputVariation(uint32_t key) {
  return Select(
      library_, kOutputTable, indices_[kOutputTable],
      [&](bool* exact) { return library_->FindOutput(key, exact); }, *this,
      &CShader::SetOutputVariation);
}

bool CShader::SelectSkinningVariation(const S_SKINNING_ENTRY& request) {
  return Select(
      library_, kSkinningTable, indices_[kSkinningTable],
      [&](bool* exact) { return library_->FindSkinning(request, exact); }, *this,
      &CShader::SetSkinningVariation);
}

bool CShader::SelectColorSourceVariation(const S_COLOR_SOURCE_ENTRY& request) {
  return Select(
      library_, kColorTable, indices_[kColorTable],
      [&](bool* exact) { return library_->FindColorSource(request, exact); }, *this,
      &CShader::SetColorSourceVariation);
}

bool CShader::SelectStageVariation(const S_STAGE_REQUEST& request) {
  return Select(
      library_, kStageTable, indices_[kStageTable],
      [&](bool* exact) { return library_->FindStages(request, exact); }, *this,
      &CShader::SetStageVariation);
}

bool CShader::SelectAuxVariation(uint32_t key) {
  return Select(
      library_, kAuxTable, indices_[kAuxTable],
      [&](bool* exact) { return library_->FindAux(key, exact); }, *this, &CShader::SetAuxVariation);
}

// An index without an entry changes nothing. Otherwise the index and the copy change together and
// the flags put off the costly work, creating programs and resolving the pass table, until a pass
// or commit needs it. The sampler names are rebuilt at once, after lighting_ is replaced, because
// its shadow flags and type decide how many shadow samplers there are.
void CShader::SetLightingVariation(int32_t index) {
  const S_LIGHTING_ENTRY* entry =
      library_ ? library_->Lighting(static_cast<uint32_t>(index)) : nullptr;
  if (!entry) return;
  indices_[kLightingTable] = index;
  lighting_ = *entry;
  flags_ |= kCreatePrograms | kCombinationChanged;
  BuildSamplerNames();
}

// The output key has no part in the sampler layout, so unlike the lighting and stage setters this
// one leaves the names as they are. The same holds for the skinning, colour source and aux
// setters.
void CShader::SetOutputVariation(int32_t index) {
  const uint32_t* entry = library_ ? library_->Output(static_cast<uint32_t>(index)) : nullptr;
  if (!entry) return;
  indices_[kOutputTable] = index;
  outputKey_ = *entry;
  flags_ |= kCreatePrograms | kCombinationChanged;
}

void CShader::SetSkinningVariation(int32_t index) {
  const S_SKINNING_ENTRY* entry =
      library_ ? library_->Skinning(static_cast<uint32_t>(index)) : nullptr;
  if (!entry) return;
  indices_[kSkinningTable] = index;
  skinning_ = *entry;
  flags_ |= kCreatePrograms | kCombinationChanged;
}

void CShader::SetColorSourceVariation(int32_t index) {
  const S_COLOR_SOURCE_ENTRY* entry =
      library_ ? library_->ColorSource(static_cast<uint32_t>(index)) : nullptr;
  if (!entry) return;
  indices_[kColorTable] = index;
  colorSource_ = *entry;
  flags_ |= kCreatePrograms | kCombinationChanged;
}

// The stage count and flags decide how many sampler slots come before the shadow samplers, so the
// names are rebuilt once stage_ holds the new entry.
void CShader::SetStageVariation(int32_t index) {
  const S_STAGE_ENTRY* entry = library_ ? library_->Stages(static_cast<uint32_t>(index)) : nullptr;
  if (!entry) return;
  indices_[kStageTable] = index;
  stage_ = *entry;
  flags_ |= kCreatePrograms | kCombinationChanged;
  BuildSamplerNames();
}

void CShader::SetAuxVariation(int32_t index) {
  const uint32_t* entry = library_ ? library_->Aux(static_cast<uint32_t>(index)) : nullptr;
  if (!entry) return;
  indices_[kAuxTable] = index;
  auxKey_ = *entry & 0xFFFFFFu;
  flags_ |= kCreatePrograms | kCombinationChanged;
}

// The technique's key is copied into both halves of the buffer, which drops requests not yet
// served, and kChooseTechnique is cleared so the next commit does not search again and undo the
// selection. With kResolveAtOnce the pass table follows immediately; otherwise it waits for the
// commit.
bool CShader::SetTechnique(int32_t index) {
  if (!library_ || index < 0 || static_cast<uint32_t>(index) >= library_->TechniqueCount())
    return false;
  technique_ = index;
  const uint32_t size = library_->TechniqueSize();
  const uint8_t* record = library_->Technique(static_cast<uint32_t>(index));
  if (techniqueStored_ && record) {
    std::memcpy(techniqueStored_, record, size);
    std::memcpy(techniqueWorking_, techniqueStored_, size);
  }
  flags_ = (flags_ | kCreatePrograms | kCombinationChanged) & ~kChooseTechnique;
  if (flags_ & kResolveAtOnce) ResolvePassTable();
  return true;
}

// Keeps the current technique while it can serve the requested key, so a technique is not changed
// without need. Otherwise the first usable one in table order wins, which makes the order in the
// library a priority. A library without techniques counts as success.
bool CShader::ChooseTechnique() {
  flags_ &= ~kChooseTechnique;
  const uint32_t count = library_ ? library_->TechniqueCount() : 0;
  if (count == 0) return true;
  if (technique_ >= 0 && static_cast<uint32_t>(technique_) < count &&
      IsTechniqueUsable(techniqueStored_, techniqueWorking_))
    return true;
  for (uint32_t t = 0; t < count; ++t) {
    if (IsTechniqueUsable(library_->Technique(t), techniqueWorking_))
      return SetTechnique(static_cast<int32_t>(t));
  }
  // The hook runs while the rejected request is still in the working key. Afterwards the request
  // goes back to the selected technique's key, and as kChooseTechnique is already cleared the
  // failed search is not repeated until something new is requested.
  OnNoTechnique();
  if (techniqueStored_) std::memcpy(techniqueWorking_, techniqueStored_, library_->TechniqueSize());
  return false;
}

// Reads word number `word` of a technique key, or 0 when the key, the library or that word is
// absent. A 12-byte key has words 0 to 2: word 2 ends at byte 12 and is read, word 3 would end at
// 16 and gives 0. The sum is done in 64 bits so a huge word number cannot wrap past the test, and
// memcpy spares the key any alignment demand.
int32_t CShader::KeyWord(const uint8_t* key, uint32_t word) const {
  if (!key || !library_ || (uint64_t{word} + 1) * 4 > library_->TechniqueSize()) return 0;
  int32_t value = 0;
  std::memcpy(&value, key + 4 * size_t{word}, sizeof value);
  return value;
}

// Writes into the working key only and asks for a search at the next commit. A word that already
// has the value, or lies past the key, returns false and raises no flag, so callers can request
// the same state for each draw without causing a search.
bool CShader::RequestKeyWord(uint32_t word, int32_t value) {
  if (!techniqueWorking_ || (uint64_t{word} + 1) * 4 > library_->TechniqueSize() ||
      RequestedKeyWord(word) == value)
    return false;
  std::memcpy(techniqueWorking_ + 4 * size_t{word}, &value, sizeof value);
  flags_ |= kChooseTechnique;
  return true;
}

// ---- Passes ---------------------------------------------------------------------------

void CShader::MakePassResourcesCurrent(int32_t pass) {
  const S_PASS_RECORD* record = PassRecordAt(pass);
  const S_PASS_RESOURCE_LIST* resources = record ? library_->PassResources(*record) : nullptr;
  // Passes that share a resource list keep their registers and assignments, so switching between
  // them costs nothing here.
  if (resources == passResources_) return;
  // The new list must be stored first because both the names and the registers are built from it.
  // The registers are emptied before the list is applied, since ApplySamplerList only adds records
  // and would leave those of the old pass standing.
  passResources_ = resources;
  BuildSamplerNames();
  ResetSamplerRegisters();
  ApplySamplerList();
  // The new pass's registers know no stage yet: every stage of the list is assigned again.
  firstUnassigned_ = 0;
  flags_ |= kRefreshSamplers;
}

// Brings the pass record and sampler list in line with the variations after one of them changed.
// Before a pass has begun currentPass_ is -1, and pass 0 is taken in its place.
void CShader::ResolvePassTable() {
  flags_ &= ~kCombinationChanged;
  if (!library_) return;
  passTable_ = PassRecordAt(0);
  MakePassResourcesCurrent(currentPass_ <= 0 ? 0 : currentPass_);
}

uint32_t CShader::GetPassCount() { return library_ ? library_->PassCount() : 0; }

bool CShader::BeginPass(int32_t index) {
  MakePassResourcesCurrent(index);
  if (!ApplyPass(index)) return false;
  currentPass_ = index;
  return true;
}

// Hands the manager this shader's blocks, own block first, with its library and lighting entry.
// current_ and lighting_ are members, so the addresses passed stay valid while the shader lives;
// the destructor takes the shader out of the manager before that ends. The lighting pointer is
// null when the library has no lighting table.
void CShader::SetCurrentInManager() {
  current_.shader = this;
  current_.blocks[0] = ownBlock_;
  for (uint32_t i = 0; i < kSharedBlockSlots; ++i) current_.blocks[1 + i] = shared_[i];
  current_.library = library_;
  current_.lighting = (caps_ & HasTable(kLightingTable)) ? &lighting_ : nullptr;
  manager_->SetCurrentShader(&current_);
}

bool CShader::Begin() {
  // The shader becomes current before the light loop mode, fog type and programs are set. The
  // shadow mapper is asked to prepare the shader only when the lighting entry has shadow flags and
  // the scene has a mapper; the textures themselves are bound at the next commit through
  // kBindShadows.
  SetCurrentInManager();
  manager_->SetLightLoopMode(lighting_.loopMode);
  const S_SCENE_LIGHT_SET* lights = manager_->LightSet();
  if (lighting_.shadowFlags && lights && lights->shadowMapper) {
    lights->shadowMapper->PrepareShader(*this);
    flags_ |= kBindShadows;
  }
  if (manager_->FogType() != lighting_.fogType || manager_->FogMode() != lighting_.fogMode)
    manager_->SetFogType(lighting_.fogType, lighting_.fogMode);
  if (!ApplyPass(0)) {
    manager_->SetExtraBlock(0, nullptr);
    return false;
  }
  return true;
}

// Lets go of the textures but keeps the material. The flags make the next commit rebuild the stage
// table, where a missing texture context puts null textures on the material's stages.
void CShader::ReleaseTextureArray() {
  if (textures_) textures_->Release();
  textures_ = nullptr;
  flags_ |= kRebuildStages | kReselectStages | kRefreshSamplers;
}

// ---- Samplers -------------------------------------------------------------------------

void CShader::ResetSamplerRegisters() {
  registers_[0].Reset();
  registers_[1].Reset();
}

void CShader::ApplySamplerList() {
  if (!passResources_ || !library_) return;
  const S_PASS_RESOURCE* entries = passResources_->Entries();
  for (uint32_t i = 0; i < passResources_->count; ++i) {
    const S_PASS_RESOURCE& e = entries[i];
    // A stage or component past the tables means the entry is damaged: it binds nothing.
    if (e.samplerStage >= static_cast<int16_t>(kShaderSamplers) || e.texIdx >= 16) continue;
    // A negative stage or component means the entry has none and is stored as a marker value. Such
    // a record is still entered, since an entry may give only a texIdx component and no sampler.
    const auto stage = static_cast<uint8_t>(e.samplerStage < 0 ? kNoSamplerStage : e.samplerStage);
    const auto component = static_cast<uint8_t>(e.texIdx < 0 ? kNoTexIdx : e.texIdx);
    const char* name = library_->SamplerName(e);
    const auto enter = [&](S_SAMPLER_REGISTER_TABLE& table, uint16_t code) {
      S_SAMPLER_REGISTER* record = table.Find(code);
      if (!record) return;
      record->stage = stage;
      record->texIdx = component;
      record->name = name;
      // Holds the highest component used plus one, not the number of entries: an entry with
      // component 2 alone makes it 3. The commit uses it as the number of texIdx components to
      // compare.
      if (e.texIdx >= 0)
        table.componentsInUse = std::max<uint32_t>(table.componentsInUse, component + 1u);
      table.notApplied = false;
    };
    // Table 0 is for the vertex program's codes, table 1 for the pixel program's, and code 0
    // enters nothing. An entry whose two codes are equal goes into table 0 only, so a lookup by
    // usage has to try both tables.
    if (e.vertexCode) enter(registers_[0], e.vertexCode);
    if (e.pixelCode && e.pixelCode != e.vertexCode) enter(registers_[1], e.pixelCode);
  }
}

// Lays the samplers out in a row: material stages, sphere map, shadow maps, jitter. With 2 stages,
// stage flag 0x20, shadow type 14 and shadow flag 0x4, the stages take slots 0 and 1, the sphere
// map 2, three shadow maps 3 to 5 and the jitter texture 6, seven in all. BuildStageTable and
// BindShadowTextures bind by the same layout, so a change here has to be made there too.
void CShader::BuildSamplerNames() {
  std::fill(std::begin(samplerNames_), std::end(samplerNames_), nullptr);
  const uint32_t before[3] = {stageSamplers_, static_cast<uint32_t>(firstShadowSampler_),
                              shadowSamplerCount_};
  uint32_t slot = 0;
  const uint32_t stages = std::min(stage_.count, kStageEntryStages);
  for (; slot < stages; ++slot) samplerNames_[slot] = kStageSamplerNames[slot];
  if (stage_.flags & 0x20) samplerNames_[slot++] = "sSpMap";
  stageSamplers_ = slot;
  if (lighting_.shadowFlags) {
    shadowSamplerCount_ = ShadowSamplersOf(lighting_.shadowType);
    firstShadowSampler_ = static_cast<int32_t>(slot);
    for (uint32_t i = 0; i < shadowSamplerCount_; ++i)
      samplerNames_[slot++] = kShadowSamplerNames[i];
    if (lighting_.shadowFlags & 0x4) samplerNames_[slot++] = "sJitter";
  } else {
    firstShadowSampler_ = -1;
    shadowSamplerCount_ = 0;
  }
  const uint32_t after[3] = {stageSamplers_, static_cast<uint32_t>(firstShadowSampler_),
                             shadowSamplerCount_};
  // When the first shadow slot or the number of shadow samplers moved, the shadow textures sit on
  // the wrong stages, so the next commit is asked to bind them again.
  if (!std::equal(std::begin(before), std::end(before), std::begin(after))) flags_ |= kBindShadows;
  totalSamplers_ = slot;
  if (!passResources_ || !library_) return;
  totalSamplers_ += passResources_->extraSamplers;
  const S_PASS_RESOURCE* entries = passResources_->Entries();
  for (uint32_t i = 0; i < passResources_->count; ++i) {
    const int32_t number = entries[i].samplerStage;
    if (number < 0) continue;  // no sampler
    const int32_t target = (number & 0x40) ? 64 - number : number;
    if (target >= 0 && target < static_cast<int32_t>(kShaderSamplers))
      samplerNames_[target] = library_->SamplerName(entries[i]);
  }
}

// The material stores the index as an unsigned 16-bit word and callers read it as signed, so
// 0xFFFF arrives as -1 and gives null, as does a missing texture context.
const S_DX9_GD_TEX_RECORD* CShader::ContextTexture(int32_t index) const {
  return textures_ && index >= 0 ? textures_->Record(index) : nullptr;
}

// Records the texture and marks the stage as due for the commit; the device is not touched here.
// Stage 3 turns a mask of 0xFFFF into 0xFFF7. A null texture is a setting like the others and
// empties the stage, and a stage past the table is ignored.
void CShader::SetSamplerTexture(uint32_t stage, const S_DX9_GD_TEX_RECORD* texture) {
  if (stage >= kShaderSamplers) return;
  samplerTextures_[stage] = texture;
  unchangedSamplers_ &= static_cast<uint16_t>(~(1u << stage));
}

// Null is returned both for a stage left alone and for one set to null; only `unchanged` tells
// them apart.
const S_DX9_GD_TEX_RECORD* CShader::GetSamplerTexture(uint32_t stage, bool* unchanged) const {
  const bool left = stage >= kShaderSamplers || (unchangedSamplers_ >> stage & 1u);
  if (unchanged) *unchanged = left;
  return left ? nullptr : samplerTextures_[stage];
}

// Assigns textures by usage code: each material entry is looked up in the vertex table by its
// vertex code and in the pixel table by its pixel code, and goes to the stage the pass gave that
// code. The record also keeps the entry's position, by which later code finds the material entry
// for a code. firstUnassigned_ skips entries already handled and returns to 0 with a new material
// or sampler list.
void CShader::AssignStageTextures() {
  const uint32_t count = std::min<uint32_t>(stageList_.usedCount, kMaxMaterialTextures);
  for (uint32_t pos = firstUnassigned_; pos < count; ++pos) {
    const ModelTextureEntry& stage = stageList_.textures[pos];
    const S_DX9_GD_TEX_RECORD* texture =
        ContextTexture(static_cast<int16_t>(stage.values[kTexIndex]));
    S_SAMPLER_REGISTER* records[2] = {registers_[0].Find(stage.values[kVertexCode]),
                                      registers_[1].Find(stage.values[kPixelCode])};
    for (S_SAMPLER_REGISTER* record : records) {
      if (!record) continue;
      record->position = static_cast<uint16_t>(pos);
      if (record->stage < kShaderSamplers) {
        SetSamplerTexture(record->stage, texture);
        samplerNames_[record->stage] = record->name;
      }
      if (record->texIdx < 16) texIdx_[record->texIdx] = stage.values[kTexCoordSet];
    }
  }
  firstUnassigned_ = count;
  // A sampler list that uses no component also withdraws an upload that rebuilding the stage table
  // asked for just before.
  if (registers_[0].componentsInUse || registers_[1].componentsInUse)
    flags_ |= kUploadStageConstants;
  else
    flags_ &= ~kUploadStageConstants;
}

void CShader::BindShadowTextures() {
  const S_SCENE_LIGHT_SET* lights = manager_->LightSet();
  const CShadowMapper* mapper = lights ? lights->shadowMapper : nullptr;
  if (!mapper || firstShadowSampler_ < 0) return;
  // Starts at the slot BuildSamplerNames reserved and follows its order, so the jitter texture
  // lands right behind the last shadow map. Without a mapper the shadow stages keep what they had.
  uint32_t stage = static_cast<uint32_t>(firstShadowSampler_);
  for (uint32_t i = 0; i < shadowSamplerCount_; ++i)
    SetSamplerTexture(stage++, mapper->GetShadowTexture(i));
  if (lighting_.shadowFlags & 0x4) SetSamplerTexture(stage, mapper->GetJitterTexture());
}

// ---- Stages ---------------------------------------------------------------------------

void CShader::SetVectorParam(uint32_t slot, const Vector4& value) {
  manager_->Builtin(BuiltinBlock::PerDraw)->SetVector(slot, value);
}

// Picks the vSAMap vector by the first entry's pixel code. With `halve`, which the callers set for
// pixel profiles below kFirstPixel2Profile, each component is halved, so the default 1, 1, 0, 0
// becomes 0.5, 0.5, 0, 0.
void CShader::SetSpMapAndSAMap(uint32_t firstPixelCode, bool halve) {
  Vector4 v;
  switch (firstPixelCode) {
    case 4:
      v = {-128.0f / 127.0f, 255.0f / 128.0f, 0.0f, 255.0f / 127.0f};
      break;
    case 2:
      v = {0, 0, 1, 1};
      break;
    case 0:
      v = {1, 0, 1, 0};
      break;
    default:
      v = {1, 1, 0, 0};
      break;
  }
  if (halve) v = {v.x / 2, v.y / 2, v.z / 2, v.w / 2};
  SetVectorParam(draw_slot::vSAMap, v);
}

bool CShader::SetTextureStages(const ModelMaterial& stages, CDX9TexContext* textures) {
  const uint32_t used = std::min<uint32_t>(stages.usedCount, kMaxMaterialTextures);
  const ModelTextureEntry* entry = stages.textures;
  bool exact = true;
  if ((caps_ & HasChoices(kStageTable)) && (flags_ & kReselectStages)) {
    // Cleared before the search, so a material that no variation fits is searched for once and not
    // at each call.
    flags_ &= ~kReselectStages;
    const auto fits = [&] {
      // Flag 0x1 lets a variation serve fewer stages than it has: one with 4 stages fits a
      // material that uses 2. Without the flag the counts must be equal. A variation with flag 0x8
      // or 0x200 accepts whatever blend modes there are, so the comparison of modes is skipped.
      const bool countFits = (stage_.flags & 0x1) ? stage_.count >= used : stage_.count == used;
      if (!countFits) return false;
      if (stage_.flags & 0x208) return true;
      for (uint32_t i = 0; i < std::min(used, kStageEntryStages); ++i)
        if (stage_.words[i][0] != entry[i].values[kColourMode] ||
            stage_.words[i][1] != entry[i].values[kAlphaMode])
          return false;
      return true;
    };
    if (!fits()) {
      S_STAGE_REQUEST request;
      const int32_t sphere = stages.sphereMapStage;
      if (sphere >= 0 && sphere < static_cast<int32_t>(kMaxMaterialTextures)) {
        // A sphere map away from stage 0 asks for 32, or for 160 (32 + 128) when it has a
        // coordinate set other than 0. On stage 0 with stages in use it asks for 256 when that
        // entry's pixel code is 4 and for 64 otherwise.
        if (sphere != 0 || used == 0)
          request.flags = entry[sphere].values[kTexCoordSet] ? 160 : 32;
        else
          request.flags = entry[0].values[kPixelCode] == 4 ? 256 : 64;
      }
      // Flag 8 is needed as soon as one stage does not use the coordinate set of its own number,
      // for example when stage 1 reads set 0.
      for (uint32_t i = 0; i < used; ++i)
        if (entry[i].values[kTexCoordSet] != i) request.flags |= 8;
      request.count = used;
      for (uint32_t i = 0; i < used; ++i) {
        request.words[i][0] = entry[i].values[kColourMode];
        request.words[i][1] = entry[i].values[kAlphaMode];
      }
      exact = SelectStageVariation(request);
      // fits() reads stage_, which the selection has just replaced. If the entry found still does
      // not fit, a second search asks for flag 8 as well, since a variation with that flag does
      // not depend on the blend modes.
      if (!fits()) {
        request.flags |= 8;
        exact = SelectStageVariation(request);
      }
    }
  }
  // From here on the code reads the flags of the variation just selected, so these constants must
  // be set after the selection. Without textures the stage number is 0, whatever the material
  // says.
  CShaderParamBlock* draw = manager_->Builtin(BuiltinBlock::PerDraw);
  draw->SetFloat(draw_slot::nStageNum, textures ? static_cast<float>(used) : 0.0f);
  if (stage_.flags & 0x2) {
    uint16_t modes[kMaxMaterialTextures][2] = {};
    for (uint32_t i = 0; i < used; ++i) {
      modes[i][0] = entry[i].values[kColourMode];
      modes[i][1] = entry[i].values[kAlphaMode];
    }
    manager_->SetStageBlend(used, modes);
  }
  const int32_t sphere = stages.sphereMapStage;
  // vSpMap is 0, 0, 1, 1 without a sphere map and 0, 1, 0, 1 when it is stage 0 of a variation
  // with flag 0x40 or 0x100, the flags requested above for that case. Otherwise it is 1, 0, 1, 0.
  if (stage_.flags & 0x10) {
    Vector4 v{1, 0, 1, 0};
    if (sphere < 0)
      v = {0, 0, 1, 1};
    else if (sphere == 0 && used > 0 && (stage_.flags & 0x140))
      v = {0, 1, 0, 1};
    SetVectorParam(draw_slot::vSpMap, v);
  }
  if (stage_.flags & 0x102)
    SetSpMapAndSAMap(used ? entry[0].values[kPixelCode] : 0,
                     library_ && library_->PixelProfile() < kFirstPixel2Profile);
  return exact;
}

// Binds the material's textures by position. With a variation of 4 stages and a material that uses
// 2, stages 0 and 1 get the material's textures and coordinate sets, while 2 and 3 get a null
// texture and their own number as texIdx. The result is the number of stages laid out, with the
// sphere map's counted in.
uint32_t CShader::BuildStageTable() {
  const uint32_t count = std::min(stage_.count, kShaderSamplers);
  const uint32_t used = std::min<uint32_t>(stageList_.usedCount, kMaxMaterialTextures);
  texIdx_[0] = 0;
  uint32_t i = 0;
  if (textures_) {
    for (; i < std::min(count, used); ++i) {
      const ModelTextureEntry& stage = stageList_.textures[i];
      texIdx_[i] = stage.values[kTexCoordSet];
      SetSamplerTexture(i, ContextTexture(static_cast<int16_t>(stage.values[kTexIndex])));
    }
  }
  for (; i < count; ++i) {
    SetSamplerTexture(i, nullptr);
    texIdx_[i] = static_cast<float>(i);
  }
  if (!(stage_.flags & 0x20) || count >= kShaderSamplers) return count;
  const int32_t sphere = stageList_.sphereMapStage;
  const bool hasSphere = sphere >= 0 && sphere < static_cast<int32_t>(kMaxMaterialTextures);
  const ModelTextureEntry* sphereStage = hasSphere ? &stageList_.textures[sphere] : nullptr;
  const S_DX9_GD_TEX_RECORD* texture = nullptr;
  // A sphere map that is stage 0 of a variation with flag 0x40 or 0x100 was already bound by the
  // loop above, so its separate slot gets null. That slot is `count`, where BuildSamplerNames puts
  // sSpMap.
  if (sphereStage && !(sphere == 0 && used > 0 && (stage_.flags & 0x140)))
    texture = ContextTexture(static_cast<int16_t>(sphereStage->values[kTexIndex]));
  SetSamplerTexture(count, texture);
  if (stage_.flags & 0x80) texIdx_[count] = sphereStage ? sphereStage->values[kTexCoordSet] : 0.0f;
  return count + 1;
}

// The stage table for shaders with kBumpStages: it packs only the matching material entries into
// consecutive stages and then picks a variation for that number. It returns the number of stages
// taken.
uint32_t CShader::BuildBumpStageTable() {
  const uint32_t entryCount = std::min(stage_.count, kShaderSamplers);
  const uint32_t used = std::min<uint32_t>(stageList_.usedCount, kMaxMaterialTextures);
  CShaderParamBlock* draw = manager_->Builtin(BuiltinBlock::PerDraw);
  if (used == 0) {
    draw->SetFloat(draw_slot::nStageNum, 0.0f);
    return 0;
  }
  if (!textures_) {
    for (uint32_t i = 0; i < entryCount; ++i) {
      SetSamplerTexture(i, nullptr);
      texIdx_[i] = 0;
    }
    return entryCount;
  }
  const ModelTextureEntry* entry = stageList_.textures;
  const uint16_t firstWord = entry[0].values[kPixelCode];
  uint32_t n = 0;
  bool outOfOrder = false;
  const auto take = [&](const ModelTextureEntry& stage) {
    texIdx_[n] = stage.values[kTexCoordSet];
    SetSamplerTexture(n, ContextTexture(static_cast<int16_t>(stage.values[kTexIndex])));
    ++n;
  };
  if (firstWord == 1 || firstWord == 4) {
    SetSpMapAndSAMap(firstWord, library_ && library_->PixelProfile() < kFirstPixel2Profile);
    take(entry[0]);
  }
  for (uint32_t i = 1; i < used && n < kShaderSamplers; ++i) {
    // After entry 0 only entries with pixel code 1 and alpha mode 4 are taken. Say entry 0 has
    // code 4, entry 1 code 2 and entry 2 matches with coordinate set 2: entry 1 is skipped, entry
    // 2 becomes stage 1, and as its set 2 is not 1 the order flag is raised. The request below
    // then has flags 0x108 and a count of 2.
    if (entry[i].values[kPixelCode] != 1 || entry[i].values[kAlphaMode] != 4) continue;
    if (entry[i].values[kTexCoordSet] != n) outOfOrder = true;
    take(entry[i]);
  }
  draw->SetFloat(draw_slot::nStageNum, static_cast<float>(n));
  if ((caps_ & HasChoices(kStageTable)) && (flags_ & kReselectStages)) {
    // The search happens here because SetMaterial does not call SetTextureStages for bump stages,
    // and the number of stages to ask for is known only after packing.
    flags_ &= ~kReselectStages;
    const bool countFits = (stage_.flags & 0x1) ? stage_.count >= n : stage_.count == n;
    const bool fits = countFits && (firstWord != 4 || (stage_.flags & 0x100)) &&
                      (!outOfOrder || (stage_.flags & 0x208));
    if (!fits) {
      S_STAGE_REQUEST request;
      request.flags = (firstWord == 4 ? 0x100u : 0u) | (outOfOrder ? 8u : 0u);
      request.count = n;
      for (uint32_t i = 0; i < n; ++i) request.words[i][0] = request.words[i][1] = 4;
      SelectStageVariation(request);
    }
  }
  // stage_.count is read again because the selection above may have replaced the entry. Stages the
  // new variation has beyond the packed ones are emptied.
  for (uint32_t i = n; i < std::min(stage_.count, kShaderSamplers); ++i) {
    SetSamplerTexture(i, nullptr);
    texIdx_[i] = 0;
  }
  return n;
}

bool CShader::SetMaterial(const ModelMaterial& material, CDX9TexContext* textures,
                          int32_t indexOffset) {
  unchangedSamplers_ = 0xFFFF;
  // Compares the new material with the old one before it is overwritten, and only where there is a
  // choice of variations and no search is pending yet. Texture indices are left out: a material
  // that differs only in its textures keeps its variation.
  if ((caps_ & HasChoices(kStageTable)) && !(flags_ & kReselectStages)) {
    const ModelMaterial& old = stageList_;
    bool changed = old.textureCount != material.textureCount ||
                   old.usedCount != material.usedCount ||
                   old.sphereMapStage != material.sphereMapStage ||
                   old.textures[0].values[kPixelCode] != material.textures[0].values[kPixelCode];
    const uint32_t used = std::min<uint32_t>(material.usedCount, kMaxMaterialTextures);
    const uint32_t total = std::min<uint32_t>(material.textureCount, kMaxMaterialTextures);
    for (uint32_t i = 1; !changed && i < used; ++i) {
      const uint16_t* a = old.textures[i].values;
      const uint16_t* b = material.textures[i].values;
      changed = a[kPixelCode] != b[kPixelCode] || a[kTexCoordSet] != b[kTexCoordSet] ||
                a[kColourMode] != b[kColourMode] || a[kAlphaMode] != b[kAlphaMode];
    }
    for (uint32_t i = std::max(used, 1u); !changed && i < total; ++i) {
      const uint16_t* a = old.textures[i].values;
      const uint16_t* b = material.textures[i].values;
      changed = a[kVertexCode] != b[kVertexCode] || a[kPixelCode] != b[kPixelCode] ||
                a[kTexCoordSet] != b[kTexCoordSet];
    }
    if (changed) flags_ |= kReselectStages;
  }
  stageList_ = material;
  firstUnassigned_ = 0;
  // The new context is referenced before the old one is released, so passing the context already
  // in use cannot drop its last reference in between.
  if (textures) textures->AddRef();
  if (textures_) textures_->Release();
  textures_ = textures;
  // The offset is added in the shader's own copy, so the caller's material stays as it was. An
  // index of 5 with an offset of 10 picks texture 15 of the context.
  const uint32_t total = std::min<uint32_t>(stageList_.textureCount, kMaxMaterialTextures);
  for (uint32_t i = 0; i < total; ++i)
    stageList_.textures[i].values[kTexIndex] =
        static_cast<uint16_t>(stageList_.textures[i].values[kTexIndex] + indexOffset);
  flags_ |= kRebuildStages | kRefreshSamplers;
  // The mask reset at the top also dropped the shadow stages, so a lighting entry with shadows
  // needs them bound again at the next commit.
  if (lighting_.shadowFlags)
    flags_ |= kBindShadows;
  else
    flags_ &= ~kBindShadows;
  // The result says whether an exact stage variation was found. Bump stages report true here,
  // because their variation is chosen only when the commit builds the table.
  if ((caps_ & HasTable(kStageTable)) && !(flags_ & kBumpStages))
    return SetTextureStages(stageList_, textures_);
  return true;
}

// ---- Colour source and skinning -------------------------------------------------------

bool CShader::SetColorSource(uint32_t word, const Vector4* colours) {
  if (!(caps_ & HasTable(kColorTable))) return true;
  bool exact = true;
  const uint32_t current = colorSource_.word;
  if (word != current && (caps_ & HasChoices(kColorTable))) {
    // A new variation is needed when the word has a bit the current one lacks. When bits only go
    // away, bit 4f + 1 of each of the four fields decides, unless the entry's mask exempts the
    // field. From 0x22 to 0x02 bit 5 of field 1 changes, which forces a search unless mask bit 1
    // is set.
    bool reselect = (word & ~current) != 0;
    for (uint32_t f = 0; f < 4 && !reselect; ++f) {
      if (colorSource_.mask >> f & 1u) continue;
      reselect = ((word ^ current) >> (4 * f + 1) & 1u) != 0;
    }
    if (reselect) exact = SelectColorSourceVariation(S_COLOR_SOURCE_ENTRY{0, word});
  }
  // The manager gets the requested word even when the selected variation matches it only in part.
  manager_->ApplyColorSource(word, colours);
  return exact;
}

bool CShader::ApplySkinning(uint32_t influences, uint32_t matrices, uint32_t mode, uint32_t extra) {
  mode &= kSkinningModeMask;
  bool result = true;
  if (caps_ & HasChoices(kSkinningTable)) {
    const S_SKINNING_ENTRY& e = skinning_;
    // The entry's flags loosen the match: 0x4 accepts draws with and without matrices, 0x1 accepts
    // other influence counts. An entry with flag 0x20 serves only modes that have that bit, while
    // bits 0x40 and 0x80 must be equal. Too small a capacity counts from two matrices upwards.
    const bool reselect = (!(e.flags & 0x4) && (matrices > 0) != (e.capacity > 0)) ||
                          (e.capacity < matrices && matrices >= 2) || e.extra < extra ||
                          (e.extra && !extra) || (!(e.flags & 0x1) && influences != e.influences) ||
                          (!(mode & 0x20) && (e.flags & 0x20)) || ((mode ^ e.flags) & 0xC0) != 0;
    if (reselect && !SelectSkinningVariation(S_SKINNING_ENTRY{mode, influences, matrices, extra})) {
      result = false;
      // The selection may have replaced skinning_ even though it was not exact, so the clamp uses
      // the capacity of the entry now in use.
      matrices = std::min(matrices, skinning_.capacity);
    }
  } else {
    matrices = std::min(matrices, skinning_.capacity);
  }
  // Without a matrix count the number of influences plus one is used: 3 influences give 4 bones
  // and 12 rows, or 24 when mode bit 0x80 adds a second set. The rows are capped at the size of
  // the array.
  const uint32_t n = matrices ? matrices : influences + 1;
  manager_->SetSkinInfluences(influences);
  CShaderParamBlock* transforms = manager_->Builtin(BuiltinBlock::Transforms);
  const S_SHADER_PARAM_SLOT& bones = transforms->Slot(transform_slot::mL2W);
  const uint32_t rows =
      std::min<uint32_t>(3 * n * ((mode & kPreviousMatrices) ? 2 : 1), kMaxBoneRows);
  // Passes the slot's own data pointer back with a new size, so the call changes how much of the
  // array counts and supplies no other matrices. The bones have to be written separately.
  transforms->SetArray(transform_slot::mL2W, bones.value.array.data,
                       rows * static_cast<uint32_t>(sizeof(Vector4)));
  manager_->Builtin(BuiltinBlock::PerDraw)->SetFloat(draw_slot::bMatIdx, matrices ? 1.0f : 0.0f);
  return result;
}

// ---- Commit ---------------------------------------------------------------------------

void CShader::UploadTexIdx(uint32_t used) {
  CShaderParamBlock* draw = manager_->Builtin(BuiltinBlock::PerDraw);
  const S_SHADER_PARAM_SLOT& slot = draw->Slot(draw_slot::texIdx);
  const auto* held = static_cast<const float*>(slot.value.array.data);
  const uint32_t n = std::min(used, kTexIdxComponents);
  // Compares only the components in use, at most 8, so a change in an unused one causes no upload.
  // When they differ both vectors are written whole. `held` can be null, and then the upload goes
  // ahead.
  if (held && std::equal(texIdx_, texIdx_ + n, held)) return;
  draw->SetVectorArray(draw_slot::texIdx, 0, 2, reinterpret_cast<const Vector4*>(texIdx_));
}

void CShader::RefreshStageBinding() {
  if (!(flags_ & kRefreshSamplers)) return;
  // When neither table has a record the pass names no samplers by usage code, and the textures
  // bound by position stand. The flag is cleared either way.
  if (!registers_[0].notApplied || !registers_[1].notApplied) AssignStageTextures();
  flags_ &= ~kRefreshSamplers;
}

// The order of the steps matters. Building the stage table can select another variation, so the
// pass table is resolved after it. That in turn can install a new sampler list and move the shadow
// slots, so samplers and shadows follow. When both are due, textures assigned by usage code
// replace those bound by position on the same stage.
void CShader::PrepareCommitSteps() {
  uint32_t stageResult = stageConstantCount_;
  if (flags_ & kRebuildStages) {
    stageResult = (flags_ & kBumpStages) ? BuildBumpStageTable() : BuildStageTable();
    stageConstantCount_ = stageResult;
    flags_ = (flags_ & ~kRebuildStages) | kUploadStageConstants;
  }
  if (flags_ & kCombinationChanged) ResolvePassTable();
  RefreshStageBinding();
  if (flags_ & kBindShadows) {
    BindShadowTextures();
    flags_ &= ~kBindShadows;
  }
  if (flags_ & kUploadStageConstants) {
    // Only variations with flag 0x8 or 0x200 get texIdx uploaded; for others the pending upload is
    // simply dropped.
    if (stage_.flags & 0x208)
      UploadTexIdx(
          std::max({stageResult, registers_[0].componentsInUse, registers_[1].componentsInUse}));
    flags_ &= ~kUploadStageConstants;
  }
  // The stages whose texture a commit sets, lowest first.
  for (uint32_t due = ~uint32_t{unchangedSamplers_} & 0xFFFFu; due != 0; due &= due - 1) {
    // The loop walks the cleared bits of the mask: 0xFFF5 gives 0x000A, so stages 1 and 3 are set.
    // The mask itself stays as it is, so the same stages are set again at the next commit until
    // SetMaterial resets it.
    const uint32_t stage = static_cast<uint32_t>(std::countr_zero(due));
    device_->SetTexture(stage, samplerTextures_[stage]);
  }
}

void CShader::CommitChanges() {
  // The technique comes first because it decides the passes and programs that the next steps work
  // with.
  if (flags_ & kChooseTechnique) ChooseTechnique();
  PrepareCommit();
  // A variation or technique changed since the programs were last applied, so the current pass is
  // applied again before the manager sends the constants. If that fails, kCreatePrograms stays set
  // and the next commit tries again.
  if (flags_ & kCreatePrograms) ApplyPass(currentPass_ < 0 ? 0 : currentPass_);
  // The manager packs the lights again itself when they changed.
  manager_->CommitAll();
}

// ---- Parameter blocks -----------------------------------------------------------------

bool CShader::AttachParamBlock(CShaderParamBlock* block) {
  // Takes the first free slot and holds a reference; with no slot free it returns false and takes
  // none. CreateProgram reads the slots when it runs and this method asks for no rebuild, so the
  // block does not enter programs that already exist.
  for (CShaderParamBlock*& slot : shared_) {
    if (slot) continue;
    slot = block;
    if (block) block->AddRef();
    return true;
  }
  return false;
}

void CShader::SetParamBlock(uint32_t slot, CShaderParamBlock* block) {
  // Setting the block already in the slot does nothing, and null empties the slot.
  if (slot >= kSharedBlockSlots || shared_[slot] == block) return;
  if (block) block->AddRef();
  if (shared_[slot]) shared_[slot]->Release();
  shared_[slot] = block;
}

CShaderParamBlock* CShader::FindParamBlock(const S_SHADER_PARAM_DESC* description) const {
  for (CShaderParamBlock* block : shared_)
    if (block && block->HasDescription(description)) return block;
  return nullptr;
}

// The own block is searched first, so its parameter hides one of the same name in a shared block.
// The pointer returned carries no new reference, and `index` becomes -1 when nothing is found.
CShaderParamBlock* CShader::FindParamOwner(const char* name, int32_t* index) const {
  const CShaderParamBlock* const blocks[1 + kSharedBlockSlots] = {ownBlock_, shared_[0], shared_[1],
                                                                  shared_[2], shared_[3]};
  for (const CShaderParamBlock* block : blocks) {
    if (!block) continue;
    const int32_t found = block->FindParam(name);
    if (found < 0) continue;
    if (index) *index = found;
    return const_cast<CShaderParamBlock*>(block);
  }
  if (index) *index = -1;
  return nullptr;
}

namespace {

// Values into a slot: the typed array form for an array, the single value otherwise.
void StoreValues(CShaderParamBlock& block, uint32_t slot, ShaderParamType type, uint32_t first,
                 uint32_t count, const void* values) {
  const S_SHADER_PARAM_ENTRY* entry = block.Entry(slot);
  if (!entry || entry->count == 0) {
    block.SetValue(slot, type, values);
    return;
  }
  switch (type) {
    case ShaderParamType::Vector:
      block.SetVectorArray(slot, first, count, static_cast<const Vector4*>(values));
      break;
    case ShaderParamType::Matrix:
      block.SetMatrixArray(slot, first, count, static_cast<const Matrix44*>(values));
      break;
    case ShaderParamType::Int:
      block.SetIntArray(slot, first, count, static_cast<const int32_t*>(values));
      break;
    case ShaderParamType::Bool:
      block.SetBoolArray(slot, first, count, static_cast<const int32_t*>(values));
      break;
    default:
      // The remaining types have no form that starts in the middle of an array, so they are stored
      // only from element 0.
      if (first == 0) block.SetArrayValues(slot, type, count, values);
      break;
  }
}

}  // namespace

bool CShader::SetParamByName(const char* name, ShaderParamType type, uint32_t count,
                             const void* values) {
  int32_t index = -1;
  CShaderParamBlock* block = FindParamOwner(name, &index);
  if (!block) return false;
  StoreValues(*block, static_cast<uint32_t>(index), type, 0, count, values);
  return true;
}

bool CShader::SetParamByCode(int32_t code, uint32_t first, uint32_t count, const void* values,
                             const char* name) {
  // None as the type tells StoreInSharedBlocks to use the type in the parameter's own entry, so
  // `values` must already have that form.
  return StoreInSharedBlocks(code, ShaderParamType::None, first, count, values, name);
}

bool CShader::SetParameter(int32_t handle, ShaderParamType type, uint32_t count, const void* values,
                           const char* name) {
  // Handles above kOwnHandleLimit look in the shared blocks first and then in the own block; the
  // others do it the other way round. The tests on the limit keep the shared blocks from being
  // searched twice.
  if (handle > kOwnHandleLimit && StoreInSharedBlocks(handle, type, 0, count, values, name))
    return true;
  const int32_t slot = ownBlock_ ? ownBlock_->FindParameter(handle, name) : -1;
  if (slot >= 0) {
    StoreValues(*ownBlock_, static_cast<uint32_t>(slot), type, 0, count, values);
    return true;
  }
  return handle <= kOwnHandleLimit && StoreInSharedBlocks(handle, type, 0, count, values, name);
}

bool CShader::StoreInSharedBlocks(int32_t code, ShaderParamType type, uint32_t first,
                                  uint32_t count, const void* values, const char* name) {
  if (code < 0) return false;
  constexpr int32_t kBlockCodeUnit = 16'384;
  // The code's multiple of 16384 names the block to try first. With four slots, 32775 = 2 * 16384
  // + 7 starts at slot 1 with low code 7, and a code below 16384 starts at slot 3; the + 4 keeps
  // that case from going negative. The loop then wraps through the other slots, so the block part
  // is a hint and not a demand.
  const uint32_t start = static_cast<uint32_t>(code / kBlockCodeUnit - 1 + 4) % kSharedBlockSlots;
  const int32_t low = code % kBlockCodeUnit;
  for (uint32_t k = 0; k < kSharedBlockSlots; ++k) {
    CShaderParamBlock* block = shared_[(start + k) % kSharedBlockSlots];
    if (!block) continue;
    const int32_t found = block->FindParamCode(low, name);
    if (found < 0) continue;
    // Only the low byte of the result is the slot number.
    const uint32_t slot = static_cast<uint32_t>(found) & 0xFFu;
    const S_SHADER_PARAM_ENTRY* entry = block->Entry(slot);
    if (!entry) continue;
    StoreValues(*block, slot, type == ShaderParamType::None ? entry->type : type, first, count,
                values);
    return true;
  }
  return false;
}

// Replaces each lookup code in place by the code of the parameter found, own block first, then the
// shared slots. Parameter 7 of shared slot 1 becomes 2 * 16384 + 7 = 32775, the form
// StoreInSharedBlocks takes apart. For slot 3 the sum 65543 is cut to 16 bits and becomes 7, which
// starts at slot 3 there. 0xFFFF marks a parameter that was not found.
void CShader::ResolveParamRefs(ModelShaderParamSet& params) {
  if (!ownBlock_) return;
  constexpr uint32_t kBlockCodeUnit = 16'384;
  for (uint32_t i = 0; i < params.count; ++i) {
    ModelShaderParam& p = params.params[i];
    int32_t code = ownBlock_->FindParamCode(p.lookupCode, p.name);
    for (uint32_t slot = 0; code < 0 && slot < kSharedBlockSlots; ++slot) {
      if (!shared_[slot]) continue;
      const int32_t found = shared_[slot]->FindParamCode(p.lookupCode % kBlockCodeUnit, p.name);
      if (found >= 0)
        code = static_cast<int32_t>((slot + 1) * kBlockCodeUnit +
                                    (static_cast<uint32_t>(found) % kBlockCodeUnit));
    }
    p.lookupCode = code < 0 ? uint16_t{0xFFFF} : static_cast<uint16_t>(code);
  }
}

void CShader::ApplyDefaultParams() {
  if (!library_) return;
  constexpr uint32_t kMaxConverted = 256;
  for (uint32_t i = 0; i < library_->DefaultCount(); ++i) {
    S_SHADER_DEFAULT d{};
    if (!library_->Default(i, &d) || (d.flags & kDefaultSkip) || !d.data) continue;
    const auto type = static_cast<ShaderParamType>(d.type);
    const uint32_t elements = std::max(d.count, 1u);
    if (type == ShaderParamType::Int || type == ShaderParamType::Bool) {
      int32_t converted[kMaxConverted];
      // Defaults are stored as floats, so integers and booleans are converted in a fixed buffer.
      // The count is limited by the floats that exist as well as by the buffer; a count of 0 is
      // taken as one value.
      const uint32_t n = std::min({elements, d.floats, kMaxConverted});
      for (uint32_t k = 0; k < n; ++k) converted[k] = static_cast<int32_t>(d.data[k]);
      SetParamByName(d.name, type, n, converted);
    } else if (type == ShaderParamType::Vector || type == ShaderParamType::Matrix) {
      const uint32_t per = type == ShaderParamType::Vector ? 4 : 16;
      // Only whole elements are passed on: 10 floats for an array of 3 vectors give 10 / 4 = 2
      // vectors.
      SetParamByName(d.name, type, std::min(elements, d.floats / per), d.data);
    }
  }
}

// ---- Names and lists ------------------------------------------------------------------

const char* CShader::GetName() const { return library_ ? library_->Name() : ""; }

// A semicolon at the end closes the last item and does not open another, so "a;b" and "a;b;" both
// count 2. Null and empty text count 0.
uint32_t CShader::CountListItems(const char* text) const {
  if (!text || !*text) return 0;
  const size_t length = std::strlen(text);
  const auto separators = static_cast<uint32_t>(std::count(text, text + length, ';'));
  return separators + 1 - (text[length - 1] == ';' ? 1 : 0);
}

// Returns the item's length without the terminator and copies it only when it fits with one, so a
// caller can pass a null buffer to learn the size. From "ab;c;" index 1 gives "c" and 1. The count
// check guarantees that the search finds a semicolon for each item it skips.
uint32_t CShader::GetListItem(const char* text, uint32_t index, char* buffer, uint32_t size) const {
  if (index >= CountListItems(text)) return 0;
  const char* item = text;
  for (uint32_t i = 0; i < index; ++i) item = std::strchr(item, ';') + 1;
  const char* end = std::strchr(item, ';');
  const auto length = static_cast<uint32_t>(end ? end - item : std::strlen(item));
  if (buffer && length < size) {
    std::memcpy(buffer, item, length);
    buffer[length] = '\0';
  }
  return length;
}

// ---- Checked selections ---------------------------------------------------------------

bool CShader::SelectTechniqueChecked(int32_t index) {
  if (!library_ || index < 0 || static_cast<uint32_t>(index) >= library_->TechniqueCount())
    return false;
  // Selecting the current technique again succeeds without marking the programs and pass table for
  // another round.
  if (index == technique_) return true;
  return SetTechnique(index);
}

bool CShader::SelectTechnique(int32_t index) {
  if (!library_ || index < 0 || static_cast<uint32_t>(index) >= library_->TechniqueCount())
    return false;
  // Drops a pending automatic choice, so the next commit does not replace the technique selected
  // here.
  flags_ &= ~kChooseTechnique;
  return SelectTechniqueChecked(index);
}

bool CShader::SelectRenderStateSetChecked(int32_t index) {
  if (!library_ || index < 0 || static_cast<uint32_t>(index) >= library_->TableCount(kOutputTable))
    return false;
  if (index == indices_[kOutputTable]) return true;
  SetOutputVariation(index);
  // SetOutputVariation returns nothing and ignores an index without an entry, so the stored index
  // shows whether it took effect.
  return indices_[kOutputTable] == index;
}

void CShader::SetFogEnable(bool on) {
  if (manager_) manager_->SetFogSwitch(on);
}

void CShader::SetVariant(int32_t value) {
  if (value == variant_) return;
  variant_ = value;
  // The commit looks for a technique again, since what counts as usable may depend on the variant
  // in a derived class. An unchanged value returns above and costs no search.
  flags_ |= kChooseTechnique;
}

// The outgoing shader gives up its textures before the new one begins. `current` is changed even
// when Begin fails, so a false result still leaves the new shader recorded as the active one.
// Passing the shader already active does not begin it again, and null just clears the choice.
bool SetActiveShader(CShader*& current, CShader* shader) {
  if (shader == current) return true;
  if (current) current->ReleaseTextureArray();
  current = shader;
  return shader ? shader->Begin() : true;
}

}  // namespace obgl
