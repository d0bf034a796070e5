// The sheet-level setting records: calculation settings, heading and gridline printing, outline
// gutters, default row height and column width, sheet flags and the Uncalced marker. Each is
// built with the value a new sheet holds.
#pragma once

#include "biff/stream/FixedRecord.h"

namespace korvo {

// CalcMode (0x000D): the calculation mode. Some writers append two bytes; whatever follows the
// value is kept and written back after it. A record too short for the value fails.
class CalcMode : public ValueRecord<CalcMode, u16> {
public:
  static constexpr u16 kId = 0x000D;
  static constexpr const char* kName = "CalcMode";
  static constexpr const char* kField = "fAutoRecalc";
  CalcMode() : ValueRecord<CalcMode, u16>(1) {}
};

KORVO_VALUE_RECORD(CalcCount, u16, 0x000C, cCalc, 100)
// CalcRefMode (0x000F): 1 for A1 references, 0 for R1C1.
KORVO_VALUE_RECORD(CalcRefMode, u16, 0x000F, fRefA1, 1)
KORVO_VALUE_RECORD(CalcIter, u16, 0x0011, vfIter, 0)
KORVO_VALUE_RECORD(CalcDelta, double, 0x0010, numDelta, 0.001)
KORVO_VALUE_RECORD(CalcSaveRecalc, u16, 0x005F, fSaveRecalc, 1)
KORVO_VALUE_RECORD(PrintRowCol, u16, 0x002A, printRwCol, 0)
KORVO_VALUE_RECORD(PrintGrid, u16, 0x002B, fPrintGrid, 0)
KORVO_VALUE_RECORD(GridSet, u16, 0x0082, reserved, 1)

// WsBool (0x0081): sheet flags; 0x0040 summary rows below, 0x0080 summary columns right,
// 0x0100 fit to pages. The other bits are kept as read.
class WsBool : public ValueRecord<WsBool, u16> {
public:
  static constexpr u16 kId = 0x0081;
  static constexpr const char* kName = "WsBool";
  static constexpr const char* kField = "flags";
  static constexpr u16 kRowSumsBelow = 0x0040;
  static constexpr u16 kColSumsRight = 0x0080;
  static constexpr u16 kFitToPage = 0x0100;
  WsBool() : ValueRecord<WsBool, u16>(0x04C1) {}
};

// DefColWidth (0x0055): the default column width in characters. A 4-byte form is read and
// written back with its second word as read.
class DefColWidth : public ValueRecord<DefColWidth, u16> {
public:
  static constexpr u16 kId = 0x0055;
  static constexpr const char* kName = "DefColWidth";
  static constexpr const char* kField = "cchdefColWidth";
  DefColWidth() : ValueRecord<DefColWidth, u16>(8) {}
};

// Uncalced (0x005E): marks a sheet saved without recalculation. The sheet writes it back only
// when the file held one; the flag of its presence belongs to the sheet.
KORVO_VALUE_RECORD(Uncalced, u16, 0x005E, reserved, 0)

// Guts (0x0080): outline gutter sizes and the number of outline levels in use.
class Guts : public FixedRecord<Guts> {
public:
  static constexpr u16 kId = 0x0080;
  static constexpr const char* kName = "Guts";

  u16 rowGutter() const { return dxRwGut_; }
  u16 colGutter() const { return dyColGut_; }
  u16 rowLevels() const { return iLevelRwMac_; }
  u16 colLevels() const { return iLevelColMac_; }
  void set(u16 rowGutter, u16 colGutter, u16 rowLevels, u16 colLevels) {
    dxRwGut_ = rowGutter;
    dyColGut_ = colGutter;
    iLevelRwMac_ = rowLevels;
    iLevelColMac_ = colLevels;
  }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("dxRwGut", self.dxRwGut_);
    visit("dyColGut", self.dyColGut_);
    visit("iLevelRwMac", self.iLevelRwMac_);
    visit("iLevelColMac", self.iLevelColMac_);
  }

private:
  u16 dxRwGut_ = 0;
  u16 dyColGut_ = 0;
  u16 iLevelRwMac_ = 0;
  u16 iLevelColMac_ = 0;
};

// DefaultRowHeight (0x0225): flags and the height in twips of rows without a Row record.
class DefaultRowHeight : public FixedRecord<DefaultRowHeight> {
public:
  static constexpr u16 kId = 0x0225;
  static constexpr const char* kName = "DefaultRowHeight";

  u16 flags() const { return flags_; }
  void setFlags(u16 flags) { flags_ = flags; }
  u16 height() const { return miyRw_; }
  void setHeight(u16 twips) { miyRw_ = twips; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("flags", self.flags_);
    visit("miyRw", self.miyRw_);
  }

private:
  u16 flags_ = 0;
  u16 miyRw_ = 255;
};

}  // namespace korvo
