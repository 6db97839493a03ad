// The graphics device: creation, reset, device loss, frames, presentation, creation hooks
// and the device's HUD text.
#include "engine/gfx/graphics_device.h"
#include "engine/core/critical_section.h"
#include "engine/core/system.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/gfx/device_tables.h"
#include "engine/gfx/pixel_format.h"
#include "engine/gfx/stream_set_2d.h"
#include "engine/hud/head_up_display.h"
#include "engine/hud/hud_text_writer.h"

namespace obgl {

using namespace gfx9;
using namespace gfxtables;

namespace {

// The device that GetDevice returns. The pointer itself counts no reference; Destroy sets it back
// to null.
CDX9GraphicsDevice* g_device = nullptr;

// Room for 1024 vertices of 28 bytes, the size of both 2D vertex layouts in Create2DObjects.
constexpr uint32_t k2DVertexBytes = 28672;
// Room for 1536 indices of 16 bits.
constexpr uint32_t k2DIndexBytes = 3072;

template <class T>
void ReleaseCom(T*& object) {
  // The pointer is cleared after the release, so releasing the same member twice is harmless and a
  // null member marks an object that has to be made again.
  if (object) {
    object->Release();
    object = nullptr;
  }
}

// Direct3D 9 refuses dynamic buffers in the managed pool, so kind 1, the dynamic kind, goes to the
// default pool. Default-pool objects must be released before a device reset, while managed ones
// survive it.
D3DPOOL PoolFor(uint32_t kind) {
  return kind == 1 ? D3DPOOL::D3DPOOL_DEFAULT : D3DPOOL::D3DPOOL_MANAGED;
}

// Creation hook set A: the Direct3D calls a plain Direct3D 9 object makes.
HRESULT HookVertexStream(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  // The usage word packs three values: the low 7 bits are the kind, bit 7 asks for software
  // processing and the upper 16 bits are passed on as the FVF. For example 0x81 is a dynamic,
  // write-only buffer with software processing and no FVF.
  const uint32_t usage = p.words[1];
  DWORD d3dUsage = (usage & 0x7F) == 1 ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : 0;
  if (usage & 0x80) d3dUsage |= D3DUSAGE_SOFTWAREPROCESSING;
  return p.device->CreateVertexBuffer(p.words[0], d3dUsage, usage >> 16, PoolFor(usage & 0x7F),
                                      reinterpret_cast<IDirect3DVertexBuffer9**>(out), nullptr);
}

HRESULT HookIndexStream(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  // Word 0 is the size in bytes, word 1 the index size code and word 2 the usage, packed as for
  // vertex streams except that its upper half is not read. Code 2 selects 32-bit indices and every
  // other code 16-bit ones.
  const uint32_t usage = p.words[2];
  DWORD d3dUsage = (usage & 0x7F) == 1 ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS
                                       : D3DUSAGE_POINTS;
  if (usage & 0x80) d3dUsage |= D3DUSAGE_SOFTWAREPROCESSING;
  const D3DFORMAT format = p.words[1] == 2 ? D3DFORMAT::D3DFMT_INDEX32 : D3DFORMAT::D3DFMT_INDEX16;
  return p.device->CreateIndexBuffer(p.words[0], d3dUsage, format, PoolFor(usage & 0x7F),
                                     reinterpret_cast<IDirect3DIndexBuffer9**>(out), nullptr);
}

HRESULT HookSurface(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  const int32_t format = static_cast<int32_t>(p.words[2]);
  auto** surface = reinterpret_cast<IDirect3DSurface9**>(out);
  // Words are width, height, format and multisample index. Direct3D has separate calls for depth
  // and colour surfaces, so the format decides. Both calls place the surface in the default pool,
  // which is why these surfaces are released and remade around a reset.
  if (IsDepthFormat(format)) {
    return p.device->CreateDepthStencilSurface(p.words[0], p.words[1], D3DFormat(format),
                                               Multisample(static_cast<int32_t>(p.words[3])), 0, 0,
                                               surface, nullptr);
  }
  return p.device->CreateRenderTarget(p.words[0], p.words[1], D3DFormat(format),
                                      Multisample(static_cast<int32_t>(p.words[3])), 0, 0, surface,
                                      nullptr);
}

HRESULT HookTexture(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  // Words are width, height, mip levels and format. The texture is managed, so it outlives a
  // device reset and needs no place in the recreation pass.
  return p.device->CreateTexture(
      p.words[0], p.words[1], p.words[2], 0, D3DFormat(static_cast<int32_t>(p.words[3])),
      D3DPOOL::D3DPOOL_MANAGED, reinterpret_cast<IDirect3DTexture9**>(out), nullptr);
}

HRESULT HookCubeTexture(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  // Words are edge length, mip levels and format.
  return p.device->CreateCubeTexture(
      p.words[0], p.words[1], 0, D3DFormat(static_cast<int32_t>(p.words[2])),
      D3DPOOL::D3DPOOL_MANAGED, reinterpret_cast<IDirect3DCubeTexture9**>(out), nullptr);
}

HRESULT HookVolumeTexture(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  // Words are width, height, depth, mip levels and format.
  return p.device->CreateVolumeTexture(p.words[0], p.words[1], p.words[2], p.words[3], 0,
                                       D3DFormat(static_cast<int32_t>(p.words[4])),
                                       D3DPOOL::D3DPOOL_MANAGED,
                                       reinterpret_cast<IDirect3DVolumeTexture9**>(out), nullptr);
}

// Capability test of a render-target resource; the usage to create it with, or -1.
HRESULT CheckRenderTarget(IDirect3DDevice9* device, int32_t format, int32_t multisample,
                          int32_t colourSpace, D3DRESOURCETYPE type, DWORD& usage) {
  const D3DFORMAT d3dFormat = D3DFormat(format);
  // A format without a Direct3D counterpart is turned down before the driver is asked.
  if (d3dFormat == D3DFORMAT::D3DFMT_UNKNOWN) return -1;
  IDirect3D9* direct3d = nullptr;
  // GetDirect3D adds a reference to the object it returns; the Release near the end gives it back
  // on every path that gets past this line.
  if (FAILED(device->GetDirect3D(&direct3d))) return -1;
  D3DDEVICE_CREATION_PARAMETERS creation{};
  device->GetCreationParameters(&creation);
  HRESULT result =
      direct3d->CheckDeviceMultiSampleType(creation.AdapterOrdinal, creation.DeviceType, d3dFormat,
                                           1, Multisample(multisample), nullptr);
  D3DDISPLAYMODE mode{};
  if (SUCCEEDED(result) &&
      FAILED(direct3d->GetAdapterDisplayMode(creation.AdapterOrdinal, &mode))) {
    // If the display mode cannot be read, the format check goes on with X8R8G8B8 as the adapter
    // format.
    mode.Format = D3DFORMAT::D3DFMT_X8R8G8B8;
  }
  usage = IsDepthFormat(format) ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
  if (SUCCEEDED(result)) {
    // The sRGB query bit goes into the check only. It is a question to the driver and no creation
    // flag, so the usage handed back to the caller leaves it out.
    const DWORD check = usage | (colourSpace == 1 ? D3DUSAGE_QUERY_SRGBWRITE : 0);
    result = direct3d->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType, mode.Format,
                                         check, type, d3dFormat);
  }
  direct3d->Release();
  // Every failure becomes -1, and success codes other than D3D_OK become D3D_OK, so callers can
  // compare with D3D_OK alone.
  return SUCCEEDED(result) ? D3D_OK : -1;
}

HRESULT HookRenderTargetTexture(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  const int32_t format = static_cast<int32_t>(p.words[3]);
  DWORD usage = 0;
  // Words are width, height, levels, format, multisample and colour space. The last two only take
  // part in the capability test; the test also supplies the usage, render target or depth-stencil,
  // that the texture is created with.
  if (CheckRenderTarget(p.device, format, static_cast<int32_t>(p.words[4]),
                        static_cast<int32_t>(p.words[5]), D3DRESOURCETYPE::D3DRTYPE_TEXTURE,
                        usage) != D3D_OK) {
    return -1;
  }
  return p.device->CreateTexture(p.words[0], p.words[1], p.words[2], usage, D3DFormat(format),
                                 D3DPOOL::D3DPOOL_DEFAULT,
                                 reinterpret_cast<IDirect3DTexture9**>(out), nullptr);
}

HRESULT HookStreamsetVertexBuffer(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  const uint32_t kind = p.words[2];
  // Word 1 is the vertex count at 28 bytes a vertex, so 100 vertices take 2800 bytes. Word 0, the
  // layout, makes no difference to the size and is not read.
  return p.device->CreateVertexBuffer(
      p.words[1] * 28, kind == 1 ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : 0, 0, PoolFor(kind),
      reinterpret_cast<IDirect3DVertexBuffer9**>(out), nullptr);
}

HRESULT HookRenderTargetCube(void** out, const S_DX9_GD_HOOK_PARAMS& p, uintptr_t) {
  const int32_t format = static_cast<int32_t>(p.words[2]);
  DWORD usage = 0;
  // Same test as for 2D render-target textures, with the words one place lower because a cube has
  // a single edge length.
  if (CheckRenderTarget(p.device, format, static_cast<int32_t>(p.words[3]),
                        static_cast<int32_t>(p.words[4]), D3DRESOURCETYPE::D3DRTYPE_CUBETEXTURE,
                        usage) != D3D_OK) {
    return -1;
  }
  return p.device->CreateCubeTexture(p.words[0], p.words[1], usage, D3DFormat(format),
                                     D3DPOOL::D3DPOOL_DEFAULT,
                                     reinterpret_cast<IDirect3DCubeTexture9**>(out), nullptr);
}

// Indexed by the numeric value of CreationHookSlot, so the order here must follow that
// enumeration.
constexpr std::array<DX9CreationHook, kCreationHookCount> kDefaultHooks{HookVertexStream,
                                                                        HookIndexStream,
                                                                        HookSurface,
                                                                        HookTexture,
                                                                        HookCubeTexture,
                                                                        HookVolumeTexture,
                                                                        HookRenderTargetTexture,
                                                                        HookStreamsetVertexBuffer,
                                                                        HookRenderTargetCube};

UINT IntervalFromCode(int32_t code) {
  // Direct3D interval flags are single bits: codes 1, 2, 3 and 4 give 1, 2, 4 and 8. Larger codes
  // count as 4, and zero or negative codes present without waiting.
  return code <= 0 ? D3DPRESENT_INTERVAL_IMMEDIATE : 1u << (std::min(code, 4) - 1);
}

}  // namespace

