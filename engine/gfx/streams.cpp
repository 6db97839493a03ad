// Vertex and index streams, shared vertex declarations and shader objects of the device.
#include "engine/gfx/streams.h"
#include "engine/core/critical_section.h"
#include "engine/gfx/device_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/gfx/graphics_device.h"

namespace obgl {

using namespace gfx9;

namespace {

// Mode 0 locks for reading only. Any other mode gives a plain lock that allows writing.
DWORD StreamLockFlags(uint32_t mode) { return mode == 0 ? D3DLOCK_READONLY : 0; }

}  // namespace

// Format 1 stands for 16-bit indices and format 2 for 32-bit ones, as CreateIndexStream turns them
// into index sizes.
bool IsValidIndexFormat(int32_t formatIndex) { return formatIndex == 1 || formatIndex == 2; }

// ---- Streams ---------------------------------------------------------------------------

template <class Stream>
Stream* CDX9GraphicsDevice::FinishStream(Stream* s, void* memory, bool ok, const void* data,
                                         int32_t length, Stream*& dynamicList) {
  const bool dynamic = StreamUsageKind(s->m_usage) == kStreamUsageDynamic;
  if (ok && data) {
    void* bits = nullptr;
    // A dynamic buffer may be locked with discard, since the data covers the whole length and no
    // old contents are needed.
    ok = SUCCEEDED(
        s->m_buffer->Lock(0, static_cast<UINT>(length), &bits, dynamic ? D3DLOCK_DISCARD : 0));
    if (ok) {
      std::memcpy(bits, data, static_cast<size_t>(length));
      s->m_buffer->Unlock();
    }
  }
  if (!ok) {
    if (s->m_buffer) s->m_buffer->Release();
    s->~Stream();
    m_allocator->Free(memory);
    return nullptr;
  }
  // Linked only once nothing can fail any more, so the failure path above has no list entry to
  // remove. Destroy must test the same usage before it unlinks.
  if (dynamic) {
    CScopedLock lock(true, m_deviceLock);
    s->m_next = dynamicList;
    dynamicList = s;
  }
  return s;
}

void* CDX9VertexStream::Lock(uint32_t mode) {
  void* data = nullptr;
  // Offset 0 and size 0 lock the whole buffer. Null comes back when there is no buffer or the lock
  // fails, and then Unlock must not follow.
  if (!m_buffer || FAILED(m_buffer->Lock(0, 0, &data, StreamLockFlags(mode)))) return nullptr;
  return data;
}

void CDX9VertexStream::Unlock() {
  if (m_buffer) m_buffer->Unlock();
}

// Only dynamic streams were put in the device's list, so only they are taken out. The allocator is
// saved first because the object is destroyed before its memory is given back.
void CDX9VertexStream::Destroy() {
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  if (StreamUsageKind(m_usage) == kStreamUsageDynamic && device)
    device->Unlist(device->m_vertexStreams, this);
  if (m_buffer) m_buffer->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CDX9VertexStream();
  alloc->Free(this);
}

void* CDX9IndexStream::Lock(uint32_t mode) {
  void* data = nullptr;
  if (!m_buffer || FAILED(m_buffer->Lock(0, 0, &data, StreamLockFlags(mode)))) return nullptr;
  return data;
}

void CDX9IndexStream::Unlock() {
  if (m_buffer) m_buffer->Unlock();
}

// Reads the indices through a read-only lock and stores their minimum and range in the stream.
// Returning early, for an odd index size or a failed lock, leaves m_rangeFlag alone. Once the scan
// has run, the flag takes the setting even if the scan reports failure.
bool CDX9IndexStream::ScanIndexRange(uint16_t setting) {
  if (m_indexSize != 2 && m_indexSize != 4) return false;
  const void* data = Lock(0);
  if (!data) return false;
  const bool ok = ScanIndices(data, static_cast<uint32_t>(m_indexCount), m_indexSize,
                              m_minimumIndex, m_indexRange);
  Unlock();
  m_rangeFlag = setting;
  return ok;
}

void CDX9IndexStream::Destroy() {
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  if (StreamUsageKind(m_usage) == kStreamUsageDynamic && device)
    device->Unlist(device->m_indexStreams, this);
  if (m_buffer) m_buffer->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CDX9IndexStream();
  alloc->Free(this);
}

CDX9VertexStream* CDX9GraphicsDevice::CreateVertexStream(const void* data, int32_t length,
                                                         uint32_t usage) {
  const uint32_t blendClass = StreamBlendClass(usage);
  // Blend classes 0, 2, 3 and 4 are accepted; 1 and anything above 4 are refused.
  if (blendClass == 1 || blendClass > 4 || length <= 0 || !m_d3dDevice) return nullptr;
  // The software bit is decided here, and a value passed by the caller is overwritten. With a
  // device class of 2, a stream of class 3 gets the bit and one of class 2 loses it. The hook
  // below receives the adjusted usage.
  usage = m_vertexBlendClass < blendClass ? usage | kStreamUsageSoftware
                                          : usage & ~kStreamUsageSoftware;
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX9VertexStream), gfxtables::kDeviceTag);
  if (!memory) return nullptr;
  auto* s = new (memory) CDX9VertexStream();
  s->m_allocator = m_allocator;
  s->m_length = length;
  s->m_geometry = 1;
  s->m_usage = usage;
  s->SetRefCount(1);
  S_DX9_GD_HOOK_PARAMS p;
  p.device = m_d3dDevice;
  p.words[0] = static_cast<uint32_t>(length);
  p.words[1] = usage;
  void* out = nullptr;
  bool ok = SUCCEEDED(CallHook(CreationHookSlot::VertexStream, &out, p));
  // Stored before success is looked at, so that FinishStream can release whatever the hook
  // returned.
  s->m_buffer = static_cast<IDirect3DVertexBuffer9*>(out);
  return FinishStream(s, memory, ok, data, length, m_vertexStreams);
}

