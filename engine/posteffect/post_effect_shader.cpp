// Loading a post-effect file into CPostEffectShader and running its passes.
#include "engine/posteffect/post_effect_shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/gfx/device_tables.h"
#include "engine/gfx/graphics_device.h"
#include "engine/posteffect/post_effect_functor.h"
#include "engine/posteffect/post_effect_hash.h"
#include "engine/posteffect/post_effect_param_container.h"
#include "engine/posteffect/post_effect_texture_list.h"

namespace obgl {

namespace {

constexpr size_t kBodyAlign = 8;
// Masks the low bits off, which needs a power-of-two alignment: 13 becomes 20 & ~7 = 16.
constexpr size_t AlignUp(size_t n) { return (n + kBodyAlign - 1) & ~(kBodyAlign - 1); }
constexpr uint32_t kOldPassMaskBytes = 8;
constexpr uint32_t kPassMaskBytes = sizeof(S_POST_EFFECT_PASS_MASK);
constexpr int32_t kPassTriangleStrip = 4;
constexpr uint32_t kExternalTextureKind = static_cast<uint32_t>(PostEffectTextureKind::External);
// The device's texture-address code that clamps coordinates to the edge texels.
constexpr uint32_t kClampAddressCode = 1;
constexpr uint32_t kPassClearAllTargets = 15;
// UploadParameter picks its setter by these bounds: types below 42 take the float setters, 42 to
// 62 the integer one, 63 to 83 the boolean one, and from 84 on nothing is uploaded.
constexpr uint32_t kFirstIntType = 42;
constexpr uint32_t kFirstBoolType = 63;
constexpr uint32_t kFirstPlainType = 84;

// One body table: where it starts in the file's body, its size there, where it goes in the
// loaded block and its size in the block (masks of the old layout widen).
struct TablePlan {
  // Kept in 64 bits so that the products of header counts and entry sizes are not cut to 32 bits
  // before they are compared with the body size.
  uint64_t fileBytes = 0;
  size_t blockOffset = 0;
  size_t blockBytes = 0;
};

// A short read counts as failure. A count of zero succeeds without touching the stream, so empty
// tables need no special case in the callers.
bool ReadExactly(IInputStream& stream, void* out, uint64_t count) {
  return count == 0 || stream.Read(out, 0, static_cast<uint32_t>(count)) == count;
}

// A table entry's name field as a string, or null.
template <class Entry>
const char* NameOf(const S_POST_EFFECT_TABLES& t, const Entry& e) {
  return t.String(e.name);
}

// The semantic of an entry: present only with a non-zero semantic hash.
template <class Entry>
const char* SemanticOf(const S_POST_EFFECT_TABLES& t, const Entry& e) {
  return e.semanticHash ? t.String(e.semantic) : nullptr;
}

// Index of the first entry whose name hash matches, or kPostEffectNoIndex.
template <class Entry>
uint32_t FindByHash(const Entry* entries, uint32_t count, const char* name) {
  // Only hashes are compared, so of two entries with the same hash the first in the table is
  // found.
  if (!name) return kPostEffectNoIndex;
  const uint32_t hash = PostEffectHash(name);
  for (uint32_t i = 0; i < count; ++i) {
    if (entries[i].nameHash == hash) return i;
  }
  return kPostEffectNoIndex;
}

bool IndexOrNone16(uint16_t index, uint32_t count) {
  return index == kPostEffectNoIndex16 || index < count;
}

}  // namespace

// Packs the register set into the bits from 12 up and the register index into the low 12: set 2
// with register 5 gives 0x2005. Direct3D's sets run from 0 to 3, so a real result cannot equal the
// failure value 0xFFFF.
uint16_t GetShaderConstantRegister(const CDX9ShaderConstTable* shader, gfx9::D3DXHANDLE constant) {
  gfx9::ID3DXConstantTable* table = shader ? shader->ConstantTable() : nullptr;
  if (!table) return 0xFFFF;
  gfx9::D3DXCONSTANT_DESC desc{};
  // On input the count is the room in desc, on output the number of descriptions; anything other
  // than exactly one is treated as not found.
  gfx9::UINT count = 1;
  if (gfx9::FAILED(table->GetConstantDesc(constant, &desc, &count)) || count != 1) return 0xFFFF;
  return static_cast<uint16_t>(static_cast<uint32_t>(desc.RegisterSet) << 12 |
                               (desc.RegisterIndex & 0xFFF));
}

CPostEffectShader::CPostEffectShader(IMemoryAllocator* allocator, CDX9GraphicsDevice* device)
    : allocator_(allocator), device_(device) {
  if (device_) device_->AddRef();
}

// Also runs on an object whose Load or BuildRuntime failed, hence the null tests. The shaders are
// released through passes_, which lies inside runtime_, so that block is freed after the loop.
CPostEffectShader::~CPostEffectShader() {
  ReleaseTargets();
  if (functor_) functor_->Release();
  for (uint32_t i = 0; passes_ && i < tables_.passCount; ++i) {
    if (passes_[i].pixelShader) passes_[i].pixelShader->Release();
    if (passes_[i].vertexShader) passes_[i].vertexShader->Release();
  }
  if (runtime_) allocator_->Free(runtime_);
  if (body_) allocator_->Free(body_);
  if (device_) device_->Release();
}

void CPostEffectShader::Destroy() {
  // Copied out first, because the member may not be read once the destructor has run.
  IMemoryAllocator* allocator = allocator_;
  this->~CPostEffectShader();
  allocator->Free(this);
}

// Reads the header and tables and lays out the runtime bindings. The passes have no shaders yet:
// LoadPrograms must follow on the same stream, which Load leaves just behind the body.
CPostEffectShader* CPostEffectShader::Create(IMemoryAllocator* allocator,
                                             CDX9GraphicsDevice* device, IInputStream& stream) {
  if (!allocator || !device) return nullptr;
  void* memory = allocator->Allocate(sizeof(CPostEffectShader), kPostEffectObjectTag);
  if (!memory) return nullptr;
  auto* shader = new (memory) CPostEffectShader(allocator, device);
  shader->SetRefCount(1);
  if (!shader->Load(stream) || !shader->BuildRuntime()) {
    shader->Release();
    return nullptr;
  }
  return shader;
}

// Works in three steps: measure every table from the header's counts, compare the sum with the
// body size, then read the tables one after another into one zeroed block. The pointers in tables_
// lead into that block and live as long as body_.
bool CPostEffectShader::Load(IInputStream& stream) {
  if (!ReadExactly(stream, &header_, sizeof(header_))) return false;
  if (header_.magic != kPostEffectMagic) return false;
  const bool old = header_.version == kPostEffectVersionOld;
  if (!old && header_.version != kPostEffectVersionCurrent) return false;
  if (header_.headerSize != kPostEffectHeaderSize || header_.totalSize < header_.headerSize) {
    return false;
  }
  const uint64_t bodySize = header_.totalSize - header_.headerSize;
  // A stream of known length is checked before any memory is sized from the header; with an
  // unknown length a short body shows up as a failed read instead.
  if (stream.BytesLeft() != IInputStream::kUnknownLength && bodySize > stream.BytesLeft()) {
    return false;
  }

  const S_POST_EFFECT_FILE_HEADER& h = header_;
  const uint64_t techniques = h.techniqueCount;
  const uint64_t fileMask = old ? kOldPassMaskBytes : kPassMaskBytes;
  // The order is the order of the tables in the file, since the reading loop walks it without
  // seeking. Reordering the names would assign the wrong bytes to the tables.
  enum Table {
    kStrings,
    kParameters,
    kAnnotations,
    kValues,
    kTextures,
    kDescriptors,
    kSamplers,
    kSamplerStates,
    kTechniques,
    kParameterMasks,
    kSamplerMasks,
    kPasses,
    kPassRecords,
    kPassStates,
    kTableCount
  };
  TablePlan plan[kTableCount];
  plan[kStrings].fileBytes = h.stringAreaSize;
  plan[kParameters].fileBytes = uint64_t{h.parameterCount} * sizeof(S_POST_EFFECT_PARAMETER);
  plan[kAnnotations].fileBytes = uint64_t{h.annotationCount} * sizeof(S_POST_EFFECT_ANNOTATION);
  plan[kValues].fileBytes = h.valueBlockSize;
  plan[kTextures].fileBytes = uint64_t{h.textureCount} * sizeof(S_POST_EFFECT_TEXTURE);
  plan[kDescriptors].fileBytes = uint64_t{h.descriptorCount} * sizeof(S_POST_EFFECT_RT_DESC);
  plan[kSamplers].fileBytes = uint64_t{h.samplerCount} * sizeof(S_POST_EFFECT_SAMPLER);
  plan[kSamplerStates].fileBytes = uint64_t{h.samplerCount} * sizeof(S_POST_EFFECT_SAMPLER_STATE);
  plan[kTechniques].fileBytes = techniques * sizeof(S_POST_EFFECT_TECHNIQUE);
  // One mask for each pair of technique and parameter, in the old or the current size; the
  // samplers' masks are measured the same way.
  plan[kParameterMasks].fileBytes = uint64_t{h.parameterCount} * techniques * fileMask;
  plan[kSamplerMasks].fileBytes = uint64_t{h.samplerCount} * techniques * fileMask;
  plan[kPasses].fileBytes = uint64_t{h.passCount} * sizeof(S_POST_EFFECT_PASS_ENTRY);
  plan[kPassRecords].fileBytes = uint64_t{h.passRecordCount} * sizeof(S_POST_EFFECT_PASS_RECORD);
  plan[kPassStates].fileBytes = uint64_t{h.passStateCount} * sizeof(S_POST_EFFECT_PASS_STATE);

  // The tables must end within the body; in memory each starts aligned, the string area
  // gains a terminating zero and old masks take their 16-byte form.
  uint64_t fileTotal = 0;
  size_t blockTotal = 0;
  // File and block offsets drift apart here. A 13-byte string area takes 14 bytes with its
  // terminator and 16 aligned, so the next table starts at 16 in the block but at 13 in the file.
  // Three old masks are 24 bytes in the file and 48 in the block.
  for (int i = 0; i < kTableCount; ++i) {
    fileTotal += plan[i].fileBytes;
    uint64_t bytes = plan[i].fileBytes;
    if (i == kStrings) bytes += 1;
    if (old && (i == kParameterMasks || i == kSamplerMasks))
      bytes = bytes / fileMask * kPassMaskBytes;
    plan[i].blockOffset = blockTotal;
    plan[i].blockBytes = static_cast<size_t>(bytes);
    blockTotal += AlignUp(static_cast<size_t>(bytes));
  }
  // Compared before the allocation, so a header whose tables do not fit its own body is refused
  // without reading them.
  if (fileTotal > bodySize) return false;

  // The zero fill is needed: the reads below never write the string terminator or the upper half
  // of a widened mask.
  body_ = static_cast<uint8_t*>(allocator_->AllocateZeroed(blockTotal, kPostEffectObjectTag));
  if (!body_) return false;
  for (int i = 0; i < kTableCount; ++i) {
    uint8_t* at = body_ + plan[i].blockOffset;
    if (old && (i == kParameterMasks || i == kSamplerMasks)) {
      const uint64_t entries = plan[i].fileBytes / kOldPassMaskBytes;
      // Entries are packed at 8 bytes in the stream but land 16 apart in the block: entry 3 is
      // read to offset 48.
      for (uint64_t e = 0; e < entries; ++e) {
        // Flag byte, three unread bytes and mask word 0; words 1 and 2 stay 0.
        if (!ReadExactly(stream, at + e * kPassMaskBytes, kOldPassMaskBytes)) return false;
      }
    } else if (!ReadExactly(stream, at, plan[i].fileBytes)) {
      return false;
    }
  }
  // Body bytes behind the last table are stepped over rather than refused, because LoadPrograms
  // expects the stream to stand at the first program. The steps are bounded so that each fits the
  // 32-bit argument.
  const uint64_t rest = bodySize - fileTotal;
  for (uint64_t left = rest; left > 0;) {
    const uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(left, 0x40000000));
    if (stream.Skip(step) != step) return false;
    left -= step;
  }

