// CMapNode: the named places of the strategy map, and what stands on them.
#include "game/world/map/map_node.h"

#include "game/save/archive.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_graph.h"
#include "game/world/record_names.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"

#include <algorithm>
#include <cstring>

// Keeps a node's own state and its transfer through an archive, then answers questions that start
// from a graph element, an occupant or a base. Element queries pass through GetObjectNode, which
// turns the element's node index into a node record, so one null test covers both a missing
// element and a link. The searches by occupant go the other way and scan the node table in id
// order. The vertex lookups at the end use the node id as the key into the graph's node-to-vertex
// table, and so give null until the graph is built.
const char* CMapNode::GetName() const { return FieldText(name); }

// The cleared name is what makes IsValid false. The graph's node-to-vertex table is not touched,
// so a vertex bound to this id stays bound.
void CMapNode::Reset() {
  std::memset(name, 0, sizeof name);
  kuni_ = nullptr;
  point_ = {};
  occupant_.Release();
  fortClan_ = nullptr;
  fortLevel_ = 0;
  spareByte_ = 0;
  terrainFlags_ = 0;
}

std::int32_t CMapNode::GetIndex() const { return RecordIdOf(this); }

void CMapNode::SetName(const char* text) {
  // The whole array is zeroed first because strncpy adds no terminator when it fills its limit: a
  // text of 25 characters leaves 20 of them and a zero in the last byte. A null text just empties
  // the name, which frees the slot.
  std::memset(name, 0, sizeof name);
  if (text != nullptr) std::strncpy(name, text, sizeof name - 1);
}

void CMapNode::SetFortLevel(std::int32_t level) {
  // Clamping comes before the narrowing cast: 256 is stored as 2, where casting first would wrap
  // it to 0.
  fortLevel_ = static_cast<std::uint8_t>(std::clamp<std::int32_t>(level, 0, kMaxFortLevel));
}

bool CMapNode::IsKuniOpen() const { return kuni_ != nullptr && kuni_->GetClosedByte() == 0; }

bool CMapNode::Serialize(CArchive& archive) {
  // The order of these transfers is the record's layout in the archive, so moving or adding one
  // changes how saved data is read.
  TransferKuniRef(archive, kuni_);
  archive.Transfer(point_.x);
  archive.Transfer(point_.y);
  occupant_.Serialize(archive);
  TransferSeiryokuRef(archive, fortClan_);
  archive.Transfer(fortLevel_);
  archive.Transfer(spareByte_);
  archive.Transfer(terrainFlags_);
  return archive.GetErrorCount() == 0;
}

bool CMapNode::SerializeFixed(CArchive& archive) {
  TransferBytes(archive, name);
  return archive.GetErrorCount() == 0;
}

// ---- what stands on the node of a map-graph element ----------------------------------------

CMapNode* GetObjectNode(const CMapGraphElement* element) {
  return element != nullptr ? LookupRecord<CMapNode>(element->GetNodeIndex()) : nullptr;
}

bool HasBaseOccupant(const CMapGraphElement* element) {
  return GetObjectNodeBase(element) != nullptr;
}

bool HasKokujinOccupant(const CMapGraphElement* element) {
  const CMapNode* node = GetObjectNode(element);
  return node != nullptr && node->GetOccupant().GetKokujinRaw() != nullptr;
}

CKyoten* GetObjectNodeBase(const CMapGraphElement* element) {
  const CMapNode* node = GetObjectNode(element);
  return node != nullptr ? node->GetOccupant().GetKyotenRaw() : nullptr;
}

CKuni* GetObjectNodeKuni(const CMapGraphElement* element) {
  const CMapNode* node = GetObjectNode(element);
  return node != nullptr ? node->GetKuni() : nullptr;
}

namespace {

// A keep (facility kind 7 or 8) that belongs to a base.
bool IsActiveKeep(const CShisetsuObj* building) {
  // The null test comes first because callers pass the raw occupant. A keep without a base counts
  // as absent for every function built on this test.
  return building != nullptr && (building->IsKindId(7) || building->IsKindId(8)) &&
         building->GetKyoten() != nullptr;
}

}  // namespace