CDX9IndexStream* CDX9GraphicsDevice::CreateIndexStream(const void* data, int32_t length,
                                                       int32_t format, uint32_t usage) {
  const uint32_t blendClass = StreamBlendClass(usage);
  if (blendClass == 1 || blendClass > 4 || !IsValidIndexFormat(format) || length <= 0 ||
      !m_d3dDevice) {
    return nullptr;
  }
  usage = m_vertexBlendClass < blendClass ? usage | kStreamUsageSoftware
                                          : usage & ~kStreamUsageSoftware;
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX9IndexStream), gfxtables::kDeviceTag);
  if (!memory) return nullptr;
  auto* s = new (memory) CDX9IndexStream();
  s->m_allocator = m_allocator;
  s->m_indexSize = format == 2 ? 4 : 2;
  // The length is in bytes: 300 bytes make 150 indices in format 1 and 75 in format 2. A remainder
  // too short for an index is not counted.
  s->m_indexCount = length / s->m_indexSize;
  s->m_rangeFlag = 1;
  s->m_usage = usage;
  s->SetRefCount(1);
  S_DX9_GD_HOOK_PARAMS p;
  p.device = m_d3dDevice;
  // The word order differs from the vertex stream hook: the format comes second here, and the
  // usage moves to word 2.
  p.words[0] = static_cast<uint32_t>(length);
  p.words[1] = static_cast<uint32_t>(format);
  p.words[2] = usage;
  void* out = nullptr;
  bool ok = SUCCEEDED(CallHook(CreationHookSlot::IndexStream, &out, p));
  s->m_buffer = static_cast<IDirect3DIndexBuffer9*>(out);
  return FinishStream(s, memory, ok, data, length, m_indexStreams);
}

// ---- Declarations ------------------------------------------------------------------------

int32_t CDX9VertexDeclaration::AddRef() {
  CScopedLock lock(true, m_device->m_deviceLock);
  return ++refCount_;
}

int32_t CDX9VertexDeclaration::Release() {
  int32_t count;
  {
    CScopedLock lock(true, m_device->m_deviceLock);
    count = --refCount_;
  }
  // Runs outside the locked block and tests the local copy, since the object and its count are
  // gone after Destroy.
  if (count == 0) Destroy();
  return count;
}

void CDX9VertexDeclaration::Destroy() {
  m_device->Unlist(m_device->m_declarations, this);
  if (m_declaration) m_declaration->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CDX9VertexDeclaration();
  alloc->Free(this);
}

// Translates the Direct3D elements back into the engine's form. The caller's array needs room for
// kMaxVertexElements entries, as no size is passed, and the return value tells how many were
// filled.
uint32_t CDX9VertexDeclaration::GetElements(S_VERTEX_ELEMENT* out) const {
  const std::vector<D3DVERTEXELEMENT9>& elements = m_declaration->Elements();
  const auto count = static_cast<uint32_t>(std::min<size_t>(elements.size(), kMaxVertexElements));
  for (uint32_t i = 0; i < count; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    out[i] =
        S_VERTEX_ELEMENT{e.Stream, e.Offset, ElementTypeFromD3D(static_cast<D3DDeclType>(e.Type)),
                         0,        e.Usage,  e.UsageIndex};
  }
  return count;
}