  S_POST_EFFECT_TABLES& t = tables_;
  t.strings = reinterpret_cast<const char*>(body_ + plan[kStrings].blockOffset);
  t.stringAreaSize = h.stringAreaSize;
  t.parameters = reinterpret_cast<S_POST_EFFECT_PARAMETER*>(body_ + plan[kParameters].blockOffset);
  t.parameterCount = h.parameterCount;
  t.annotations =
      reinterpret_cast<S_POST_EFFECT_ANNOTATION*>(body_ + plan[kAnnotations].blockOffset);
  t.annotationCount = h.annotationCount;
  t.values = body_ + plan[kValues].blockOffset;
  t.valueBlockSize = h.valueBlockSize;
  t.textures = reinterpret_cast<S_POST_EFFECT_TEXTURE*>(body_ + plan[kTextures].blockOffset);
  t.textureCount = h.textureCount;
  t.descriptors = reinterpret_cast<S_POST_EFFECT_RT_DESC*>(body_ + plan[kDescriptors].blockOffset);
  t.descriptorCount = h.descriptorCount;
  t.samplers = reinterpret_cast<S_POST_EFFECT_SAMPLER*>(body_ + plan[kSamplers].blockOffset);
  t.samplerStates =
      reinterpret_cast<S_POST_EFFECT_SAMPLER_STATE*>(body_ + plan[kSamplerStates].blockOffset);
  t.samplerCount = h.samplerCount;
  t.techniques = reinterpret_cast<S_POST_EFFECT_TECHNIQUE*>(body_ + plan[kTechniques].blockOffset);
  t.techniqueCount = h.techniqueCount;
  t.parameterMasks =
      reinterpret_cast<S_POST_EFFECT_PASS_MASK*>(body_ + plan[kParameterMasks].blockOffset);
  t.samplerMasks =
      reinterpret_cast<S_POST_EFFECT_PASS_MASK*>(body_ + plan[kSamplerMasks].blockOffset);
  t.passes = reinterpret_cast<S_POST_EFFECT_PASS_ENTRY*>(body_ + plan[kPasses].blockOffset);
  t.passCount = h.passCount;
  t.passRecords =
      reinterpret_cast<S_POST_EFFECT_PASS_RECORD*>(body_ + plan[kPassRecords].blockOffset);
  t.passRecordCount = h.passRecordCount;
  t.passStates = reinterpret_cast<S_POST_EFFECT_PASS_STATE*>(body_ + plan[kPassStates].blockOffset);
  t.passStateCount = h.passStateCount;
  return ValidateTables();
}

