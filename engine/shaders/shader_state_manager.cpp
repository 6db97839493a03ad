/*
 * Holds the shader constants of one shared manager on the CPU side and sends the changed ones to
 * the device. Create puts the manager and its arrays in one allocation, and Initialize binds those
 * arrays to the built-in parameter blocks. Setters write into the blocks, which report through
 * changesPending_; a commit first derives what depends on other state (packed lights, local
 * matrices, scattering) and then walks the blocks. Programs are tied to blocks by a running
 * binding index, so registering, attaching and counting must go through the blocks in the same
 * order with the same selection. SetCurrentShader supplies the extra blocks and that selection, so
 * it belongs before the programs are set.
 */
#include "engine/shaders/shader_state_manager.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/core/system.h"
#include "engine/gfx/graphics_device.h"
#include "engine/shaders/shader_program.h"
#include "engine/shaders/shader_state_tables.h"

namespace obgl {
namespace {

// The one shared manager, not counted as a reference. Create and Destroy change it under the
// system lock.
CShaderStateManager* g_stateManager = nullptr;

}  // namespace

// ---- Life --------------------------------------------------------------------------------

CShaderStateManager* CShaderStateManager::Create(CDX9GraphicsDevice* device,
                                                 IMemoryAllocator* allocator) {
  // Held from the check to the store, so two threads cannot both find no manager and build one
  // each.
  CDX9System::SystemLock().Enter();
  CShaderStateManager* manager = g_stateManager;
  // An existing manager is returned with one more reference, and the device and allocator passed
  // in are ignored.
  if (manager) {
    manager->AddRef();
    CDX9System::SystemLock().Leave();
    return manager;
  }
  if (!allocator) {
    CDX9System* system = CDX9System::Get();
    allocator = system ? system->GetDefaultAllocator() : nullptr;
  }
  // One zeroed allocation for the manager and its data area; the 16 spare bytes leave room to
  // align the latter. Without a device or an allocator nothing is allocated and Create returns
  // null.
  void* memory = allocator && device
                     ? allocator->AllocateZeroed(sizeof(CShaderStateManager) + sizeof(CpuData) + 16,
                                                 kShaderAllocationTag)
                     : nullptr;
  if (memory) {
    manager = new (memory) CShaderStateManager();
    manager->Initialize(device, allocator);
    manager->AddRef();
    g_stateManager = manager;
  }
  CDX9System::SystemLock().Leave();
  return manager;
}

CShaderStateManager* CShaderStateManager::Instance() { return g_stateManager; }

// The order matters: the data area comes first, since the blocks are constructed inside it and
// their arrays point into it. The device reference taken here is released in Destroy.
bool CShaderStateManager::Initialize(CDX9GraphicsDevice* device, IMemoryAllocator* allocator) {
  device_ = device;
  device_->AddRef();
  allocator_ = allocator;
  // The data area follows the manager, aligned to 16.
  auto address = reinterpret_cast<uintptr_t>(this + 1);
  // Rounds up to the next multiple of 16: an address ending in 0x18 becomes one ending in 0x20. At
  // most 15 bytes are lost, which the spare 16 cover.
  address = (address + 15) & ~uintptr_t{15};
  data_ = new (reinterpret_cast<void*>(address)) CpuData();

  // Default camera: eye at the origin looking down +z, right-handed, fov pi/4, aspect 1,
  // near 0.01, far 1.
  const gfx9::D3DXVECTOR3 eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
  Matrix44 view{};
  gfx9::D3DXMatrixLookAtRH(&view, &eye, &target, &up);
  constexpr float kNear = 0.01f, kFar = 1.0f;
  constexpr float yScale = 2.41421356f;  // 1 / tan(pi / 8)
  Matrix44 projection{};
  projection.m[0][0] = yScale;
  projection.m[1][1] = yScale;
  projection.m[2][2] = kFar / (kNear - kFar);
  // View space looks down -z here, so this makes w the positive distance. Depth then comes out as
  // 0 at the near plane and 1 at the far one.
  projection.m[2][3] = -1.0f;
  projection.m[3][2] = kNear * kFar / (kNear - kFar);
  // Vectors are rows, so the view matrix stands first.
  viewProjection_ = MatrixProduct(view, projection);

  for (uint32_t b = 0; b < kBuiltinBlockCount; ++b) {
    const S_SHADER_PARAM_DESC* desc = &state_tables::kBuiltinDescriptions[b];
    // The per-draw block alone is selective: its parameters count only where the shader library's
    // selection mask has their bit. RegisterProgram and RegisterBase make the same exception.
    builtin_[b] = b == static_cast<uint32_t>(BuiltinBlock::PerDraw)
                      ? CShaderParamBlock::ConstructSelective(data_->blocks[b], desc)
                      : CShaderParamBlock::Construct(data_->blocks[b], desc);
    // The blocks keep the address of this flag, so the manager must stay where it was built.
    builtin_[b]->WatchChanges(&changesPending_);
  }
  CShaderParamBlock* transforms = Builtin(BuiltinBlock::Transforms);
  CShaderParamBlock* draw = Builtin(BuiltinBlock::PerDraw);
  const Matrix44 identity = IdentityMatrix44();
  // Each bone takes three vectors, the columns of its matrix laid out as rows; here each becomes
  // the identity.
  for (uint32_t bone = 0; bone < 128; ++bone) {
    for (uint32_t row = 0; row < 3; ++row) {
      data_->bones[3 * bone + row] =
          Vector4{row == 0 ? 1.0f : 0.0f, row == 1 ? 1.0f : 0.0f, row == 2 ? 1.0f : 0.0f, 0.0f};
    }
  }
  data_->worldToProjection = viewProjection_;
  data_->localToProjection = identity;
  for (uint32_t i = 0; i < 4; ++i) {
    data_->worldToShadow[i] = identity;
    data_->projectionToShadow[i] = identity;
    data_->worldView[i] = Vector4{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f,
                                  i == 3 ? 1.0f : 0.0f};
    data_->localToWorldInverse[i] = data_->worldView[i];
  }
  // The blocks work from this storage and sizes are in bytes: 64 for one matrix, 256 for four.
  // Code that writes the storage directly must mark the rows changed, as DeriveLocalMatrices and
  // ComputeScattering do.
  transforms->SetArray(transform_slot::mL2W, data_->bones, sizeof(data_->bones));
  transforms->SetArray(transform_slot::mW2P, &data_->worldToProjection, 64);
  transforms->SetArray(transform_slot::mW2S, data_->worldToShadow, 256);
  transforms->SetArray(transform_slot::mP2S, data_->projectionToShadow, 256);
  draw->SetArray(draw_slot::mL2P, &data_->localToProjection, 64);
  draw->SetArray(draw_slot::mWV, data_->worldView, 64);
  draw->SetArray(draw_slot::mL2WT, data_->localToWorldInverse, 64);
  draw->SetArray(draw_slot::texIdx, data_->texIdx, sizeof(data_->texIdx));
  draw->SetArray(draw_slot::texBlend, data_->texBlend, sizeof(data_->texBlend));
  draw->SetArray(draw_slot::Scat, data_->scattering, sizeof(data_->scattering));
  draw->SetArray(draw_slot::wmask, data_->weightMask, sizeof(data_->weightMask));

  draw->SetInt(draw_slot::nBLoop, 0);
  const int32_t zeros[3] = {0, 0, 0};
  draw->SetBoolArray(draw_slot::bSkin, 0, 3, zeros);
  draw->SetBoolArray(draw_slot::bSM, 0, 3, zeros);
  draw->SetVector(draw_slot::vTimer, Vector4{0, 0, 3600, 0});
  draw->SetVector(draw_slot::jitter, Vector4{1, 1, 1, 1});
  CShaderParamBlock* material = Builtin(BuiltinBlock::Material);
  material->SetVector(material_slot::cDiff, Vector4{1, 1, 1, 1});
  material->SetVector(material_slot::cAmb, Vector4{1, 1, 1, 1});
  material->SetVector(material_slot::cSpec, Vector4{0, 0, 0, 1});
  material->SetVector(material_slot::cEmis, Vector4{0, 0, 0, 1});
  material->SetVector(material_slot::vDiffSrc, Vector4{0, 0, 1, 1});
  material->SetVector(material_slot::vMatSrc, Vector4{0, 0, 0, 0});
  CShaderParamBlock* lights = Builtin(BuiltinBlock::LightsAndFog);
  // PackLights sends these slots itself with SendRows. The loop relies on litDir to litCos being
  // consecutive, as LightsNeedPacking does.
  for (uint32_t slot = light_slot::litDir; slot <= light_slot::litCos; ++slot) {
    lights->SetDirect(slot);
  }
  fogEnabled_ = true;
  fogType_ = 0;
  fogMode_ = 1;
  lightLoopMode_ = 0;
  // Forces the first SetProgram of each stage to attach the blocks, even if the program passed
  // equals the stored pointer.
  reattach_[0] = reattach_[1] = true;
  scatterAccumulation_ = true;
  colourFactor_ = diffuseColour_ = ambientColour_ = Vector4{1, 1, 1, 1};
  return true;
}

// Ends the manager's life in place: the manager and its data area share one allocation, so both
// destructors are called by hand and the memory is freed once.
void CShaderStateManager::Destroy() {
  CDX9System::SystemLock().Enter();
  // Cleared under the lock and before the teardown, so Create cannot hand out a manager that is
  // being destroyed.
  if (g_stateManager == this) g_stateManager = nullptr;
  CDX9System::SystemLock().Leave();
  // The extra blocks belong to others and may live on; this takes the pointer to changesPending_
  // away from them.
  for (uint32_t k = 0; k < kExtraBlockCount; ++k) SetExtraBlock(k, nullptr);
  if (device_) device_->Release();
  // Copied to a local, because the member is gone once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  data_->~CpuData();
  this->~CShaderStateManager();
  allocator->Free(this);
}

// Hands out the palette itself, three vectors per bone. Whoever writes to it must also mark the
// bone rows changed, since DeriveLocalMatrices goes by the change bits.
Vector4* CShaderStateManager::BoneStorage() { return data_->bones; }

// ---- Current shader, blocks, programs ---------------------------------------------------

void CShaderStateManager::SetCurrentShader(const S_CURRENT_SHADER* current) {
  const CShader* shader = current ? current->shader : nullptr;
  // Only the shader pointer is compared, so a repeated call with the same shader returns before
  // its blocks or library are read.
  if (shader == current_.shader) return;
  CShaderParamBlock* draw = Builtin(BuiltinBlock::PerDraw);
  changesPending_ = true;  // the lighting variation, and with it the packing, may change
  if (!shader) {
    for (uint32_t k = 0; k < kExtraBlockCount; ++k) SetExtraBlock(k, nullptr);
    draw->SetSelection(0);
    current_ = S_CURRENT_SHADER{};
    return;
  }
  for (uint32_t k = 0; k < kExtraBlockCount; ++k) SetExtraBlock(k, current->blocks[k]);
  draw->SetSelection(current->library ? current->library->SelectionMask() : 0);
  current_ = *current;
  if (current_.lighting) {
    for (uint32_t kind = 0; kind < kLightKindCount; ++kind) {
      // Compares the real lights this variation can use with those last packed. If 2 point lights
      // were packed and the new variation uses 3, the light rows are out of date although no light
      // has changed.
      const uint32_t use =
          std::min(current_.lighting->counts[kind], AvailableLights(static_cast<LightKind>(kind)));
      if (use != packedCounts_[kind]) {
        // Marking one kind is enough: PackLights takes a change in the array block as a change of
        // all packed parameters.
        Builtin(BuiltinBlock::LightArrays)->MarkRowsChanged(light_array_slot::DirLit, 0, 16);
        break;
      }
    }
  }
}

// Takes no reference, so the block must stay alive while it sits in a slot.
void CShaderStateManager::SetExtraBlock(uint32_t index, CShaderParamBlock* block) {
  if (index >= kExtraBlockCount || extra_[index] == block) return;
  CShaderParamBlock* old = extra_[index];
  extra_[index] = block;
  // A block that leaves every slot stops reporting here: it may outlive the manager.
  if (old && std::find(std::begin(extra_), std::end(extra_), old) == std::end(extra_))
    old->WatchChanges(nullptr);
  if (!block) return;
  block->WatchChanges(&changesPending_);
  block->MarkArraysChanged();
}

void CShaderStateManager::SetBlockVector(uint32_t position, uint32_t slot, const Vector4& value) {
  if (CShaderParamBlock* block = Block(position)) block->SetVector(slot, value);
}

// Gives each block its first index in the program's binding list. The base grows by the parameters
// the stage reads, so blocks with 4 and 6 of them put the third at 10, and empty positions take no
// room. RegisterProgram fills the list by the same count; if the two differed, later blocks would
// read the bindings of others.
void CShaderStateManager::Reattach(bool pixel, const CShaderBindingList* program) {
  uint32_t base = 0;
  for (uint32_t position = 0; position < 5 + kExtraBlockCount; ++position) {
    CShaderParamBlock* block = Block(position);
    if (!block) continue;
    if (pixel) {
      block->AttachPixelProgram(program, base, false);
    } else {
      block->AttachVertexProgram(program, base, false);
    }
    // A selective block occupies only its selected parameters, so the selection must already be
    // that of the program's library.
    base += block->StageParamCount(pixel, block->IsSelective() ? block->Selection() : ~uint64_t{0});
  }
}

// Attaching the blocks is skipped while the same program stays bound, but the shader is handed to
// the device on each call. A null program unbinds the stage.
void CShaderStateManager::SetProgram(bool pixel, const CShaderBindingList* program) {
  const CShaderBindingList*& current = pixel ? pixelProgram_ : vertexProgram_;
  if (reattach_[pixel] || program != current) {
    reattach_[pixel] = false;
    Reattach(pixel, program);
  }
  current = program;
  CDX9ShaderConstTable* shader = program ? program->Program() : nullptr;
  if (pixel) {
    device_->SetPixelShader(static_cast<CDX9HLPixelShader*>(shader));
    // The device did not take the shader. Forgetting the program makes the next call with it
    // attach the blocks again.
    if (device_->GetBoundPixelShader() != shader) current = nullptr;
  } else {
    device_->SetVertexShader(static_cast<CDX9HLVertexShader*>(shader));
  }
}

// Places the blocks by register position instead of by a program's binding list: each block starts
// where the registers of the one before it end.
void CShaderStateManager::BindWholeLayout(const CShaderBindingList* vertex,
                                          const CShaderBindingList* pixel) {
  for (const bool stage : {false, true}) {
    uint32_t base = 0;
    for (uint32_t position = 0; position < 5 + kExtraBlockCount; ++position) {
      CShaderParamBlock* block = Block(position);
      if (!block) continue;
      block->AttachLayout(stage, base);
      base += block->RegisterCount(stage);
    }
    // The blocks now follow the layout and no binding list, so the next SetProgram must attach
    // them again even for the same program.
    reattach_[stage] = true;
  }
  vertexProgram_ = vertex;
  pixelProgram_ = pixel;
  device_->SetVertexShader(static_cast<CDX9HLVertexShader*>(vertex ? vertex->Program() : nullptr));
  device_->SetPixelShader(static_cast<CDX9HLPixelShader*>(pixel ? pixel->Program() : nullptr));
  if (pixel && device_->GetBoundPixelShader() != pixel->Program()) pixelProgram_ = nullptr;
}

void CShaderStateManager::SetVertexProgram(const CShaderBindingList* program) {
  SetProgram(false, program);
}

void CShaderStateManager::SetPixelProgram(const CShaderBindingList* program) {
  SetProgram(true, program);
}

bool CShaderStateManager::RegisterProgram(bool pixel, CShaderBindingList* program,
                                          const CShaderFile* library) {
  if (!program) return false;
  // Fills the list for the built-in blocks only; the extra blocks' bindings start at the index
  // RegisterBase returns.
  uint32_t base = 0;
  for (uint32_t b = 0; b < 5; ++b) {
    const CShaderParamBlock& block = *builtin_[b];
    // Without a library no per-draw parameter is selected, and the block takes up no bindings.
    const uint64_t selection = b == static_cast<uint32_t>(BuiltinBlock::PerDraw)
                                   ? (library ? library->SelectionMask() : 0)
                                   : ~uint64_t{0};
    const bool ok = pixel ? program->ResolvePixelBindings(block, base, selection)
                          : program->ResolveVertexBindings(block, base, selection);
    // The list is too short. Bindings resolved for earlier blocks stay filled in.
    if (!ok) return false;
    base += block.StageParamCount(pixel, selection);
  }
  return true;
}

bool CShaderStateManager::RegisterVertexProgram(CShaderBindingList* program,
                                                const CShaderFile* library) {
  return RegisterProgram(false, program, library);
}

bool CShaderStateManager::RegisterPixelProgram(CShaderBindingList* program,
                                               const CShaderFile* library) {
  return RegisterProgram(true, program, library);
}

// Counts bindings, not hardware registers. Built-in blocks with 3, 5, 2, 4 and 6 parameters for
// the stage give 20, the first index after them. The selection rule must stay equal to the one in
// RegisterProgram.
uint32_t CShaderStateManager::RegisterBase(bool pixel, const CShaderFile* library) const {
  uint32_t base = 0;
  for (uint32_t b = 0; b < 5; ++b) {
    const uint64_t selection = b == static_cast<uint32_t>(BuiltinBlock::PerDraw)
                                   ? (library ? library->SelectionMask() : 0)
                                   : ~uint64_t{0};
    base += builtin_[b]->StageParamCount(pixel, selection);
  }
  return base;
}

uint32_t CShaderStateManager::VertexRegisterBase(const CShaderFile* library) const {
  return RegisterBase(false, library);
}

uint32_t CShaderStateManager::PixelRegisterBase(const CShaderFile* library) const {
  return RegisterBase(true, library);
}

// ---- Commit ------------------------------------------------------------------------------

void CShaderStateManager::DeriveLocalMatrices() {
  CShaderParamBlock* draw = Builtin(BuiltinBlock::PerDraw);
  const uint64_t wanted = (uint64_t{1} << draw_slot::mL2P) | (uint64_t{1} << draw_slot::mL2WT);
  // Skips the matrix work unless a program uses one of the two results and one of the first three
  // transform slots has changed.
  if (!(draw->UseMask() & wanted) || !(Builtin(BuiltinBlock::Transforms)->ChangeMask() & 0x7)) {
    return;
  }
  // The first palette entry holds the local-to-world matrix's three columns as rows.
  Matrix44 local = IdentityMatrix44();
  for (uint32_t c = 0; c < 3; ++c) {
    const float* row = &data_->bones[c].x;
    for (uint32_t r = 0; r < 4; ++r) local.m[r][c] = row[r];
  }
  data_->localToProjection = MatrixProduct(local, data_->worldToProjection);
  draw->MarkRowsChanged(draw_slot::mL2P, 0, 1);
  Matrix44 linear = local;
  // Drops the translation, so the inverse covers rotation and scale only.
  linear.m[3][0] = linear.m[3][1] = linear.m[3][2] = 0.0f;
  Matrix44 inverse{};
  // A matrix that cannot be inverted leaves the previous inverse in place, unmarked.
  if (gfx9::D3DXMatrixInverse(&inverse, nullptr, &linear)) {
    for (uint32_t r = 0; r < 3; ++r) {
      data_->localToWorldInverse[r] = Vector4{inverse.m[r][0], inverse.m[r][1], inverse.m[r][2], 0};
    }
    draw->MarkRowsChanged(draw_slot::mL2WT, 0, 3);
  }
}

// Runs ahead of the blocks' commit, because it writes constants that the same commit then sends.
// The local matrices are derived only when the vertex stage is included.
void CShaderStateManager::PrepareCommit(bool vertex) {
  if (LightsNeedPacking()) PackLights();
  if (vertex) DeriveLocalMatrices();
  // With another fog type the dirty flag stays set, so the terms are computed once the type
  // becomes 4.
  if (lightsDirty_ && fogType_ == 4) {
    ComputeScattering();
    lightsDirty_ = false;
  }
}

void CShaderStateManager::CommitPending() {
  PrepareCommit(true);
  for (uint32_t position = 0; position < 5 + kExtraBlockCount; ++position) {
    if (CShaderParamBlock* block = Block(position)) block->Commit(device_);
  }
  // Cleared last, since preparing the commit can mark rows and raise the flag again.
  changesPending_ = false;
}

// Sends one stage only and leaves changesPending_ alone, as the pixel stage may still have changes
// to send.
void CShaderStateManager::CommitVertexStage() {
  PrepareCommit(true);
  for (uint32_t position = 0; position < 5 + kExtraBlockCount; ++position) {
    if (CShaderParamBlock* block = Block(position)) block->CommitStage(device_, false);
  }
}

void CShaderStateManager::CommitPixelStage() {
  PrepareCommit(false);
  for (uint32_t position = 0; position < 5 + kExtraBlockCount; ++position) {
    if (CShaderParamBlock* block = Block(position)) block->CommitStage(device_, true);
  }
}

// ---- Material, skinning, stages ----------------------------------------------------------

void CShaderStateManager::ApplyColorSource(uint32_t word, const Vector4* colours) {
  CShaderParamBlock* material = Builtin(BuiltinBlock::Material);
  const uint32_t changed = word ^ colourSource_;
  if (changed != 0) {
    if (changed & 0xFF) {
      auto bit = [&](uint32_t n) { return ((word >> n) & 1) ? 1.0f : 0.0f; };
      // The word 0x21 sets bit 5 but not bit 1 and gives (0, 1, 0, 1).
      material->SetVector(material_slot::vDiffSrc,
                          Vector4{bit(1), bit(5), 1.0f - bit(5), 1.0f - bit(1)});
      if (!(word & 0x1)) {
        material->SetVector(material_slot::cDiff, colourFactor_);
        // Without a colour of its own the material counts as white times the factor. Remembering
        // white lets SetColorFactor rescale it correctly later.
        diffuseColour_ = Vector4{1, 1, 1, 1};
      }
      if (!(word & 0x10)) {
        material->SetVector(material_slot::cAmb, colourFactor_);
        ambientColour_ = Vector4{1, 1, 1, 1};
      }
    }
    if (changed & 0xFF00) {
      material->SetBool(material_slot::bSpec, (word & 0xF00) != 0);
      material->SetVector(material_slot::vMatSrc, Vector4{(word & 0x200) ? 1.0f : 0.0f,
                                                          (word & 0x2000) ? 1.0f : 0.0f, 0, 0});
      if (!(word & 0x100)) material->SetVector(material_slot::cSpec, Vector4{0, 0, 0, 0});
      if (!(word & 0x1000)) material->SetVector(material_slot::cEmis, Vector4{0, 0, 0, 0});
    }
    colourSource_ = word;
  }
  if (!colours) return;
  auto scaled = [&](const Vector4& c) {
    return Vector4{c.x * colourFactor_.x, c.y * colourFactor_.y, c.z * colourFactor_.z,
                   c.w * colourFactor_.w};
  };
  auto same = [](const Vector4& a, const Vector4& b) { return SameBits(&a, &b, 16); };
  // The unscaled colour is compared and remembered; a new factor is handled in SetColorFactor.
  if ((word & 0x1) && !same(colours[0], diffuseColour_)) {
    material->SetVector(material_slot::cDiff, scaled(colours[0]));
    diffuseColour_ = colours[0];
  }
  if ((word & 0x10) && !same(colours[1], ambientColour_)) {
    material->SetVector(material_slot::cAmb, scaled(colours[1]));
    ambientColour_ = colours[1];
  }
  // Specular and emissive colours are not multiplied by the factor, and they are set on each call
  // without a comparison.
  if (word & 0x100) material->SetVector(material_slot::cSpec, colours[2]);
  if (word & 0x1000) material->SetVector(material_slot::cEmis, colours[3]);
}

void CShaderStateManager::SetColorFactor(const Vector4& factor) {
  if (SameBits(&factor, &colourFactor_, sizeof factor)) return;
  colourFactor_ = factor;
  CShaderParamBlock* material = Builtin(BuiltinBlock::Material);
  if (!material) return;
  const auto scaled = [&](const Vector4& c) {
    return Vector4{c.x * factor.x, c.y * factor.y, c.z * factor.z, c.w * factor.w};
  };
  material->SetVector(material_slot::cDiff, scaled(diffuseColour_));
  material->SetVector(material_slot::cAmb, scaled(ambientColour_));
}

void CShaderStateManager::SetSkinInfluences(uint32_t influences) {
  CShaderParamBlock* draw = Builtin(BuiltinBlock::PerDraw);
  draw->SetInt(draw_slot::nBLoop, static_cast<int32_t>(influences));
  // The flags are bits 1, 0 and 2 of the count, in that order: 3 influences give 1, 1, 0 and 4
  // give 0, 0, 1.
  const int32_t skin[3] = {static_cast<int32_t>((influences >> 1) & 1),
                           static_cast<int32_t>(influences & 1),
                           static_cast<int32_t>((influences >> 2) & 1)};
  draw->SetBoolArray(draw_slot::bSkin, 0, 3, skin);
  Vector4 mask[2]{};
  // Treats the two vectors as eight consecutive floats, one for each possible influence. With 3
  // influences the first three are 1 and the rest 0.
  float* lanes = &mask[0].x;
  for (uint32_t i = 0; i < 8; ++i) lanes[i] = i < influences ? 1.0f : 0.0f;
  if (!SameBits(mask, data_->weightMask, sizeof(mask))) {
    draw->SetVectorArray(draw_slot::wmask, 0, 2, mask);
  }
}

// Sends the blend terms of each stage's mode pair, but only if a pair differs from the last one
// stored. Stages past stageCount keep their earlier modes and rows.
void CShaderStateManager::SetStageBlend(uint32_t stageCount, const uint16_t (*modes)[2]) {
  // texBlend holds three vectors for each stage after the first.
  constexpr uint32_t kMaxStages = 1 + 21 / 3;
  const uint32_t stages = std::min(stageCount, kMaxStages);
  if (!modes || stages == 0) return;
  bool differs = false;
  for (uint32_t s = 0; s < stages; ++s) {
    // The loop does not stop at the first difference, because it also has to store the modes of
    // the remaining stages.
    differs = differs || modes[s][0] != stageModes_[s][0] || modes[s][1] != stageModes_[s][1];
    stageModes_[s][0] = modes[s][0];
    stageModes_[s][1] = modes[s][1];
  }
  if (!differs || stages < 2) return;
  Vector4 rows[21]{};
  for (uint32_t s = 1; s < stages; ++s) {
    const float* q = state_tables::BlendTerms(modes[s][0]);
    const float* r = state_tables::BlendTerms(modes[s][1]);
    // Interleaves five terms from each of the pair's two modes into three vectors. The first stage
    // has no rows, so stage 2 fills rows 3 to 5.
    rows[3 * (s - 1)] = Vector4{q[0], r[0], r[1], q[1]};
    rows[3 * (s - 1) + 1] = Vector4{q[2], r[2], r[3], q[3]};
    rows[3 * (s - 1) + 2] = Vector4{q[4], q[4], q[4], r[4]};
  }
  Builtin(BuiltinBlock::PerDraw)->SetVectorArray(draw_slot::texBlend, 0, 3 * (stages - 1), rows);
}

}  // namespace obgl
