// A workbook, made by one of the kvCreate...Book factories and ended with release(). The book
// owns every sheet, format, font, picture and text that it hands out; they stay valid until the
// book loads another file or is released.
//
// Error protocol: no exception leaves an operation. An operation that can fail stores "ok" as
// the book's message on success; on failure it stores the reason and returns its failure value
// (false, 0, null, or the value named at the operation). errorMessage() returns the message.
#pragma once

#include "korvo/IFontT.h"
#include "korvo/IFormatT.h"
#include "korvo/ISheetT.h"
#include "korvo/enum.h"

namespace korvo {

template <class C>
class IBookT {
public:
  // Replaces the book's content by the workbook in the file. The .xlsx book stages each package
  // entry in `tempFile` when it is not null; the .xls book ignores it.
  virtual bool load(const C* filename, const C* tempFile = 0) = 0;
  // Loads only sheet `sheetIndex`.
  virtual bool loadSheet(const C* filename, int sheetIndex, const C* tempFile = 0) = 0;
  // Loads only rows firstRow..lastRow of sheet `sheetIndex`.
  virtual bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                             const C* tempFile = 0) = 0;
  // Writes the book in its own file format; with `useTempFile` the .xlsx book stages each part
  // in a temporary file next to the output.
  virtual bool save(const C* filename, bool useTempFile = false) = 0;
  // Loads from memory; sheetIndex -1 loads every sheet whole.
  virtual bool loadRaw(const char* data, unsigned size, int sheetIndex = -1, int firstRow = -1,
                       int lastRow = -1) = 0;
  // Writes into a block owned by the book, valid until the next saveRaw, load or release.
  virtual bool saveRaw(const char** data, unsigned* size) = 0;

  // Sheets. A new sheet is empty, or a copy of `initSheet` when it is not null.
  virtual ISheetT<C>* addSheet(const C* name, ISheetT<C>* initSheet = 0) = 0;
  virtual ISheetT<C>* insertSheet(int index, const C* name, ISheetT<C>* initSheet = 0) = 0;
  virtual ISheetT<C>* getSheet(int index) const = 0;
  virtual SheetType sheetType(int index) const = 0;  // SHEETTYPE_OTHER on failure
  virtual bool delSheet(int index) = 0;
  virtual int sheetCount() const = 0;

  // Formats and fonts: the default one, or a copy of `init`, which may belong to any book.
  virtual IFormatT<C>* addFormat(IFormatT<C>* initFormat = 0) = 0;
  virtual IFontT<C>* addFont(IFontT<C>* initFont = 0) = 0;
  // Registers a number-format text; an equal text already registered keeps its identifier.
  virtual int addCustomNumFormat(const C* customNumFormat) = 0;
  virtual const C* customNumFormat(int fmt) = 0;
  virtual IFormatT<C>* format(int index) = 0;
  virtual int formatSize() = 0;
  virtual IFontT<C>* font(int index) = 0;
  virtual int fontSize() = 0;

  // Dates as serial numbers in the book's date system.
  virtual double datePack(int year, int month, int day, int hour = 0, int min = 0, int sec = 0,
                          int msec = 0) = 0;
  virtual bool dateUnpack(double value, int* year, int* month, int* day, int* hour = 0,
                          int* min = 0, int* sec = 0, int* msec = 0) = 0;
  // .xls: a palette index (0x7FFF on failure); .xlsx: 0xRRGGBB (-1 on failure).
  virtual Color colorPack(int red, int green, int blue) = 0;
  virtual void colorUnpack(Color color, int* red, int* green, int* blue) = 0;

  virtual int activeSheet() const = 0;
  virtual void setActiveSheet(int index) = 0;

  // Pictures; the byte buffers stay narrow in both character types.
  virtual int pictureSize() const = 0;  // -1 on failure
  virtual PictureType getPicture(int index, const char** data, unsigned* size) const = 0;
  virtual int addPicture(const C* filename) = 0;             // -1 on failure
  virtual int addPicture2(const char* data, unsigned size) = 0;  // -1 on failure

  virtual const C* defaultFont(int* fontSize) = 0;
  virtual void setDefaultFont(const C* fontName, int fontSize) = 0;
  virtual bool refR1C1() const = 0;
  virtual void setRefR1C1(bool refR1C1 = true) = 0;
  // The RGB-mode flag that the book's formats and fonts share.
  virtual bool rgbMode() = 0;
  virtual void setRgbMode(bool rgbMode = true) = 0;
  virtual int version() const = 0;
  // .xls: the version of the workbook's BOF record; .xlsx: 0.
  virtual int biffVersion() const = 0;
  virtual bool isDate1904() const = 0;
  virtual void setDate1904(bool date1904 = true) = 0;
  virtual bool isTemplate() const = 0;
  virtual void setTemplate(bool tmpl = true) = 0;
  // "UTF-8", "UTF-8.semicolon", "UTF-8.comma" or a locale name of the C library.
  virtual bool setLocale(const char* locale) = 0;
  // "ok" or the text of the last failure or warning; narrow in both character types.
  virtual const char* errorMessage() const = 0;
  // Deletes the book and everything it owns.
  virtual void release() = 0;

  virtual ~IBookT() {}
};

}  // namespace korvo
