#pragma once
// Layers, blocks and symbol-table names of the working drawing, for the
// plug-ins' commands and dialogs.
//
// The plug-ins' own layers: "VEXAMETRIC_10" and "VEXAMETRIC_VxTheo", both
// colour 6 and linetype "CONTINUOUS".

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "cadhost/arx/dbmain.h"

// The id of the layer, created when absent ("VEXAMETRIC: Create Layer: %s\n"
// is printed then; thawed, on, unlocked, with the colour and, when given,
// the linetype). An existing layer is left as it is. The null id for an
// empty name or a drawing whose layer table cannot be opened. A null
// database means the working drawing.
AcDbObjectId AcDbCreateLayer(AcDbDatabase* database, const char* layerName, const char* linetypeName, int colorIndex);
AcDbObjectId AcDbGetMainLayer(AcDbDatabase* database = nullptr);
AcDbObjectId AcDbGetVxTheoLayer(AcDbDatabase* database = nullptr);

// True when the entity's layer is frozen, off or locked; false (with a line
// on the debug channel) when the layer is null or cannot be opened.
bool AcDbIsFrozenOrInInvisibleLayer(const AcDbEntity* entity);
// Thaws the layer, turns it on and unlocks it.
void AcDbEnableAndSetLayerVisible(AcDbObjectId layer);

// Append the name of every record of the working drawing's layer,
// linetype or block table (layout blocks included) in table order; return
// the array's new size (0 without a drawing).
int AcDbGetLayerNames(std::vector<std::string>& names);
int AcDbGetLinetypeNames(std::vector<std::string>& names);
int AcDbGetBlockNames(std::vector<std::string>& names);

// The block's preview icon as an image, null when the drawing, the block
// table, the block or its icon is missing or the icon cannot be read.
QImage AcDbGetBlockPreviewBitmap(const char* blockName);
// A packed device-independent bitmap (header, colour table, bits) as an
// image: 1, 4, 8, 24 and 32 bits per pixel, uncompressed; the colour table
// has the header's used-colour count of entries, else 2, 16 or 256 for 1, 4
// or 8 bits per pixel, else none. Null for anything it cannot read.
QImage AcDbPackedDibToImage(const std::vector<std::uint8_t>& dib);

// Inserts a reference of the block, transformed by the matrix, into the
// model space; on the layer when one is given. False (alerted or printed)
// when the drawing, the block table or the block is missing.
bool AcDbInsertBlock(const char* blockName, const AcGeMatrix3d& transform, const char* layerName);
bool AcDbInsertBlock(const char* blockName, const AcGeMatrix3d& transform);

// The host variable TEXTSIZE, 0 when it cannot be read.
double AcDbGetTextSize();
// The host variable CLAYER ("" when it cannot be read), in a process-wide
// buffer that the next call overwrites.
const char* AcDbGetCurrentLayerName();
