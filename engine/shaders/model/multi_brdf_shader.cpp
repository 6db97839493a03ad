/*
 * Turns a material's count and indices of reflectance models into per-slot rows for the programs.
 * OnInitialize loads the library's table and ties the slot arrays to four members,
 * ResolveParamRefs writes indices found by name, and the commit copies the chosen entries and
 * requests a matching technique. The commit's order matters: the count enters the key before a
 * technique is chosen, two usage codes are judged against the current pass, and the lookup texture
 * goes to the stage ApplySamplerList recorded. The table is reference counted and may be absent;
 * FillSlots then leaves the rows alone.
 */
#include "engine/shaders/model/multi_brdf_shader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/gfx/texture.h"
#include "engine/shaders/model/material_usage.h"

namespace obgl {
namespace {

constexpr S_SHADER_PARAM_ENTRY kMultiBrdfParams[] = {
    ParamEntryFromWord("MBNum", 0x500),   ParamEntryFromWord("MBIdx", 0x40500),
    ParamEntryFromWord("rDirt", 0x102),   ParamEntryFromWord("MBOff", 0x40402),
    ParamEntryFromWord("MBSiz", 0x40402), ParamEntryFromWord("MBsc", 0x40402),
    ParamEntryFromWord("MBAmb", 0x40402),
};
constexpr S_SHADER_PARAM_DESC kMultiBrdfDescription{
    nullptr, 0, static_cast<uint32_t>(std::size(kMultiBrdfParams)), kMultiBrdfParams};
constexpr uint32_t kSlotArrays[] = {multi_brdf_slot::MBOff, multi_brdf_slot::MBSiz,
                                    multi_brdf_slot::MBsc, multi_brdf_slot::MBAmb};

Vector4 Row(const float* v) { return Vector4{v[0], v[1], v[2], v[3]}; }

// Decimal digits of `value` into `buffer` when they fit with their zero byte; their count,
// or 0 when they do not fit.
uint32_t WriteDecimal(char* buffer, uint32_t length, uint32_t value) {
  char digits[12];
  uint32_t n = 0;
  do {
    // Digits come out lowest first, so 305 is stored as 5, 0, 3 and reversed below. The do loop
    // gives 0 its one digit, and a 32-bit value needs at most 10.
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  if (n >= length) return 0;
  for (uint32_t k = 0; k < n; ++k) buffer[k] = digits[n - 1 - k];
  buffer[n] = '\0';
  return n;
}

bool IsMBIdx(const char* name) { return name && std::strcmp(name, "MBIdx") == 0; }

}  // namespace

const S_SHADER_PARAM_DESC* CMultiBRDFShader::OwnParamDescription() {
  return &kMultiBrdfDescription;
}

CMultiBRDFShader::~CMultiBRDFShader() {
  if (data_) data_->Release();
  data_ = nullptr;
}

bool CMultiBRDFShader::OnInitialize() {
  if (!CShader::OnInitialize()) return false;
  CShaderParamBlock* block = GetOwnBlock();
  if (!block) return false;
  uint32_t bytes = 0;
  const uint8_t* embedded = GetLibrary() ? GetLibrary()->BrdfBlock(&bytes) : nullptr;
  // A table already held is kept rather than replaced by the embedded one. When a load fails,
  // data_ stays null and initialization goes on.
  if (embedded && !data_) {
    CByteArrayInputStream stream;
    if (stream.Open(embedded, 0, bytes))
      data_ = CMultiBRDFData::Load(&stream, GetDevice(), GetAllocator(),
                                   GetLibrary()->BrdfNamesSwitch() > 0);
  }
  block->SetArray(multi_brdf_slot::MBOff, offset_, sizeof offset_);
  block->SetArray(multi_brdf_slot::MBSiz, size_, sizeof size_);
  block->SetArray(multi_brdf_slot::MBsc, scale_, sizeof scale_);
  block->SetArray(multi_brdf_slot::MBAmb, ambient_, sizeof ambient_);
  block->SetFloat(multi_brdf_slot::rDirt, 1.0f);
  block->SetInt(multi_brdf_slot::MBNum, 1);
  const int32_t none[kBrdfSlots] = {};
  block->SetIntArray(multi_brdf_slot::MBIdx, 0, kBrdfSlots, none);
  return true;
}

void CMultiBRDFShader::SetBRDFSlot(uint32_t s, const S_BRDF_ENTRY* entry) {
  if (s >= kBrdfSlots) return;
  if (entry) {
    offset_[s] = Row(entry->offset);
    size_[s] = Row(entry->size);
    scale_[s] = Vector4{entry->scale[0], entry->scale[1], entry->scale[2], scale_[s].w};
    ambient_[s] = Row(entry->ambient);
  } else {
    ambient_[s] = Vector4{0, 0, 0, 0};
    scale_[s] = Vector4{0, 0, 0, 1.0f};
    size_[s] = Vector4{0, 0, 0, 0};
  }
}

void CMultiBRDFShader::SetBRDFData(CMultiBRDFData* data) {
  if (data) data->AddRef();
  if (data_) data_->Release();
  data_ = data;
}

void CMultiBRDFShader::FillSlots() {
  CShaderParamBlock* block = GetOwnBlock();
  if (!data_ || !block) return;
  const uint64_t asked = uint64_t{1} << multi_brdf_slot::MBNum | uint64_t{1}
                                                                     << multi_brdf_slot::MBIdx;
  // Without a change mark on the count or the indices the rows stay as they are, so a slot written
  // through SetBRDFSlot lasts until one of the two is marked.
  if (!(block->ChangeMask() & asked)) return;
  const int32_t num = block->Slot(multi_brdf_slot::MBNum).value.i[0];
  // A count of 7 becomes 4 and -1 becomes 0. Slots from k up keep their old rows.
  const auto k = static_cast<uint32_t>(std::clamp<int32_t>(num, 0, kBrdfSlots));
  RequestKeyWord(multi_brdf_key::kCount, static_cast<int32_t>(k));
  const int32_t* indices = block->Slot(multi_brdf_slot::MBIdx).value.i;
  for (uint32_t s = 0; s < k; ++s) {
    const int32_t e = indices[s];
    // An index past the table's end clears the slot just as a negative one does, because GetEntry
    // returns null for it.
    SetBRDFSlot(s, e >= 0 ? data_->GetEntry(static_cast<uint32_t>(e)) : nullptr);
  }
  for (const uint32_t slot : kSlotArrays) {
    const S_SHADER_PARAM_SLOT& p = block->Slot(slot);
    // A wider range still pending is kept: rows 1 to 3 pending with k = 2 give an end of 4, so
    // rows 0 to 3 are marked.
    const uint32_t end =
        std::max<uint32_t>(p.changedCount ? p.firstChanged + p.changedCount : 0, k);
    block->MarkRowsChanged(slot, 0, end);
  }
}

int32_t CMultiBRDFShader::UsageState(uint16_t usage) const {
  const int32_t found = MaterialEntryForUsage(*this, usage);
  if (found < 0) return -1;
  const auto a = static_cast<uint32_t>(found);
  const ModelMaterial& material = GetStageList();
  // The material records no index of its first entry: entry 0 is judged against 0, any later
  // entry against entry 0's factor.
  const uint16_t reference = a == 0 ? 0 : material.textures[0].values[kEntryFactorWord];
  // With entry 0's factor at 5, a later entry at 7 gives 1; one at 5 gives 1 only when the stage
  // variant carries the flag.
  if (material.textures[a].values[kEntryFactorWord] != reference) return 1;
  const S_STAGE_ENTRY* variant = StageVariantRecord(*this);
  return variant && (variant->flags & kVariantKeepsNormalMap) ? 1 : 0;
}

void CMultiBRDFShader::RequestUsageStates() {
  RequestKeyWord(multi_brdf_key::kState128, UsageState(kBrdfUsageA));
  RequestKeyWord(multi_brdf_key::kState129, UsageState(kBrdfUsageB));
}

void CMultiBRDFShader::CommitChanges() {
  FillSlots();
  if (HasMaterialEntries(*this)) {
    // UsageState reads the current pass's register table, so with this flag set the pass and
    // stages are refreshed first. The new states may change the key, hence the second refresh.
    if (GetFlags() & shader_flag::kRefreshSamplers) RefreshTechniqueAndStages(*this);
    RequestUsageStates();
    RefreshTechniqueAndStages(*this);
  }
  if (stage_ >= 0) {
    CDX9TexContext* lookup = data_ ? data_->GetTextureContext() : nullptr;
    SetSamplerTexture(static_cast<uint32_t>(stage_), lookup ? lookup->Record(0) : nullptr);
  }
  // Run again to pick up a count or index changed by the steps above, before the base commit takes
  // the parameters.
  FillSlots();
  CShader::CommitChanges();
}

void CMultiBRDFShader::ApplySamplerList() {
  CShader::ApplySamplerList();
  for (const bool pixel : {false, true}) {
    // The table asked for with false goes first, and the first usable stage wins. When neither
    // names one, stage_ keeps its earlier value.
    const S_SAMPLER_REGISTER* record = GetRegisterTable(pixel).Find(kBrdfLookupUsage);
    if (record && record->stage < kShaderSamplers) {
      stage_ = record->stage;
      return;
    }
  }
}

bool CMultiBRDFShader::IsTechniqueUsable(const uint8_t* candidate, uint8_t* request) {
  if (!CShader::IsTechniqueUsable(candidate, request)) return false;
  const auto servedBy = [&](uint32_t word) {
    const int32_t c = KeyWord(candidate, word), r = KeyWord(request, word);
    // A candidate with state 1 also serves a request for 0, not the reverse, and -1 matches only
    // -1.
    return c == r || (c == 1 && r == 0);
  };
  // Counts may differ when both sides have -1 for code 128: a candidate for 4 models then passes
  // this test for a request of 2.
  const bool countsAgree =
      KeyWord(candidate, multi_brdf_key::kCount) == KeyWord(request, multi_brdf_key::kCount) ||
      (KeyWord(candidate, multi_brdf_key::kState128) == -1 &&
       KeyWord(request, multi_brdf_key::kState128) == -1);
  return countsAgree && servedBy(multi_brdf_key::kState129) && servedBy(multi_brdf_key::kState128);
}

void CMultiBRDFShader::ResolveParamRefs(ModelShaderParamSet& params) {
  CShader::ResolveParamRefs(params);
  if (!data_ || !data_->HasNames()) return;
  ModelShaderParam* indices = nullptr;
  for (uint32_t i = 0; i < params.count && !indices; ++i) {
    if (IsMBIdx(params.params[i].name) && params.params[i].value) indices = &params.params[i];
  }
  if (!indices) return;
  // The last term keeps writes inside the value: 6 bytes hold one whole index.
  const uint32_t n =
      std::min({uint32_t{indices->elementCount}, kBrdfSlots, indices->valueBytes / 4});
  // The indices live in the model's own block, which the binding is meant to update.
  auto* values = static_cast<int32_t*>(const_cast<void*>(indices->value));
  for (uint32_t i = 0; i < params.count; ++i) {
    const ModelShaderParam& p = params.params[i];
    if (!p.name || std::strcmp(p.name, "MBName") != 0 || !p.value) continue;
    const auto* text = static_cast<const char*>(p.value);
    const uint32_t length = static_cast<uint32_t>(strnlen(text, p.valueBytes));
    // One byte more than the text, so that a line as long as the text keeps its zero byte.
    auto* line = static_cast<char*>(GetAllocator()->Allocate(length + 1, kShaderAllocationTag));
    if (!line) continue;
    uint32_t at = 0;
    for (uint32_t j = 0; j < n && at < length; ++j) {
      uint32_t end = at;
      while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
      std::memcpy(line, text + at, end - at);
      line[end - at] = '\0';
      // A carriage return with its line feed counts as one break: after the text "one" the next
      // line starts at 5 with the pair and at 4 with a line feed alone. An empty line still uses
      // up its index element.
      at = end + (end + 1 < length && text[end] == '\r' ? 2 : 1);
      const int32_t index = data_->FindIndex(line);
      if (index != -1 && index != values[j]) values[j] = index;
    }
    GetAllocator()->Free(line);
  }
}

uint32_t CMultiBRDFShader::GetParamValueCount(const char* param, const char* description) const {
  if (IsMBIdx(param)) return data_ ? data_->GetCount() : 0;
  return CountListItems(description);
}

uint32_t CMultiBRDFShader::GetParamValueName(char* buffer, uint32_t length, const char* param,
                                             const char* description, uint32_t i) const {
  if (!IsMBIdx(param)) return GetListItem(description, i, buffer, length);
  if (!buffer) return 0;
  if (length > 0) buffer[0] = '\0';
  if (!data_ || i >= data_->GetCount()) return 0;
  if (!data_->HasNames()) return WriteDecimal(buffer, length, i);
  const char* name = data_->GetName(i);
  const uint32_t n = data_->GetNameLength(i);
  // A name that does not fit returns its full length with nothing copied, so 4 characters need a
  // length of 5. Numbers from WriteDecimal return 0 in that case.
  if (!name || n >= length) return n;
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
  return n;
}

CShader* CreateMultiBRDFShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                               IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CMultiBRDFShader>(stream, args, blobAllocator);
}

CShader* CreateMultiBRDFNormalMapShader(IInputStream& stream, const S_SHADER_CREATE_ARGS& args,
                                        IMemoryAllocator* blobAllocator) {
  return CreateShaderFromStream<CMultiBRDFNormalMapShader>(stream, args, blobAllocator);
}

}  // namespace obgl