CDX9GraphicsDevice* CDX9GraphicsDevice::GetDevice() { return g_device; }

// Hands out the single device with one reference for the caller on each successful path. No
// Direct3D device exists yet afterwards; the first Reset creates it.
CDX9GraphicsDevice* CDX9GraphicsDevice::Create(const S_DX9_GD_DESC& desc,
                                               IMemoryAllocator* allocator) {
  // Held for the whole call, so two threads cannot both find no device and build one each.
  CScopedLock lock(true, &CDX9System::SystemLock());
  // A device passed in the description takes precedence over the current one and becomes what
  // GetDevice returns from then on.
  if (desc.sharedDevice) {
    g_device = desc.sharedDevice;
    g_device->AddRef();
    return g_device;
  }
  if (g_device) {
    g_device->AddRef();
    return g_device;
  }
  IMemoryAllocator* alloc =
      allocator ? allocator
                : (CDX9System::Get() ? CDX9System::Get()->GetDefaultAllocator() : nullptr);
  // Device memory is only taken from an allocator that reports itself thread-safe; otherwise
  // creation fails before anything is allocated.
  if (!alloc || !alloc->IsThreadSafe()) return nullptr;
  void* memory = alloc->AllocateZeroed(sizeof(CDX9GraphicsDevice), kDeviceTag);
  if (!memory) return nullptr;
  auto* device = new (memory) CDX9GraphicsDevice();
  g_device = device;
  device->m_desc = desc;
  device->m_present = desc.present;
  device->m_allocator = alloc;
  CDX9System* system = CDX9System::Get();
  device->m_deviceLock = system ? system->CreateCriticalSection() : nullptr;
  // A supplied Direct3D object gets an extra reference, while Direct3DCreate9 returns one already
  // counted. Either way the device owns exactly one, which Destroy releases.
  if (desc.direct3d) {
    desc.direct3d->AddRef();
    device->m_direct3d = desc.direct3d;
  } else {
    device->m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  }
  if (!device->m_direct3d || !device->m_deviceLock) {
    // Either object may be the missing one, so each is tested before its release. The destructor
    // and Free are called by hand because the device was built with placement new, and g_device is
    // cleared so that a later Create starts afresh.
    if (device->m_deviceLock) device->m_deviceLock->Release();
    if (device->m_direct3d) device->m_direct3d->Release();
    device->~CDX9GraphicsDevice();
    alloc->Free(memory);
    g_device = nullptr;
    return nullptr;
  }
  device->SetRefCount(1);
  // The system cannot be null here, because without it there would be no device lock and the
  // failure branch would have returned. This reference keeps the system alive until the end of
  // Destroy.
  system->AddRef();
  device->InstallDefaultHooks();
  return device;
}

