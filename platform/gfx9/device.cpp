// The device front end of the graphics layer.
#include "platform/gfx9/device.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <span>
#include <utility>

#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/format.h"
#include "platform/gfx9/shader/shader_validator.h"

namespace gfx9 {
namespace {

// Records, checks and carries out Direct3D 9 style device calls on top of a Backend. Setters store
// into the shared state_ block, and draws and clears hand that block to the backend. Resources sit
// in a locked linked list through which device loss, reset and destruction reach them. Alongside
// the state, the code tracks which part of the back buffer changed since the last good present,
// which surfaces are known to hold one cleared value, and optional counts per pass. Initialize has
// to succeed before drawing, and a lost device works again after a successful Reset.
constexpr DWORD kLockableBackBufferFlag = 0x1;  // D3DPRESENTFLAG_LOCKABLE_BACKBUFFER

// Refuses empty and reversed rectangles as well as ones that leave the surface. Left and top are
// tested for sign first, so right and bottom are positive by the time they are cast to UINT; a
// negative edge would otherwise become a huge number. On a 64 x 64 surface {0, 0, 64, 64} passes,
// while {32, 0, 32, 64} and {0, 0, 65, 64} fail.
bool RectInside(const RECT& r, const D3DSURFACE_DESC& desc) {
  return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
         static_cast<UINT>(r.right) <= desc.Width && static_cast<UINT>(r.bottom) <= desc.Height;
}

// Right and bottom are exclusive, so they equal the width and height.
RECT WholeRect(const D3DSURFACE_DESC& desc) {
  return RECT{0, 0, static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height)};
}

bool IsRenderTarget(const IDirect3DSurface9& surface) {
  return (surface.Desc().Usage & D3DUSAGE_RENDERTARGET) != 0;
}

// Reduces a pointer to 1 or 0 for the log, which then does not depend on addresses that change
// from run to run.
uint64_t Ptr(const void* p) { return p ? 1 : 0; }

// The smallest rectangle holding both; an empty one holds nothing.
RECT Bounds(const RECT& a, const RECT& b) {
  // Letting an empty rectangle give way to the other means a running union can start from RECT{}.
  // {0,0,0,0} with {10,10,20,20} gives the second; adding {0,0,5,5} then gives {0,0,20,20}.
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

// Stores the settings and takes over the backend. No surface exists yet: back_buffer_ is made by
// MakeSwapChain, which Initialize calls.
IDirect3DDevice9::IDirect3DDevice9(IDirect3D9* direct3d, UINT adapter,
                                   const AdapterProfile& profile, D3DDEVTYPE type, HWND focus,
                                   DWORD behavior, std::unique_ptr<Backend> backend)
    : direct3d_(direct3d),
      adapter_(adapter),
      profile_(profile),
      type_(type),
      focus_(focus),
      behavior_(behavior),
      backend_(std::move(backend)) {
  // Keeps the parent object alive as long as the device; the destructor gives this reference back
  // as its last step.
  direct3d_->AddRef();
  // A test's recorder logs from the start; other devices record on request.
  log_.SetEnabled(backend_->KeepsCallLog());
}

// The order matters. Bindings and the swap chain go first, outside the lock, because Detach takes
// resources_lock_ itself and a std::mutex cannot be locked twice by one thread. The backend goes
// after the loop, which still calls it, and the parent object goes last.
IDirect3DDevice9::~IDirect3DDevice9() {
  ReleaseBindings();
  ReleaseSwapChain();
  {
    // Resources the caller still holds lose their device.
    std::lock_guard<std::mutex> hold(resources_lock_);
    // What is left here has references outside the device. Its backend side is destroyed while the
    // backend still exists, and the null device_ marks the object as cut off from it.
    for (Resource* r = resources_; r; r = r->next_) {
      backend_->DestroyResource(*r);
      r->device_ = nullptr;
    }
    resources_ = nullptr;
  }
  backend_.reset();
  direct3d_->Release();
}

// Pushes the resource at the head of a doubly linked list whose links live in the resource itself,
// so nothing is allocated and removal needs no search. The lock guards the links against another
// thread that creates or releases a resource at the same time.
void IDirect3DDevice9::Attach(Resource& resource) {
  std::lock_guard<std::mutex> hold(resources_lock_);
  resource.next_ = resources_;
  resource.prev_ = nullptr;
  if (resources_) resources_->prev_ = &resource;
  resources_ = &resource;
}

// Undoes Attach. The backend's side is destroyed first, before the lock is taken, so that call
// does not run under resources_lock_.
void IDirect3DDevice9::Detach(Resource& resource) {
  backend_->DestroyResource(resource);
  std::lock_guard<std::mutex> hold(resources_lock_);
  // A resource without a predecessor is either the head or not in the list. Comparing it with
  // resources_ tells the two apart, so detaching an unlisted object does not overwrite the head.
  if (resource.prev_)
    resource.prev_->next_ = resource.next_;
  else if (resources_ == &resource)
    resources_ = resource.next_;
  if (resource.next_) resource.next_->prev_ = resource.prev_;
  resource.prev_ = resource.next_ = nullptr;
  resource.device_ = nullptr;
}

// Counts what stands in the way of a Reset. The back buffer and the automatic depth surface are
// marked implicit_ and left out, because Reset releases them itself after this check; counting
// them would make it refuse every time.
size_t IDirect3DDevice9::LiveDefaultPoolResources() const {
  std::lock_guard<std::mutex> hold(resources_lock_);
  size_t count = 0;
  for (const Resource* r = resources_; r; r = r->next_) {
    if (r->pool_ == D3DPOOL::D3DPOOL_DEFAULT && !r->implicit_) ++count;
  }
  return count;
}

void IDirect3DDevice9::LevelUnlocked(IDirect3DBaseTexture9& texture, uint32_t level,
                                     uint32_t face) {
  // Writing to a level's memory can change any of its pixels, so the cleared value remembered for
  // its surface no longer holds. The backend is then told to take over the new contents.
  if (IDirect3DSurface9* surface = texture.LevelSurface(level, face)) surface->ForgetCleared();
  backend_->UpdateLevel(texture, level, face);
}

template <class T>
void IDirect3DDevice9::Swap(T*& slot, T* value) {
  // Rebinding the same object leaves its reference count as it is.
  if (slot == value) return;
  // The new reference is taken before the old one is dropped. If releasing the old object also let
  // go of the new one, the new one would already be held.
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

template <class T>
HRESULT IDirect3DDevice9::Finish(T* object, T** out, bool backend_ok) {
  // Last step of the Create calls that may involve the backend: the object already exists, and
  // `backend_ok` says whether its backend side does too. On failure the sole reference is released
  // and *out stays untouched; on success that reference passes to the caller.
  if (!backend_ok) {
    object->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *out = object;
  return D3D_OK;
}

// ---- Device life ---------------------------------------------------------------------

HRESULT IDirect3DDevice9::MakeSwapChain(const D3DPRESENT_PARAMETERS& params) {
  // Shared by Initialize and Reset. The parameters are copied first because the defaults are
  // filled into params_, which Reset then hands back to its caller. A request for 0 x 0 with an
  // unknown format and no buffer count becomes 640 x 480 in the desktop format with one buffer.
  params_ = params;
  if (params_.BackBufferWidth == 0) params_.BackBufferWidth = 640;
  if (params_.BackBufferHeight == 0) params_.BackBufferHeight = 480;
  if (params_.BackBufferFormat == D3DFORMAT::D3DFMT_UNKNOWN) {
    params_.BackBufferFormat = profile_.desktop.Format;
  }
  if (params_.BackBufferCount == 0) params_.BackBufferCount = 1;
  const bool lockable = (params_.Flags & kLockableBackBufferFlag) != 0;
  D3DSURFACE_DESC desc{params_.BackBufferFormat, D3DRESOURCETYPE::D3DRTYPE_SURFACE,
                       D3DUSAGE_RENDERTARGET,    D3DPOOL::D3DPOOL_DEFAULT,
                       params_.MultiSampleType,  params_.MultiSampleQuality,
                       params_.BackBufferWidth,  params_.BackBufferHeight};
  back_buffer_ = new (std::nothrow) IDirect3DSurface9(this, desc, lockable);
  if (!back_buffer_) return E_OUTOFMEMORY;
  // Set right after creation, so that LiveDefaultPoolResources does not take the device's own
  // surface for one the caller has to release.
  back_buffer_->implicit_ = true;
  if (!backend_->CreateSurface(*back_buffer_)) {
    // ReleaseSwapChain copes with a partly built chain, as it skips null pointers, so each failure
    // path here can use it and leave both pointers null.
    ReleaseSwapChain();
    return D3DERR_NOTAVAILABLE;
  }
  if (params_.EnableAutoDepthStencil) {
    // Starting from the back buffer's description gives the depth surface the same size and
    // multisampling, which it needs to be used together with that target; format and usage are the
    // parts that differ.
    D3DSURFACE_DESC depth = desc;
    depth.Format = params_.AutoDepthStencilFormat;
    depth.Usage = D3DUSAGE_DEPTHSTENCIL;
    auto_depth_ = new (std::nothrow) IDirect3DSurface9(this, depth, false);
    if (!auto_depth_) {
      ReleaseSwapChain();
      return E_OUTOFMEMORY;
    }
    auto_depth_->implicit_ = true;
    if (!backend_->CreateSurface(*auto_depth_)) {
      ReleaseSwapChain();
      return D3DERR_NOTAVAILABLE;
    }
  }
  // The defaults go in first, so that the depth test, targets, viewport and scissor set below
  // stand.
  SetDefaultStates(state_);
  // Null stands for the whole surface: the new image has not been shown yet, so no smaller area
  // may be reported to the next present.
  NoteBackBufferChange(nullptr);
  // Depth testing starts switched on just when there is an automatic depth surface to test
  // against.
  state_.render[static_cast<uint32_t>(D3DRENDERSTATETYPE::D3DRS_ZENABLE)] =
      auto_depth_ ? D3DZB_TRUE : D3DZB_FALSE;
  // The binding takes a reference of its own beside the one back_buffer_ holds from creation.
  // Binding another target 0 therefore does not free the back buffer.
  Swap(state_.render_targets[0], back_buffer_);
  Swap(state_.depth_stencil, auto_depth_);
  state_.viewport =
      D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
  state_.scissor = RECT{0, 0, static_cast<int32_t>(params_.BackBufferWidth),
                        static_cast<int32_t>(params_.BackBufferHeight)};
  return D3D_OK;
}

void IDirect3DDevice9::ReleaseSwapChain() {
  // Drops the device's own references. A surface that the state still binds or a caller still
  // holds lives on, which is why Reset and the destructor call ReleaseBindings first.
  if (back_buffer_) back_buffer_->Release();
  if (auto_depth_) auto_depth_->Release();
  back_buffer_ = auto_depth_ = nullptr;
  // clip_target is a plain copy of back_buffer_ without a reference, so it has to be cleared here
  // or it would dangle.
  state_.clip_target = nullptr;
}

// Sets each bound object slot to null through Swap, which drops its reference. Values such as
// render states, transforms and shader constants are left alone.
void IDirect3DDevice9::ReleaseBindings() {
  for (auto& texture : state_.textures) Swap<IDirect3DBaseTexture9>(texture, nullptr);
  for (auto& target : state_.render_targets) Swap<IDirect3DSurface9>(target, nullptr);
  Swap<IDirect3DSurface9>(state_.depth_stencil, nullptr);
  for (auto& stream : state_.streams) {
    // The buffer has to be released before the binding is overwritten below: assigning a fresh
    // StreamBinding first would lose the pointer and leak its reference. The fresh binding also
    // resets the stream's offset, stride and frequency.
    Swap<IDirect3DVertexBuffer9>(stream.buffer, nullptr);
    stream = StreamBinding{};
  }
  Swap<IDirect3DIndexBuffer9>(state_.indices, nullptr);
  Swap<IDirect3DVertexDeclaration9>(state_.declaration, nullptr);
  Swap<IDirect3DVertexShader9>(state_.vertex_shader, nullptr);
  Swap<IDirect3DPixelShader9>(state_.pixel_shader, nullptr);
}

// Second step after the constructor, kept apart so that it can return an error code. The log holds
// the size as asked for, before MakeSwapChain replaces zeros.
HRESULT IDirect3DDevice9::Initialize(const D3DPRESENT_PARAMETERS& params) {
  log_.Record(Op::kCreateDevice, {adapter_, static_cast<uint64_t>(type_), behavior_,
                                  params.BackBufferWidth, params.BackBufferHeight});
  return MakeSwapChain(params);
}

// Each call while the device is lost uses up one of the lost_answers_. With two set, the first two
// calls return D3DERR_DEVICELOST and the later ones D3DERR_DEVICENOTRESET, until a Reset succeeds.
HRESULT IDirect3DDevice9::TestCooperativeLevel() {
  HRESULT result = D3D_OK;
  if (lost_) {
    if (lost_answers_ > 0) {
      --lost_answers_;
      result = D3DERR_DEVICELOST;
    } else {
      result = D3DERR_DEVICENOTRESET;
    }
  }
  log_.Record(Op::kTestCooperativeLevel, {static_cast<uint32_t>(result)});
  return result;
}

// `lost_answers` is how many times TestCooperativeLevel will still say that the device cannot be
// reset; zero allows a Reset at once. Present also comes here, with zero, when the backend reports
// a real loss.
void IDirect3DDevice9::SimulateDeviceLoss(uint32_t lost_answers) {
  lost_ = true;
  lost_answers_ = lost_answers;
  // An open scene ends with the loss, so BeginScene can succeed again without an EndScene.
  in_scene_ = false;
  // What the output shows after the loss is not known.
  NoteBackBufferChange(nullptr);
  std::lock_guard<std::mutex> hold(resources_lock_);
  for (Resource* r = resources_; r; r = r->next_) {
    // Marks just the default pool, whose contents do not survive a loss in Direct3D 9; managed and
    // system memory resources stay valid.
    if (r->pool_ == D3DPOOL::D3DPOOL_DEFAULT) r->lost_ = true;
  }
}

void IDirect3DDevice9::SetDrawClips(const RectSet* clip) {
  // Limits drawing to a set of rectangles on the back buffer, copying the set so the caller need
  // not keep it. Null removes the limit. The target is stored with the clip, which ties it to that
  // surface rather than to whatever is bound as target 0.
  state_.clip_target = clip != nullptr ? back_buffer_ : nullptr;
  state_.clip = clip != nullptr ? *clip : RectSet();
}

void IDirect3DDevice9::SetDrawClip(const RECT* clip) {
  // `one` is a local, which is fine because SetDrawClips copies the set before it returns.
  const RectSet one = clip != nullptr ? RectSet(*clip) : RectSet();
  SetDrawClips(clip != nullptr ? &one : nullptr);
}

// False means that the area is unknown and the caller must take the whole surface as changed;
// *areas is then left as it was. True with an empty set means that nothing changed.
bool IDirect3DDevice9::ChangedBackBufferArea(RectSet* areas) const {
  if (changed_anywhere_ || back_buffer_ == nullptr) return false;
  *areas = changed_;
  return true;
}

void IDirect3DDevice9::NoteBackBufferChange(const RectSet* areas) {
  // Once the whole surface counts as changed, smaller areas add nothing. This lasts until a
  // present succeeds and clears the flag.
  if (changed_anywhere_) return;
  if (areas == nullptr || back_buffer_ == nullptr) {
    changed_anywhere_ = true;
    return;
  }
  // Cut to the surface, so that the areas later handed to the backend's Present do not reach
  // outside the image.
  RectSet cut = *areas;
  cut.Clip(WholeRect(back_buffer_->Desc()));
  changed_.Add(cut);
}

void IDirect3DDevice9::NoteTargetsChange(DWORD clear_count, const D3DRECT* clear_rects,
                                         bool clear) {
  // The changed area is kept for the back buffer alone, so drawing with other targets bound needs
  // no note. The search covers each target slot and not just the first.
  if (back_buffer_ == nullptr ||
      std::find(state_.render_targets.begin(), state_.render_targets.end(), back_buffer_) ==
          state_.render_targets.end()) {
    return;
  }
  if (clear) {
    // A clear reaches its clear areas and, when rectangles are listed, no more than the part
    // inside those rectangles.
    RectSet areas = state_.ClearAreas();
    if (clear_count > 0) {
      // The list is reduced to one bounding box. {0,0,10,10} and {90,90,100,100} become
      // {0,0,100,100}, which reports more than was cleared but does not miss a changed pixel.
      RECT listed{};
      for (const D3DRECT& r : std::span(clear_rects, clear_count))
        listed = Bounds(listed, RECT{r.x1, r.y1, r.x2, r.y2});
      areas.Clip(listed);
    }
    // An empty set is skipped because the clear changed nothing. It must not be turned into null,
    // which would mark the whole surface.
    if (!areas.Empty()) NoteBackBufferChange(&areas);
    return;
  }
  RectSet cuts;
  const bool cut = state_.CutRects(&cuts);
  // A draw's wide points and lines may reach past the viewport: only the cut bounds it.
  NoteBackBufferChange(cut ? &cuts : nullptr);
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
  // Logged before the null check, like other calls here that record and then refuse, so the log
  // shows refused calls too.
  log_.Record(Op::kReset,
              {params ? params->BackBufferWidth : 0u, params ? params->BackBufferHeight : 0u});
  if (!params) return D3DERR_INVALIDCALL;
  // Unlike TestCooperativeLevel, this does not use up one of the lost_answers_. A caller that
  // retries Reset without polling stays refused.
  if (lost_ && lost_answers_ > 0) return D3DERR_DEVICELOST;
  // Bindings are dropped before the count below: a default-pool texture that the caller has
  // released may live on through its binding alone, and would otherwise block the reset.
  ReleaseBindings();
  if (LiveDefaultPoolResources() > 0) {
    // Every default-pool resource must be released before a reset.
    return D3DERR_INVALIDCALL;
  }
  ReleaseSwapChain();
  const HRESULT result = MakeSwapChain(*params);
  // Returning here skips the lines that clear lost_, so a lost device stays lost when its swap
  // chain cannot be rebuilt.
  if (FAILED(result)) return result;
  *params = params_;
  lost_ = false;
  in_scene_ = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT* source, const RECT* dest, HWND dest_window,
                                  const void* dirty) {
  // Refuses a lost device first and an open scene second, so a loss is reported even to a caller
  // that is still inside a scene.
  log_.Record(Op::kPresent, {Ptr(source), Ptr(dest), Ptr(dest_window), Ptr(dirty)});
  if (lost_) return D3DERR_DEVICELOST;
  if (in_scene_) return D3DERR_INVALIDCALL;
  RectSet areas;
  // When the area is not known the backend gets null, the sign for the whole surface.
  const bool known = ChangedBackBufferArea(&areas);
  const HRESULT result = backend_->Present(*back_buffer_, known ? &areas : nullptr);
  // What a presented back buffer holds is the swap chain's to say.
  back_buffer_->ForgetCleared();
  if (result == D3DERR_DEVICELOST) {
    // No further lost answers: the next TestCooperativeLevel says D3DERR_DEVICENOTRESET and a
    // Reset may follow at once.
    SimulateDeviceLoss(0);
  } else if (SUCCEEDED(result)) {
    // Cleared just after success. When a present fails, the changes stay noted and are part of the
    // next one.
    changed_anywhere_ = false;
    changed_.Clear();
  }
  return result;
}

HRESULT IDirect3DDevice9::BeginScene() {
  log_.Record(Op::kBeginScene, {});
  // Scenes do not nest: a second BeginScene without an EndScene is refused, and so is an EndScene
  // without a BeginScene.
  if (in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = true;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
  log_.Record(Op::kEndScene, {});
  if (!in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = false;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                                float z, DWORD stencil) {
  // The steps run in a fixed order: refuse bad arguments, ignore a lost device, skip a clear that
  // changes nothing, count, note the changed area, then clear. Because counting comes after the
  // skip, the counters can be lower than the number of logged Clear calls.
  log_.Record(Op::kClear, {count, Ptr(rects), flags, color, FloatBits(z), stencil});
  if ((count > 0 && !rects) || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) {
    return D3DERR_INVALIDCALL;
  }
  // Asking for depth or stencil without a depth surface fails the whole call, even when the color
  // part could have been done.
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !state_.depth_stencil) {
    return D3DERR_INVALIDCALL;
  }
  // Reports success without work, so a caller finds out about the loss from Present or
  // TestCooperativeLevel.
  if (lost_) return D3D_OK;
  // Nothing to do: the counters count the clears done.
  if (ClearRepeatsContents(flags, color, z, stencil)) return D3D_OK;
  if (counting_) {
    // Counted twice on purpose: once for the pass the clear belongs to and once for the frame's
    // total.
    ++CountedPass()->clears;
    ++counts_.clears;
  }
  // Depth and stencil do not show on the output, so the changed area grows just for a color clear.
  if (flags & D3DCLEAR_TARGET) NoteTargetsChange(count, rects, true);
  // The new contents are remembered only when the backend says it did the clear; otherwise a
  // later, needed clear could be skipped.
  if (backend_->Clear(state_, count, rects, flags, color, z, stencil))
    NoteClearedContents(count, rects, flags, color, z, stencil);
  return D3D_OK;
}

// Remembered clears make sense only while pixels are really produced. With a backend that does not
// rasterize, or that skips pixel work, no clear is dropped and none is remembered.
bool IDirect3DDevice9::TracksClearedContents() const {
  return backend_->Rasterizes() && !backend_->IsPixelWorkSkipped();
}

// True when the surfaces the clear addresses already hold the requested values everywhere.
// Clearing twice to the same color with no draw between them makes the second call do nothing. The
// listed rectangles need no look: if the whole surface holds the value, so does each part.
bool IDirect3DDevice9::ClearRepeatsContents(DWORD flags, D3DCOLOR color, float z,
                                            DWORD stencil) const {
  if (!TracksClearedContents()) return false;
  if (flags & D3DCLEAR_TARGET) {
    // One call clears the bound targets together, so a single target with another or an unknown
    // color is enough to need it. An empty optional compares unequal to a color, so unknown
    // contents count as different.
    for (const IDirect3DSurface9* target : state_.render_targets)
      if (target != nullptr && target->Cleared().colour != color) return false;
  }
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && state_.depth_stencil == nullptr)
    return false;
  const IDirect3DSurface9::ClearedContents* depth =
      state_.depth_stencil != nullptr ? &state_.depth_stencil->Cleared() : nullptr;
  // Depth is compared as bits, matching how NoteClearedContents stores it. This tells 0.0 from
  // -0.0 and lets a NaN equal itself, which a float comparison would not.
  if ((flags & D3DCLEAR_ZBUFFER) && depth->depth_bits != std::bit_cast<uint32_t>(z)) return false;
  if ((flags & D3DCLEAR_STENCIL) && depth->stencil != stencil) return false;
  return true;
}

void IDirect3DDevice9::NoteClearedContents(DWORD count, const D3DRECT* rects, DWORD flags,
                                           D3DCOLOR color, float z, DWORD stencil) {
  if (!TracksClearedContents()) return;
  // Where clears can land under the current state. These areas decide whether a clear covered a
  // surface or just a part of it.
  const RectSet areas = state_.ClearAreas();
  // Whether the clear reached every pixel of the surface: one of its areas, and one of the
  // listed rectangles, holds the surface whole.
  const auto whole = [&](const IDirect3DSurface9& surface) {
    // One single rectangle has to hold the surface. Two halves that cover it together do not
    // count, which at worst costs a repeated clear. On a 640 x 480 surface {0,0,640,480} holds it
    // and {0,0,320,480} does not.
    const auto holds = [&](const RECT& r) {
      return r.left <= 0 && r.top <= 0 && r.right >= static_cast<int32_t>(surface.Desc().Width) &&
             r.bottom >= static_cast<int32_t>(surface.Desc().Height);
    };
    const auto areas_hold = std::ranges::any_of(areas.Rects(), holds);
    // With no listed rectangles the clear areas alone decide; otherwise one area and one listed
    // rectangle must each hold the surface, so that their overlap does too.
    if (count == 0) return areas_hold;
    return areas_hold && std::ranges::any_of(std::span(rects, count), [&](const D3DRECT& r) {
             return holds(RECT{r.x1, r.y1, r.x2, r.y2});
           });
  };
  // A clear of part of a surface keeps its value only where the rest held that value already.
  const auto keep = [](auto& kept, const auto& value, bool reached_whole) {
    // A surface known to be black stays known after half of it is cleared to black. Clearing that
    // half to red makes the value unknown, and it stays so until a clear reaches the whole
    // surface.
    if (reached_whole || kept == value)
      kept = value;
    else
      kept.reset();
  };
  if (flags & D3DCLEAR_TARGET) {
    for (IDirect3DSurface9* target : state_.render_targets) {
      if (target == nullptr) continue;
      // Changed as a copy and written back, so parts this clear did not touch keep what is known
      // about them.
      IDirect3DSurface9::ClearedContents cleared = target->Cleared();
      keep(cleared.colour, color, whole(*target));
      target->SetCleared(cleared);
    }
  }
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && state_.depth_stencil != nullptr) {
    IDirect3DSurface9::ClearedContents cleared = state_.depth_stencil->Cleared();
    // Depth and stencil share one surface, so one coverage test serves both. They are tracked
    // apart: clearing just the depth leaves the known stencil value.
    const bool reached_whole = whole(*state_.depth_stencil);
    if (flags & D3DCLEAR_ZBUFFER)
      keep(cleared.depth_bits, std::bit_cast<uint32_t>(z), reached_whole);
    if (flags & D3DCLEAR_STENCIL) keep(cleared.stencil, stencil, reached_whole);
    state_.depth_stencil->SetCleared(cleared);
  }
}

// Called ahead of a draw, which may write to any bound target and to the depth surface. Without
// it, a later clear to the remembered value would be skipped and leave the drawn pixels in place.
void IDirect3DDevice9::ForgetClearedTargets() {
  for (IDirect3DSurface9* target : state_.render_targets)
    if (target != nullptr) target->ForgetCleared();
  if (state_.depth_stencil != nullptr) state_.depth_stencil->ForgetCleared();
}

HRESULT IDirect3DDevice9::GetDirect3D(IDirect3D9** direct3d) {
  if (!direct3d) return D3DERR_INVALIDCALL;
  // The caller receives a reference of its own and has to release it. The other getters that
  // return objects follow the same rule.
  direct3d_->AddRef();
  *direct3d = direct3d_;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) const {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = profile_.caps;
  // The profile's caps describe the adapter, so the two fields that depend on how this device was
  // created are filled in over the copy.
  caps->DeviceType = type_;
  caps->AdapterOrdinal = adapter_;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) const {
  if (!mode || swap_chain != 0) return D3DERR_INVALIDCALL;
  // A windowed device leaves the desktop mode alone, so that mode is reported. In full screen the
  // back buffer's size and format are the display mode.
  if (params_.Windowed) {
    *mode = profile_.desktop;
  } else {
    *mode = D3DDISPLAYMODE{params_.BackBufferWidth, params_.BackBufferHeight,
                           params_.FullScreen_RefreshRateInHz, params_.BackBufferFormat};
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) const {
  if (!params) return D3DERR_INVALIDCALL;
  *params = D3DDEVICE_CREATION_PARAMETERS{adapter_, type_, focus_, behavior_};
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type,
                                        IDirect3DSurface9** surface) {
  log_.Record(Op::kGetBackBuffer, {swap_chain, index, static_cast<uint32_t>(type)});
  // An index is checked against the count asked for at creation. With two back buffers, 0 and 1
  // succeed and 2 is refused.
  if (!surface || swap_chain != 0 || index >= params_.BackBufferCount || !back_buffer_) {
    return D3DERR_INVALIDCALL;
  }
  // Every back buffer of the chain shares one image here; Present shows it.
  back_buffer_->AddRef();
  *surface = back_buffer_;
  return D3D_OK;
}

UINT IDirect3DDevice9::GetAvailableTextureMem() const { return profile_.available_texture_mem; }

HRESULT IDirect3DDevice9::EvictManagedResources() {
  // Recording the call is the whole effect: managed resources stay where they are.
  log_.Record(Op::kEvictManagedResources, {});
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetCursorProperties(UINT hot_x, UINT hot_y, IDirect3DSurface9* image) {
  log_.Record(Op::kSetCursorProperties, {hot_x, hot_y, Id(image)});
  // The cursor image must be A8R8G8B8, because its raw bytes go to the backend without any word
  // about their format.
  if (!image || image->Desc().Format != D3DFORMAT::D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
  const uint8_t* pixels = image->Memory();
  if (!pixels) return E_OUTOFMEMORY;
  // The pitch goes along because rows of the image may be further apart than their width.
  backend_->SetCursorImage(pixels, image->Pitch(), image->Desc().Width, image->Desc().Height, hot_x,
                           hot_y);
  return D3D_OK;
}

BOOL IDirect3DDevice9::ShowCursor(BOOL show) {
  log_.Record(Op::kShowCursor, {static_cast<uint32_t>(show)});
  // Returns the earlier state, as the Direct3D call does. The new one is stored as 1 or 0 whatever
  // nonzero value came in, so later answers are plain booleans.
  const BOOL previous = cursor_shown_;
  cursor_shown_ = show ? 1 : 0;
  backend_->ShowCursor(cursor_shown_ != 0);
  return previous;
}

void IDirect3DDevice9::SetCursorPosition(int x, int y, DWORD flags) {
  log_.Record(Op::kSetCursorPosition, {static_cast<uint32_t>(x), static_cast<uint32_t>(y), flags});
}

// ---- Resources -----------------------------------------------------------------------

bool IDirect3DDevice9::FormatSupported(D3DFORMAT format, DWORD usage) const {
  // The usage picks which list of the profile applies, with depth taking precedence over render
  // target. The same format may be allowed as a plain texture and refused as a target.
  if (usage & D3DUSAGE_DEPTHSTENCIL) return FormatListContains(profile_.depth_formats, format);
  if (usage & D3DUSAGE_RENDERTARGET)
    return FormatListContains(profile_.render_target_formats, format);
  return FormatListContains(profile_.texture_formats, format);
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                        D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                        HANDLE* /*shared*/) {
  log_.Record(Op::kCreateTexture, {width, height, levels, usage, static_cast<uint32_t>(format),
                                   static_cast<uint32_t>(pool)});
  if (!texture || width == 0 || height == 0 || width > profile_.caps.MaxTextureWidth ||
      height > profile_.caps.MaxTextureHeight || !FormatSupported(format, usage)) {
    return D3DERR_INVALIDCALL;
  }
  // Managed resources are restored from a system memory copy, which does not fit contents written
  // by the GPU or rewritten all the time, so Direct3D 9 forbids the combination.
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC)) &&
      pool == D3DPOOL::D3DPOOL_MANAGED) {
    return D3DERR_INVALIDCALL;
  }
  // The longest chain allowed, halving down to 1 x 1: 9 levels for 256 x 64. Zero levels asks for
  // this full chain, and a longer one is refused.
  const UINT full = FullMipCount(width, height);
  if (levels == 0 || levels > full) levels = levels == 0 ? full : levels;
  if (levels > full) return D3DERR_INVALIDCALL;
  auto* object =
      new (std::nothrow) IDirect3DTexture9(this, width, height, levels, usage, format, pool);
  if (!object) return E_OUTOFMEMORY;
  // The object is built before the backend sees it, since the backend reads its description from
  // there. Finish destroys it again if the backend refuses.
  return Finish(object, texture, backend_->CreateTexture(*object));
}

HRESULT IDirect3DDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DCubeTexture9** texture,
                                            HANDLE* /*shared*/) {
  log_.Record(Op::kCreateCubeTexture,
              {edge, levels, usage, static_cast<uint32_t>(format), static_cast<uint32_t>(pool)});
  if (!texture || edge == 0 || edge > profile_.caps.MaxTextureWidth ||
      !FormatSupported(format, usage)) {
    return D3DERR_INVALIDCALL;
  }
  // Faces are square, so the one edge length stands for both width and height here and in the
  // limit check above.
  const UINT full = FullMipCount(edge, edge);
  if (levels == 0) levels = full;
  if (levels > full) return D3DERR_INVALIDCALL;
  auto* object = new (std::nothrow) IDirect3DCubeTexture9(this, edge, levels, usage, format, pool);
  if (!object) return E_OUTOFMEMORY;
  return Finish(object, texture, backend_->CreateTexture(*object));
}

HRESULT IDirect3DDevice9::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels,
                                              DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DVolumeTexture9** texture,
                                              HANDLE* /*shared*/) {
  log_.Record(Op::kCreateVolumeTexture,
              {width, height, depth, levels, usage, static_cast<uint32_t>(format)});
  // One limit applies to all three dimensions of a volume, which also cannot be a render target or
  // depth surface.
  const UINT extent = profile_.caps.MaxVolumeExtent;
  if (!texture || width == 0 || height == 0 || depth == 0 || width > extent || height > extent ||
      depth > extent || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) ||
      !FormatSupported(format, usage)) {
    return D3DERR_INVALIDCALL;
  }
  const UINT full = FullMipCount(width, height, depth);
  if (levels == 0) levels = full;
  if (levels > full) return D3DERR_INVALIDCALL;
  auto* object = new (std::nothrow)
      IDirect3DVolumeTexture9(this, width, height, depth, levels, usage, format, pool);
  if (!object) return E_OUTOFMEMORY;
  // The constructor cannot return an error, so a failed allocation of the texel memory is asked
  // for here, before the backend could use it.
  if (!object->HasMemory()) {
    object->Release();
    return E_OUTOFMEMORY;
  }
  return Finish(object, texture, backend_->CreateTexture(*object));
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, HANDLE* /*shared*/) {
  log_.Record(Op::kCreateVertexBuffer, {length, usage, fvf, static_cast<uint32_t>(pool)});
  if (!buffer || length == 0 || (pool == D3DPOOL::D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC))) {
    return D3DERR_INVALIDCALL;
  }
  auto* object = new (std::nothrow) IDirect3DVertexBuffer9(this, length, usage, fvf, pool);
  if (!object) return E_OUTOFMEMORY;
  // No backend call is made for a vertex buffer, so Finish is told that this part succeeded and
  // just hands the object over.
  return Finish(object, buffer, true);
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                                            HANDLE* /*shared*/) {
  log_.Record(Op::kCreateIndexBuffer,
              {length, usage, static_cast<uint32_t>(format), static_cast<uint32_t>(pool)});
  // Just 16-bit and 32-bit indices exist; DrawIndexedPrimitive relies on this when it takes any
  // format other than 16-bit as four bytes wide.
  if (!buffer || length == 0 ||
      (format != D3DFORMAT::D3DFMT_INDEX16 && format != D3DFORMAT::D3DFMT_INDEX32) ||
      (pool == D3DPOOL::D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC))) {
    return D3DERR_INVALIDCALL;
  }
  auto* object = new (std::nothrow) IDirect3DIndexBuffer9(this, length, usage, format, pool);
  if (!object) return E_OUTOFMEMORY;
  return Finish(object, buffer, true);
}

