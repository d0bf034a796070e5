// What an .xlsx worksheet needs of the book that owns it: the message, the text settings (UTF-8,
// R1C1, list separator), the shared strings, the styles (style ids, formats by index, the digit
// width), auto-fit, the other parts of the package with their relationships, and the workbook
// part where the sheet's name, visibility and defined names live. The .xlsx book implements it
// beside IBookT; keeping the link this narrow lets a sheet be built and tested without the whole
// book.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CaseInsensitiveLess.h"
#include "korvo/IFormatT.h"
#include "core/kverror.h"
#include "korvo/ISheetT.h"
#include "xml/generated/Flavours.h"
#include "xml/objects/PicInfo.h"

namespace korvo {

class Relationships;
class XFile;
template <class Tag>
class SharedStrings;

template <class C, class Tag>
class XMLSheetBookT {
public:
  using PartMap = std::map<std::wstring, XFile*, CaseInsensitiveLess>;
  using Workbook = typename Sml<Tag>::c_workbook;

  virtual ~XMLSheetBookT() = default;

  // ---- text settings ----
  // The message that every public operation of the book and its sheets rewrites. It lives as
  // long as the book, so a sheet may keep a reference to it.
  virtual std::string& message() const = 0;
  // True when char text at the interface is UTF-8.
  virtual bool utf8Mode() const = 0;
  // The list separator that formulas take and show (',' or ';').
  virtual int listSep() const = 0;
  // True when formulas are shown and taken in R1C1 notation. (Same signature as the book
  // interface's, so one override serves both; it sets the message to "ok".)
  virtual bool refR1C1() const = 0;

  // ---- strings and styles ----
  // The shared strings part, created on first use / as it stands (null while there is none).
  virtual SharedStrings<Tag>* sharedStrings() = 0;
  virtual SharedStrings<Tag>* sharedStringsPart() const = 0;
  // The cellXfs index of a format of this book; kverror "unknown format" otherwise.
  virtual int getStyleID(IFormatT<C>* format) = 0;
  // The format of cellXfs entry `index`, without the message protocol of format().
  virtual IFormatT<C>* xfFormat(int index) = 0;
  // The width in pixels of the widest digit of the default font: the unit of column widths.
  virtual int maxDigitWidth() = 0;
  // The book interface's format(), formatSize() and customNumFormat() (one override serves
  // both): they set the message.
  virtual IFormatT<C>* format(int index) = 0;
  virtual int formatSize() = 0;
  virtual const C* customNumFormat(int fmt) = 0;
  // The width in characters that fits the texts of column `col` of `sheet` in rows rowFirst up
  // to, not including, rowLast (-1 for both: the whole column).
  virtual double autoFitWidth(ISheetT<C>* sheet, int col, int rowFirst, int rowLast) = 0;
  // True when colours are 0xRRGGBB values, false when they are palette indexes. (The book
  // interface's rgbMode(); it sets the message to "ok".)
  virtual bool rgbMode() = 0;

  // ---- the package ----
  // The relationships part of a part of the package, null when it has none.
  virtual Relationships* getRelationships(const XFile* part) const = 0;
  // The same, made empty and registered when the part has none yet; null when the package
  // knows no path for `part`.
  virtual Relationships* makeRelationships(const XFile* part) { return getRelationships(part); }
  // Every part of the package by path (compared without regard to case).
  virtual const PartMap& parts() const = 0;
  // The path of a part in the package, "" when the package does not hold it.
  virtual std::wstring getFileName(const XFile*) const { return std::wstring(); }
  // Registers `part` under the first free prefix + N + "." + ext (N from 1) with `contentType`
  // as its override and returns that path; the book owns the part from then on.
  virtual std::wstring addPart(std::unique_ptr<XFile>, const std::wstring&, const std::wstring&,
                               const std::wstring&) {
    throw kverror("workbook is not loaded");
  }

  // ---- pictures ----
  // The book's pictures: a picture id is a position in this list.
  virtual const std::vector<PicInfo>& pictures() const {
    static const std::vector<PicInfo> none;
    return none;
  }
  // The id of the first picture whose image path is `path` (case counts); -1 when none.
  virtual int picIndex(const std::wstring& path) const {
    const std::vector<PicInfo>& list = pictures();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].imagePath() == path) return int(i);
    return -1;
  }
  // The part under `path` when it is a T; null otherwise.
  template <class T>
  T* partAt(const std::wstring& path) const {
    const PartMap& map = parts();
    auto it = map.find(path);
    return it == map.end() ? nullptr : dynamic_cast<T*>(it->second);
  }

  // ---- the workbook part ----
  virtual Workbook& workbook() = 0;
  // The package path of the sheet at `index` of the sheets list; kverror "index is out of range".
  virtual std::wstring sheetPath(size_t index) const = 0;
  // Removes the defined names `name` of the sheet at `sheetIndex` in `scope` (-2 any, -1 book,
  // k local to sheet k); true when one was removed.
  virtual bool clearDefinedName(int sheetIndex, const std::wstring& name, int scope) = 0;
  // Sheets whose state is absent or "visible".
  virtual int visibleSheetCount() const = 0;
  // Moves the active tab off a hidden worksheet to the next visible one.
  virtual void calcActiveSheet() = 0;
  // A count that every edit of the defined names steps on (a name added, removed or given
  // another value, the names of a new workbook part), so that a sheet may keep what it found
  // among the names until the count moves.
  uint64_t namesVersion() const { return namesVersion_; }
  void namesChanged() { ++namesVersion_; }

private:
  uint64_t namesVersion_ = 0;
};

}  // namespace korvo