void CDX9GraphicsDevice::InstallDefaultHooks() {
  for (uint32_t i = 0; i < kCreationHookCount; ++i) {
    m_hooks[i] = kDefaultHooks[i];
    m_hookUsers[i] = 0;
  }
}

void CDX9GraphicsDevice::SetCreationHook(CreationHookSlot slot, DX9CreationHook hook,
                                         uintptr_t user) {
  const auto i = static_cast<uint32_t>(slot);
  if (i >= kCreationHookCount) return;
  // A null hook restores the default of that slot, and its user value drops to 0 with it. Slots
  // out of range are ignored.
  m_hooks[i] = hook ? hook : kDefaultHooks[i];
  m_hookUsers[i] = hook ? user : 0;
}

// The output is cleared first, so a hook that fails without writing leaves null behind. The slot
// is used as an index directly and must be below kCreationHookCount.
HRESULT CDX9GraphicsDevice::CallHook(CreationHookSlot slot, void** out,
                                     const S_DX9_GD_HOOK_PARAMS& params) {
  const auto i = static_cast<uint32_t>(slot);
  *out = nullptr;
  return m_hooks[i](out, params, m_hookUsers[i]);
}

void CDX9GraphicsDevice::Destroy() {
  // Copied to a local because the member is gone once the destructor has run, and the memory still
  // has to be freed.
  IMemoryAllocator* allocator = m_allocator;
  {
    CScopedLock lock(true, &CDX9System::SystemLock());
    if (m_hud) {
      // The HUD is told to let go of the device before the device gives up its reference, since
      // others may keep the HUD alive for longer.
      m_hud->DetachDevice(this);
      m_hud->Release();
      m_hud = nullptr;
    }
    // Order matters: bindings and 2D objects go first, then the listed resources, and the Direct3D
    // device and its parent object last, because the earlier steps still make calls on them.
    ReleaseDeviceObjects(true);
    ReleaseListedObjects(true);
    m_deviceLock->Release();
    ReleaseCom(m_d3dDevice);
    ReleaseCom(m_direct3d);
    this->~CDX9GraphicsDevice();
    allocator->Free(this);
    g_device = nullptr;
  }
  // Matches the reference taken in Create. It is given back last and outside the lock scope, as
  // the steps above still rely on the system.
  if (CDX9System* system = CDX9System::Get()) system->Release();
}

uint32_t CDX9GraphicsDevice::GetAdapter() const {
  if (m_d3dDevice) return m_adapter;
  // Adapter -1 means the last one: with two adapters the result is 1. Once the Direct3D device
  // exists, the adapter it was created on is returned instead.
  if (m_desc.adapter == -1 && m_direct3d) return m_direct3d->GetAdapterCount() - 1;
  return static_cast<uint32_t>(m_desc.adapter);
}

bool CDX9GraphicsDevice::GetRenderTargetSize(int32_t& width, int32_t& height) const {
  // Without a current surface both outputs keep their old values.
  if (!m_currentSurface) return false;
  width = m_currentSurface->Width();
  height = m_currentSurface->Height();
  return true;
}

void CDX9GraphicsDevice::ReadCaps() {
  if (m_d3dDevice) {
    m_d3dDevice->GetDeviceCaps(&m_caps);
  } else {
    // Reset calls this before the first device exists, so the capabilities then come from the
    // adapter; afterwards the device itself is asked.
    m_direct3d->GetDeviceCaps(GetAdapter(), static_cast<D3DDEVTYPE>(m_desc.deviceType), &m_caps);
  }
  // At least one target is assumed even if the driver reports none, and the upper bound keeps the
  // value within what the engine handles.
  m_simultaneousRTs =
      std::clamp<uint32_t>(m_caps.NumSimultaneousRTs, 1, kMaxSimultaneousRenderTargets);
  m_independentMasks = (m_caps.PrimitiveMiscCaps & D3DPMISCCAPS_INDEPENDENTWRITEMASKS) ? 1 : 0;
  m_separateAlpha = (m_caps.PrimitiveMiscCaps & D3DPMISCCAPS_SEPARATEALPHABLEND) != 0;
  // With hardware vertex processing the class is fixed at 4; otherwise it is the driver's own
  // limit of blend matrices.
  m_vertexBlendClass = (m_desc.behaviourFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING)
                           ? 4
                           : m_caps.MaxVertexBlendMatrices;
}