// Every index and offset the passes follow later, checked once: a file that breaks one is
// refused rather than read past its tables.
bool CPostEffectShader::ValidateTables() const {
  const S_POST_EFFECT_TABLES& t = tables_;
  const bool old = header_.version == kPostEffectVersionOld;
  for (uint32_t i = 0; i < t.parameterCount; ++i) {
    const S_POST_EFFECT_PARAMETER& p = t.parameters[i];
    // Checked first because the type is handed to PostEffectTypeSize a few lines below.
    if (p.type >= kPostEffectTypeCount) return false;
    // Added in 64 bits, so a large offset cannot wrap round and pass as a small end position.
    if (uint64_t{p.valueOffset} + p.valueSize > t.valueBlockSize) return false;
    if (!IndexOrNone16(p.annotation, t.annotationCount)) return false;
    // A container value is type size x element count bytes; it must fit the parameter.
    const uint32_t elements = std::max<uint32_t>(p.elementCount, 1);
    // An element count of 0 is treated as 1. A float4 with 3 elements needs a value of at least 16
    // * 3 = 48 bytes; SetParameters copies that many.
    if (p.type != kPostEffectTypeTexture &&
        uint64_t{PostEffectTypeSize(p.type)} * elements > p.valueSize) {
      return false;
    }
  }
  for (uint32_t i = 0; i < t.textureCount; ++i) {
    const S_POST_EFFECT_TEXTURE& e = t.textures[i];
    if (e.kind > kExternalTextureKind) return false;
    // Every created texture takes its size and format from a descriptor.
    if (e.kind != kExternalTextureKind && e.descriptor >= t.descriptorCount) return false;
    // What remains for this test is an external texture, which may have no descriptor but may not
    // name one that does not exist.
    if (!IndexOrNone16(e.descriptor, t.descriptorCount)) return false;
  }
  for (uint32_t i = 0; i < t.samplerCount; ++i) {
    // There are as many sampler states as samplers, so the sampler count bounds the state index
    // too.
    if (t.samplers[i].state >= t.samplerCount) return false;
    if (t.samplerStates[i].texture >= t.textureCount) return false;
  }
  uint32_t firstPass = 0;
  // The two file versions have masks of different width, and a technique may not have more passes
  // than its masks can mark.
  const uint32_t maxPasses = old ? kPostEffectMaxPassesOld : kPostEffectMaxPasses;
  for (uint32_t i = 0; i < t.techniqueCount; ++i) {
    const S_POST_EFFECT_TECHNIQUE& tech = t.techniques[i];
    // The pass bindings are laid out with each technique's passes after the previous ones.
    if (tech.firstPass != firstPass || tech.passCount > maxPasses) return false;
    // Techniques of 2 and 3 passes must start at 0 and 2 and need a pass count of at least 5.
    // Because the ranges never overlap, BuildRuntime fills each pass once.
    firstPass += tech.passCount;
  }
  if (firstPass > t.passCount) return false;
  // Each pass has its state and the record at its own index (its functor).
  if (t.passCount > 0 && (t.passStateCount < t.passCount || t.passRecordCount < t.passCount)) {
    return false;
  }
  for (uint32_t i = 0; i < t.passCount; ++i) {
    if (!IndexOrNone16(t.passes[i].record, t.passRecordCount)) return false;
    // Only a record a pass entry names holds targets and options; at a pass's own index the
    // same bytes may be functor parameters.
    if (t.passes[i].record == kPostEffectNoIndex16) continue;
    const uint32_t offsets = t.passRecords[t.passes[i].record].offsetsParameter;
    if (offsets != kPostEffectNoIndex && offsets >= t.parameterCount) return false;
  }
  return true;
}

// Counts the set mask bits, allocates one block for passes, parameter bindings, sampler bindings
// and texture pointers, and walks the masks again to fill it. Both walks must test the same bits,
// or the second would run past the space the first one counted.
bool CPostEffectShader::BuildRuntime() {
  const S_POST_EFFECT_TABLES& t = tables_;
  size_t parameterBindings = 0;
  size_t samplerBindings = 0;
  for (uint32_t k = 0; k < t.techniqueCount; ++k) {
    for (uint32_t j = 0; j < t.techniques[k].passCount; ++j) {
      for (uint32_t i = 0; i < t.parameterCount; ++i)
        parameterBindings += t.ParameterMask(k, i).Has(j);
      for (uint32_t i = 0; i < t.samplerCount; ++i) samplerBindings += t.SamplerMask(k, i).Has(j);
    }
  }
  const size_t passBytes = AlignUp(sizeof(S_POST_EFFECT_PASS) * t.passCount);
  const size_t parameterBytes = AlignUp(sizeof(S_POST_EFFECT_PARAM_BINDING) * parameterBindings);
  const size_t samplerBytes = AlignUp(sizeof(S_POST_EFFECT_SAMPLER_BINDING) * samplerBindings);
  const size_t pointerBytes = sizeof(S_DX9_GD_TEX_RECORD*) * t.textureCount;
  const size_t total = passBytes + parameterBytes + samplerBytes + pointerBytes;
  // At least one byte is requested, so a file with no passes or textures still gets a block, and
  // null can only mean failure. The zero fill leaves the texture pointers null until
  // SetParameters, SetTextures or SetTexturePointer sets them.
  runtime_ = static_cast<uint8_t*>(
      allocator_->AllocateZeroed(std::max<size_t>(total, 1), kPostEffectObjectTag));
  if (!runtime_) return false;
  passes_ = reinterpret_cast<S_POST_EFFECT_PASS*>(runtime_);
  for (uint32_t i = 0; i < t.passCount; ++i) new (&passes_[i]) S_POST_EFFECT_PASS();
  auto* parameters = reinterpret_cast<S_POST_EFFECT_PARAM_BINDING*>(runtime_ + passBytes);
  auto* samplers =
      reinterpret_cast<S_POST_EFFECT_SAMPLER_BINDING*>(runtime_ + passBytes + parameterBytes);
  texturePointers_ =
      reinterpret_cast<S_DX9_GD_TEX_RECORD**>(runtime_ + passBytes + parameterBytes + samplerBytes);

  for (uint32_t k = 0; k < t.techniqueCount; ++k) {
    for (uint32_t j = 0; j < t.techniques[k].passCount; ++j) {
      S_POST_EFFECT_PASS& pass = passes_[t.techniques[k].firstPass + j];
      // Each pass owns a run of the shared array, beginning at the cursor. A pass with two
      // parameters moves the cursor by 2, and the next pass's run begins there.
      pass.parameters = parameters;
      for (uint32_t i = 0; i < t.parameterCount; ++i) {
        if (!t.ParameterMask(k, i).Has(j)) continue;
        // The constant handles stay null until ResolveBindings looks them up in the loaded
        // shaders.
        new (&pass.parameters[pass.parameterCount++]) S_POST_EFFECT_PARAM_BINDING{
            static_cast<uint16_t>(i), 0, t.parameters[i].type, nullptr, nullptr};
      }
      parameters += pass.parameterCount;
      pass.samplers = samplers;
      for (uint32_t i = 0; i < t.samplerCount; ++i) {
        if (!t.SamplerMask(k, i).Has(j)) continue;
        new (&pass.samplers[pass.samplerCount++])
            S_POST_EFFECT_SAMPLER_BINDING{static_cast<uint16_t>(i), 0, 0};
      }
      samplers += pass.samplerCount;
    }
  }
  return true;
}

