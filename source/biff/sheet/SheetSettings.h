// The sheet-level setting records: calculation settings, heading and gridline printing, outline
// gutters, default row height and column width, sheet flags and the Uncalced marker. Each is
// built with the value a new sheet holds.
#pragma once

#include "biff/book/FixedRecord.h"

namespace korvo {

// CalcMode (0x000D): the calculation mode. Some writers append two bytes; whatever follows the
// value is dropped. A record too short for the value fails.
template <class C>
class CalcMode : public ValueRecord<C, CalcMode<C>, u16> {
public:
  static constexpr u16 kId = 0x000D;
  static constexpr const char* kName = "CalcMode";
  static constexpr const char* kField = "fAutoRecalc";
  static bool acceptsSize(u16 size, u16 layout) { return size >= layout; }
  CalcMode() : ValueRecord<C, CalcMode<C>, u16>(1) {}
};

template <class C>
class CalcCount : public ValueRecord<C, CalcCount<C>, u16> {
public:
  static constexpr u16 kId = 0x000C;
  static constexpr const char* kName = "CalcCount";
  static constexpr const char* kField = "cCalc";
  CalcCount() : ValueRecord<C, CalcCount<C>, u16>(100) {}
};

// CalcRefMode (0x000F): 1 for A1 references, 0 for R1C1.
template <class C>
class CalcRefMode : public ValueRecord<C, CalcRefMode<C>, u16> {
public:
  static constexpr u16 kId = 0x000F;
  static constexpr const char* kName = "CalcRefMode";
  static constexpr const char* kField = "fRefA1";
  CalcRefMode() : ValueRecord<C, CalcRefMode<C>, u16>(1) {}
};

template <class C>
class CalcIter : public ValueRecord<C, CalcIter<C>, u16> {
public:
  static constexpr u16 kId = 0x0011;
  static constexpr const char* kName = "CalcIter";
  static constexpr const char* kField = "vfIter";
  CalcIter() : ValueRecord<C, CalcIter<C>, u16>(0) {}
};

template <class C>
class CalcDelta : public ValueRecord<C, CalcDelta<C>, double> {
public:
  static constexpr u16 kId = 0x0010;
  static constexpr const char* kName = "CalcDelta";
  static constexpr const char* kField = "numDelta";
  CalcDelta() : ValueRecord<C, CalcDelta<C>, double>(0.001) {}
};

template <class C>
class CalcSaveRecalc : public ValueRecord<C, CalcSaveRecalc<C>, u16> {
public:
  static constexpr u16 kId = 0x005F;
  static constexpr const char* kName = "CalcSaveRecalc";
  static constexpr const char* kField = "fSaveRecalc";
  CalcSaveRecalc() : ValueRecord<C, CalcSaveRecalc<C>, u16>(1) {}
};

template <class C>
class PrintRowCol : public ValueRecord<C, PrintRowCol<C>, u16> {
public:
  static constexpr u16 kId = 0x002A;
  static constexpr const char* kName = "PrintRowCol";
  static constexpr const char* kField = "printRwCol";
  PrintRowCol() : ValueRecord<C, PrintRowCol<C>, u16>(0) {}
};

template <class C>
class PrintGrid : public ValueRecord<C, PrintGrid<C>, u16> {
public:
  static constexpr u16 kId = 0x002B;
  static constexpr const char* kName = "PrintGrid";
  static constexpr const char* kField = "fPrintGrid";
  PrintGrid() : ValueRecord<C, PrintGrid<C>, u16>(0) {}
};

template <class C>
class GridSet : public ValueRecord<C, GridSet<C>, u16> {
public:
  static constexpr u16 kId = 0x0082;
  static constexpr const char* kName = "GridSet";
  static constexpr const char* kField = "reserved";
  GridSet() : ValueRecord<C, GridSet<C>, u16>(1) {}
};

// WsBool (0x0081): sheet flags; 0x0040 summary rows below, 0x0080 summary columns right,
// 0x0100 fit to pages. The other bits are kept as read.
template <class C>
class WsBool : public ValueRecord<C, WsBool<C>, u16> {
public:
  static constexpr u16 kId = 0x0081;
  static constexpr const char* kName = "WsBool";
  static constexpr const char* kField = "flags";
  static constexpr u16 kRowSumsBelow = 0x0040;
  static constexpr u16 kColSumsRight = 0x0080;
  static constexpr u16 kFitToPage = 0x0100;
  WsBool() : ValueRecord<C, WsBool<C>, u16>(0x04C1) {}
};

// DefColWidth (0x0055): the default column width in characters. A 4-byte form is read (its
// second word dropped) and written back with 2 bytes.
template <class C>
class DefColWidth : public ValueRecord<C, DefColWidth<C>, u16> {
public:
  static constexpr u16 kId = 0x0055;
  static constexpr const char* kName = "DefColWidth";
  static constexpr const char* kField = "cchdefColWidth";
  static bool acceptsSize(u16 size, u16 layout) { return size == layout || size == layout + 2; }
  DefColWidth() : ValueRecord<C, DefColWidth<C>, u16>(8) {}
};

// Uncalced (0x005E): marks a sheet saved without recalculation. The sheet writes it back only
// when the file held one; the flag of its presence belongs to the sheet.
template <class C>
class Uncalced : public ValueRecord<C, Uncalced<C>, u16> {
public:
  static constexpr u16 kId = 0x005E;
  static constexpr const char* kName = "Uncalced";
  static constexpr const char* kField = "reserved";
  Uncalced() : ValueRecord<C, Uncalced<C>, u16>(0) {}
};

// Guts (0x0080): outline gutter sizes and the number of outline levels in use.
template <class C>
class Guts : public FixedRecord<C, Guts<C>> {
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
template <class C>
class DefaultRowHeight : public FixedRecord<C, DefaultRowHeight<C>> {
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