// Lets go of what the device itself holds. A full release also drops bindings, shaders, the
// back-buffer wrappers and the quad indices; a partial one, used after device loss, keeps those so
// that callers' pointers stay valid, and removes only the 2D objects, the target stack and
// default-pool sampler entries. Must run before ReleaseListedObjects.
void CDX9GraphicsDevice::ReleaseDeviceObjects(bool full) {
  if (full) {
    if (m_indexStream) m_indexStream->Release();
    m_indexStream = nullptr;
    for (uint32_t i = 0; i < kMaxVertexStreams; ++i) {
      if (m_streams[i]) m_streams[i]->Release();
      m_streams[i] = nullptr;
      m_strides[i] = m_offsets[i] = 0;
    }
    m_streamSoftwareMask = 0;
    if (m_declaration) m_declaration->Release();
    m_declaration = nullptr;
    ++m_bindingStamp;
    for (CDX9HLVertexShader** s : {&m_vertexShader, &m_2dVertexShader}) {
      if (*s) (*s)->Release();
      *s = nullptr;
    }
    for (CDX9HLPixelShader** s : {&m_pixelShader, &m_2dPixelShader}) {
      if (*s) (*s)->Release();
      *s = nullptr;
    }
    m_2dBoundPixelShader = nullptr;
    if (m_backBufferSetExists) {
      if (m_backBufferSet.depth) m_backBufferSet.depth->Release();
      for (int32_t i = 0; i < m_backBufferCount; ++i) {
        if (m_backBuffers[i]) m_backBuffers[i]->Release();
        m_backBuffers[i] = nullptr;
      }
      m_backBufferSet = {};
      m_backBufferCount = 0;
      m_backBufferSetExists = false;
    }
    // The quad indices are in the managed pool and survive a device reset, so only a full release
    // drops them.
    ReleaseCom(m_quadIndexBuffer);
    m_quadCapacity = 0;
  }
  // A non-null lock pointer means the buffer is still mapped, so it is unlocked before it is
  // released.
  if (m_2dVertexLock) m_2dVertexBuffer->Unlock();
  if (m_2dIndexLock) m_2dIndexBuffer->Unlock();
  m_2dVertexLock = nullptr;
  m_2dIndexLock = nullptr;
  ReleaseCom(m_2dDeclPretransformed);
  ReleaseCom(m_2dDeclTransformed);
  ReleaseCom(m_2dVertexBuffer);
  ReleaseCom(m_2dIndexBuffer);
  // Entries still on the stack are popped before the array is freed; popping ends at slot 1 or at
  // a zero word. Reset allocates a new zeroed array.
  if (m_stack) {
    while (m_stackTop > 1 && m_stack[m_stackTop] != 0) PopRenderTarget();
    m_allocator->Free(m_stack);
    m_stack = nullptr;
  }
  m_stackTop = 0;
  m_stackDepth = 0;
  m_currentSurface = nullptr;
  m_appliedSet = {};
  // Stages holding a default-pool texture lose it with the reset.
  for (uint32_t stage = 0; stage < 16; ++stage) {
    SamplerEntry& e = m_samplers[stage];
    if (e.texture && e.texture->Pool() == D3DPOOL::D3DPOOL_DEFAULT) {
      e.texture = nullptr;
      e.record = nullptr;
    }
  }
}

// Releases only the Direct3D objects. The wrappers stay in their lists with size, format and
// usage, from which RecreateListedObjects makes the objects again. IDirect3DDevice9::Reset fails
// while any default-pool resource is alive, so each list that holds such resources must be walked
// here.
void CDX9GraphicsDevice::ReleaseListedObjects(bool full) {
  for (CDX9Surface* s = m_surfaces; s; s = s->m_next) ReleaseCom(s->m_surface);
  const auto releaseTextures = [](CDX9Texture* list) {
    for (CDX9Texture* t = list; t; t = t->m_next) {
      // The surfaces of a texture hold references of their own, so they have to go as well before
      // the texture is really freed.
      for (uint32_t i = 0; i < t->m_surfaceCount; ++i) ReleaseCom(t->m_surfaces[i]->m_surface);
      ReleaseCom(t->m_record.texture);
    }
  };
  releaseTextures(m_rtTextures);
  // After a partial release the back-buffer wrappers still exist and only their surfaces are
  // dropped. In a full release ReleaseDeviceObjects has already removed the whole set.
  if (!full && m_backBufferSetExists) {
    if (m_backBufferSet.depth) ReleaseCom(m_backBufferSet.depth->m_surface);
    for (int32_t i = 0; i < m_backBufferCount; ++i) ReleaseCom(m_backBuffers[i]->m_surface);
  }
  releaseTextures(m_rtCubes);
  for (CDX9VertexStream* s = m_vertexStreams; s; s = s->m_next) ReleaseCom(s->m_buffer);
  for (CDX9IndexStream* s = m_indexStreams; s; s = s->m_next) ReleaseCom(s->m_buffer);
  for (CDX92DStreamset* s = m_streamsets; s; s = s->m_next) {
    if (s->m_lock) s->m_buffer->Unlock();
    s->m_lock = nullptr;
    ReleaseCom(s->m_buffer);
  }
}