// Creates the shaders in file order, then hands them to the passes that name them by index. The
// passes are touched only after every program has loaded, so a failure leaves them as they were.
bool CPostEffectShader::LoadPrograms(IInputStream& stream, S_POST_EFFECT_VS_BANKS& banks) {
  const uint32_t pixelCount = header_.pixelProgramCount;
  const uint32_t vertexCount = header_.vertexProgramCount;
  const uint64_t left = stream.BytesLeft();
  // A stream that cannot hold a program of the largest size, or the programs' heads, is
  // refused before the scratch buffer is sized by it.
  if (left != IInputStream::kUnknownLength &&
      (header_.largestProgramSize > left ||
       uint64_t{pixelCount} * 4 + uint64_t{vertexCount} * 12 > left)) {
    return false;
  }
  // One buffer holds the code of the program being read, followed by the two pointer arrays. The
  // code part is rounded up to keep the pointers aligned: 100 bytes of code put them at 104.
  const size_t scratchBytes =
      AlignUp(header_.largestProgramSize) + (size_t{pixelCount} + vertexCount) * sizeof(void*);
  uint8_t* scratch =
      static_cast<uint8_t*>(allocator_->AllocateZeroed(scratchBytes, kPostEffectObjectTag));
  if (!scratch) return false;
  uint32_t* code = reinterpret_cast<uint32_t*>(scratch);
  auto** pixel =
      reinterpret_cast<CDX9HLPixelShader**>(scratch + AlignUp(header_.largestProgramSize));
  auto** vertex = reinterpret_cast<CPostEffectVertexShader**>(pixel + pixelCount);

  bool ok = true;
  for (uint32_t i = 0; ok && i < pixelCount; ++i) {
    uint32_t size = 0;
    // The size is tested against the buffer before the code is read into it, since the program's
    // own size field need not agree with the header.
    ok = ReadExactly(stream, &size, 4) && size <= header_.largestProgramSize &&
         ReadExactly(stream, code, size);
    if (ok) {
      // The device call takes the length in 32-bit words, not in bytes.
      pixel[i] = device_->CreatePixelShader(code, size / sizeof(uint32_t));
      ok = pixel[i] != nullptr;
    }
  }
  for (uint32_t i = 0; ok && i < vertexCount; ++i) {
    uint32_t head[3] = {};  // kind, slot, size
    // The kind and slot must be in range before they index the banks below; the user slot is
    // accepted as well but never looked up there.
    ok = ReadExactly(stream, head, sizeof(head)) && head[0] <= kPostEffectMaxVertexKind &&
         head[2] <= header_.largestProgramSize &&
         (head[1] < kPostEffectBuiltInSlots || head[1] == kPostEffectUserSlot);
    if (!ok) break;
    // A built-in slot whose bank entry is already filled has its code skipped, not read. The
    // buffer then holds no code of this program, although the stream still moves on to the next
    // one.
    const bool shared = head[1] < kPostEffectBuiltInSlots && banks.BankFor(head[0])[head[1]];
    if (shared) {
      ok = stream.Skip(head[2]) == head[2];
    } else {
      ok = ReadExactly(stream, code, head[2]);
    }
    if (ok) {
      vertex[i] =
          CreatePostEffectVertexShader(banks, head[0], head[1], code, head[2], device_, allocator_);
      ok = vertex[i] != nullptr;
    }
  }
  if (ok) {
    // Each pass takes its own reference, as several passes may name one shader. An index outside
    // the program count leaves that shader null, which the later steps accept.
    for (uint32_t i = 0; i < tables_.passCount; ++i) {
      S_POST_EFFECT_PASS& pass = passes_[i];
      const S_POST_EFFECT_PASS_ENTRY& entry = tables_.passes[i];
      if (entry.vertexShader < vertexCount && vertex[entry.vertexShader]) {
        pass.vertexShader = vertex[entry.vertexShader];
        pass.vertexShader->AddRef();
      }
      if (entry.pixelShader < pixelCount && pixel[entry.pixelShader]) {
        pass.pixelShader = pixel[entry.pixelShader];
        pass.pixelShader->AddRef();
      }
    }
    // Must come after the shaders are assigned, because the handles are looked up in their
    // constant tables.
    ResolveBindings();
  }
  // Gives up the loader's own references on success and failure alike. Entries never reached are
  // still null from the zeroed buffer.
  for (uint32_t i = 0; i < pixelCount; ++i) {
    if (pixel[i]) pixel[i]->Release();
  }
  for (uint32_t i = 0; i < vertexCount; ++i) {
    if (vertex[i]) vertex[i]->Release();
  }
  allocator_->Free(scratch);
  return ok;
}

// Looks up each binding's constant by name in the pass's pixel and vertex shaders. A name that
// neither shader has is no error: the binding gets 0 elements, or found stays 0, and CommitPass
// passes over it.
void CPostEffectShader::ResolveBindings() {
  const S_POST_EFFECT_TABLES& t = tables_;
  for (uint32_t p = 0; p < t.passCount; ++p) {
    S_POST_EFFECT_PASS& pass = passes_[p];
    gfx9::ID3DXConstantTable* pixel =
        pass.pixelShader ? pass.pixelShader->ConstantTable() : nullptr;
    gfx9::ID3DXConstantTable* vertex = pass.vertexShader && pass.vertexShader->Program()
                                           ? pass.vertexShader->Program()->ConstantTable()
                                           : nullptr;
    for (uint32_t b = 0; b < pass.parameterCount; ++b) {
      S_POST_EFFECT_PARAM_BINDING& binding = pass.parameters[b];
      const S_POST_EFFECT_PARAMETER& parameter = t.parameters[binding.parameter];
      const char* name = t.String(parameter.name);
      binding.pixelConstant = pixel && name ? pixel->GetConstantByName(nullptr, name) : nullptr;
      binding.vertexConstant = vertex && name ? vertex->GetConstantByName(nullptr, name) : nullptr;
      gfx9::D3DXCONSTANT_DESC desc{};
      gfx9::UINT count = 1;
      // The pixel shader's description is taken when there is one; the vertex shader is asked only
      // when the pixel lookup gives nothing.
      const bool described =
          (binding.pixelConstant &&
           gfx9::SUCCEEDED(pixel->GetConstantDesc(binding.pixelConstant, &desc, &count))) ||
          (binding.vertexConstant &&
           gfx9::SUCCEEDED(vertex->GetConstantDesc(binding.vertexConstant, &desc, &count)));
      // Uploads read the value block: never more elements than the parameter's value holds.
      const uint32_t elementBytes = PostEffectTypeSize(binding.type);
      // For a float4 parameter of 64 bytes the capacity is 64 / 16 = 4, so a shader array declared
      // with 8 elements receives 4.
      const uint32_t capacity = elementBytes ? parameter.valueSize / elementBytes : 0;
      binding.elementCount =
          static_cast<uint16_t>(described ? std::min<uint32_t>(desc.Elements, capacity) : 0);
    }
    for (uint32_t b = 0; b < pass.samplerCount; ++b) {
      S_POST_EFFECT_SAMPLER_BINDING& binding = pass.samplers[b];
      const char* name = t.String(t.samplers[binding.sampler].name);
      const gfx9::D3DXHANDLE handle =
          pixel && name ? pixel->GetConstantByName(nullptr, name) : nullptr;
      if (handle) {
        binding.stage = pixel->GetSamplerIndex(handle);
        // A separate flag is needed because stage 0 is a valid stage and cannot stand for a
        // missing sampler.
        binding.found = 1;
      }
    }
  }
}

// The record a pass names in its entry, holding its targets, clear options, margins and offsets
// parameter. It may be a different record from the one FunctorRecord returns, which sits at the
// pass's own index.
const S_POST_EFFECT_PASS_RECORD* CPostEffectShader::TargetRecord(uint32_t passIndex) const {
  if (passIndex >= tables_.passCount) return nullptr;
  const uint16_t record = tables_.passes[passIndex].record;
  return record < tables_.passRecordCount ? &tables_.passRecords[record] : nullptr;
}

const S_POST_EFFECT_PASS_RECORD* CPostEffectShader::FunctorRecord(uint32_t passIndex) const {
  return passIndex < tables_.passRecordCount ? &tables_.passRecords[passIndex] : nullptr;
}

// Turns a pass number within a technique into an index over the whole pass table: pass 1 of a
// technique that starts at 2 is pass 3.
uint32_t CPostEffectShader::PassIndex(uint32_t technique, uint32_t pass) const {
  if (technique >= tables_.techniqueCount) return kPostEffectNoIndex;
  const S_POST_EFFECT_TECHNIQUE& t = tables_.techniques[technique];
  if (pass >= t.passCount || uint32_t{t.firstPass} + pass >= tables_.passCount) {
    return kPostEffectNoIndex;
  }
  return t.firstPass + pass;
}

void CPostEffectShader::SetScreenSizeOverride(int32_t width, int32_t height) {
  screenSizeOverride_ = true;
  screenWidth_ = width;
  screenHeight_ = height;
}

// Both sizes are written even when the result is false, so callers must test the result before
// using them.
bool CPostEffectShader::GetScreenSizeOverride(int32_t& width, int32_t& height) const {
  width = screenWidth_;
  height = screenHeight_;
  return screenSizeOverride_;
}