HRESULT IDirect3DDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                             D3DMULTISAMPLE_TYPE multisample, DWORD quality,
                                             BOOL lockable, IDirect3DSurface9** surface,
                                             HANDLE* /*shared*/) {
  log_.Record(Op::kCreateRenderTarget,
              {width, height, static_cast<uint32_t>(format), static_cast<uint32_t>(multisample),
               quality, static_cast<uint32_t>(lockable)});
  if (!surface || width == 0 || height == 0 || !FormatSupported(format, D3DUSAGE_RENDERTARGET)) {
    return D3DERR_INVALIDCALL;
  }
  // The pool is not a parameter: render targets live in the default pool, so they are lost with
  // the device and have to be released before a Reset.
  D3DSURFACE_DESC desc{format,
                       D3DRESOURCETYPE::D3DRTYPE_SURFACE,
                       D3DUSAGE_RENDERTARGET,
                       D3DPOOL::D3DPOOL_DEFAULT,
                       multisample,
                       quality,
                       width,
                       height};
  auto* object = new (std::nothrow) IDirect3DSurface9(this, desc, lockable != 0);
  if (!object) return E_OUTOFMEMORY;
  return Finish(object, surface, backend_->CreateSurface(*object));
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                    D3DMULTISAMPLE_TYPE multisample, DWORD quality,
                                                    BOOL discard, IDirect3DSurface9** surface,
                                                    HANDLE* /*shared*/) {
  log_.Record(Op::kCreateDepthStencilSurface,
              {width, height, static_cast<uint32_t>(format), static_cast<uint32_t>(multisample),
               quality, static_cast<uint32_t>(discard)});
  if (!surface || width == 0 || height == 0 || !FormatSupported(format, D3DUSAGE_DEPTHSTENCIL)) {
    return D3DERR_INVALIDCALL;
  }
  D3DSURFACE_DESC desc{format,
                       D3DRESOURCETYPE::D3DRTYPE_SURFACE,
                       D3DUSAGE_DEPTHSTENCIL,
                       D3DPOOL::D3DPOOL_DEFAULT,
                       multisample,
                       quality,
                       width,
                       height};
  // Depth surfaces are created as not lockable. `discard` is recorded and has no other effect.
  auto* object = new (std::nothrow) IDirect3DSurface9(this, desc, false);
  if (!object) return E_OUTOFMEMORY;
  return Finish(object, surface, backend_->CreateSurface(*object));
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format,
                                                      D3DPOOL pool, IDirect3DSurface9** surface,
                                                      HANDLE* /*shared*/) {
  log_.Record(Op::kCreateOffscreenPlainSurface,
              {width, height, static_cast<uint32_t>(format), static_cast<uint32_t>(pool)});
  // The format only has to be a known one; the profile's lists are not asked, because this surface
  // is neither a texture nor a target.
  if (!surface || width == 0 || height == 0 || pool == D3DPOOL::D3DPOOL_MANAGED ||
      GetFormatInfo(format).kind == FormatKind::kUnknown) {
    return D3DERR_INVALIDCALL;
  }
  D3DSURFACE_DESC desc{format,
                       D3DRESOURCETYPE::D3DRTYPE_SURFACE,
                       0,
                       pool,
                       D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE,
                       0,
                       width,
                       height};
  auto* object = new (std::nothrow) IDirect3DSurface9(this, desc, true);
  if (!object) return E_OUTOFMEMORY;
  // Outside the default pool the surface is plain system memory, so the backend is not called for
  // it. The order of the two tests is what skips the call.
  const bool ok = pool != D3DPOOL::D3DPOOL_DEFAULT || backend_->CreateSurface(*object);
  return Finish(object, surface, ok);
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** declaration) {
  if (!elements || !declaration) return D3DERR_INVALIDCALL;
  std::vector<D3DVERTEXELEMENT9> list;
  // The list ends at an element whose Stream is 0xFF, so no count is passed. A 65th element before
  // that end is refused, which bounds the walk. Checking Stream here lets StreamsHold index its
  // array by it without a test.
  for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
    if (e->Type >= D3DDECLTYPE_UNUSED || e->Stream >= kMaxStreams || list.size() >= 64) {
      // Logs how many elements were accepted before the bad one, so a refused declaration shows
      // where it stopped.
      log_.Record(Op::kCreateVertexDeclaration, {list.size()});
      return D3DERR_INVALIDCALL;
    }
    list.push_back(*e);
  }
  log_.Record(Op::kCreateVertexDeclaration, {list.size()});
  // The object owns its copy of the elements, and the caller's array can go away after this call.
  // No backend object is made.
  auto* object = new (std::nothrow) IDirect3DVertexDeclaration9(this, std::move(list));
  if (!object) return E_OUTOFMEMORY;
  *declaration = object;
  return D3D_OK;
}