// Counterpart of ReleaseListedObjects, run once the device works again. It stops at the first
// failure and returns false, leaving the remaining wrappers without their objects. The parameter
// block is shared, so each loop fills the words its own hook reads.
bool CDX9GraphicsDevice::RecreateListedObjects(bool full) {
  // Bit 0 of the flags sends listed streams through the installed hooks. Plain surfaces use the
  // installed hook regardless of it.
  const bool hooks = (m_desc.flags & 1) != 0;
  S_DX9_GD_HOOK_PARAMS p;
  p.device = m_d3dDevice;
  for (CDX9Surface* s = m_surfaces; s; s = s->m_next) {
    p.words[0] = static_cast<uint32_t>(s->m_width);
    p.words[1] = static_cast<uint32_t>(s->m_height);
    p.words[2] = static_cast<uint32_t>(s->m_format);
    p.words[3] = static_cast<uint32_t>(s->m_multisample);
    void* out = nullptr;
    if (FAILED(CallHook(CreationHookSlot::Surface, &out, p))) return false;
    s->m_surface = static_cast<IDirect3DSurface9*>(out);
  }
  for (CDX9Texture* t = m_rtTextures; t; t = t->m_next) {
    if (!RecreateTexture(t, hooks)) return false;
  }
  // Refills the wrappers kept by a partial reset. After a full reset CreateBackBufferSet has just
  // built a new set, so nothing is left to do here.
  if (!full && m_backBufferSetExists) {
    // The same size rule as in CreateBackBufferSet: display 1280 with a minimum of 1920 gives a
    // depth surface 1920 wide.
    p.words[0] = static_cast<uint32_t>(std::max(m_display.width, m_display.minDepthWidth));
    p.words[1] = static_cast<uint32_t>(std::max(m_display.height, m_display.minDepthHeight));
    p.words[2] = static_cast<uint32_t>(m_display.depthFormat);
    p.words[3] = static_cast<uint32_t>(m_display.multisample);
    void* out = nullptr;
    if (FAILED(CallHook(CreationHookSlot::Surface, &out, p))) return false;
    m_backBufferSet.depth->Attach(static_cast<IDirect3DSurface9*>(out));
    for (int32_t i = 0; i < m_backBufferCount; ++i) {
      IDirect3DSurface9* surface = nullptr;
      // GetBackBuffer returns a counted reference; the wrapper keeps it, so it is not released
      // here.
      if (FAILED(m_d3dDevice->GetBackBuffer(
              0, static_cast<UINT>(i), D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, &surface))) {
        return false;
      }
      m_backBuffers[i]->Attach(surface);
    }
  }
  for (CDX9Texture* t = m_rtCubes; t; t = t->m_next) {
    if (!RecreateTexture(t, hooks)) return false;
  }
  // Listed streams are all dynamic; without the flag they are made again by the default
  // creation calls, whatever hooks are set.
  const auto create = [&](CreationHookSlot slot, void** out) {
    if (hooks) return CallHook(slot, out, p);
    *out = nullptr;
    return kDefaultHooks[static_cast<uint32_t>(slot)](out, p, 0);
  };
  for (CDX9VertexStream* s = m_vertexStreams; s; s = s->m_next) {
    p.words[0] = static_cast<uint32_t>(s->m_length);
    p.words[1] = s->m_usage;
    void* out = nullptr;
    if (FAILED(create(CreationHookSlot::VertexStream, &out))) return false;
    s->m_buffer = static_cast<IDirect3DVertexBuffer9*>(out);
  }
  for (CDX9IndexStream* s = m_indexStreams; s; s = s->m_next) {
    // HookIndexStream expects bytes and a size code: 600 indices of 2 bytes become 1200 and code
    // 1, while 4-byte indices get code 2.
    p.words[0] = s->m_indexSize * static_cast<uint32_t>(s->m_indexCount);
    p.words[1] = s->m_indexSize == 4 ? 2 : 1;
    p.words[2] = s->m_usage;
    void* out = nullptr;
    if (FAILED(create(CreationHookSlot::IndexStream, &out))) return false;
    s->m_buffer = static_cast<IDirect3DIndexBuffer9*>(out);
  }
  for (CDX92DStreamset* s = m_streamsets; s; s = s->m_next) {
    p.words[0] = static_cast<uint32_t>(s->m_layout);
    p.words[1] = static_cast<uint32_t>(s->m_vertexCount);
    p.words[2] = static_cast<uint32_t>(s->m_usageKind);
    void* out = nullptr;
    if (FAILED(create(CreationHookSlot::StreamsetVertexBuffer, &out))) return false;
    s->m_buffer = static_cast<IDirect3DVertexBuffer9*>(out);
  }
  return true;
}