// Declarations are shared: one with the same element hash is returned with an extra reference,
// otherwise a new one is made and listed. Either way the caller owns one reference and must
// release it.
CDX9VertexDeclaration* CDX9GraphicsDevice::GetVertexDeclaration(const S_VERTEX_ELEMENT* elements,
                                                                uint32_t count) {
  if (count > kMaxVertexElements || !m_d3dDevice) return nullptr;
  // Held from the search to the insertion, so two threads asking for the same elements cannot both
  // create a declaration.
  CScopedLock lock(true, m_deviceLock);
  const int32_t hash = HashVertexElements(elements, count);
  for (CDX9VertexDeclaration* d = m_declarations; d; d = d->m_next) {
    if (d->m_hash == hash) {
      ++d->refCount_;
      return d;
    }
  }
  // One entry more than the limit, for the end marker Direct3D expects after the last element.
  D3DVERTEXELEMENT9 converted[kMaxVertexElements + 1];
  bool used[kMaxVertexStreams] = {};
  for (uint32_t i = 0; i < count; ++i) {
    const S_VERTEX_ELEMENT& e = elements[i];
    if (!HasD3DElementType(e.type) || e.stream >= kMaxVertexStreams) return nullptr;
    converted[i] = D3DVERTEXELEMENT9{
        e.stream, e.offset,    static_cast<BYTE>(ElementTypeToD3D(e.type)), D3DDECLMETHOD_DEFAULT,
        e.usage,  e.usageIndex};
    used[e.stream] = true;
  }
  converted[count] = D3DDECL_END;
  const uint32_t blendClass = obgl::VertexBlendClass(elements, count);
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX9VertexDeclaration), gfxtables::kDeviceTag);
  if (!memory) return nullptr;
  auto* d = new (memory) CDX9VertexDeclaration();
  d->m_allocator = m_allocator;
  d->m_device = this;
  if (FAILED(m_d3dDevice->CreateVertexDeclaration(converted, &d->m_declaration))) {
    d->~CDX9VertexDeclaration();
    m_allocator->Free(memory);
    return nullptr;
  }
  // Builds the ascending list of streams in use, ended by 255 if it has fewer than 16 entries.
  // Elements on streams 0 and 2 give 0, 2, 255. If the device's blend class is below that of the
  // declaration, the software mask gets bits 0 and 2, which is 5.
  uint32_t n = 0;
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    if (!used[stream]) continue;
    d->m_streams[n++] = static_cast<uint8_t>(stream);
    if (m_vertexBlendClass < blendClass) d->m_softwareMask |= 1u << stream;
  }
  if (n < 16) d->m_streams[n] = 255;
  d->m_hash = hash;
  d->SetRefCount(1);
  d->m_next = m_declarations;
  m_declarations = d;
  return d;
}

// Makes a declaration from the elements of an existing one followed by the new ones. The existing
// one is not changed. The result comes from GetVertexDeclaration, so it may be shared and carries
// a reference for the caller.
CDX9VertexDeclaration* CDX9GraphicsDevice::ExtendVertexDeclaration(
    const CDX9VertexDeclaration* declaration, const S_VERTEX_ELEMENT* elements, uint32_t count) {
  if (!declaration) return nullptr;
  S_VERTEX_ELEMENT all[kMaxVertexElements];
  const uint32_t own = declaration->GetElements(all);
  if (own + count > kMaxVertexElements) return nullptr;
  std::copy(elements, elements + count, all + own);
  return GetVertexDeclaration(all, own + count);
}

// ---- Shaders --------------------------------------------------------------------------------

template <class TShader>
void CDX9HLShader<TShader>::Destroy() {
  // Gives back the device reference that CreateShader took.
  if (m_device) m_device->Release();
  if (m_constants) m_constants->Release();
  if (m_shader) m_shader->Release();
  IMemoryAllocator* alloc = m_allocator;
  this->~CDX9HLShader();
  alloc->Free(this);
}

// The template body is in a source file, so the two kinds in use are instantiated here for other
// sources to link against.
template class CDX9HLShader<gfx9::IDirect3DVertexShader9>;
template class CDX9HLShader<gfx9::IDirect3DPixelShader9>;

// Shared by both shader kinds; the device method to call comes in as a member pointer. The
// constant table is read from the same code, and if either step fails the shader made so far is
// released and the object freed.
template <class TShader, class TD3DShader>
TShader* CDX9GraphicsDevice::CreateShader(
    gfx9::HRESULT (gfx9::IDirect3DDevice9::*create)(const gfx9::DWORD*, TD3DShader**, size_t),
    const uint32_t* code, size_t words) {
  if (!code || !m_d3dDevice) return nullptr;
  void* memory = m_allocator->AllocateZeroed(sizeof(TShader), gfxtables::kDeviceTag);
  if (!memory) return nullptr;
  auto* s = new (memory) TShader();
  s->m_allocator = m_allocator;
  if (FAILED((m_d3dDevice->*create)(code, &s->m_shader, words)) ||
      FAILED(D3DXGetShaderConstantTable(code, &s->m_constants, words))) {
    if (s->m_shader) s->m_shader->Release();
    s->~TShader();
    m_allocator->Free(memory);
    return nullptr;
  }
  // Taken only after both steps succeeded, so the failure path has no device reference to return.
  m_d3dDevice->AddRef();
  s->m_device = m_d3dDevice;
  s->SetRefCount(1);
  return s;
}

CDX9HLVertexShader* CDX9GraphicsDevice::CreateVertexShader(const uint32_t* code, size_t words) {
  return CreateShader<CDX9HLVertexShader>(&gfx9::IDirect3DDevice9::CreateVertexShader, code, words);
}

CDX9HLPixelShader* CDX9GraphicsDevice::CreatePixelShader(const uint32_t* code, size_t words) {
  return CreateShader<CDX9HLPixelShader>(&gfx9::IDirect3DDevice9::CreatePixelShader, code, words);
}

}  // namespace obgl
