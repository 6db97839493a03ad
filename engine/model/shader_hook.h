// The one operation of a material shader that the model layer calls: its three-argument
// hook. The shader system's shader class implements it; the model object binds its texture
// array through it.
#pragma once

#include <cstdint>

namespace obgl {

// Hook code of the texture-array binding: (first texture or null, the texture array or null).
inline constexpr uint32_t kTextureArrayHookCode = 17;

class IShaderHook {
 public:
  virtual ~IShaderHook() = default;
  // False when the shader gives the code no meaning.
  virtual bool CallHook(uint32_t code, const void* value, const void* context) = 0;
};

}  // namespace obgl