CShisetsuObj* GetActiveShisetsuObj(const CMapGraphElement* element) {
  const CMapNode* node = GetObjectNode(element);
  CShisetsuObj* building = node != nullptr ? node->GetOccupant().GetShisetsuObjRaw() : nullptr;
  return IsActiveKeep(building) ? building : nullptr;
}

bool HasForeignShisetsuObj(const CMapGraphElement* element, const CSeiryoku* owner) {
  const CShisetsuObj* building = GetActiveShisetsuObj(element);
  // A keep with no owner clan is foreign to any given owner.
  return building != nullptr && (owner == nullptr || building->GetOwnerClan() != owner);
}

bool IsElementTribeSite(const CMapGraphElement* element) {
  const CMapNode* node = GetObjectNode(element);
  return node != nullptr && node->IsTribeSite();
}

bool IsElementKind3or4(const CMapGraphElement* element) {
  // This reads the element's own kind byte, not the node, so a link can match as well.
  return element != nullptr && (element->kind == 3 || element->kind == 4);
}

const char* GetElementNodeName(const CMapGraphElement* element) {
  const CMapNode* node = GetObjectNode(element);
  return node != nullptr ? node->GetName() : "";
}

const char* GetNodeBaseTitle(const CMapNode* node) {
  if (node == nullptr) return "";
  // A node without a province is titled "Castle".
  return node->GetKuni() != nullptr && node->GetKuni()->GetIndex() == 0 ? "Palace" : "Castle";
}

const char* GetElementBaseTitle(const CMapGraphElement* element) {
  return GetNodeBaseTitle(GetObjectNode(element));
}

// ---- nodes of an occupant ------------------------------------------------------------------

CMapNode* FindNodeOfShisetsuObj(const CShisetsuObj* building) {
  if (!IsActiveKeep(building)) return nullptr;
  const std::int32_t count = RecordCountOf<CMapNode>();
  for (std::int32_t id = 0; id < count; ++id) {
    CMapNode* node = LookupRecord<CMapNode>(id);
    if (node->GetOccupant().GetShisetsuObjRaw() == building) return node;
  }
  return nullptr;
}

CMapNode* FindNodeOfKyoten(const CKyoten* base) {
  // Without this test a null base would match the first node that holds no base, since both
  // pointers would be null.
  if (base == nullptr) return nullptr;
  const std::int32_t count = RecordCountOf<CMapNode>();
  for (std::int32_t id = 0; id < count; ++id) {
    CMapNode* node = LookupRecord<CMapNode>(id);
    if (node->GetOccupant().GetKyotenRaw() == base) return node;
  }
  return nullptr;
}

// ---- the vertices of bases and nodes -------------------------------------------------------

CMapGraphVertex* GetNodeNetworkVertex(const CMapNode* node) {
  const std::int32_t id = node != nullptr ? node->GetIndex() : -1;
  return id >= 0 ? CMapGraph::GetInstance().GetNodeVertex(static_cast<std::uint32_t>(id)) : nullptr;
}

CMapGraphVertex* GetKyotenNetworkVertex(const CKyoten* base) {
  if (base == nullptr) return nullptr;
  // A node the table holds has the base's node index as its id: the vertex is read by the
  // index, without finding the id again from the node's address (every base at every step).
  const std::int32_t id = base->GetNodeIndex();
  return LookupRecord<CMapNode>(id) != nullptr
             ? CMapGraph::GetInstance().GetNodeVertex(static_cast<std::uint32_t>(id))
             : nullptr;
}

CMapGraphVertex* GetKyotenNetworkVertexById(std::int32_t id) {
  // An id without a record becomes a null base, which is answered with null.
  return GetKyotenNetworkVertex(LookupRecord<CKyoten>(id));
}

CMapGraphVertex* DetachKyotenFromNode(const CKyoten* base) {
  if (base == nullptr) return nullptr;
  CMapNode* node = LookupRecord<CMapNode>(base->GetNodeIndex());
  // Whatever occupies the node is removed, with no comparison to this base. The vertex's GetKyoten
  // reads the same occupant, so it answers null from here on, while the node still leads to its
  // vertex.
  if (node != nullptr) node->ClearOccupant();
  return GetNodeNetworkVertex(node);
}
