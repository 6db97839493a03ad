// Engine surfaces and the graphics device's render-target stack, applied lazily before
// clears and draws; reading back a render target.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/critical_section.h"
#include "engine/gfx/device_tables.h"
#include "engine/gfx/graphics_device.h"
#include "engine/gfx/pixel_format.h"

namespace obgl {

using namespace gfx9;
using namespace gfxtables;

namespace {

// Counted in pointer-sized words, not in sets. A pushed set takes four words plus one for each
// colour target, so with one colour it takes five. Starting from top 0, 51 such sets reach word
// 255, and the next push is refused because 255 + 5 is not below 256.
constexpr uint32_t kStackWords = 256;

// A pushed set's colour targets: the given ones, or without a list the current set's.
void TakeColours(S_DX9_GD_RT_SET& set, CDX9Surface* const* colours, int32_t count,
                 const S_DX9_GD_RT_SET* current) {
  if (colours) {
    // A negative count becomes 0, which gives a set without colours rather than a failed push, and
    // a count above the limit is cut to it. The caller's array must hold at least as many entries
    // as remain after this.
    set.count = std::clamp(count, 0, static_cast<int32_t>(kMaxSimultaneousRenderTargets));
    for (int32_t i = 0; i < set.count; ++i) set.colours[i] = colours[i];
  } else if (current) {
    set.count = current->count;
    std::copy(current->colours, current->colours + current->count, set.colours);
  }
}

// A pushed set's depth surface: the given one, or without it the current set's.
void TakeDepth(S_DX9_GD_RT_SET& set, CDX9Surface* depth, const S_DX9_GD_RT_SET* current) {
  // A null depth means "keep the present one", so it cannot be used to remove the depth surface.
  // To get a set without depth, push through PushColorTargets, which does not call this.
  set.depth = depth ? depth : (current ? current->depth : nullptr);
  set.hasDepth = set.depth ? 1 : 0;
}

}  // namespace

// Takes over the caller's reference: nothing is added here, and Destroy releases it. The size is
// read from the surface itself, and viewport and scissor start as the whole surface. With a null
// surface the size and rectangles are left as they were.
void CDX9Surface::Attach(IDirect3DSurface9* surface) {
  m_surface = surface;
  if (!surface) return;
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  m_width = static_cast<int32_t>(desc.Width);
  m_height = static_cast<int32_t>(desc.Height);
  m_viewport = {0, 0, m_width, m_height};
  m_scissor = m_viewport;
  m_scissorDirty = true;
}

// Ends a surface whose references are used up. The allocator is copied to a local first, because
// the member is gone once the destructor has run.
void CDX9Surface::Destroy() {
  // A texture level is not freed here. Its count goes back to one, so the object stays usable and
  // can be handed out and released again.
  if (m_textureLevel) {
    refCount_ = 1;
    return;
  }
  CDX9GraphicsDevice* device = CDX9GraphicsDevice::GetDevice();
  // Surfaces made with inList false were not linked into m_surfaces, so there is nothing to unlink
  // for them.
  if (m_inList && device) device->Unlist(device->m_surfaces, this);
  if (m_surface) m_surface->Release();
  IMemoryAllocator* allocator = m_allocator;
  this->~CDX9Surface();
  allocator->Free(this);
}

// Asks Direct3D two questions: whether the format supports the sample type, and whether it can
// serve as depth-stencil or render target under the adapter's present display mode. An unknown
// format is refused before either call.
bool CDX9GraphicsDevice::CheckSurfaceFormat(int32_t format, int32_t multisample,
                                            int32_t colourSpace) const {
  const D3DFORMAT d3dFormat = D3DFormat(format);
  if (d3dFormat == D3DFORMAT::D3DFMT_UNKNOWN) return false;
  const auto type = static_cast<D3DDEVTYPE>(m_desc.deviceType);
  if (FAILED(m_direct3d->CheckDeviceMultiSampleType(m_adapter, type, d3dFormat, 1,
                                                    Multisample(multisample), nullptr))) {
    return false;
  }
  D3DDISPLAYMODE mode{};
  // Without a display mode the check still goes on, against X8R8G8B8 as the adapter format.
  if (FAILED(m_direct3d->GetAdapterDisplayMode(m_adapter, &mode)))
    mode.Format = D3DFORMAT::D3DFMT_X8R8G8B8;
  DWORD usage = IsDepthFormat(format) ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
  // sRGB writing is asked for only with colour space 1 and a colour format. For a depth format the
  // colour space has no influence on the answer.
  if (colourSpace == 1 && !IsDepthFormat(format)) usage |= D3DUSAGE_QUERY_SRGBWRITE;
  return SUCCEEDED(m_direct3d->CheckDeviceFormat(m_adapter, type, mode.Format, usage,
                                                 D3DRESOURCETYPE::D3DRTYPE_SURFACE, d3dFormat));
}

// Wraps an already made Direct3D surface and owns the passed reference from the call on: both
// failure paths release it, so the caller must not release it after a null result. On success the
// new object holds it and starts with one reference.
CDX9Surface* CDX9GraphicsDevice::CreateSurface(int32_t format, int32_t multisample,
                                               int32_t colourSpace, IDirect3DSurface9* surface,
                                               bool inList) {
  if (!CheckSurfaceFormat(format, multisample, colourSpace)) {
    if (surface) surface->Release();
    return nullptr;
  }
  void* memory = m_allocator->AllocateZeroed(sizeof(CDX9Surface), kDeviceTag);
  if (!memory) {
    if (surface) surface->Release();
    return nullptr;
  }
  auto* s = new (memory) CDX9Surface();
  // The lock is held until the return, so the object is filled in before it becomes reachable
  // through m_surfaces and the list head is changed by one thread at a time.
  CScopedLock lock(true, m_deviceLock);
  s->m_allocator = m_allocator;
  s->m_format = format;
  s->m_multisample = multisample;
  s->m_colourSpace = colourSpace;
  s->m_inList = inList;
  s->Attach(surface);
  s->SetRefCount(1);
  if (inList) {
    s->m_next = m_surfaces;
    m_surfaces = s;
  }
  return s;
}

CDX9Surface* CDX9GraphicsDevice::CreateRenderTargetSurface(int32_t width, int32_t height,
                                                           int32_t format, int32_t multisample,
                                                           int32_t colourSpace) {
  return CreateHookedSurface(width, height, format, multisample, colourSpace, true);
}

CDX9Surface* CDX9GraphicsDevice::CreateDepthSurface(int32_t width, int32_t height, int32_t format,
                                                    int32_t multisample, int32_t colourSpace,
                                                    bool inList) {
  return CreateHookedSurface(width, height, format, multisample, colourSpace, inList);
}

// A surface made through the surface creation hook of the device.
CDX9Surface* CDX9GraphicsDevice::CreateHookedSurface(int32_t width, int32_t height, int32_t format,
                                                     int32_t multisample, int32_t colourSpace,
                                                     bool inList) {
  S_DX9_GD_HOOK_PARAMS p;
  p.device = m_d3dDevice;
  p.words[0] = static_cast<uint32_t>(width);
  p.words[1] = static_cast<uint32_t>(height);
  p.words[2] = static_cast<uint32_t>(format);
  p.words[3] = static_cast<uint32_t>(multisample);
  void* out = nullptr;
  if (!m_d3dDevice || FAILED(CallHook(CreationHookSlot::Surface, &out, p))) return nullptr;
  return CreateSurface(format, multisample, colourSpace, static_cast<IDirect3DSurface9*>(out),
                       inList);
}

// Rebuilds m_currentSet from the top of the stack. The word at m_stackTop holds the length of the
// topmost set, so the set is found by stepping back from its end. With top 5 and length 5 it
// starts at word 1: hasDepth, count, depth, one colour, then the length itself. A length of 0
// marks the bottom, where there is no current set.
void CDX9GraphicsDevice::DecodeCurrentSet() {
  m_hasCurrentSet = false;
  if (!m_stack || m_stack[m_stackTop] == 0) return;
  const uint32_t words = static_cast<uint32_t>(m_stack[m_stackTop]);
  const uintptr_t* w = m_stack + m_stackTop - words + 1;
  m_currentSet = {};
  m_currentSet.hasDepth = static_cast<int32_t>(w[0]);
  m_currentSet.count = static_cast<int32_t>(w[1]);
  m_currentSet.depth = reinterpret_cast<CDX9Surface*>(w[2]);
  for (int32_t i = 0; i < m_currentSet.count; ++i)
    m_currentSet.colours[i] = reinterpret_cast<CDX9Surface*>(w[3 + i]);
  m_hasCurrentSet = true;
}

// Common end of the push methods. It writes the set above the present top, takes a reference on
// its surfaces and marks the targets dirty. The device is not touched until ApplyRenderTargets. A
// false return leaves stack and references unchanged, so it must not be matched by a pop.
bool CDX9GraphicsDevice::PushSet(const S_DX9_GD_RT_SET& set, bool resetViewport, bool depthPush) {
  if (!m_stack || set.count < 0 || set.count > static_cast<int32_t>(kMaxSimultaneousRenderTargets))
    return false;
  const uint32_t words = 4 + static_cast<uint32_t>(set.count);
  if (m_stackTop + words >= kStackWords) return false;
  uintptr_t* w = m_stack + m_stackTop + 1;
  w[0] = static_cast<uintptr_t>(set.hasDepth);
  w[1] = static_cast<uintptr_t>(set.count);
  w[2] = reinterpret_cast<uintptr_t>(set.depth);
  for (int32_t i = 0; i < set.count; ++i) w[3 + i] = reinterpret_cast<uintptr_t>(set.colours[i]);
  // The length goes last, so that a pop can find the start of the set from the top alone.
  w[3 + set.count] = words;
  m_stackTop += words;
  // The stack holds references of its own, including those for surfaces inherited from the set
  // below. PopRenderTarget releases the same pointers.
  if (set.depth) set.depth->AddRef();
  for (int32_t i = 0; i < set.count; ++i) {
    if (set.colours[i]) set.colours[i]->AddRef();
  }
  DecodeCurrentSet();
  ++m_stackDepth;
  CDX9Surface* previous = m_currentSurface;
  // The current surface supplies viewport and scissor. It is the first colour target, or the depth
  // surface when the set has no colours or was pushed as a depth set.
  m_currentSurface = depthPush || set.count == 0 ? set.depth : set.colours[0];
  if (resetViewport && m_currentSurface) {
    m_currentSurface->m_viewport = {0, 0, m_currentSurface->m_width, m_currentSurface->m_height};
    m_currentSurface->m_scissor = m_currentSurface->m_viewport;
    m_currentSurface->m_scissorDirty = true;
    m_viewportDirty = true;
  } else if (depthPush || m_currentSurface != previous) {
    m_viewportDirty = true;
  }
  m_targetsDirty = true;
  return true;
}

bool CDX9GraphicsDevice::PushRenderTargets(CDX9Surface* const* colours, CDX9Surface* depth,
                                           int32_t count, bool resetViewport) {
  const S_DX9_GD_RT_SET* current = CurrentSet();
  S_DX9_GD_RT_SET set;
  TakeColours(set, colours, count, current);
  TakeDepth(set, depth, current);
  return PushSet(set, resetViewport, false);
}

// The pushed set does not inherit the depth surface of the current set. Use PushRenderTargets with
// a null depth to keep it.
bool CDX9GraphicsDevice::PushColorTargets(CDX9Surface* const* colours, int32_t count,
                                          bool resetViewport) {
  const S_DX9_GD_RT_SET* current = CurrentSet();
  S_DX9_GD_RT_SET set;
  TakeColours(set, colours, count, current);
  return PushSet(set, resetViewport, false);
}

// The pushed set does not inherit colours, so drawing into it writes depth alone until it is
// popped.
bool CDX9GraphicsDevice::PushDepthTarget(CDX9Surface* depth, bool resetViewport) {
  const S_DX9_GD_RT_SET* current = CurrentSet();
  S_DX9_GD_RT_SET set;
  TakeDepth(set, depth, current);
  return PushSet(set, resetViewport, true);
}

// With nothing pushed this changes nothing and returns the present surface.
CDX9Surface* CDX9GraphicsDevice::PopRenderTarget() {
  if (!m_hasCurrentSet) return m_currentSurface;
  // Copied because DecodeCurrentSet overwrites m_currentSet, while the references of the removed
  // set are still to be released.
  const S_DX9_GD_RT_SET set = m_currentSet;
  m_stackTop -= static_cast<uint32_t>(m_stack[m_stackTop]);
  DecodeCurrentSet();
  // Released after the set below has been decoded, so the device state no longer names the removed
  // set if a release destroys a surface.
  if (set.depth) set.depth->Release();
  for (int32_t i = 0; i < set.count; ++i) {
    if (set.colours[i]) set.colours[i]->Release();
  }
  const S_DX9_GD_RT_SET* current = CurrentSet();
  // The same choice as in PushSet: first colour, otherwise depth. The viewport is marked dirty
  // even if the surface is the same as before.
  m_currentSurface =
      current ? (current->count > 0 ? current->colours[0] : current->depth) : nullptr;
  --m_stackDepth;
  m_viewportDirty = true;
  m_targetsDirty = true;
  return m_currentSurface;
}

CDX9Surface* CDX9GraphicsDevice::PopRenderTarget(uint32_t popFlags) {
  m_lastPopFlags = popFlags;
  return PopRenderTarget();
}

// Picks the push that fits what is available, counting surfaces inherited from the current set. It
// works only in an open frame outside 2D mode. On false nothing was pushed, so there is nothing to
// pop.
bool CDX9GraphicsDevice::PushRenderTargetsAndClear(CDX9Surface* const* colours, CDX9Surface* depth,
                                                   int32_t count, bool resetViewport,
                                                   uint32_t clearFlags, uint32_t colour,
                                                   float depthValue, uint32_t stencil) {
  if (!m_frameOpen || m_2dMode) return false;
  const S_DX9_GD_RT_SET* current = CurrentSet();
  bool pushed;
  // No colours given and none to inherit: a depth push, and the colour clear is dropped because
  // there is nothing to apply it to.
  if (!colours && !(current && current->count > 0)) {
    pushed = PushDepthTarget(depth, resetViewport);
    clearFlags &= kClearDepth | kClearStencil;
  } else if (!depth && !(current && current->hasDepth)) {
    pushed = PushColorTargets(colours, count, resetViewport);
    clearFlags &= 0x0F;
  } else {
    pushed = PushRenderTargets(colours, depth, count, resetViewport);
  }
  if (!pushed) return false;
  if (clearFlags & (kClearColour | kClearDepth | kClearStencil))
    Clear(clearFlags, colour, depthValue, stencil);
  return true;
}

bool CDX9GraphicsDevice::PushColorTargetsAndClear(CDX9Surface* const* colours, int32_t count,
                                                  bool resetViewport, uint32_t clearFlags,
                                                  uint32_t colour) {
  if (!m_frameOpen || m_2dMode) return false;
  if (!PushColorTargets(colours, count, resetViewport)) return false;
  // The push stands even when the flags ask for no colour clear. The return value tells about the
  // push, not about the clear.
  if (clearFlags & kClearColour) Clear(clearFlags & 0x0F, colour, 1.0f, 0);
  return true;
}

bool CDX9GraphicsDevice::PushDepthTargetAndClear(CDX9Surface* depth, bool resetViewport,
                                                 uint32_t clearFlags, float depthValue,
                                                 uint32_t stencil) {
  if (!m_frameOpen || m_2dMode) return false;
  if (!PushDepthTarget(depth, resetViewport)) return false;
  if (clearFlags & (kClearDepth | kClearStencil)) Clear(clearFlags & 0x30, 0, depthValue, stencil);
  return true;
}

// Answers from the topmost pushed set, which may not have reached the device yet. No reference is
// added, so the pointer is good only as long as something else holds the surface. An index outside
// the set gives null.
CDX9Surface* CDX9GraphicsDevice::GetRenderTarget(int32_t index) const {
  const S_DX9_GD_RT_SET* set = CurrentSet();
  if (!set || index < 0 || index >= set->count) return nullptr;
  return set->colours[index];
}

// Sends the current surface's rectangles to the device. The scissor is looked at only while the
// viewport is dirty, so code that changes a scissor must set m_viewportDirty too for it to arrive.
void CDX9GraphicsDevice::ApplyViewport() {
  if (m_viewportDirty && m_currentSurface) {
    const S_DX9_GD_RECT& v = m_currentSurface->m_viewport;
    const D3DVIEWPORT9 vp{static_cast<DWORD>(v.x),
                          static_cast<DWORD>(v.y),
                          static_cast<DWORD>(v.width),
                          static_cast<DWORD>(v.height),
                          m_minZ,
                          m_maxZ};
    m_d3dDevice->SetViewport(&vp);
    if (m_currentSurface->m_scissorDirty) {
      const S_DX9_GD_RECT& s = m_currentSurface->m_scissor;
      // A stored rectangle has position and size, a RECT has edges: {10, 20, 100, 50} becomes left
      // 10, top 20, right 110, bottom 70.
      const RECT r{s.x, s.y, s.x + s.width, s.y + s.height};
      m_d3dDevice->SetScissorRect(&r);
      m_currentSurface->m_scissorDirty = false;
    }
  }
  m_viewportDirty = false;
  // Runs on each call, even when the viewport was clean.
  if (!m_2dVertexShader) m_2dTransformDirty = true;
}

// Brings the device from m_appliedSet to the current set, sending only what differs. The m_applied
// members must therefore mirror the device: a state or target changed elsewhere without updating
// them would be skipped here. Without a set the device keeps its old targets.
void CDX9GraphicsDevice::ApplyRenderTargets() {
  const S_DX9_GD_RT_SET* set = CurrentSet();
  if (!set || !m_d3dDevice) {
    m_targetsDirty = false;
    return;
  }
  IDirect3DDevice9* d = m_d3dDevice;
  const bool zEnable = m_zEnable && !m_zEnableSuspended;
  const bool zWrite = m_zWrite && !m_zWriteSuspended;
  // Without a depth surface, testing and writing are switched off whatever the caller asked for.
  // The applied flags record that, so the next set with depth sees the difference and turns the
  // wanted states on again.
  if (!set->hasDepth) {
    if (m_appliedZEnable) d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZENABLE, 0);
    if (m_appliedZWrite) d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE, 0);
    m_appliedZEnable = m_appliedZWrite = false;
  } else {
    if (zEnable != m_appliedZEnable) d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZENABLE, zEnable);
    if (zWrite != m_appliedZWrite)
      d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_ZWRITEENABLE, zWrite);
    m_appliedZEnable = zEnable;
    m_appliedZWrite = zWrite;
  }
  for (int32_t j = 0; j < set->count; ++j) {
    // With m_independentMasks 0 all targets are compared with applied slot 0. With 1, target j is
    // compared with slot j.
    const uint32_t state = static_cast<uint32_t>(j) * m_independentMasks;
    if (m_colourWriteRGB[j] != m_appliedRGB[state] ||
        m_colourWriteAlpha[j] != m_appliedAlpha[state]) {
      WriteColourWrite(static_cast<uint32_t>(j));
    }
  }
  // A set without colours leaves the old target 0 bound, so its colour mask is cleared to keep
  // depth-only drawing from writing into it. Clearing the applied flags makes the next colour set
  // restore the mask.
  if (set->count == 0 && (m_appliedRGB[0] || m_appliedAlpha[0])) {
    d->SetRenderState(kColourWriteStates[0], 0);
    m_appliedRGB[0] = m_appliedAlpha[0] = false;
  }
  if (set->depth != m_appliedSet.depth) {
    d->SetDepthStencilSurface(set->depth ? set->depth->m_surface : nullptr);
    m_appliedSet.depth = set->depth;
  }
  for (int32_t i = 0; i < set->count; ++i) {
    CDX9Surface* surface = set->colours[i];
    if (surface == m_appliedSet.colours[i]) continue;
    // A surface must not sit in two slots at once, so it is first removed from a higher slot,
    // along with the slots above that. Going from {A, B, C} to {B}: B is found in slot 1, slots 2
    // and 1 are emptied, and then B goes into slot 0.
    for (int32_t j = i + 1; j < m_appliedSet.count; ++j) {
      if (m_appliedSet.colours[j] != surface) continue;
      for (int32_t k = m_appliedSet.count - 1; k >= j; --k) {
        if (m_appliedSet.colours[k]) d->SetRenderTarget(static_cast<DWORD>(k), nullptr);
        m_appliedSet.colours[k] = nullptr;
      }
      break;
    }
    d->SetRenderTarget(static_cast<DWORD>(i), surface ? surface->m_surface : nullptr);
    m_appliedSet.colours[i] = surface;
  }
  // Empties the slots the new set does not use. Slot 0 is left out because Direct3D 9 does not
  // accept a null target there.
  for (int32_t k = std::max(set->count, 1); k < m_appliedSet.count; ++k) {
    if (m_appliedSet.colours[k]) d->SetRenderTarget(static_cast<DWORD>(k), nullptr);
    m_appliedSet.colours[k] = nullptr;
  }
  m_appliedSet.hasDepth = set->hasDepth;
  // Going from {A, B} to a depth-only set, A stays bound in slot 0, so the applied count is 1 and
  // not 0.
  m_appliedSet.count = std::max(set->count, m_appliedSet.colours[0] ? 1 : 0);
  // The first colour target decides sRGB writing for the whole set. A set without colours leaves
  // the state alone.
  if (set->count > 0 && (set->colours[0]->m_colourSpace == 1) != m_appliedSrgbWrite) {
    m_appliedSrgbWrite = !m_appliedSrgbWrite;
    d->SetRenderState(D3DRENDERSTATETYPE::D3DRS_SRGBWRITEENABLE, m_appliedSrgbWrite);
  }
  m_targetsDirty = false;
  // Comes last because binding render target 0 in Direct3D 9 resets the viewport to the full
  // target.
  ApplyViewport();
}