void CPostEffectShader::GetBaseSize(int32_t& width, int32_t& height) const {
  if (screenSizeOverride_) {
    width = screenWidth_;
    height = screenHeight_;
  } else {
    width = device_->GetBackBufferWidth();
    height = device_->GetBackBufferHeight();
  }
}

// ---- Descriptions ----------------------------------------------------------------------

bool CPostEffectShader::GetParameterDesc(uint32_t index, S_POST_EFFECT_PARAMETER_DESC& desc) const {
  // Cleared before the checks, so a failed call never leaves the caller with values from an
  // earlier one; the other description calls do the same.
  desc = {};
  if (index >= tables_.parameterCount) return false;
  const S_POST_EFFECT_PARAMETER& p = tables_.parameters[index];
  // Unused parameters are reported as absent, just as the container makes no value for them.
  if (!p.used) return false;
  desc.name = NameOf(tables_, p);
  desc.semantic = SemanticOf(tables_, p);
  desc.parameterClass = p.parameterClass;
  desc.type = p.type;
  desc.bytes24[0] = p.desc24;
  desc.bytes24[1] = p.desc25;
  desc.bytes24[2] = p.elementCount;
  desc.bytes24[3] = p.desc27;
  desc.hasAnnotation = p.annotation != kPostEffectNoIndex16;
  desc.valueSize = p.valueSize;
  return true;
}

bool CPostEffectShader::GetParameterDesc(const char* name,
                                         S_POST_EFFECT_PARAMETER_DESC& desc) const {
  return GetParameterDesc(FindParameter(name), desc);
}

// Returns a pointer into the live value block: bytes written through it are what the next
// CommitPass uploads. Parameters marked unused are not refused here.
uint8_t* CPostEffectShader::GetParameterValue(uint32_t index, uint32_t& size) const {
  size = 0;
  if (index >= tables_.parameterCount) return nullptr;
  size = tables_.parameters[index].valueSize;
  return tables_.values + tables_.parameters[index].valueOffset;
}

bool CPostEffectShader::GetTextureDesc(uint32_t index, S_POST_EFFECT_TEXTURE_DESC& desc) const {
  desc = {};
  if (index >= tables_.textureCount) return false;
  const S_POST_EFFECT_TEXTURE& e = tables_.textures[index];
  desc.name = NameOf(tables_, e);
  desc.semantic = SemanticOf(tables_, e);
  desc.hasDescriptor = e.descriptor != kPostEffectNoIndex16;
  return true;
}

bool CPostEffectShader::GetTextureDesc(const char* name, S_POST_EFFECT_TEXTURE_DESC& desc) const {
  return GetTextureDesc(FindTexture(name), desc);
}

bool CPostEffectShader::GetRenderTargetDesc(uint32_t textureIndex,
                                            S_POST_EFFECT_RT_DESC_INFO& desc) const {
  desc = {};
  if (textureIndex >= tables_.textureCount) return false;
  const uint16_t d = tables_.textures[textureIndex].descriptor;
  // A texture without a descriptor, which only an external one may be, ends here with false.
  if (d >= tables_.descriptorCount) return false;
  const S_POST_EFFECT_RT_DESC& r = tables_.descriptors[d];
  desc = {r.format, r.width, r.height, r.widthScale, r.heightScale, r.createChoice};
  return true;
}

bool CPostEffectShader::GetSamplerDesc(uint32_t index, S_POST_EFFECT_SAMPLER_DESC& desc) const {
  desc = {};
  if (index >= tables_.samplerCount) return false;
  const S_POST_EFFECT_SAMPLER& s = tables_.samplers[index];
  desc.name = NameOf(tables_, s);
  desc.semantic = tables_.String(s.semantic);
  // The way from a sampler to its texture leads through the sampler state; ValidateTables has
  // checked both indices.
  desc.texture = tables_.samplerStates[s.state].texture;
  return true;
}

bool CPostEffectShader::GetSamplerDesc(const char* name, S_POST_EFFECT_SAMPLER_DESC& desc) const {
  return GetSamplerDesc(FindByHash(tables_.samplers, tables_.samplerCount, name), desc);
}

bool CPostEffectShader::GetPassDesc(uint32_t index, S_POST_EFFECT_PASS_DESC& desc) const {
  desc = {};
  if (index >= tables_.passCount) return false;
  desc.name = NameOf(tables_, tables_.passes[index]);
  desc.desc20 = tables_.passes[index].desc20;
  return true;
}

bool CPostEffectShader::GetPassDesc(const char* name, S_POST_EFFECT_PASS_DESC& desc) const {
  return GetPassDesc(FindByHash(tables_.passes, tables_.passCount, name), desc);
}

bool CPostEffectShader::GetTechniqueDesc(uint32_t index, S_POST_EFFECT_TECHNIQUE_DESC& desc) const {
  desc = {};
  if (index >= tables_.techniqueCount) return false;
  desc.name = NameOf(tables_, tables_.techniques[index]);
  desc.passCount = tables_.techniques[index].passCount;
  return true;
}

bool CPostEffectShader::GetTechniqueDesc(const char* name,
                                         S_POST_EFFECT_TECHNIQUE_DESC& desc) const {
  return GetTechniqueDesc(FindByHash(tables_.techniques, tables_.techniqueCount, name), desc);
}

bool CPostEffectShader::GetAnnotation(uint32_t index, S_POST_EFFECT_ANNOTATION_DESC& desc) const {
  desc = {};
  if (index >= tables_.annotationCount) return false;
  const S_POST_EFFECT_ANNOTATION& a = tables_.annotations[index];
  for (uint32_t i = 0; i < 3; ++i) {
    // Bit i of the flags says whether string i is present: flags of 5 give strings 0 and 2 and
    // leave string 1 null.
    desc.strings[i] = (a.flags >> i & 1u) ? tables_.String(a.strings[i]) : nullptr;
  }
  desc.word12 = a.word12;
  desc.data = a.data;
  return true;
}

uint32_t CPostEffectShader::FindTexture(const char* name) const {
  return FindByHash(tables_.textures, tables_.textureCount, name);
}

uint32_t CPostEffectShader::FindParameter(const char* name) const {
  return FindByHash(tables_.parameters, tables_.parameterCount, name);
}

// Counts a sampler only if its name was found in the pass's pixel shader, so the answer is false
// for every texture until LoadPrograms has run.
bool CPostEffectShader::TechniqueSamplesTexture(uint32_t technique, uint32_t texture) const {
  if (technique >= tables_.techniqueCount || texture >= tables_.textureCount) return false;
  const S_POST_EFFECT_TECHNIQUE& t = tables_.techniques[technique];
  for (uint32_t p = 0; p < t.passCount; ++p) {
    const S_POST_EFFECT_PASS* pass = RuntimePass(uint32_t{t.firstPass} + p);
    if (pass == nullptr) continue;
    for (uint32_t b = 0; b < pass->samplerCount; ++b) {
      const S_POST_EFFECT_SAMPLER_BINDING& binding = pass->samplers[b];
      if (binding.found != 0 &&
          tables_.samplerStates[tables_.samplers[binding.sampler].state].texture == texture)
        return true;
    }
  }
  return false;
}

// Writes straight into the value block, past any container, and into every parameter whose name
// hash matches. A size below the parameter's replaces the leading bytes only; a parameter too
// small for the data is passed over.
bool CPostEffectShader::SetValueByName(const char* name, const void* data, uint32_t size) {
  if (!name || !data) return false;
  const uint32_t hash = PostEffectHash(name);
  bool matched = false;
  for (uint32_t i = 0; i < tables_.parameterCount; ++i) {
    const S_POST_EFFECT_PARAMETER& p = tables_.parameters[i];
    if (p.nameHash != hash || p.valueSize < size) continue;
    std::memcpy(tables_.values + p.valueOffset, data, size);
    matched = true;
  }
  return matched;
}

