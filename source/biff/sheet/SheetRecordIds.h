// Identifiers of the sheet records that have no class of their own: the sheet keeps them as
// bytes, or reads them inside a record that has a class. A record with a class is named by its
// class's kId; each identifier here is named once, so that searching for a number finds one line.
#pragma once

#include "core/LittleEndian.h"

namespace korvo {
namespace sheetid {

// Cells and formulas
inline constexpr u16 kRString = 0x00D6;
inline constexpr u16 kString = 0x0207;
inline constexpr u16 kArray = 0x0221;
inline constexpr u16 kTable = 0x0236;
// Default column width: its class lives with the book records.
inline constexpr u16 kDxGCol = 0x0099;
// A BIFF2-era Dimensions that some writers still put in BIFF5 sheets.
inline constexpr u16 kDimensionsBiff2 = 0x0000;

// Page texts: one class template serves both
inline constexpr u16 kHeader = 0x0014;
inline constexpr u16 kFooter = 0x0015;

// Settings and views kept as bytes
inline constexpr u16 kHeaderFooter = 0x089C;
inline constexpr u16 kSort = 0x0090;
inline constexpr u16 kDropDownObjIds = 0x0874;
inline constexpr u16 kAutoFilterInfo = 0x009D;
inline constexpr u16 kFilterMode = 0x009B;
inline constexpr u16 kEntExU2 = 0x01C2;
inline constexpr u16 kDCon = 0x0050;
inline constexpr u16 kCodeName = 0x01BA;
inline constexpr u16 kCountry = 0x008C;

// The drawing layer
inline constexpr u16 kMsoDrawing = 0x00EC;
inline constexpr u16 kMsoDrawingSelection = 0x00ED;
inline constexpr u16 kImData = 0x007F;

// Rules: data validation and conditional formats
inline constexpr u16 kDVal = 0x01B2;
inline constexpr u16 kDV = 0x01BE;
inline constexpr u16 kCondFmt = 0x01B0;
inline constexpr u16 kCF = 0x01B1;
inline constexpr u16 kCF12 = 0x087A;

// A BIFF5 sheet's own link table
inline constexpr u16 kExternCount = 0x0016;
inline constexpr u16 kExternSheet = 0x0017;

// Tables: the records after a FeatHdr11
inline constexpr u16 kFeature11 = 0x0872;
inline constexpr u16 kList12 = 0x0877;
inline constexpr u16 kFeature12 = 0x0878;
inline constexpr u16 kAutoFilter12 = 0x087E;
inline constexpr u16 kSortData = 0x0895;

}  // namespace sheetid
}  // namespace korvo