bool CDX9GraphicsDevice::Create2DObjects() {
  // Both layouts are 28 bytes with colour at 16 and texture coordinates at 20, so one vertex
  // buffer serves either. They differ in the first 16 bytes: a ready screen position with four
  // components, or three components for a vertex shader plus a separate float.
  const D3DVERTEXELEMENT9 pretransformed[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  const D3DVERTEXELEMENT9 transformed[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
      {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
      {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END,
  };
  if (FAILED(m_d3dDevice->CreateVertexDeclaration(pretransformed, &m_2dDeclPretransformed)))
    return false;
  if (FAILED(m_d3dDevice->CreateVertexDeclaration(transformed, &m_2dDeclTransformed))) return false;
  // The dynamic 2D buffers lie in the default pool, so they are released and made again on every
  // Reset.
  if (FAILED(m_d3dDevice->CreateVertexBuffer(k2DVertexBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                             0, D3DPOOL::D3DPOOL_DEFAULT, &m_2dVertexBuffer,
                                             nullptr))) {
    return false;
  }
  if (FAILED(m_d3dDevice->CreateIndexBuffer(k2DIndexBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                            D3DFORMAT::D3DFMT_INDEX16, D3DPOOL::D3DPOOL_DEFAULT,
                                            &m_2dIndexBuffer, nullptr))) {
    return false;
  }
  // The quad buffer may have survived a partial reset; it is kept when its size still fits the
  // present settings.
  if (m_quadIndexBuffer && m_quadCapacity == m_present.quadCount) return true;
  ReleaseCom(m_quadIndexBuffer);
  m_quadCapacity = 0;
  const uint32_t quads = m_present.quadCount;
  // 16384 quads use 65536 vertices, the most that 16-bit indices can address. No quads at all is a
  // valid setting that needs no buffer, while a larger number fails.
  if (quads == 0 || quads > 16384) return quads == 0;
  // Six indices of 2 bytes make 12 bytes a quad.
  if (FAILED(m_d3dDevice->CreateIndexBuffer(quads * 12, 0, D3DFORMAT::D3DFMT_INDEX16,
                                            D3DPOOL::D3DPOOL_MANAGED, &m_quadIndexBuffer,
                                            nullptr))) {
    return false;
  }
  void* data = nullptr;
  if (FAILED(m_quadIndexBuffer->Lock(0, 0, &data, 0))) return false;
  auto* idx = static_cast<uint16_t*>(data);
  for (uint32_t q = 0; q < quads; ++q) {
    const auto b = static_cast<uint16_t>(4 * q);
    // Two triangles share the diagonal from the first to the third corner: quad 1 gets 4, 5, 6 and
    // 4, 6, 7. The last possible index is 4 * 16383 + 3 = 65535, so the casts lose nothing.
    const uint16_t six[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                             b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
    std::memcpy(idx + 6 * q, six, sizeof six);
  }
  m_quadIndexBuffer->Unlock();
  // Recorded only once the indices are written. A failure above leaves the capacity at 0, and the
  // next call builds the buffer again.
  m_quadCapacity = quads;
  return true;
}

// Wraps the swap chain's buffers and one depth surface into the set that BeginFrame pushes. It
// reads m_display, which Reset must have stored before.
bool CDX9GraphicsDevice::CreateBackBufferSet() {
  const S_DX9_GD_DISPLAY_SETTINGS& s = m_display;
  // Direct3D requires a depth surface at least as large as the colour target it is used with,
  // hence the larger value in each direction.
  CDX9Surface* depth =
      CreateDepthSurface(std::max(s.width, s.minDepthWidth), std::max(s.height, s.minDepthHeight),
                         s.depthFormat, s.multisample, s.colourSpace, false);
  if (!depth) return false;
  m_backBufferSet = {};
  m_backBufferSet.hasDepth = 1;
  m_backBufferSet.depth = depth;
  m_backBufferCount = std::min(s.backBufferCount, 4);
  // Set before the loop, so that a set left half built by a failure is still released by the next
  // full release.
  m_backBufferSetExists = true;
  for (int32_t i = 0; i < m_backBufferCount; ++i) {
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(m_d3dDevice->GetBackBuffer(0, static_cast<UINT>(i),
                                          D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, &surface))) {
      // Only the first i buffers have wrappers, so the count is cut to that and later loops touch
      // no empty entry.
      m_backBufferCount = i;
      return false;
    }
    void* memory = m_allocator->AllocateZeroed(sizeof(CDX9Surface), kDeviceTag);
    if (!memory) {
      // No wrapper owns this surface yet, so its reference has to be given back here.
      surface->Release();
      m_backBufferCount = i;
      return false;
    }
    auto* wrapped = new (memory) CDX9Surface();
    wrapped->m_allocator = m_allocator;
    wrapped->m_format = s.backBufferFormat;
    wrapped->m_multisample = s.multisample;
    wrapped->m_colourSpace = s.colourSpace;
    wrapped->Attach(surface);
    wrapped->SetRefCount(1);
    m_backBuffers[i] = wrapped;
  }
  m_backBufferSet.count = m_backBufferCount;
  // The set borrows these pointers without counting them; the references belong to m_backBuffers.
  for (int32_t i = 0; i < m_backBufferCount; ++i) m_backBufferSet.colours[i] = m_backBuffers[i];
  return true;
}

// Creates the Direct3D device on the first call and resets it later. The order is fixed: release
// everything in the default pool, reset, then rebuild the 2D objects, the back buffers, the listed
// resources and finally the states. A false result can leave the device partly rebuilt, and
// Present then treats it as lost.
bool CDX9GraphicsDevice::Reset(const S_DX9_GD_DISPLAY_SETTINGS& settings, bool full) {
  ++m_frameSerial;
  S_DX9_GD_DISPLAY_SETTINGS s = settings;
  // Any format except X8R8G8B8 is replaced by A8R8G8B8, and the depth format is D24S8 whatever the
  // caller asked for.
  if (s.backBufferFormat != static_cast<int32_t>(PixelFormat::X8R8G8B8)) {
    s.backBufferFormat = static_cast<int32_t>(PixelFormat::A8R8G8B8);
  }
  s.depthFormat = static_cast<int32_t>(PixelFormat::D24S8);
  // Direct3D allows a single back buffer with the copy swap effect. For other effects a count
  // below 1 becomes 2.
  if (m_present.swapEffect == static_cast<uint32_t>(D3DSWAPEFFECT::D3DSWAPEFFECT_COPY)) {
    s.backBufferCount = 1;
  } else if (s.backBufferCount < 1) {
    s.backBufferCount = 2;
  }
  s.minDepthWidth = std::max(s.minDepthWidth, s.width);
  s.minDepthHeight = std::max(s.minDepthHeight, s.height);

  ReleaseDeviceObjects(full);
  ReleaseListedObjects(full);
  ReadCaps();

  // The stack has 256 zeroed words and starts at slot 1, so the pop loop in ReleaseDeviceObjects
  // ends there.
  m_stack =
      static_cast<uintptr_t*>(m_allocator->AllocateZeroed(256 * sizeof(uintptr_t), kDeviceTag));
  if (!m_stack) return false;
  m_stackTop = 1;
  m_appliedSet = {};

  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = static_cast<UINT>(s.width);
  pp.BackBufferHeight = static_cast<UINT>(s.height);
  pp.BackBufferFormat = D3DFormat(s.backBufferFormat);
  pp.BackBufferCount = static_cast<UINT>(s.backBufferCount);
  pp.MultiSampleType = Multisample(s.multisample);
  pp.SwapEffect = static_cast<D3DSWAPEFFECT>(m_present.swapEffect);
  pp.hDeviceWindow = m_present.deviceWindow;
  pp.Windowed = static_cast<BOOL>(m_present.windowed);
  pp.Flags = m_present.presentFlags;
  // Direct3D demands a refresh rate of 0 for a windowed device.
  pp.FullScreen_RefreshRateInHz = m_present.windowed ? 0 : m_present.refreshRate;
  pp.PresentationInterval = IntervalFromCode(s.interval);

  if (m_d3dDevice) {
    if (FAILED(m_d3dDevice->Reset(&pp))) return false;
  } else {
    m_adapter = GetAdapter();
    if (FAILED(m_direct3d->CreateDevice(m_adapter, static_cast<D3DDEVTYPE>(m_desc.deviceType),
                                        m_desc.focusWindow, m_desc.behaviourFlags, &pp,
                                        &m_d3dDevice))) {
      m_d3dDevice = nullptr;
      return false;
    }
    // The state cache is set up only for a newly created device; later resets keep the cached
    // values, which WriteAllStates sends again.
    InitStateCache();
  }
  m_d3dDevice->SetRenderState(D3DRENDERSTATETYPE::D3DRS_SEPARATEALPHABLENDENABLE,
                              m_separateAlpha ? 1 : 0);
  // Stored only after the device call has succeeded, so a failed attempt leaves the last working
  // settings for Present to retry with. It has to come before CreateBackBufferSet, which reads
  // them.
  m_display = s;
  if (!Create2DObjects()) return false;
  if (!m_backBufferSetExists && !CreateBackBufferSet()) return false;
  m_display.reserved6 = 9;
  m_pendingPrimitives = m_firstVertex = m_pendingVertices = m_firstIndex = m_pendingIndices = 0;
  m_2dVertexLock = nullptr;
  m_2dIndexLock = nullptr;
  D3DDISPLAYMODE mode{};
  if (SUCCEEDED(m_d3dDevice->GetDisplayMode(0, &mode)))
    m_refreshRate = static_cast<float>(mode.RefreshRate);
  if (!RecreateListedObjects(full)) return false;
  // A device reset puts all render states back to their defaults, so the engine's states are
  // written again once every resource exists.
  WriteAllStates();
  return true;
}

bool CDX9GraphicsDevice::ResetDisplay(const S_DX9_GD_DISPLAY_SETTINGS& settings,
                                      const S_DX9_GD_PRESENT_SETTINGS* present) {
  // Without present settings, those given at creation apply again, not the ones of the previous
  // reset.
  m_present = present ? *present : m_desc.present;
  return Reset(settings, true);
}

bool CDX9GraphicsDevice::BeginFrame(uint32_t clearFlags, uint32_t colour, float depth,
                                    uint32_t stencil) {
  // A frame cannot start while the device is lost, before the first Reset, or inside another
  // frame.
  if (m_lost || m_frameOpen || !m_d3dDevice) return false;
  if (FAILED(m_d3dDevice->BeginScene())) return false;
  ++m_frameSerial;
  m_drawCalls3D = m_drawCalls2D = 0;
  m_2dMode = false;
  m_frameOpen = true;
  // The first back buffer and its depth surface become the frame's base target, which EndFrame
  // pops. The frame already counts as open here, so a false result from this push still needs an
  // EndFrame.
  CDX9Surface* colours[1] = {m_backBufferSet.colours[0]};
  return PushRenderTargetsAndClear(colours, m_backBufferSet.depth, 1, true, clearFlags, colour,
                                   depth, stencil);
}

void CDX9GraphicsDevice::EndFrame() {
  if (!m_frameOpen) return;
  // Pending 2D work is closed first, and the HUD is drawn while the scene is open and the frame's
  // target is still pushed.
  if (m_2dMode) End2D();
  if (m_hudWriter && m_hudRoutine) m_hudRoutine(this);
  m_d3dDevice->EndScene();
  // Copied after the HUD has run, so the HUD shows the counts of the frame before, which include
  // that frame's own HUD calls.
  m_lastDrawCalls3D = m_drawCalls3D;
  m_lastDrawCalls2D = m_drawCalls2D;
  PopRenderTarget();
  m_frameOpen = false;
  m_presentWait = 0;
  // The textures are unbound; the stages' sampler states stay on the device, and so they stay
  // in the cache (a record with other states sets them again, one with the same does not
  // need to).
  for (uint32_t stage = 0; stage < 16; ++stage) {
    if (!m_samplers[stage].texture) continue;
    // Drawing still waiting in locked buffers is flushed before its texture is taken away.
    FlushIfLocked();
    m_d3dDevice->SetTexture(stage, nullptr);
    m_samplers[stage].texture = nullptr;
    m_samplers[stage].record = nullptr;
  }
}

// After a swap the surface behind each index may be another one, so the wrappers are pointed at
// the current surfaces. A failed query leaves the wrapper with its old surface.
void CDX9GraphicsDevice::RefreshBackBuffers() {
  for (int32_t i = 0; i < m_backBufferCount; ++i) {
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(m_d3dDevice->GetBackBuffer(0, static_cast<UINT>(i),
                                          D3DBACKBUFFER_TYPE::D3DBACKBUFFER_TYPE_MONO, &surface))) {
      continue;
    }
    IDirect3DSurface9* old = m_backBuffers[i]->m_surface;
    m_backBuffers[i]->m_surface = surface;
    if (old) old->Release();
  }
}

// Shows the frame and also drives recovery from device loss. The result is the number of ticks
// spent in here, including a reset if one was needed, or 0 without a device.
int64_t CDX9GraphicsDevice::Present(const S_DX9_GD_PRESENT_ARGS* args) {
  const uint64_t start = static_cast<uint64_t>(GetEngineTicks());
  if (!m_d3dDevice) return 0;
  const S_DX9_GD_PRESENT_ARGS& a = args ? *args : m_desc.presentArgs;
  bool frameLost;
  // A source rectangle of zero width shows nothing and only asks for the state of the device.
  if (a.source && a.source->left == a.source->right) {
    frameLost = m_d3dDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET;
  } else {
    frameLost = m_d3dDevice->Present(a.source, a.dest, a.window, nullptr) == D3DERR_DEVICELOST;
  }
  if (frameLost || m_lost) {
    // Only D3DERR_DEVICENOTRESET allows a reset. While the device is still unavailable m_lost
    // stays set, BeginFrame refuses new frames and the next Present tries again.
    if (m_d3dDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) {
      IDX9DeviceLostResolver* first = m_present.resolver;
      IDX9DeviceLostResolver* second = m_secondResolver;
      if (!first && !second) {
        m_lost = !Reset(m_display, false);
      } else {
        // Resolvers drop their own resources before the reset, and only when this call itself saw
        // the loss. Restore runs only after a successful reset, when resources can be created
        // again.
        if (frameLost) {
          if (first) first->Invalidate(this);
          if (second) second->Invalidate(this);
        }
        m_lost = !Reset(m_display, false);
        if (!m_lost) {
          if (first) first->Restore(this);
          if (second) second->Restore(this);
        }
      }
    } else {
      m_lost = true;
    }
  } else {
    RefreshBackBuffers();
  }
  m_presentWait = static_cast<int64_t>(static_cast<uint64_t>(GetEngineTicks()) - start);
  return m_presentWait;
}

void CDX9GraphicsDevice::Clear(uint32_t clearFlags, uint32_t colour, float depth,
                               uint32_t stencil) {
  if (clearFlags == 0) return;
  FlushIfLocked();
  // Target changes may not have reached the device yet; without this the clear would hit the
  // targets applied before.
  ApplyRenderTargets();
  // Bits 3 to 5 hold the Direct3D flags for colour, depth and stencil: 0x18 becomes 3, colour and
  // depth, and 0x38 becomes 7, all three.
  m_d3dDevice->Clear(0, nullptr, (clearFlags >> 3) & 7, ToD3DColour(colour), depth, stencil);
}

void CDX9GraphicsDevice::SetHud(CHeadUpDisplay* hud) {
  CScopedLock lock(true, &CDX9System::SystemLock());
  if (hud == m_hud) return;
  // The new HUD is counted and stored before the old one is released, so the member never points
  // to a released object.
  if (hud) hud->AddRef();
  CHeadUpDisplay* old = m_hud;
  m_hud = hud;
  if (old) old->Release();
}

void CDX9GraphicsDevice::SetHudTextWriter(CHudTextWriter* writer, int32_t statisticsLevel) {
  m_hudWriter = writer;
  m_statisticsLevel = statisticsLevel;
  // The plus turns the captureless lambda into a plain function pointer. A null writer removes the
  // routine, and EndFrame then draws no text.
  m_hudRoutine = writer ? +[](CDX9GraphicsDevice* device) { device->DrawHudText(); } : nullptr;
}

// Draws the HUD text as 2D inside the current frame. It changes blend, test and shader states, so
// it saves them first and puts them back at the end.
void CDX9GraphicsDevice::DrawHudText() {
  const uint64_t now = static_cast<uint64_t>(GetEngineTicks());
  uint64_t frame = now - m_hudTick;
  m_hudTick = now;
  CDX9HLPixelShader* pixel2D = m_2dPixelShader;
  CDX9HLVertexShader* vertex2D = m_2dVertexShader;
  // Extra references keep both 2D shaders alive while they are unbound, so they can be bound again
  // below.
  if (pixel2D) pixel2D->AddRef();
  if (vertex2D) vertex2D->AddRef();
  Set2DVertexShader(nullptr);
  const int32_t pixelMode = m_2dPixelMode;

  const bool stencil = m_stencilEnable, alphaTest = m_alphaTest, scissor = m_scissorTest;
  const bool alphaBlend = m_alphaBlend[0] != 0;
  const uint8_t biasPreset = m_depthBiasPreset;
  const bool rgb0 = m_colourWriteRGB[0], alpha0 = m_colourWriteAlpha[0];
  const uint32_t blend = m_blendWord;
  const int32_t alphaFunc = m_alphaFunc, alphaRef = m_alphaRef;
  SetStencilEnable(false);
  SetAlphaTestEnable(true);
  SetAlphaFunc(4, 100);
  SetAlphaBlendEnable(0, true);
  SetBlendMode(0x554400);
  SetColorWriteEnable(0, true, true);
  SetScissorTestEnable(false);
  SetDepthBiasPreset(0);

  // If 2D drawing cannot begin, only the text is left out; the states below are restored all the
  // same.
  if (Begin2D()) {
    Set2DPixelMode(4, nullptr);
    SetPixelShader(nullptr);
    CHudTextWriter& w = *m_hudWriter;
    w.SetColour(0xAF2FAF2Fu);
    w.Print("-- OBGL For DX9[");
    w.SetColour(0xAF5FAFAFu);
    w.Printf("R%s", "2.3.1");
    w.SetColour(0xAF2FAF2Fu);
    w.Print(":");
    w.SetColour(0xAF5FAFAFu);
    w.Printf("%s", "RTL");
    w.SetColour(0xAF2FAF2Fu);
    w.Print("] CS[");
    w.SetColour(0xAF5FAFAFu);
    w.Printf("%s", m_display.colourSpace == 1 ? "sRGB" : "Linear");
    w.SetColour(0xAF2FAF2Fu);
    w.PrintLine("] --");
    w.SetColour(0xAFFFFFFFu);
    if (m_statisticsLevel > 0) {
      // Two calls within one tick would give 0, which must not reach the division below.
      if (frame == 0) frame = 1;
      const uint64_t wait = static_cast<uint64_t>(m_presentWait);
      // Busy time is the frame without the wait in Present, and at least 1. With 1,000,000 ticks a
      // second, a frame of 16000 and a wait of 6000, the FPS line shows 62.50 and, for the 10000
      // busy ticks, 100.00.
      const uint64_t busy = frame > wait ? frame - wait : 1;
      const double frequency =
          static_cast<double>((CDX9System::Get() ? CDX9System::Get()->GetCounterFrequency() : 1));
      w.Printf("PU CLCK %6d(%6d)\n", static_cast<int32_t>(frame - wait),
               static_cast<int32_t>(frame));
      w.Printf("V  WAIT %6d\n", static_cast<int32_t>(wait));
      w.Printf("FPS     %2.2f(%4.2f)\n", frequency / static_cast<double>(frame),
               frequency / static_cast<double>(busy));
      w.Printf("DRAW CALL 2D[%d] 3D[%d]\n", m_lastDrawCalls2D, m_lastDrawCalls3D);
    }
    if (m_hud) m_hud->Draw(&w);
    End2D();
  }

  SetStencilEnable(stencil);
  SetAlphaTestEnable(alphaTest);
  SetAlphaBlendEnable(0, alphaBlend);
  SetDepthBiasPreset(biasPreset);
  SetColorWriteEnable(0, rgb0, alpha0);
  SetScissorTestEnable(scissor);
  SetBlendMode(blend);
  SetAlphaFunc(alphaFunc, alphaRef);
  Set2DVertexShader(vertex2D);
  // Mode and shader go back together, since the text switched both. The extra references are
  // dropped only after this.
  Set2DPixelMode(pixelMode, pixel2D);
  if (pixel2D) pixel2D->Release();
  if (vertex2D) vertex2D->Release();
}

// Engine objects are built with placement new, so they are destroyed in two steps: the virtual
// destructor runs the derived class's cleanup, then the memory returns to the allocator it came
// from.
void CDX9GraphicsDevice::FreeObject(CResource* object, IMemoryAllocator* allocator) {
  object->~CResource();
  allocator->Free(object);
}

// Tells callers whether this build has assertions on: false when NDEBUG is defined, true
// otherwise.
bool DeviceIndexChecksAssert() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

}  // namespace obgl