// Checks a set without pushing it. Colours must agree in size, format, sample type and colour
// space, and a multisampled set may have just one. Without colours a depth surface is required.
bool CDX9GraphicsDevice::IsValidRenderTargetSet(CDX9Surface* const* colours, CDX9Surface* depth,
                                                int32_t count) const {
  if (!colours || count <= 0) return depth != nullptr;
  const CDX9Surface* first = colours[0];
  if (!first) return false;
  for (int32_t i = 1; i < count; ++i) {
    const CDX9Surface* c = colours[i];
    if (!c || c->m_multisample != first->m_multisample || c->m_width != first->m_width ||
        c->m_height != first->m_height || c->m_format != first->m_format ||
        c->m_colourSpace != first->m_colourSpace) {
      return false;
    }
  }
  if (first->m_multisample != 0 && count > 1) return false;
  // The depth surface may be larger than the colours but not smaller: 1280x720 depth goes with
  // 640x360 colour, not the other way round. The sample types must be equal.
  if (depth && (depth->m_multisample != first->m_multisample || depth->m_width < first->m_width ||
                depth->m_height < first->m_height)) {
    return false;
  }
  return true;
}

bool CDX9GraphicsDevice::StretchRenderTarget(int32_t index, const RECT* source,
                                             CDX9Surface* destination,
                                             const RECT* destinationRect) {
  CDX9Surface* target = GetRenderTarget(index);
  if (!target || !target->m_surface || !destination || !destination->m_surface || !m_d3dDevice)
    return false;
  FlushIfLocked();
  return SUCCEEDED(m_d3dDevice->StretchRect(target->m_surface, source, destination->m_surface,
                                            destinationRect, D3DTEXTUREFILTERTYPE::D3DTEXF_POINT));
}

