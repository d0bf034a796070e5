// A1 cell references to and from zero-based rows and columns, and the legacy 16-bit password
// verifier of sheet and workbook protection.
#pragma once

#include <string>

namespace korvo {

class ExcelUtil {
public:
  ExcelUtil() = delete;

  // Largest row and column of a reference (the .xlsx grid, used for both file formats).
  static constexpr int kMaxRow = 1048575;
  static constexpr int kMaxCol = 16383;

  // Appends the letters of a column that is at least 0: 0 is A, 26 AA, 16383 XFD.
  static void makeCol(std::wstring& out, int col);
  // The A1 reference, with '$' before the column / row when it is not relative. Row -1 stands
  // for a whole column (no row number). Throws "row must be in range 0-1048575" (tested first)
  // or "col must be in range 0-16383".
  static std::wstring rowColToAddr(int row, int col, bool rowRelative, bool colRelative);
  // Reads a reference such as "$B$3" or "B2:C3" (only the first cell counts). A text without
  // digits gives row -1, one without letters column -1. Any output pointer may be null. Throws
  // "can't convert string to int" for a row beyond the int range and "col must be in range
  // 0-16383" for column text whose number does not fit an int; no other check is made, so
  // callers test the grid themselves.
  static void addrToRowCol(const std::wstring& addr, int* row, int* col, bool* rowRelative,
                           bool* colRelative);
  // Whether a spreadsheet program accepts the text as a sheet name: not empty, no control
  // character, none of : \ / ? * [ ], and no apostrophe at either end.
  static bool validSheetName(const std::wstring& name);
  // The password verifier ([MS-OFFCRYPTO] method 1) of a zero-terminated password; the empty
  // password gives 0xCE4B. The narrow form hashes the UTF-8 bytes as signed values, the wide
  // form whole code points, so the two agree for ASCII passwords only.
  template <class C>
  static unsigned short passwordCode(const C* password);
};

template <>
unsigned short ExcelUtil::passwordCode<char>(const char* password);
template <>
unsigned short ExcelUtil::passwordCode<wchar_t>(const wchar_t* password);

}  // namespace korvo
