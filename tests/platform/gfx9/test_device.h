// Device set-up shared by the graphics layer's tests.
#pragma once

#include "platform/gfx9/direct3d.h"

namespace gfx9::testing {

// Owns a Direct3D object and a device; releases both at the end of the test.
class DeviceHolder {
 public:
  // Takes over the caller's reference to direct3d. A null pointer is accepted: no device is
  // created and result() stays E_FAIL, so tests check result() before they use the device.
  DeviceHolder(IDirect3D9* direct3d, UINT width, UINT height, bool depth = false)
      : direct3d_(direct3d) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = D3DFORMAT::D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT::D3DSWAPEFFECT_DISCARD;
    params.Windowed = 1;
    params.EnableAutoDepthStencil = depth ? 1 : 0;
    params.AutoDepthStencilFormat = D3DFORMAT::D3DFMT_D24S8;
    // Keeps the values as requested, because CreateDevice may write back into the local structure
    // it is given.
    params_ = params;
    if (direct3d_) {
      result_ = direct3d_->CreateDevice(0, D3DDEVTYPE::D3DDEVTYPE_HAL, nullptr,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device_);
    }
  }
  ~DeviceHolder() {
    // The device goes first, as it was created from the Direct3D object.
    if (device_) device_->Release();
    if (direct3d_) direct3d_->Release();
  }
  DeviceHolder(const DeviceHolder&) = delete;
  DeviceHolder& operator=(const DeviceHolder&) = delete;

  IDirect3DDevice9* operator->() const { return device_; }
  IDirect3DDevice9* get() const { return device_; }
  HRESULT result() const { return result_; }
  D3DPRESENT_PARAMETERS& params() { return params_; }

 private:
  IDirect3D9* direct3d_;
  IDirect3DDevice9* device_ = nullptr;
  HRESULT result_ = E_FAIL;
  D3DPRESENT_PARAMETERS params_{};
};

// Releases a layer object at the end of a scope.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Adopts the reference without adding one.
  explicit Ref(T* object) : object_(object) {}
  // Locals are destroyed in reverse order, so a Ref declared after the DeviceHolder lets go before
  // the device does.
  ~Ref() { reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  // Emptying the source prevents a second Release.
  Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  void reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }
  T** out() {
    // Drops the old object first, so a Ref can be filled again without leaking.
    reset();
    return &object_;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace gfx9::testing