// Uses the same rectangle on both sides, so an area keeps its place and size. Null areas copy the
// whole source onto the whole target.
bool CDX9GraphicsDevice::CopyToRenderTarget(CDX9Surface* source, int32_t index,
                                            const gfx9::RectSet* areas) {
  CDX9Surface* target = GetRenderTarget(index);
  if (!target || !target->m_surface || !source || !source->m_surface || !m_d3dDevice) return false;
  FlushIfLocked();
  const auto copy = [&](const gfx9::RECT* area) {
    return SUCCEEDED(m_d3dDevice->StretchRect(source->m_surface, area, target->m_surface, area,
                                              D3DTEXTUREFILTERTYPE::D3DTEXF_POINT));
  };
  if (areas == nullptr) return copy(nullptr);
  bool copied = true;
  // The copy stands before the && so that the remaining areas are still copied after one has
  // failed. The result is true only if all succeeded, and also for a set without rectangles.
  for (const gfx9::RECT& area : areas->Rects()) copied = copy(&area) && copied;
  return copied;
}

void CDX9GraphicsDevice::SetDrawClip(const gfx9::RectSet* clip) {
  if (!m_d3dDevice) return;
  FlushIfLocked();
  m_d3dDevice->SetDrawClips(clip);
  // A clip that is given but holds no rectangles still counts as on. Only null turns clipping off.
  m_drawClipOn = clip != nullptr;
  m_drawClip = clip != nullptr ? *clip : gfx9::RectSet();
}

