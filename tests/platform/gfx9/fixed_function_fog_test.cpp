// Which depth the fixed-function table fog reads: the eye-space depth that the vertex side
// hands on for transformed vertices without a vertex program, the window depth otherwise.
#include <gtest/gtest.h>

#include "platform/gfx9/fixed_function.h"

namespace gfx9 {
namespace {

// Builds fixed-function keys from fog render states and searches the generated shader text for the
// depth it uses. The path is device state to FixedFunctionKeyOf, then the key to the vertex and
// fragment sources, which must agree on vFogDepth for the two stages to link.
DeviceState FogState(DWORD table) {
  DeviceState state;
  SetDefaultStates(state);
  // The defaults go in first, since filling them in afterwards could overwrite these two fog
  // states.
  state.render[static_cast<uint32_t>(D3DRENDERSTATETYPE::D3DRS_FOGENABLE)] = 1;
  state.render[static_cast<uint32_t>(D3DRENDERSTATETYPE::D3DRS_FOGTABLEMODE)] = table;
  return state;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(FixedFunctionFog, TableFogOfTransformedVerticesReadsTheEyeSpaceDepth) {
  const StageTextures none{};
  for (DWORD table : {D3DFOG_LINEAR, D3DFOG_EXP, D3DFOG_EXP2}) {
    SCOPED_TRACE(table);
    const FixedFunctionKey key = FixedFunctionKeyOf(FogState(table), none, false);
    EXPECT_TRUE(key.eye_fog);
    const std::string vertex = FixedFunctionVertexSource(key);
    EXPECT_TRUE(Contains(vertex, "out float vFogDepth;"));
    // World is applied before view and projection is left out, so z is the depth in eye space.
    EXPECT_TRUE(Contains(vertex, "vFogDepth = (uView * (uWorld * vec4(aPosition.xyz, 1.0))).z;"));
    const std::string pixel = FixedFunctionFragmentSource(key);
    EXPECT_TRUE(Contains(pixel, "in float vFogDepth;"));
    EXPECT_FALSE(Contains(pixel, "gl_FragCoord.z"));
  }
  const std::string linear =
      FixedFunctionFragmentSource(FixedFunctionKeyOf(FogState(D3DFOG_LINEAR), none, false));
  // The factor is 1 at uFog.x and 0 at uFog.y. With 10 and 50, a depth of 20 gives 30 / 40 = 0.75.
  EXPECT_TRUE(Contains(linear, "(uFog.y - vFogDepth) / (uFog.y - uFog.x)"));
}

TEST(FixedFunctionFog, PretransformedVerticesAndVertexFogKeepTheirDepths) {
  const StageTextures none{};
  const FixedFunctionKey pretransformed = FixedFunctionKeyOf(FogState(D3DFOG_EXP), none, true);
  EXPECT_FALSE(pretransformed.eye_fog);
  EXPECT_TRUE(Contains(FixedFunctionFragmentSource(pretransformed), "gl_FragCoord.z"));
  EXPECT_FALSE(Contains(FixedFunctionVertexSource(pretransformed), "vFogDepth"));
  // Fog stays enabled here with table mode NONE, so the fragment side needs no eye depth.
  const FixedFunctionKey vertexFog = FixedFunctionKeyOf(FogState(D3DFOG_NONE), none, false);
  EXPECT_FALSE(vertexFog.eye_fog);
  EXPECT_FALSE(Contains(FixedFunctionFragmentSource(vertexFog), "vFogDepth"));
  // The two depths make two programs.
  FixedFunctionKey window = FixedFunctionKeyOf(FogState(D3DFOG_EXP), none, false);
  // The copy must be taken before the flag is cleared. The keys then differ in eye_fog alone, so
  // both the comparison and the hash have to include that field.
  const FixedFunctionKey eye = window;
  window.eye_fog = false;
  EXPECT_FALSE(window == eye);
  EXPECT_NE(window.Hash(), eye.Hash());
}

}  // namespace
}  // namespace gfx9
