// The render-state manager's static data (the descriptions of its six built-in parameter
// blocks, the blend-term table of the texture stages) and its CPU-side data area.
#pragma once

#include <cstdint>
#include <iterator>

#include "engine/shaders/shader_param_block.h"
#include "engine/shaders/shader_state_manager.h"

namespace obgl::state_tables {

using T = ShaderParamType;
// Masks name the stages that read a parameter. Some rows below use raw values with further bits,
// so a mask must not be compared for equality with V, P or VP.
inline constexpr uint8_t V = kParamVertex;
inline constexpr uint8_t P = kParamPixel;
inline constexpr uint8_t VP = kParamVertex | kParamPixel;

// A row's position is its slot number, so the order must stay that of transform_slot. The last
// number is the array length, with 0 for a single value: mW2P is one matrix, mW2S is four.
inline constexpr S_SHADER_PARAM_ENTRY kTransforms[] = {
    {"mL2W", V, T::Vector, 384},
    {"mW2P", 0x1F, T::Matrix, 0},
    {"mW2S", 0xB, T::Matrix, 4},
    {"mP2S", VP, T::Matrix, 4},
};
inline constexpr S_SHADER_PARAM_ENTRY kMaterial[] = {
    {"cDiff", VP, T::Vector, 0}, {"cAmb", VP, T::Vector, 0},     {"cSpec", VP, T::Vector, 0},
    {"cEmis", VP, T::Vector, 0}, {"vDiffSrc", VP, T::Vector, 0}, {"vMatSrc", VP, T::Vector, 0},
    {"bSpec", VP, T::Bool, 0},
};
inline constexpr S_SHADER_PARAM_ENTRY kLights[] = {
    {"ambLit", VP, T::Vector, 0},    {"fog", 0x13, T::Vector, 0},   {"cFog", VP, T::Vector, 0},
    {"litDir", 0x13, T::Vector, 24}, {"litPos", VP, T::Vector, 16}, {"litCol", VP, T::Vector, 32},
    {"litAmb", VP, T::Vector, 24},   {"litAtt", VP, T::Vector, 16}, {"litCos", VP, T::Vector, 8},
};
inline constexpr S_SHADER_PARAM_ENTRY kEye[] = {
    {"vEye", 0x1F, T::Vector, 0},
    {"vCamD", VP, T::Vector, 0},
};
// The rows run in the order of draw_slot: texBlend is row 7 here and slot 7 there. Inserting or
// swapping a row without the same change in draw_slot sends values to the wrong parameter.
inline constexpr S_SHADER_PARAM_ENTRY kPerDraw[] = {
    {"mL2P", V, T::Matrix, 0},
    {"mL2WT", V, T::Vector, 3},
    {"bSkin", V, T::Bool, 3},
    {"nBLoop", V, T::Int, 0},
    {"wmask", V, T::Vector, 2},
    {"nStageNum", VP, T::Float, 0},
    {"texIdx", VP, T::Vector, 2},
    {"texBlend", P, T::Vector, 21},
    {"vSpMap", P, T::Vector, 0},
    {"vSAMap", P, T::Vector, 0},
    {"bSM", P, T::Bool, 3},
    {"bMatIdx", V, T::Float, 0},
    {"bNN", V, T::Bool, 0},
    {"vCtrl", V, T::Vector, 1},
    {"txTrs01", V, T::Vector, 0},
    {"txTrs23", V, T::Vector, 0},
    {"txTrs45", V, T::Vector, 0},
    {"txTrs67", V, T::Vector, 0},
    {"vDithAlp", P, T::Vector, 0},
    {"nDirLit", VP, T::Int, 0},
    {"nPtLit", VP, T::Int, 0},
    {"nSpotLit", VP, T::Int, 0},
    {"nHemiLit", VP, T::Int, 0},
    {"nSSLoop", P, T::Int, 0},
    {"jitter", P, T::Vector, 0},
    {"Scat", 0x13, T::Vector, 4},
    {"sdplane", P, T::Vector, 0},
    {"scSM", P, T::Vector, 0},
    {"scSM2", P, T::Vector, 0},
    {"vLPlane", P, T::Vector, 12},
    {"vTimer", 0, T::Vector, 0},
    {"vS2VZ", P, T::Vector, 0},
    {"vSMDF", P, T::Vector, 0},
    {"vSMOf", P, T::Vector, 4},
    {"vCbW2S", VP, T::Vector, 2},
    {"mWV", 0x23, T::Vector, 3},
    {"vATest", P, T::Float, 0},
    {"vS2LZ", P, T::Vector, 8},
    {"fLSize", P, T::Float, 0},
    {"scSMD", P, T::Vector, 4},
    {"scSM2D", P, T::Vector, 4},
    {"nSFilter", P, T::Int, 0},
    {"fogParam1For3PL", VP, T::Vector, 0},
    {"fogParam2For3PL", P, T::Vector, 0},
};
// The zero masks keep these arrays out of both stages, while the lengths still bound how many
// records each may hold.
inline constexpr S_SHADER_PARAM_ENTRY kLightArrays[] = {
    {"DirLit", 0, T::Vector, 16},  {"PointLit", 0, T::Vector, 32}, {"SpotLit", 0, T::Vector, 48},
    {"HemiLit", 0, T::Vector, 24}, {"MainLit", 0, T::Vector, 6},
};

template <size_t N>
constexpr S_SHADER_PARAM_DESC Root(const S_SHADER_PARAM_ENTRY (&entries)[N]) {
  // The row count is deduced from the array, so it cannot drift from the table when rows are
  // added.
  return S_SHADER_PARAM_DESC{nullptr, 0, static_cast<uint32_t>(N), entries};
}
// Indexed by BuiltinBlock, so the six roots must keep the order of that enum.
inline constexpr S_SHADER_PARAM_DESC kBuiltinDescriptions[] = {
    Root(kTransforms), Root(kMaterial), Root(kLights),
    Root(kEye),        Root(kPerDraw),  Root(kLightArrays),
};
// The per-draw table has 44 rows and the next largest has 9. If another table ever outgrows it,
// this constant must name that one, because it sizes the storage of every built-in block.
inline constexpr uint32_t kLargestBlock = static_cast<uint32_t>(std::size(kPerDraw));
// Catches a row added on one side only; two swapped rows still compile.
static_assert(kLargestBlock == draw_slot::kCount);

// Rows 0..5 of five blend terms; a mode outside the table takes row 0.
inline constexpr float kBlendTerms[6][5] = {
    {0, 0, 1, 0, 0},  {1, 0, 0, 0, 0}, {1, 0, 1, 0, 0},
    {0, 1, 1, -1, 0}, {0, 0, 0, 0, 1}, {0, 1, 1, 0, 0},
};
// The mode is unsigned, so one upper bound is enough and the result is never null: mode 3 gives
// row 3, mode 9 gives row 0. It points at five floats.
inline const float* BlendTerms(uint16_t mode) { return kBlendTerms[mode < 6 ? mode : 0]; }

// A block's slots are counted in the same run of bytes as its header.
constexpr size_t BlockBytes(uint32_t slots) {
  return sizeof(CShaderParamBlock) + slots * sizeof(S_SHADER_PARAM_SLOT);
}

}  // namespace obgl::state_tables

namespace obgl {

// The CPU-side arrays behind the built-in blocks, and the blocks themselves.
struct CShaderStateManager::CpuData {
  // The length must stay equal to that of mL2W in kTransforms.
  Vector4 bones[384];
  Matrix44 worldToProjection;
  Matrix44 localToProjection;
  Vector4 worldView[4];
  Vector4 localToWorldInverse[4];
  Matrix44 worldToShadow[4];
  Matrix44 projectionToShadow[4];
  Vector4 texIdx[2];
  Vector4 texBlend[21];
  Vector4 scattering[4];
  Vector4 weightMask[2];
  // Each block gets the room of the 44-slot one, so the blocks lie at a fixed stride although the
  // smaller ones leave part of theirs empty.
  alignas(
      16) uint8_t blocks[kBuiltinBlockCount][state_tables::BlockBytes(state_tables::kLargestBlock)];
};

}  // namespace obgl