// Copies a target into out with rowSize bytes per row and returns the bytes written, 0 on failure.
// Only whole rows are written: with rowSize 3000 and outSize 10000 the result is at most 9000, and
// the rows below are left out.
uint32_t CDX9GraphicsDevice::ReadRenderTarget(uint8_t* out, uint32_t outSize, int32_t index,
                                              uint32_t rowSize) {
  CDX9Surface* target = GetRenderTarget(index);
  if (!target || !target->m_surface) return 0;
  const D3DFORMAT format = D3DFormat(target->m_format);
  IDirect3DSurface9* system = nullptr;
  if (FAILED(m_d3dDevice->CreateOffscreenPlainSurface(
          static_cast<UINT>(target->m_width), static_cast<UINT>(target->m_height), format,
          D3DPOOL::D3DPOOL_SYSTEMMEM, &system, nullptr))) {
    return 0;
  }
  FlushIfLocked();
  if (m_targetsDirty) ApplyRenderTargets();
  // The scene is closed for the copy and opened again at the end. The paths from here on all run
  // through to BeginScene, so an early return must not be added between them.
  m_d3dDevice->EndScene();
  uint32_t written = 0;
  IDirect3DSurface9* resolved = nullptr;
  IDirect3DSurface9* source = target->m_surface;
  bool ok = true;
  // GetRenderTargetData does not accept a multisampled source, so such a target is first resolved
  // into a temporary one of the same size and format.
  if (target->m_multisample != 0) {
    ok = SUCCEEDED(m_d3dDevice->CreateRenderTarget(
             static_cast<UINT>(target->m_width), static_cast<UINT>(target->m_height), format,
             D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE, 0, 0, &resolved, nullptr)) &&
         SUCCEEDED(m_d3dDevice->StretchRect(source, nullptr, resolved, nullptr,
                                            D3DTEXTUREFILTERTYPE::D3DTEXF_POINT));
    source = resolved;
  }
  D3DLOCKED_RECT locked{};
  if (ok && SUCCEEDED(m_d3dDevice->GetRenderTargetData(source, system)) &&
      SUCCEEDED(system->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    const uint32_t imageRow = static_cast<uint32_t>(FormatBits(target->m_format)) / 8 *
                              static_cast<uint32_t>(target->m_width);
    // A 640 pixel row of 32 bits has 2560 bytes. With rowSize 3000 those are copied and 440 zero
    // bytes follow; with rowSize 1000 the row is cut after 1000.
    const uint32_t copy = std::min(imageRow, rowSize);
    for (int32_t y = 0; y < target->m_height && written + rowSize <= outSize; ++y) {
      std::memcpy(out + written,
                  static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                  copy);
      std::memset(out + written + copy, 0, rowSize - copy);
      written += rowSize;
    }
    system->UnlockRect();
  }
  if (resolved) resolved->Release();
  system->Release();
  m_d3dDevice->BeginScene();
  return written;
}

// Finds the smallest rectangle around the texels of level 0 that are not black, ignoring alpha.
// True means the texture could be read; if it is black throughout, the rectangle stays empty. It
// needs a rasterizing backend and a target of 32-bit colour without multisampling.
bool CDX9GraphicsDevice::FindRenderTextureColour(CDX9Texture& texture, S_DX9_GD_RECT& coloured) {
  coloured = {};
  CDX9Surface* target = texture.LevelSurface(0);
  const auto format = static_cast<PixelFormat>(target != nullptr ? target->m_format : 0);
  if (!m_d3dDevice || !m_d3dDevice->GetBackend().Rasterizes() || !target || !target->m_surface ||
      target->m_multisample != 0 ||
      (format != PixelFormat::A8R8G8B8 && format != PixelFormat::X8R8G8B8))
    return false;
  IDirect3DSurface9* system = nullptr;
  if (FAILED(m_d3dDevice->CreateOffscreenPlainSurface(
          static_cast<UINT>(target->m_width), static_cast<UINT>(target->m_height),
          D3DFormat(target->m_format), D3DPOOL::D3DPOOL_SYSTEMMEM, &system, nullptr)))
    return false;
  FlushIfLocked();
  bool read = false;
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(m_d3dDevice->GetRenderTargetData(target->m_surface, system)) &&
      SUCCEEDED(system->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    read = true;
    // Texels of four bytes, blue, green, red, alpha: coloured where one of the first three is
    // not zero.
    const auto* rows = static_cast<const uint8_t*>(locked.pBits);
    // Start values that the first coloured texel replaces. A right edge still at -1 after the scan
    // means none was found.
    int32_t left = target->m_width, right = -1, top = -1, bottom = -1;
    for (int32_t y = 0; y < target->m_height; ++y) {
      const uint8_t* row = rows + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch);
      uint8_t any = 0;
      for (int32_t x = 0; x < target->m_width; ++x)
        any |= row[4 * x] | row[4 * x + 1] | row[4 * x + 2];
      // Rows whose combined bytes are zero skip this second pass, so black rows are gone through
      // once.
      for (int32_t x = 0; any != 0 && x < target->m_width; ++x) {
        if ((row[4 * x] | row[4 * x + 1] | row[4 * x + 2]) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        if (top < 0) top = y;
        bottom = y;
      }
    }
    // The edges are inclusive, hence the + 1. Coloured texels at (3, 2) and (7, 5) give {3, 2, 5,
    // 4}.
    if (right >= 0) coloured = {left, top, right - left + 1, bottom - top + 1};
    system->UnlockRect();
  }
  system->Release();
  return read;
}

}  // namespace obgl