bool CPostEffectShader::SetValueBySemantic(const char* semantic, const void* data, uint32_t size) {
  if (!semantic || !data) return false;
  const uint32_t hash = PostEffectHash(semantic);
  bool matched = false;
  for (uint32_t i = 0; i < tables_.parameterCount; ++i) {
    const S_POST_EFFECT_PARAMETER& p = tables_.parameters[i];
    // An entry without a semantic has hash 0, which an empty search string would also give, so
    // such entries are left out first.
    if (!p.semanticHash || p.semanticHash != hash || p.valueSize < size) continue;
    std::memcpy(tables_.values + p.valueOffset, data, size);
    matched = true;
  }
  return matched;
}

// ---- Pass execution --------------------------------------------------------------------

bool CPostEffectShader::BeginPass(CPostEffectFunctor* functor, uint32_t technique, uint32_t pass) {
  const uint32_t index = PassIndex(technique, pass);
  const S_POST_EFFECT_PASS_RECORD* record = TargetRecord(index);
  CPostEffectTextureList* list = functor ? functor->TextureList() : nullptr;
  CDX9Texture* target = record && record->renderTarget != kPostEffectNoIndex16 && list
                            ? list->Find(record->renderTarget)
                            : nullptr;
  if (target) return BeginPass(functor, technique, pass, &target, 1, true);
  return BeginPass(functor, technique, pass, nullptr, 0, true);
}

// Opens a pass: binds and perhaps clears the targets, sets blending, alpha test and shaders, and
// keeps the functor for SetRects. Rectangles, offsets, parameters and textures follow, then
// CommitPass, DrawPass and EndPass.
bool CPostEffectShader::BeginPass(CPostEffectFunctor* functor, uint32_t technique, uint32_t pass,
                                  CDX9Texture* const* targets, uint32_t count, bool clearAllowed) {
  const uint32_t index = PassIndex(technique, pass);
  // Passes do not nest: a second begin before EndPass is refused, because the target, functor and
  // current pass are held once for the whole shader.
  if (index == kPostEffectNoIndex || !runtime_ || currentPass_ != kNoPass) return false;
  if (targets && count > 0) {
    count = std::min(count, kMaxTargets);
    // The surfaces are gathered before any state changes, so one missing target refuses the pass
    // with nothing to undo. Targets beyond kMaxTargets are dropped.
    CDX9Surface* surfaces[kMaxTargets] = {};
    for (uint32_t i = 0; i < count; ++i) {
      if (!targets[i] || !(surfaces[i] = targets[i]->LevelSurface(0))) return false;
    }
    ReleaseTargets();
    for (uint32_t i = 0; i < count; ++i) {
      // The references are held until EndPass, so a caller may let go of its textures while the
      // pass is open.
      targets[i]->AddRef();
      targets_[i] = targets[i];
    }
    targetCount_ = count;
    S_POST_EFFECT_PASS_RECORD* record = const_cast<S_POST_EFFECT_PASS_RECORD*>(TargetRecord(index));
    const bool clear = clearAllowed && record && record->clear;
    // The record's colour is A8R8G8B8; the device takes red in the low byte.
    if (!device_->PushColourTargets(surfaces, static_cast<int32_t>(count), true,
                                    clear ? kPassClearAllTargets : 0,
                                    record ? gfxtables::ToD3DColour(record->clearColour) : 0)) {
      ReleaseTargets();
      return false;
    }
    // The flag is lowered in the loaded record itself, so later runs of the pass keep the target's
    // contents. Nothing in this class raises it again.
    if (clear && record->clearOnce) record->clear = 0;
  }
  const S_POST_EFFECT_PASS_STATE& state = tables_.passStates[index];
  // An override replaces the file's blend state for this one pass. It is read here and dropped in
  // EndPass, so it has to be set before each begin.
  const bool blend = (passStateOverride_ ? overrideAlphaBlend_ : state.alphaBlend) != 0;
  for (uint32_t slot = 0; slot < 4; ++slot) device_->SetAlphaBlendEnable(slot, blend);
  device_->SetBlendMode(passStateOverride_ ? overrideBlendWord_ : state.blendWord);
  const bool alphaTest = (alphaTestOverride_ ? overrideAlphaTest_ : state.alphaTest) != 0;
  const int32_t func =
      static_cast<int32_t>(alphaTestOverride_ ? overrideAlphaFunc_ : state.alphaFunc);
  const int32_t ref = alphaTestOverride_ ? overrideAlphaRef_ : state.alphaRef;
  device_->SetAlphaTestEnable(alphaTest);
  device_->SetAlphaFunc(func, ref);
  S_POST_EFFECT_PASS& runtimePass = passes_[index];
  // Set even when null, so a pass without a pixel shader does not inherit the previous pass's.
  device_->SetPixelShader(runtimePass.pixelShader);
  if (runtimePass.vertexShader) runtimePass.vertexShader->Apply(device_);
  // From here on OpenPass finds the pass; the calls that rely on it do nothing before this point.
  currentPass_ = static_cast<int32_t>(index);
  // Counted before the old one is released, which keeps a functor alive when it is the one already
  // held.
  if (functor) functor->AddRef();
  if (functor_) functor_->Release();
  functor_ = functor;
  return true;
}

CPostEffectVertexShader* CPostEffectShader::CurrentVertexShader() const {
  const S_POST_EFFECT_PASS* pass = OpenPass();
  return pass ? pass->vertexShader : nullptr;
}

// Turns the record's offsets from texels into texture coordinates for a texture of the given size:
// 1.5 texels at width 256 become 1.5 / 256 = 0.00586. Only a copy is scaled, so the value block
// stays in texels for the next size.
void CPostEffectShader::ApplySamplingOffsets(int32_t width, int32_t height) {
  const S_POST_EFFECT_PASS* pass = OpenPass();
  const S_POST_EFFECT_PASS_RECORD* record = TargetRecord(static_cast<uint32_t>(currentPass_));
  if (!pass || !pass->vertexShader || !record || width <= 0 || height <= 0 ||
      record->offsetsParameter == kPostEffectNoIndex) {
    return;
  }
  const S_POST_EFFECT_PARAMETER& p = tables_.parameters[record->offsetsParameter];
  // At most the registers of the pass vertex shader, and never past the parameter's value.
  const uint32_t count = std::min<uint32_t>(
      {p.elementCount, p.valueSize / static_cast<uint32_t>(sizeof(S_POST_EFFECT_FLOAT4)),
       pass->vertexShader->OffsetRegisters()});
  if (count == 0) return;
  // Room for 8 registers: the count above is capped by OffsetRegisters, which therefore must not
  // exceed 8.
  S_POST_EFFECT_FLOAT4 offsets[8];
  std::memcpy(offsets, tables_.values + p.valueOffset, count * sizeof(S_POST_EFFECT_FLOAT4));
  const float sx = 1.0f / static_cast<float>(width);
  const float sy = 1.0f / static_cast<float>(height);
  for (uint32_t i = 0; i < count; ++i) {
    // One register holds two offsets, x and y in the first pair, z and w in the second, so x and z
    // scale by the width and y and w by the height.
    offsets[i].x *= sx;
    offsets[i].y *= sy;
    offsets[i].z *= sx;
    offsets[i].w *= sy;
  }
  pass->vertexShader->SetOffsets(offsets, count);
}

