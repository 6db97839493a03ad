// CMapNode: the 1,500 named places of the strategy map: where a base stands or may be
// built, where a tribe sits or where a placed building stands. Each node is bound to at
// most one vertex of the map graph; roads join nodes. The fixed data gives the name; the
// scenario or save gives the province, position, occupant and the strategic-point works a
// clan has raised on it.
//
// The free functions answer what stands on the node under a map-graph element; a link has
// no node (node index 0xFFFF), so every one of them answers null, false or "" for it.
#pragma once

#include "game/core/map_point.h"
#include "game/world/entity_ref.h"
#include "game/world/world_record.h"

#include <cstdint>

class CKokujin;
class CKuni;
class CKyoten;
class CMapGraphElement;
class CMapGraphVertex;
class CSeiryoku;
class CShisetsuObj;

class CMapNode : public CBasicRecord {
 public:
  static constexpr int kType = 2;
  static constexpr std::uint8_t kMaxFortLevel = 2;
  // terrainFlags: bit 0 a tribe site; bit 2 a base founded here gets main building kind 8.
  static constexpr std::uint8_t kTribeSiteFlag = 1u << 0;
  static constexpr std::uint8_t kKeepKind8Flag = 1u << 2;

  int GetType() const override { return kType; }
  // An empty name marks a free slot.
  bool IsValid() const override { return name[0] != '\0'; }
  const char* GetName() const override;
  // Province, point, occupant, works clan and level, the spare byte and the terrain flags;
  // true when the archive has counted no error.
  bool Serialize(CArchive& archive) override;
  // The 21 name bytes.
  bool SerializeFixed(CArchive& archive) override;

  // Every field empty, as a free slot.
  void Reset();
  std::int32_t GetIndex() const;
  // Copies at most 20 characters; the name stays terminated.
  void SetName(const char* text);

  CKuni* GetKuni() const { return kuni_; }
  void SetKuni(CKuni* kuni) { kuni_ = kuni; }
  MapPoint GetPoint() const { return point_; }
  void SetPoint(const MapPoint& point) { point_ = point; }

  const CEntityRef& GetOccupant() const { return occupant_; }
  // The occupant becomes the building (kind 2), base (kind 3) or tribe (kind 15); null
  // leaves it empty.
  void SetOccupantShisetsuObj(CShisetsuObj* building) { occupant_.SetShisetsuObj(building); }
  void SetOccupantKyoten(CKyoten* base) { occupant_.SetKyoten(base); }
  void SetOccupantKokujin(CKokujin* tribe) { occupant_.SetKokujin(tribe); }
  void ClearOccupant() { occupant_.Release(); }

  CSeiryoku* GetFortClan() const { return fortClan_; }
  void SetFortClan(CSeiryoku* clan) { fortClan_ = clan; }
  std::uint8_t GetFortLevel() const { return fortLevel_; }
  // Stores the level clamped to 0..2.
  void SetFortLevel(std::int32_t level);
  std::uint8_t GetSpareByte() const { return spareByte_; }
  void SetSpareByte(std::uint8_t value) { spareByte_ = value; }
  std::uint8_t GetTerrainFlags() const { return terrainFlags_; }
  void SetTerrainFlags(std::uint8_t flags) { terrainFlags_ = flags; }
  bool IsTribeSite() const { return (terrainFlags_ & kTribeSiteFlag) != 0; }
  // The node has a province and the province is not closed.
  bool IsKuniOpen() const;

  char name[21] = {};

 private:
  CKuni* kuni_ = nullptr;
  MapPoint point_;
  CEntityRef occupant_;
  CSeiryoku* fortClan_ = nullptr;
  std::uint8_t fortLevel_ = 0;
  std::uint8_t spareByte_ = 0;
  std::uint8_t terrainFlags_ = 0;
};

// ---- what stands on the node of a map-graph element
CMapNode* GetObjectNode(const CMapGraphElement* element);
bool HasBaseOccupant(const CMapGraphElement* element);
bool HasKokujinOccupant(const CMapGraphElement* element);
CKyoten* GetObjectNodeBase(const CMapGraphElement* element);
CKuni* GetObjectNodeKuni(const CMapGraphElement* element);
// The building standing on the node when it is a keep (kind 7 or 8) linked to a base.
CShisetsuObj* GetActiveShisetsuObj(const CMapGraphElement* element);
// An active building stands there whose owner clan differs from owner (null: any).
bool HasForeignShisetsuObj(const CMapGraphElement* element, const CSeiryoku* owner);
bool IsElementTribeSite(const CMapGraphElement* element);
// The element's kind byte is 3 or 4.
bool IsElementKind3or4(const CMapGraphElement* element);
// The name of the map node a graph element stands on; "" for a link, null or no node.
const char* GetElementNodeName(const CMapGraphElement* element);
// The kind word of a base on the node (the suffix of its name): "Palace" for a node of
// province 0, else "Castle"; "" for no node.
const char* GetNodeBaseTitle(const CMapNode* node);
// GetNodeBaseTitle of the element's node; "" for no element.
const char* GetElementBaseTitle(const CMapGraphElement* element);

// ---- nodes of an occupant, first in id order; null when none
CMapNode* FindNodeOfShisetsuObj(const CShisetsuObj* building);
CMapNode* FindNodeOfKyoten(const CKyoten* base);

// ---- the vertices of bases and nodes
CMapGraphVertex* GetNodeNetworkVertex(const CMapNode* node);
CMapGraphVertex* GetKyotenNetworkVertex(const CKyoten* base);
CMapGraphVertex* GetKyotenNetworkVertexById(std::int32_t id);
// Empties the occupant of the base's node and answers the node's vertex.
CMapGraphVertex* DetachKyotenFromNode(const CKyoten* base);