template <class T>
HRESULT IDirect3DDevice9::CreateShader(const DWORD* code, T** out, size_t max_words,
                                       shader::ShaderStage stage) {
  // One body for both shader stages: validate the code, copy it, build the object, then let the
  // backend accept or refuse it.
  const bool pixel = stage == shader::ShaderStage::kPixel;
  log_.Record(pixel ? Op::kCreatePixelShader : Op::kCreateVertexShader,
              {ShaderCodeLength(code, max_words)});
  if (!out) return D3DERR_INVALIDCALL;
  // The program is checked here, before any backend sees it, so the recorder refuses
  // exactly what a real run refuses.
  shader::ShaderProgram program;
  const std::span<const DWORD> words =
      code ? std::span<const DWORD>(code, max_words) : std::span<const DWORD>();
  // Holds the reason for the last refusal, and a program that passes leaves it empty, so an old
  // reason does not outlive a later success.
  last_shader_refusal_ = shader::ReadValidShader(words, stage, program);
  if (last_shader_refusal_) return D3DERR_INVALIDCALL;
  // Copies just the words the validator found to belong to the program. `max_words` is an upper
  // bound for the search and may be far larger than the code.
  std::vector<DWORD> kept(code, code + program.words);
  auto* object = new (std::nothrow) T(this, std::move(kept), std::move(program));
  if (!object) return E_OUTOFMEMORY;
  // The backend can refuse a program that is valid in itself. Its reason replaces the empty one,
  // and the caller sees the same error code as for invalid code.
  if (auto refusal = backend_->CreateShader(*object, pixel)) {
    object->Release();
    last_shader_refusal_ = refusal;
    return D3DERR_INVALIDCALL;
  }
  *out = object;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** out,
                                             size_t max_words) {
  return CreateShader(code, out, max_words, shader::ShaderStage::kVertex);
}

HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** out,
                                            size_t max_words) {
  return CreateShader(code, out, max_words, shader::ShaderStage::kPixel);
}

// ---- Surfaces ------------------------------------------------------------------------

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* render_target,
                                              IDirect3DSurface9* dest) {
  log_.Record(Op::kGetRenderTargetData, {Id(render_target), Id(dest)});
  // The copy neither scales, converts nor resolves, so size and format must match, the target must
  // not be multisampled and the destination must be in system memory.
  if (!render_target || !dest || !IsRenderTarget(*render_target) ||
      dest->Desc().Pool != D3DPOOL::D3DPOOL_SYSTEMMEM ||
      render_target->Desc().Width != dest->Desc().Width ||
      render_target->Desc().Height != dest->Desc().Height ||
      render_target->Desc().Format != dest->Desc().Format ||
      render_target->Desc().MultiSampleType != D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE) {
    return D3DERR_INVALIDCALL;
  }
  // Unlike the drawing calls, this one reports the loss, because the caller is about to read data
  // that would not be there. Bad arguments are still reported first.
  if (lost_) return D3DERR_DEVICELOST;
  return backend_->ReadSurface(*render_target, *dest) ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* source, const RECT* source_rect,
                                      IDirect3DSurface9* dest, const RECT* dest_rect,
                                      D3DTEXTUREFILTERTYPE filter) {
  log_.Record(Op::kStretchRect, {Id(source), Ptr(source_rect), Id(dest), Ptr(dest_rect),
                                 static_cast<uint32_t>(filter)});
  // Both surfaces must be in the default pool, the destination must be a render target, and depth
  // cannot be mixed with color. Copying a surface onto itself is refused as well.
  if (!source || !dest || source == dest || source->Desc().Pool != D3DPOOL::D3DPOOL_DEFAULT ||
      dest->Desc().Pool != D3DPOOL::D3DPOOL_DEFAULT || !IsRenderTarget(*dest) ||
      IsDepthFormat(source->Desc().Format) != IsDepthFormat(dest->Desc().Format)) {
    return D3DERR_INVALIDCALL;
  }
  const RECT src = source_rect ? *source_rect : WholeRect(source->Desc());
  const RECT dst = dest_rect ? *dest_rect : WholeRect(dest->Desc());
  // Caller rectangles are checked after null ones have become the whole surface, so both go
  // through one test. Source and destination may differ in size.
  if (!RectInside(src, source->Desc()) || !RectInside(dst, dest->Desc())) {
    return D3DERR_INVALIDCALL;
  }
  if (lost_) return D3D_OK;
  // The destination is passed so that the copy counts for a pass of its own, not for the targets
  // that happen to be bound.
  if (counting_) ++CountedPass(dest)->copies;
  // Just the back buffer has a changed area, and a copy changes exactly the destination rectangle.
  if (const RectSet changed(dst); dest == back_buffer_) NoteBackBufferChange(&changed);
  dest->ForgetCleared();
  return backend_->StretchRect(*source, src, *dest, dst, filter) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
  log_.Record(Op::kColorFill, {Id(surface), Ptr(rect), color});
  if (!surface || surface->Desc().Pool != D3DPOOL::D3DPOOL_DEFAULT ||
      IsDepthFormat(surface->Desc().Format)) {
    return D3DERR_INVALIDCALL;
  }
  const RECT r = rect ? *rect : WholeRect(surface->Desc());
  if (!RectInside(r, surface->Desc())) return D3DERR_INVALIDCALL;
  if (lost_) return D3D_OK;
  if (counting_) ++CountedPass(surface)->copies;
  if (const RectSet changed(r); surface == back_buffer_) NoteBackBufferChange(&changed);
  // Forgotten even when the fill covers the whole surface: the remembered value comes from Clear
  // alone.
  surface->ForgetCleared();
  return backend_->ColorFill(*surface, r, color) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect,
                                        IDirect3DSurface9* dest, const POINT* dest_point) {
  log_.Record(Op::kUpdateSurface, {Id(source), Ptr(source_rect), Id(dest), Ptr(dest_point)});
  // Moves bytes from system memory to the default pool without conversion. Block-compressed
  // formats are refused because the loop below steps by bytes per pixel and single rows.
  if (!source || !dest || source->Desc().Pool != D3DPOOL::D3DPOOL_SYSTEMMEM ||
      dest->Desc().Pool != D3DPOOL::D3DPOOL_DEFAULT ||
      source->Desc().Format != dest->Desc().Format || IsBlockFormat(source->Desc().Format)) {
    return D3DERR_INVALIDCALL;
  }
  const RECT src = source_rect ? *source_rect : WholeRect(source->Desc());
  const POINT at = dest_point ? *dest_point : POINT{0, 0};
  // The destination takes its size from the source, so there is no scaling. Source {0,0,16,16}
  // placed at (8,4) fills {8,4,24,20}.
  const RECT dst{at.x, at.y, at.x + (src.right - src.left), at.y + (src.bottom - src.top)};
  if (!RectInside(src, source->Desc()) || !RectInside(dst, dest->Desc())) {
    return D3DERR_INVALIDCALL;
  }
  const uint32_t bytes = GetFormatInfo(source->Desc().Format).bytes;
  const uint8_t* from = source->Memory();
  uint8_t* to = dest->Memory();
  // Copied row by row because the two pitches can differ. With a destination pitch of 256, top 4,
  // left 8 and 4 bytes per pixel, row 2 starts at 6 * 256 + 32 = 1568.
  for (int32_t y = 0; y < src.bottom - src.top; ++y) {
    std::memcpy(to + static_cast<size_t>(dst.top + y) * dest->Pitch() + dst.left * bytes,
                from + static_cast<size_t>(src.top + y) * source->Pitch() + src.left * bytes,
                static_cast<size_t>(src.right - src.left) * bytes);
  }
  dest->ForgetCleared();
  // When the surface is a level of a texture, the backend has to be told which level and face
  // changed, or it would go on sampling the old image.
  if (IDirect3DBaseTexture9* texture = dest->Container()) {
    backend_->UpdateLevel(*texture, dest->Level(), dest->Face());
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  log_.Record(Op::kSetRenderTarget, {index, Id(surface)});
  // Two limits apply: what the profile allows and how many slots the state has. Slot 0 cannot be
  // emptied, while the others accept null to unbind.
  if (index >= profile_.caps.NumSimultaneousRTs || index >= kMaxRenderTargets ||
      (index == 0 && !surface) || (surface && !IsRenderTarget(*surface))) {
    return D3DERR_INVALIDCALL;
  }
  Swap(state_.render_targets[index], surface);
  if (index == 0) {
    // Setting target 0 resets the viewport and the scissor rectangle to the whole target.
    state_.viewport = D3DVIEWPORT9{0, 0, surface->Desc().Width, surface->Desc().Height, 0.0f, 1.0f};
    state_.scissor = WholeRect(surface->Desc());
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (!surface || index >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
  // An empty slot is an error here, whereas GetTexture answers an empty stage with null and
  // success.
  if (!state_.render_targets[index]) return D3DERR_NOTFOUND;
  state_.render_targets[index]->AddRef();
  *surface = state_.render_targets[index];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  log_.Record(Op::kSetDepthStencilSurface, {Id(surface)});
  // Null is accepted and leaves the device without depth; a later Clear that asks for depth or
  // stencil then fails.
  if (surface && !(surface->Desc().Usage & D3DUSAGE_DEPTHSTENCIL)) return D3DERR_INVALIDCALL;
  Swap(state_.depth_stencil, surface);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  if (!state_.depth_stencil) return D3DERR_NOTFOUND;
  state_.depth_stencil->AddRef();
  *surface = state_.depth_stencil;
  return D3D_OK;
}

// ---- States --------------------------------------------------------------------------

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  const auto index = static_cast<uint32_t>(state);
  log_.Record(Op::kSetRenderState, {index, value});
  // The value itself is not checked; it is stored as given for the backend to read from the state
  // at the next draw.
  if (index >= kRenderStateCount) return D3DERR_INVALIDCALL;
  state_.render[index] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
  const auto index = static_cast<uint32_t>(state);
  if (!value || index >= kRenderStateCount) return D3DERR_INVALIDCALL;
  *value = state_.render[index];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  const auto index = static_cast<uint32_t>(type);
  log_.Record(Op::kSetSamplerState, {sampler, index, value});
  // Both parts index a table directly, so both are bounded first. The getters apply the same
  // limits.
  if (sampler >= kSamplerCount || index >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  state_.sampler[sampler][index] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type,
                                          DWORD* value) const {
  const auto index = static_cast<uint32_t>(type);
  if (!value || sampler >= kSamplerCount || index >= kSamplerStateCount) {
    return D3DERR_INVALIDCALL;
  }
  *value = state_.sampler[sampler][index];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                               DWORD value) {
  const auto index = static_cast<uint32_t>(type);
  log_.Record(Op::kSetTextureStageState, {stage, index, value});
  if (stage >= kTextureStageCount || index >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
  state_.stage[stage][index] = value;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                               DWORD* value) const {
  const auto index = static_cast<uint32_t>(type);
  if (!value || stage >= kTextureStageCount || index >= kTextureStageStateCount) {
    return D3DERR_INVALIDCALL;
  }
  *value = state_.stage[stage][index];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  log_.Record(Op::kSetTexture, {stage, Id(texture)});
  // Stages share the limit of the sampler table, so a texture slot and its sampler states have the
  // same index.
  if (stage >= kSamplerCount) return D3DERR_INVALIDCALL;
  Swap(state_.textures[stage], texture);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (!texture || stage >= kSamplerCount) return D3DERR_INVALIDCALL;
  *texture = state_.textures[stage];
  // Reading an empty stage succeeds with null, so the reference is taken only when there is an
  // object.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

namespace {

// Maps a transform type to the matrix that holds it, or null for a type that is not kept.
// SetTransform and GetTransform both use it, so they accept the same set.
D3DMATRIX* TransformSlot(DeviceState& state, D3DTRANSFORMSTATETYPE type) {
  const auto index = static_cast<uint32_t>(type);
  switch (type) {
    case D3DTRANSFORMSTATETYPE::D3DTS_VIEW:
      return &state.view;
    case D3DTRANSFORMSTATETYPE::D3DTS_PROJECTION:
      return &state.projection;
    case D3DTRANSFORMSTATETYPE::D3DTS_WORLD:
      return &state.world;
    default:
      break;
  }
  const auto first = static_cast<uint32_t>(D3DTRANSFORMSTATETYPE::D3DTS_TEXTURE0);
  // The eight texture matrices have consecutive type values, so the distance from the first is the
  // index: D3DTS_TEXTURE0 + 3 selects texture_transform[3].
  if (index >= first && index < first + 8) return &state.texture_transform[index - first];
  return nullptr;
}

}  // namespace

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  log_.Record(Op::kSetTransform, {static_cast<uint32_t>(state)});
  D3DMATRIX* slot = TransformSlot(state_, state);
  if (!matrix || !slot) return D3DERR_INVALIDCALL;
  *slot = *matrix;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) const {
  // The cast lets a const method share the lookup with SetTransform. The matrix is only read
  // through it.
  const D3DMATRIX* slot = TransformSlot(const_cast<DeviceState&>(state_), state);
  if (!matrix || !slot) return D3DERR_INVALIDCALL;
  *matrix = *slot;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
  // The log entry reads the viewport's fields, so null needs an entry of its own without
  // arguments.
  if (!viewport) {
    log_.Record(Op::kSetViewport, {});
    return D3DERR_INVALIDCALL;
  }
  log_.Record(Op::kSetViewport, {viewport->X, viewport->Y, viewport->Width, viewport->Height,
                                 FloatBits(viewport->MinZ), FloatBits(viewport->MaxZ)});
  const IDirect3DSurface9* target = state_.render_targets[0];
  // The viewport must have an area and end inside target 0. On a 640 x 480 target, X = 320 with
  // Width 320 fits and Width 321 does not. A refused viewport leaves the old one in place.
  if (viewport->Width == 0 || viewport->Height == 0 ||
      (target && (viewport->X + viewport->Width > target->Desc().Width ||
                  viewport->Y + viewport->Height > target->Desc().Height))) {
    return D3DERR_INVALIDCALL;
  }
  state_.viewport = *viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) const {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = state_.viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* rect) {
  // Handled apart from the normal path for the same reason as in SetViewport: the entry needs the
  // four edges.
  if (!rect) {
    log_.Record(Op::kSetScissorRect, {});
    return D3DERR_INVALIDCALL;
  }
  log_.Record(Op::kSetScissorRect,
              {static_cast<uint32_t>(rect->left), static_cast<uint32_t>(rect->top),
               static_cast<uint32_t>(rect->right), static_cast<uint32_t>(rect->bottom)});
  state_.scissor = *rect;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetScissorRect(RECT* rect) const {
  if (!rect) return D3DERR_INVALIDCALL;
  *rect = state_.scissor;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetClipPlane(DWORD index, const float* plane) {
  // Null is logged as four zeros, since the entry is written before the pointer is refused.
  log_.Record(Op::kSetClipPlane,
              {index, plane ? FloatBits(plane[0]) : 0, plane ? FloatBits(plane[1]) : 0,
               plane ? FloatBits(plane[2]) : 0, plane ? FloatBits(plane[3]) : 0});
  if (!plane || index >= state_.clip_planes.size()) return D3DERR_INVALIDCALL;
  std::copy_n(plane, 4, state_.clip_planes[index].begin());
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetClipPlane(DWORD index, float* plane) const {
  if (!plane || index >= state_.clip_planes.size()) return D3DERR_INVALIDCALL;
  std::copy_n(state_.clip_planes[index].begin(), 4, plane);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light) {
  log_.Record(Op::kSetLight,
              {index, light ? static_cast<uint32_t>(light->Type) : 0,
               light ? FloatBits(light->Direction.x) : 0, light ? FloatBits(light->Direction.y) : 0,
               light ? FloatBits(light->Direction.z) : 0});
  if (!light || index >= kLightCount) return D3DERR_INVALIDCALL;
  const auto type = static_cast<uint32_t>(light->Type);
  // Accepts point, spot and directional, which have consecutive values. A zero-filled D3DLIGHT9
  // has type 0 and is refused.
  if (type < static_cast<uint32_t>(D3DLIGHTTYPE::D3DLIGHT_POINT) ||
      type > static_cast<uint32_t>(D3DLIGHTTYPE::D3DLIGHT_DIRECTIONAL))
    return D3DERR_INVALIDCALL;
  state_.lights[index] = *light;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLight(DWORD index, D3DLIGHT9* light) const {
  if (!light || index >= kLightCount) return D3DERR_INVALIDCALL;
  *light = state_.lights[index];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable) {
  log_.Record(Op::kLightEnable, {index, static_cast<uint32_t>(enable)});
  if (index >= kLightCount) return D3DERR_INVALIDCALL;
  // Stored as 1 or 0, so GetLightEnable gives back a plain boolean whatever nonzero value was
  // passed. Setting a light and enabling it are independent and may come in either order.
  state_.light_enabled[index] = enable ? 1 : 0;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLightEnable(DWORD index, BOOL* enable) const {
  if (!enable || index >= kLightCount) return D3DERR_INVALIDCALL;
  *enable = state_.light_enabled[index];
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSoftwareVertexProcessing(BOOL software) {
  log_.Record(Op::kSetSoftwareVertexProcessing, {static_cast<uint32_t>(software)});
  // Only a device created with mixed vertex processing can switch. A software device accepts a
  // request for software and refuses hardware; a hardware device refuses both.
  if (!(behavior_ & D3DCREATE_MIXED_VERTEXPROCESSING)) {
    return (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) && software ? D3D_OK
                                                                         : D3DERR_INVALIDCALL;
  }
  state_.software_vertex_processing = software ? 1 : 0;
  return D3D_OK;
}

BOOL IDirect3DDevice9::GetSoftwareVertexProcessing() const {
  // A software device answers 1 from its creation flags, because the state field is not written
  // for it.
  return (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? 1 : state_.software_vertex_processing;
}

// ---- Geometry and shaders --------------------------------------------------------------

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                          UINT stride) {
  log_.Record(Op::kSetStreamSource, {stream, Id(buffer), offset, stride});
  if (stream >= kMaxStreams) return D3DERR_INVALIDCALL;
  // Null unbinds the buffer, but offset and stride are stored all the same. The stream's frequency
  // is separate and stays as it was.
  Swap(state_.streams[stream].buffer, buffer);
  state_.streams[stream].offset = offset;
  state_.streams[stream].stride = stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer,
                                          UINT* offset, UINT* stride) {
  // All three outputs are required, so nothing is written when one is missing.
  if (!buffer || !offset || !stride || stream >= kMaxStreams) return D3DERR_INVALIDCALL;
  const StreamBinding& binding = state_.streams[stream];
  *buffer = binding.buffer;
  if (*buffer) (*buffer)->AddRef();
  *offset = binding.offset;
  *stride = binding.stride;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSourceFreq(UINT stream, UINT setting) {
  log_.Record(Op::kSetStreamSourceFreq, {stream, setting});
  // The setting packs a mode into its top two bits and a number below them: indexed data with 100
  // draws 100 instances, instance data with 1 advances once per instance.
  const bool indexed = (setting & D3DSTREAMSOURCE_INDEXEDDATA) != 0;
  const bool instanced = (setting & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
  // A stream cannot have both modes, stream 0 cannot carry the per-instance data, and the number
  // in the lower 30 bits must not be zero, as it serves as a count or a divisor.
  if (stream >= kMaxStreams || (indexed && instanced) || (stream == 0 && instanced) ||
      (setting & 0x3FFFFFFFu) == 0) {
    return D3DERR_INVALIDCALL;
  }
  state_.streams[stream].frequency = setting;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSourceFreq(UINT stream, UINT* setting) const {
  if (!setting || stream >= kMaxStreams) return D3DERR_INVALIDCALL;
  *setting = state_.streams[stream].frequency;
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* indices) {
  log_.Record(Op::kSetIndices, {Id(indices)});
  Swap(state_.indices, indices);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** indices) {
  if (!indices) return D3DERR_INVALIDCALL;
  *indices = state_.indices;
  if (*indices) (*indices)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  // Declarations and shaders are logged by their serial number, with 0 for none.
  log_.Record(Op::kSetVertexDeclaration, {declaration ? declaration->Serial() : 0u});
  Swap(state_.declaration, declaration);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
  if (!declaration) return D3DERR_INVALIDCALL;
  *declaration = state_.declaration;
  if (*declaration) (*declaration)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
  log_.Record(Op::kSetVertexShader, {shader ? shader->Serial() : 0u});
  Swap(state_.vertex_shader, shader);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexShader(IDirect3DVertexShader9** shader) {
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = state_.vertex_shader;
  if (*shader) (*shader)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader) {
  log_.Record(Op::kSetPixelShader, {shader ? shader->Serial() : 0u});
  Swap(state_.pixel_shader, shader);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::GetPixelShader(IDirect3DPixelShader9** shader) {
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = state_.pixel_shader;
  if (*shader) (*shader)->AddRef();
  return D3D_OK;
}

namespace {

template <class T, size_t N, size_t M>
HRESULT StoreConstants(std::array<std::array<T, M>, N>& registers, UINT limit, UINT start,
                       const T* data, UINT count) {
  // Written as `count > limit - start` so that start + count cannot wrap around. With a limit of
  // 16, start 14 takes two registers and refuses three.
  if (!data || start > limit || count > limit - start) return D3DERR_INVALIDCALL;
  // `count` is in registers of M values, so the caller must supply count * M of them.
  for (UINT i = 0; i < count; ++i) std::copy_n(data + i * M, M, registers[start + i].begin());
  return D3D_OK;
}

}  // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  log_.Record(Op::kSetVertexShaderConstantF, {start, count});
  return StoreConstants(state_.vs_constants.f, kVertexShaderConstantsF, start, data, count);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  log_.Record(Op::kSetPixelShaderConstantF, {start, count});
  return StoreConstants(state_.ps_constants.f, kPixelShaderConstantsF, start, data, count);
}

HRESULT IDirect3DDevice9::SetVertexShaderConstantI(UINT start, const int32_t* data, UINT count) {
  log_.Record(Op::kSetVertexShaderConstantI, {start, count});
  return StoreConstants(state_.vs_constants.i, kShaderConstantsI, start, data, count);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantI(UINT start, const int32_t* data, UINT count) {
  log_.Record(Op::kSetPixelShaderConstantI, {start, count});
  return StoreConstants(state_.ps_constants.i, kShaderConstantsI, start, data, count);
}

HRESULT IDirect3DDevice9::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  log_.Record(Op::kSetVertexShaderConstantB, {start, count});
  // Checked here and not by StoreConstants, because a boolean register holds one value and the
  // registers form a flat array.
  if (!data || start > kShaderConstantsB || count > kShaderConstantsB - start) {
    return D3DERR_INVALIDCALL;
  }
  std::copy_n(data, count, state_.vs_constants.b.begin() + start);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  log_.Record(Op::kSetPixelShaderConstantB, {start, count});
  if (!data || start > kShaderConstantsB || count > kShaderConstantsB - start) {
    return D3DERR_INVALIDCALL;
  }
  std::copy_n(data, count, state_.ps_constants.b.begin() + start);
  return D3D_OK;
}

namespace {

// Vertices, or indices for an indexed draw, that the primitives consume. Ten triangles need 30 as
// a list and 12 as a strip or fan. An unknown type gives 0, which the draw calls take as an error
// when primitives were asked for.
UINT VerticesFor(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPRIMITIVETYPE::D3DPT_POINTLIST:
      return primitives;
    case D3DPRIMITIVETYPE::D3DPT_LINELIST:
      return primitives * 2;
    case D3DPRIMITIVETYPE::D3DPT_LINESTRIP:
      return primitives + 1;
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST:
      return primitives * 3;
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP:
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLEFAN:
      return primitives + 2;
  }
  return 0;
}

// Whether every stream the declaration reads has a buffer holding the vertices
// [first, first + count) (or, for per-instance data, an element for every instance step).
bool StreamsHold(const DeviceState& state, int64_t first, UINT count, const StreamRepeat& repeat) {
  // For each stream, how far into one vertex the declaration reads: a 12-byte position at 0 and an
  // 8-byte coordinate at 12 give 20. Zero means that the stream is not read and needs no buffer.
  std::array<uint32_t, kMaxStreams> extent{};
  for (const D3DVERTEXELEMENT9& e : state.declaration->Elements()) {
    extent[e.Stream] = std::max(extent[e.Stream], e.Offset + DeclTypeSize(e.Type));
  }
  for (uint32_t i = 0; i < kMaxStreams; ++i) {
    if (extent[i] == 0) continue;
    const StreamBinding& stream = state.streams[i];
    if (!stream.buffer || stream.stride == 0) return false;
    // A divisor other than zero marks per-instance data, where elements are counted by instance
    // and not by vertex. Five instances with a divisor of 2 need (5 + 1) / 2 = 3 elements.
    const UINT divisor = InstanceDivisor(stream, repeat);
    const uint64_t elements =
        divisor ? (repeat.instances + divisor - 1) / divisor : static_cast<uint64_t>(first) + count;
    if (elements == 0) continue;
    // The last element needs just its read extent and not a full stride. Offset 0, stride 32,
    // extent 20 and 7 elements end at 6 * 32 + 20 = 212.
    const uint64_t end = stream.offset + (elements - 1) * stream.stride + extent[i];
    if (end > stream.buffer->Size()) return false;
  }
  return true;
}

}  // namespace

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex,
                                        UINT primitive_count) {
  log_.Record(Op::kDrawPrimitive, {static_cast<uint32_t>(type), start_vertex, primitive_count});
  const UINT vertices = VerticesFor(type, primitive_count);
  // Argument errors come before the early exit below, so a lost device or a backend that does not
  // rasterize still refuses an unknown type or a missing declaration.
  if (vertices == 0 && primitive_count != 0) return D3DERR_INVALIDCALL;
  if (!state_.declaration) return D3DERR_INVALIDCALL;
  if (primitive_count == 0 || lost_ || !backend_->Rasterizes()) return D3D_OK;
  // Keeps the backend from reading past the end of a vertex buffer. A non-indexed draw is not
  // instanced, hence the default StreamRepeat.
  if (!StreamsHold(state_, start_vertex, vertices, StreamRepeat{})) return D3DERR_INVALIDCALL;
  const DrawCall call{type, false, 0, start_vertex, vertices, start_vertex, primitive_count};
  if (counting_) CountDraw(call);
  // The changed area is noted and the remembered clears are dropped once the draw is certain to go
  // out; a refused draw leaves both as they were.
  NoteTargetsChange(0, nullptr, false);
  ForgetClearedTargets();
  backend_->Draw(state_, call);
  return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t base_vertex,
                                               UINT min_index, UINT num_vertices, UINT start_index,
                                               UINT primitive_count) {
  log_.Record(Op::kDrawIndexedPrimitive,
              {static_cast<uint32_t>(type), static_cast<uint32_t>(base_vertex), min_index,
               num_vertices, start_index, primitive_count});
  const UINT indices = VerticesFor(type, primitive_count);
  if (indices == 0 && primitive_count != 0) return D3DERR_INVALIDCALL;
  if (!state_.declaration || !state_.indices) return D3DERR_INVALIDCALL;
  if (primitive_count == 0 || lost_ || !backend_->Rasterizes()) return D3D_OK;
  // SetIndices takes just buffers made by CreateIndexBuffer in one of two formats, so anything but
  // 16-bit is four bytes wide.
  const UINT index_size = state_.indices->Format() == D3DFORMAT::D3DFMT_INDEX16 ? 2 : 4;
  // Widened to 64 bits because base_vertex is signed. Base -4 with min_index 10 starts at vertex
  // 6, while base -4 with min_index 2 gives -2 and is refused below.
  const int64_t first_vertex = static_cast<int64_t>(base_vertex) + min_index;
  const StreamRepeat repeat = DrawRepeat(state_, true);
  // Checks the index buffer's end and the declared vertex range. The index values themselves are
  // not read, so the caller's min_index and num_vertices have to describe them truthfully.
  if (static_cast<uint64_t>(start_index + indices) * index_size > state_.indices->Size() ||
      first_vertex < 0 || !StreamsHold(state_, first_vertex, num_vertices, repeat)) {
    return D3DERR_INVALIDCALL;
  }
  DrawCall call{type, true, base_vertex, min_index, num_vertices, start_index, primitive_count};
  // Carried to the backend and to CountDraw, which multiplies the triangles by it.
  call.instances = repeat.instances;
  if (counting_) CountDraw(call);
  NoteTargetsChange(0, nullptr, false);
  ForgetClearedTargets();
  backend_->Draw(state_, call);
  return D3D_OK;
}

void IDirect3DDevice9::StartCounting() {
  // Starts from empty counts and no remembered target, so the first counted call opens a new pass.
  counts_ = FrameCounts{};
  counted_target_ = counted_depth_ = nullptr;
  marked_section_ = counted_section_ = nullptr;
  counting_ = true;
  // Assumes that the backend can measure spans; CountedPass clears this at the first one it cannot
  // begin.
  invocation_spans_ = true;
  log_.SetCounting(true);
}

FrameCounts IDirect3DDevice9::StopCounting() {
  counting_ = false;
  // Read before counting is switched off in the log.
  counts_.device_calls = log_.Counted();
  log_.SetCounting(false);
  if (invocation_spans_ && !counts_.passes.empty()) {
    const std::vector<uint64_t> spans = backend_->EndInvocationSpans();
    // The backend gives two numbers per pass, shader invocations and then nanoseconds: three
    // passes need six values, with pass 1 at indexes 2 and 3. Any other number means that they
    // cannot be matched to passes, so none is used.
    counts_.invocations_counted = spans.size() == 2 * counts_.passes.size();
    for (size_t i = 0; counts_.invocations_counted && i < counts_.passes.size(); ++i) {
      counts_.passes[i].pixel_shader_invocations = spans[2 * i];
      counts_.passes[i].gpu_ns = spans[2 * i + 1];
      counts_.pixel_shader_invocations += spans[2 * i];
    }
  }
  // Moves the counts out, passes included. StartCounting assigns a fresh FrameCounts, so the
  // emptied member is not reused.
  return std::move(counts_);
}

void IDirect3DDevice9::MarkCountedSection(const char* section) {
  // Takes effect at the next counted call, which then opens a new pass. The pointer is kept and
  // not copied until that moment, so the text has to stay alive.
  if (counting_) marked_section_ = section;
}

PassCounts* IDirect3DDevice9::CountedPass(IDirect3DSurface9* target) {
  // Draws and clears pass no target and belong to the bound color and depth surfaces; copies name
  // their destination and have no depth.
  IDirect3DSurface9* colour = target != nullptr ? target : state_.render_targets[0];
  IDirect3DSurface9* depth_surface = target != nullptr ? nullptr : state_.depth_stencil;
  const uint64_t depth = Id(depth_surface);
  const bool new_section = marked_section_ != counted_section_;
  counted_section_ = marked_section_;
  // Compared with the latest pass alone, so drawing to A, then B, then A again makes three passes.
  // A new section starts a pass even when the targets stay the same.
  if (counts_.passes.empty() || colour != counted_target_ || depth_surface != counted_depth_ ||
      new_section) {
    counted_target_ = colour;
    counted_depth_ = depth_surface;
    PassCounts pass;
    if (counted_section_ != nullptr) pass.section = counted_section_;
    pass.target = Id(colour);
    pass.depth = depth;
    if (colour != nullptr) {
      pass.width = colour->Desc().Width;
      pass.height = colour->Desc().Height;
    }
    counts_.passes.push_back(pass);
    // One span is begun for each pass, so spans and passes line up. After the first failure no
    // more are begun, and StopCounting leaves the measurements out.
    if (invocation_spans_) invocation_spans_ = backend_->BeginInvocationSpan();
  }
  // Points into the vector, so it is good only until the next pass is added.
  return &counts_.passes.back();
}

void IDirect3DDevice9::CountDraw(const DrawCall& call) {
  const bool triangles = call.type == D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST ||
                         call.type == D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP ||
                         call.type == D3DPRIMITIVETYPE::D3DPT_TRIANGLEFAN;
  // Points and lines count as draws with no triangles. The product is taken in 64 bits, so many
  // instances cannot overflow it: 1000 triangles in 50 instances count as 50000.
  const uint64_t drawn = triangles ? uint64_t{call.primitive_count} * call.instances : 0;
  PassCounts* pass = CountedPass();
  ++pass->draws;
  pass->triangles += drawn;
  ++counts_.draws;
  counts_.triangles += drawn;
}

}  // namespace gfx9