// Copies the container's changed values into the value block and its external textures into the
// pointer table. Nothing reaches the device until CommitPass. A clean value is not copied, so the
// block keeps what was last written there.
void CPostEffectShader::SetParameters(CPostEffectParamContainer* container) {
  if (!container) return;
  for (uint32_t i = 0; i < tables_.parameterCount; ++i) {
    for (S_POST_EFFECT_VALUE* v = container->FirstValue(); v; v = v->next) {
      // Parameter and texture nodes count their indices separately, so parameter 2 and texture 2
      // carry the same number and only the type tells them apart.
      if (v->index != i || v->type == kPostEffectTypeTexture) continue;
      if (v->dirty) {
        const S_POST_EFFECT_PARAMETER& p = tables_.parameters[i];
        // The element count 0 again means one element, and the copy never exceeds the parameter's
        // own space.
        const uint32_t bytes = std::min(
            PostEffectTypeSize(v->type) * std::max<uint32_t>(v->elementCount, 1), p.valueSize);
        std::memcpy(tables_.values + p.valueOffset, v->Data(), bytes);
        v->dirty = 0;
      }
      break;
    }
  }
  for (uint32_t i = 0; i < tables_.textureCount; ++i) {
    for (S_POST_EFFECT_VALUE* v = container->FirstValue(); v; v = v->next) {
      if (v->index != i || v->type != kPostEffectTypeTexture) continue;
      if (v->dirty) {
        // External textures are only bound, never given sampler states.
        texturePointers_[i] = const_cast<S_DX9_GD_TEX_RECORD*>(v->Texture());
        v->dirty = 0;
      }
      break;
    }
  }
}

// Points the non-external entries at the list's textures. A texture the list lacks makes the
// result false but leaves the entry's previous pointer in place.
bool CPostEffectShader::SetTextures(CPostEffectTextureList* list) {
  bool all = true;
  for (uint32_t i = 0; i < tables_.textureCount; ++i) {
    if (tables_.textures[i].kind == kExternalTextureKind) continue;
    CDX9Texture* texture = list ? list->Find(i) : nullptr;
    if (texture) {
      texturePointers_[i] = &texture->Record();
    } else {
      all = false;
    }
  }
  return all;
}

// The pointer is stored without a reference, so the record must stay alive until it is replaced.
// The const is cast away because CommitPass writes sampler settings into the records of
// non-external textures.
void CPostEffectShader::SetTexturePointer(uint32_t index, const S_DX9_GD_TEX_RECORD* record) {
  if (index < tables_.textureCount) {
    texturePointers_[index] = const_cast<S_DX9_GD_TEX_RECORD*>(record);
  }
}

// Works out the pass's texture-coordinate scale and offset from a source and a destination
// rectangle, each left, top, right, bottom in pixels, and limits drawing to the destination by the
// scissor. A null rectangle is replaced by the whole texture, widened by the record's margins.
void CPostEffectShader::SetRects(const float* source, const float* destination) {
  const S_POST_EFFECT_PASS* pass = OpenPass();
  const S_POST_EFFECT_PASS_RECORD* record = TargetRecord(static_cast<uint32_t>(currentPass_));
  if (!pass) return;
  CPostEffectTextureList* list = functor_ ? functor_->TextureList() : nullptr;
  CDX9Texture* sourceTexture = record && record->source != kPostEffectNoIndex16 && list
                                   ? list->Find(record->source)
                                   : nullptr;
  float src[4] = {};
  const float* srcRect = source;
  if (!srcRect && sourceTexture && record) {
    src[0] = -record->sourceMarginX;
    src[1] = -record->sourceMarginY;
    src[2] = sourceTexture->Record().width + record->sourceMarginX;
    src[3] = sourceTexture->Record().height + record->sourceMarginY;
    srcRect = src;
  }
  // Tells EndPass whether it has a scissor test to turn off.
  scissor_ = false;
  float dst[4] = {};
  const float* dstRect = nullptr;
  float tw = 0.0f;
  float th = 0.0f;
  // Without a target of its own the pass has no known size, so the destination rectangle is
  // ignored and no scissor is set.
  if (targetCount_ > 0) {
    tw = targets_[0]->Record().width;
    th = targets_[0]->Record().height;
    dstRect = destination;
    if (!dstRect && record) {
      dst[0] = -record->destinationMarginX;
      dst[1] = -record->destinationMarginY;
      dst[2] = tw + record->destinationMarginX;
      dst[3] = th + record->destinationMarginY;
      dstRect = dst;
    }
    // A rectangle equal to the whole target needs no scissor, so the test stays off in the common
    // case.
    if (dstRect &&
        (dstRect[0] != 0.0f || dstRect[1] != 0.0f || dstRect[2] != tw || dstRect[3] != th)) {
      device_->SetScissorTestEnable(true);
      scissor_ = true;
      const auto left = static_cast<int32_t>(dstRect[0]);
      const auto top = static_cast<int32_t>(dstRect[1]);
      // The device call takes width and height, not the right and bottom edges: 10, 20, 110, 70 is
      // passed as 10, 20, 100, 50.
      device_->SetScissorRect(left, top, static_cast<int32_t>(dstRect[2]) - left,
                              static_cast<int32_t>(dstRect[3]) - top);
    }
  }
  // Without a source texture the coordinates run from 0 to 1, even when the caller gave a source
  // rectangle, as there is no size to divide by.
  float uL = 0.0f, vT = 0.0f, uR = 1.0f, vB = 1.0f;
  if (srcRect && sourceTexture) {
    const float w = sourceTexture->Record().width;
    const float h = sourceTexture->Record().height;
    uL = srcRect[0] / w;
    vT = srcRect[1] / h;
    uR = 1.0f - (w - srcRect[2]) / w;
    vB = 1.0f - (h - srcRect[3]) / h;
  }
  if (dstRect && targetCount_ > 0) {
    // Moves the coordinates outward by the destination's distance from the target's edges, since
    // the scissor cuts the picture rather than shrinking it. With both rectangles 64 to 192 on
    // textures 256 wide, uL goes from 0.25 to 0 and uR from 0.75 to 1.
    uL -= dstRect[0] / tw;
    vT -= dstRect[1] / th;
    uR += (tw - dstRect[2]) / tw;
    vB += (th - dstRect[3]) / th;
  }
  // The scale comes first and the offset second; OpenPassSampling reads the four numbers back in
  // that order.
  if (pass->vertexShader) pass->vertexShader->SetTexParam({uR - uL, vB - vT, uL, vT});
}

// Sends one parameter from the value block to whichever of the pass's shaders has a handle for it.
// It indexes passes_ by currentPass_ without a test, so it may be called only while a pass is
// open.
void CPostEffectShader::UploadParameter(const S_POST_EFFECT_PARAM_BINDING& binding) {
  const S_POST_EFFECT_PASS& pass = passes_[currentPass_];
  const S_POST_EFFECT_PARAMETER& parameter = tables_.parameters[binding.parameter];
  const uint8_t* value = tables_.values + parameter.valueOffset;
  const uint32_t type = binding.type;
  if (type >= kFirstPlainType || binding.elementCount == 0) return;
  const PostEffectTypeShape shape = PostEffectTypeShapeOf(type);
  const uint32_t elements = binding.elementCount;
  gfx9::IDirect3DDevice9* d3d = device_->D3DDevice();
  gfx9::ID3DXConstantTable* tables[2] = {
      pass.pixelShader ? pass.pixelShader->ConstantTable() : nullptr,
      pass.vertexShader && pass.vertexShader->Program()
          ? pass.vertexShader->Program()->ConstantTable()
          : nullptr};
  const gfx9::D3DXHANDLE handles[2] = {binding.pixelConstant, binding.vertexConstant};
  for (int side = 0; side < 2; ++side) {
    gfx9::ID3DXConstantTable* table = tables[side];
    const gfx9::D3DXHANDLE handle = handles[side];
    if (!table || !handle) continue;
    // Single scalars are counted for the boolean and integer setters: 1 row of 4 columns with 3
    // elements is 12.
    const uint32_t scalars = shape.rows * shape.columns * elements;
    if (type >= kFirstBoolType) {
      table->SetBoolArray(d3d, handle, reinterpret_cast<const gfx9::BOOL*>(value), scalars);
    } else if (type >= kFirstIntType) {
      table->SetIntArray(d3d, handle, reinterpret_cast<const int32_t*>(value), scalars);
    } else if (type == kPostEffectTypeFloat4x4) {
      table->SetMatrixArray(d3d, handle, reinterpret_cast<const gfx9::D3DXMATRIX*>(value),
                            elements);
    } else if (shape.columns == 1) {
      table->SetFloatArray(d3d, handle, reinterpret_cast<const float*>(value),
                           shape.rows * elements);
    } else if (shape.columns == 4) {
      // One vector for each row: a type of 3 rows and 4 columns with 2 elements is sent as 6
      // vectors.
      table->SetVectorArray(d3d, handle, reinterpret_cast<const gfx9::D3DXVECTOR4*>(value),
                            shape.rows * elements);
    } else {
      // The remaining shapes go as raw bytes, 4 to a scalar: 3 by 3 with 2 elements is 3 * 2 * 3 *
      // 4 = 72 bytes.
      table->SetValue(d3d, handle, value, shape.rows * elements * shape.columns * 4);
    }
  }
}

// Sends the value block and the texture pointers as they stand now, so SetParameters and
// SetTextures must come before it and a later change needs another commit.
void CPostEffectShader::CommitPass() {
  const S_POST_EFFECT_PASS* pass = OpenPass();
  if (!pass) return;
  if (pass->vertexShader) pass->vertexShader->SetConstants(device_);
  for (uint32_t b = 0; b < pass->parameterCount; ++b) UploadParameter(pass->parameters[b]);
  for (uint32_t b = 0; b < pass->samplerCount; ++b) {
    const S_POST_EFFECT_SAMPLER_BINDING& binding = pass->samplers[b];
    if (!binding.found) continue;
    const S_POST_EFFECT_SAMPLER_STATE& state =
        tables_.samplerStates[tables_.samplers[binding.sampler].state];
    // With no texture known the stage is left alone.
    if (state.texture >= tables_.textureCount || !texturePointers_[state.texture]) continue;
    S_DX9_GD_TEX_RECORD* record = texturePointers_[state.texture];
    if (tables_.textures[state.texture].kind != kExternalTextureKind) {
      // Replaces the low bits of the record's own sampler words and keeps the high ones. With a
      // and b both 1, an address word of 0x1234 becomes 0x1000 | 0x01 | 0x10 = 0x1011. The record
      // belongs to the texture, so the setting outlasts the pass.
      S_DX9_GD_TEX_SAMPLER& s = record->sampler;
      s.address =
          static_cast<uint16_t>((s.address & 0xF000u) | (state.b & 15u) | (state.a & 15u) << 4);
      s.filter =
          static_cast<uint16_t>((s.filter & 0xFF00u) | (state.c & 15u) | (state.d & 15u) << 4);
    }
    device_->SetTexture(binding.stage, record);
  }
}

// The vertex count comes from the vertex shader, so a pass without one draws nothing.
void CPostEffectShader::DrawPass() {
  const S_POST_EFFECT_PASS* pass = OpenPass();
  if (!pass || !pass->vertexShader) return;
  device_->DrawPrimitive(kPassTriangleStrip, 0,
                         static_cast<int32_t>(pass->vertexShader->VertexCount()));
}

// Describes where the open pass reads its textures, so a caller can tell which pixels a texture
// area can reach. It reads the coordinates and offsets already set, so it belongs after SetRects
// and the offset calls. False means no such bound can be given.
bool CPostEffectShader::OpenPassSampling(SamplingWindow& window) const {
  const S_POST_EFFECT_PASS* pass = OpenPass();
  if (!pass || !pass->vertexShader || pass->vertexShader->SamplerId() == kPostEffectUserSlot)
    return false;
  for (uint32_t b = 0; b < pass->samplerCount; ++b) {
    const S_POST_EFFECT_SAMPLER_BINDING& binding = pass->samplers[b];
    if (!binding.found) continue;
    const S_POST_EFFECT_SAMPLER_STATE& state =
        tables_.samplerStates[tables_.samplers[binding.sampler].state];
    // An external texture keeps its own addressing.
    if (state.texture < tables_.textureCount &&
        (tables_.textures[state.texture].kind == kExternalTextureKind ||
         (state.a & 15u) != kClampAddressCode || (state.b & 15u) != kClampAddressCode))
      return false;
  }
  const CPostEffectVertexShader& vertex = *pass->vertexShader;
  const S_POST_EFFECT_FLOAT4& param = vertex.TexParam();
  window = SamplingWindow{param.x, param.y, param.z, param.w, 0.0f, 0.0f};
  // Every register the shader hands on, also those this pass left as an earlier one set them.
  const S_POST_EFFECT_FLOAT4* offsets = vertex.Offsets();
  for (uint32_t i = 0; offsets != nullptr && i < vertex.OffsetRegisters(); ++i) {
    // The reach is the largest distance in either direction: offsets of -0.01 in x and 0.004 in z
    // give a reachU of 0.01.
    window.reachU = std::max({window.reachU, std::fabs(offsets[i].x), std::fabs(offsets[i].z)});
    window.reachV = std::max({window.reachV, std::fabs(offsets[i].y), std::fabs(offsets[i].w)});
  }
  return true;
}

// Passes the offsets on unscaled, so they must already be texture coordinates, unlike the texel
// values ApplySamplingOffsets starts from. Without an open pass nothing happens.
void CPostEffectShader::SetOffsets(const S_POST_EFFECT_FLOAT4* offsets, uint32_t count) {
  if (CPostEffectVertexShader* shader = CurrentVertexShader()) shader->SetOffsets(offsets, count);
}

// Has to be called between passes: BeginPass reads the override once and EndPass drops it, so one
// set during an open pass has no effect.
void CPostEffectShader::SetPassStateOverride(uint8_t alphaBlend, uint32_t blendWord) {
  passStateOverride_ = true;
  overrideAlphaBlend_ = alphaBlend;
  overrideBlendWord_ = blendWord;
}

// Follows the same timing as the blend override, but the two are independent, and a pass may
// override one and keep the file's setting for the other.
void CPostEffectShader::SetAlphaTestOverride(uint8_t enable, uint8_t reference, uint32_t compare) {
  alphaTestOverride_ = true;
  overrideAlphaTest_ = enable;
  overrideAlphaRef_ = reference;
  overrideAlphaFunc_ = compare;
}

// Setting the count back to 0 makes a repeated call harmless, which BeginPass, EndPass and the
// destructor rely on.
void CPostEffectShader::ReleaseTargets() {
  for (uint32_t i = 0; i < targetCount_; ++i) {
    targets_[i]->Release();
    targets_[i] = nullptr;
  }
  targetCount_ = 0;
}

// Undoes what the pass set up and forgets both overrides. The blend state, alpha test and shaders
// stay on the device until something else sets them.
bool CPostEffectShader::EndPass() {
  if (scissor_) {
    device_->SetScissorTestEnable(false);
    scissor_ = false;
  }
  if (targetCount_ > 0) {
    // Matches the push in BeginPass, which happens only when the pass has targets of its own;
    // popping without them would remove a target pushed by someone else.
    device_->PopRenderTarget();
    ReleaseTargets();
  }
  if (functor_) functor_->Release();
  functor_ = nullptr;
  // Must run while currentPass_ still names the pass. The inputs are unbound because a later pass
  // may render into one of these textures, and Direct3D 9 does not allow a texture to be read
  // while it is the render target.
  if (const S_POST_EFFECT_PASS* pass = OpenPass()) {
    for (uint32_t b = 0; b < pass->samplerCount; ++b) {
      if (pass->samplers[b].found) device_->SetTexture(pass->samplers[b].stage, nullptr);
    }
  }
  currentPass_ = kNoPass;
  passStateOverride_ = false;
  alphaTestOverride_ = false;
  return true;
}

}  // namespace obgl
