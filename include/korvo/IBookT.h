// A workbook, made by one of the factories -- kvCreateBookA/W for .xls (BIFF8), kvCreateXMLBookA/W
// for .xlsx -- and ended with release(). A new book is empty: no sheet, the default formats and
// fonts.
//
//   korvo::IBookT<char>* book = kvCreateXMLBookA();
//   korvo::ISheetT<char>* sheet = book->addSheet("Data");
//   if (!sheet || !sheet->writeNum(0, 0, 42) || !book->save("out.xlsx"))
//     fprintf(stderr, "%s\n", book->errorMessage());
//   book->release();
//
// Ownership: the book owns every sheet, format, font and picture it hands out; never delete
// them. They stay valid until the book loads another file or is released (a sheet also until
// delSheet removes it).
//
// Text: C is char (UTF-8) or wchar_t (UTF-32). A returned text belongs to the library and stays
// valid until the next text-returning call on the same object (on an .xls book of wchar_t:
// until the book is released); copy it to keep it.
//
// Error protocol: no exception leaves an operation. Every operation of the book but
// errorMessage and release leaves "ok" as the book's message on success (or a text beginning
// "warning: " when it succeeded with a change of the input); on failure it leaves the reason
// and returns its failure value (false, 0, -1, null, or the value named at the operation),
// changing nothing unless it says so. errorMessage() returns the message. Formats, fonts and
// sheets write into the same message.
//
// Not supported yet: an operation the library does not provide on a format fails there with the
// message "not supported yet" and its failure value; each says so ("on .xls books", "on .xlsx
// books").
#pragma once

#include "korvo/IFontT.h"
#include "korvo/IFormatT.h"
#include "korvo/ISheetT.h"
#include "korvo/enum.h"

namespace korvo {

template <class C>
class IBookT {
public:
  // ---- Files and memory ------------------------------------------------------------------------
  // Replaces the book's content by the workbook in the file. False on failure, and the book is
  // then a new book of its format, with no sheet and the settings of a new book (the .xls book
  // keeps its locale; an .xlsx book keeps its conformance class: a strict book stays strict, a
  // transitional one transitional);
  // the message says why: the file cannot be read (.xls "can't open file for reading", .xlsx
  // the ZIP library's text), it is damaged (a text naming the record, or the package part:
  // "xl/worksheets/sheet2.xml: mismatched tag (line 4, column 17)"), encrypted ("workbook is
  // encrypted"), or of another format (.xls "This file format isn't supported").
  // A successful .xlsx load takes the class of the file. The .xlsx book stages each package
  // entry in `tempFile` when it is not null (fewer bytes in memory); `tempFile` must not be the
  // file loaded ("the temporary file is the file being loaded"). The .xls book ignores
  // `tempFile`. Every sheet, format and font taken before a load is invalid after it, whatever
  // its result.
  // An .xls record the library has no model for is kept and saved as read; a record of
  // identifier 0 inside a sheet is one, but zeros where a record should start (identifier and
  // length 0, then only zeros to the stream's end or for 8,224 bytes) end the data: "read error:
  // record id can't be 0". A number format record that does not parse is kept as read and its id
  // reads "General". A formula record longer than one record's data (8,224 bytes) could never be
  // saved and is refused: "read error: the formula of cell I292 is longer than one record holds".
  virtual bool load(const C* filename, const C* tempFile = 0) = 0;
  // Loads sheet `sheetIndex` (0-based) only: the .xls book keeps the other sheets without
  // cells, the .xlsx book drops them. The sheet loaded is shown even when the file hides it (a
  // book always has a visible sheet). An index the file lacks, or below -1, fails with "sheet
  // index is out of range"; -1 loads every sheet, as load does. Failures as load.
  virtual bool loadSheet(const C* filename, int sheetIndex, const C* tempFile = 0) = 0;
  // As loadSheet, keeping only rows firstRow..lastRow (0-based, both included) of that sheet,
  // or of every sheet when `sheetIndex` is -1. A first row of -1 starts at row 0, a last row of
  // -1 or past the sheet's last row (65535, .xlsx 1048575) ends at the sheet's end; a first row
  // past it keeps no row. Refused alike on both formats: a row below -1 ("firstRow must be -1
  // or more", "lastRow must be -1 or more") and reversed rows ("lastRow must be greater than or
  // equal to firstRow").
  //   book->loadPartially("big.xlsx", 0, 0, 99);   // the first 100 rows of the first sheet
  virtual bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                             const C* tempFile = 0) = 0;
  // Writes the book in its own format. The file is written beside the target and renamed over
  // it when complete, so a failed save leaves an existing file as it was. A target that is a
  // symbolic link stays a link: the file it points to is replaced and keeps its permissions.
  // With `useTempFile` the .xlsx book stages each part in a temporary file beside the output
  // (fewer bytes in memory). The .xlsx book picks the package's main type from the extension
  // (.xlsx, .xltx, .xlsm, .xltm). Failures: .xls "can't open file for writing"; .xlsx "file
  // name is empty", "can't create file in the output folder", "can't replace the output file".
  virtual bool save(const C* filename, bool useTempFile = false) = 0;
  // Loads from `size` bytes at `data` (the bytes of a file): the selection and the failures of
  // loadPartially (all -1 loads every sheet whole). `data` may be null only when `size` is 0
  // (.xls "invalid memory block", .xlsx "data is null"). The caller's block is not kept.
  virtual bool loadRaw(const char* data, unsigned size, int sheetIndex = -1, int firstRow = -1,
                       int lastRow = -1) = 0;
  // Writes the file's bytes into a block owned by the book, valid until the next saveRaw, load
  // or release; neither pointer may be null (.xls "data and size must not be null", .xlsx "data
  // is null").
  virtual bool saveRaw(const char** data, unsigned* size) = 0;

  // ---- Sheets ----------------------------------------------------------------------------------
  // A new sheet at the end: empty, or a copy of `initSheet`, which must be a sheet of this
  // book (.xls "the sheet to copy must be a sheet of this book", .xlsx "the sheet to copy is not
  // a sheet of this book"). The name follows ISheetT::setName: cut to 31 characters with the
  // message "warning: sheet's name is cut to 31 characters"; refused with "incorrect sheet
  // name" (also for a null name) or "book already contains such sheet name". Null on failure.
  virtual ISheetT<C>* addSheet(const C* name, ISheetT<C>* initSheet = 0) = 0;
  // As addSheet, at position `index` (0 to sheetCount()); else "index is out of range".
  virtual ISheetT<C>* insertSheet(int index, const C* name, ISheetT<C>* initSheet = 0) = 0;
  // Sheet `index` (0 to sheetCount()-1); null with "index is out of range". A chart sheet or
  // another sheet that is no worksheet (sheetType) gives null with "sheet not found" on both
  // formats: the book keeps it as it was read, with nothing a worksheet's operations could add.
  // .xlsx also gives "sheet not found" for a sheet whose part the file lacks.
  virtual ISheetT<C>* getSheet(int index) const = 0;
  // The kind of sheet `index`; SHEETTYPE_OTHER with "index is out of range" (.xlsx also "sheet
  // not found" for a sheet whose part the file lacks).
  virtual SheetType sheetType(int index) const = 0;
  // Removes sheet `index` (0 to sheetCount()-1, else "index is out of range") and the names
  // local to it; its ISheetT pointer becomes invalid. The last sheet stays: "can't remove the
  // last sheet in workbook". A sheet whose part the file lacks loses its entry. Formulas of
  // other sheets: the .xls book turns a reference to the deleted sheet into #REF! ("#REF!A1"),
  // keeps a 3-D range over it ("SUM(Main:Gamma!A1)" with Beta between deleted), and moves a
  // range's end inward when that end is deleted ("Main:Gamma" without Gamma becomes
  // "Main:Beta"). The .xlsx book leaves formula text as it was written, so that a reference
  // naming the deleted sheet, or a range ending on it, is an error to other programs
  // (LibreOffice: #NAME?).
  virtual bool delSheet(int index) = 0;
  // The number of sheets, chart sheets included; 0 for a new book.
  virtual int sheetCount() const = 0;

  // ---- Formats and fonts -----------------------------------------------------------------------
  // A new format: the default one (format 0's font, General, no borders or fill), or a copy of
  // `initFormat`, which may belong to any book of either format: its font and custom number
  // format are copied into this book, and its colours keep their look: a copy into an .xls book
  // takes an RGB colour of an .xlsx format into the palette (an equal colour, else a free
  // entry, else the nearest colour: the copy never fails over a full palette); a copy into an
  // .xlsx book takes the colour an .xls palette index shows, in either mode. What the target
  // file cannot hold becomes the nearest it can (an .xlsx indent over 15 on .xls is 15). Null
  // on failure (a number format id the source's file lacks: "custom number format not found").
  virtual IFormatT<C>* addFormat(IFormatT<C>* initFormat = 0) = 0;
  // A new font: with the default font's (font 0's) name and size and nothing else set, or a copy
  // of `initFont` of any book, colours as for addFormat. The .xlsx file states the name and size
  // too, so other programs show what the getters say. Null on failure.
  virtual IFontT<C>* addFont(IFontT<C>* initFont = 0) = 0;
  // Registers a number-format text and returns its identifier (164 or more) for
  // IFormatT::setNumFormat; an equal text already registered keeps its identifier (on .xls the
  // message is then left as it was). 0 on failure: "custom number format is null", "string is
  // too long" (more than 255 characters, counted in UTF-16 units, on both formats),
  // "maximum number of custom formats is exceeded"; .xlsx also "text holds a character that XML
  // can't carry".
  //   format->setNumFormat(book->addCustomNumFormat("yyyy-mm-dd hh:mm"));
  virtual int addCustomNumFormat(const C* customNumFormat) = 0;
  // The text of custom number format `fmt`; null with "custom number format not found".
  virtual const C* customNumFormat(int fmt) = 0;
  // Format `index`, 0 to formatSize()-1 (format 0 is the default); null with "index is out of
  // range".
  virtual IFormatT<C>* format(int index) = 0;
  virtual int formatSize() = 0;
  // Font `index`, 0 to fontSize()-1 (font 0 is the default); null with "index is out of range".
  virtual IFontT<C>* font(int index) = 0;
  virtual int fontSize() = 0;

  // ---- Dates -----------------------------------------------------------------------------------
  // Dates are serial numbers in the book's date system (isDate1904), the same on both formats:
  // the integer part counts days, the fraction is the time of day (0.5 is noon).
  //   1900 system: 1900-01-01 is 1, 1900-02-28 is 59, 60 is the fictitious 1900-02-29 that
  //                spreadsheet programs count, 1900-03-01 is 61, 2024-01-01 is 45292.
  //   1904 system: 1904-01-01 is 0, every date from 1900-03-01 on 1,462 lower than in the
  //                1900 system (it has no fictitious day: 1900-01-01 is -1460).
  // A serial below 1 (1904 system: below -1460) is a time alone. The time is always the part
  // above the whole day, also for the 1904 system's days before 1904: -0.75 is 1903-12-31 06:00
  // (day -1 plus a quarter), -1459.5 is 1900-01-01 12:00; dateUnpack gives back every date and
  // time datePack packed, in both systems.
  //
  // The serial of a date and time; year, month and day all 0 give the time alone.
  //   book->datePack(2024, 1, 1, 12) is 45292.5
  virtual double datePack(int year, int month, int day, int hour = 0, int min = 0, int sec = 0,
                          int msec = 0) = 0;
  // Splits a serial into its fields, rounded to the millisecond: a fraction that rounds up
  // carries into the seconds, minutes, hours and the day, never giving second 60
  // (45000.9999999999 gives 2023-03-16 00:00:00.000). A time alone gives year, month and day 0.
  // `year`, `month` and `day` must not be null; `hour`, `min`, `sec` and `msec` may be. False
  // for a serial of 2958466 (10000-01-01 in the 1900 system) or more, of -657435 or less, or
  // NaN ("serial number is outside the range of dates"), and for a null date field ("year,
  // month and day must not be null").
  virtual bool dateUnpack(double value, int* year, int* month, int* day, int* hour = 0,
                          int* min = 0, int* sec = 0, int* msec = 0) = 0;

  // ---- Colours ---------------------------------------------------------------------------------
  // A colour for the format, font and tab setters, each component 0-255 (else "color components
  // must be in range 0-255" and the failure value below). .xls: the palette
  // index (8-63) of that colour, taking a free palette entry for a colour the palette lacks;
  // 0x7FFF (COLOR_AUTO) with "no free color index, limit is reached for xls format" when none
  // is free. .xlsx: 0xRRGGBB in either mode (-1 on failure); the colour setters of an .xlsx
  // book take it only in RGB mode (setRgbMode): in palette mode they refuse a value over 65
  // with "color is out of range", and a smaller one would be read as a palette index.
  //   book->setRgbMode(true);   // .xlsx
  //   format->setPatternForegroundColor(book->colorPack(0xBD, 0xD7, 0xEE));
  virtual Color colorPack(int red, int green, int blue) = 0;
  // The components of `color`; the .xlsx book needs all three pointers ("colour components are
  // null").
  virtual void colorUnpack(Color color, int* red, int* green, int* blue) = 0;

  // ---- Active sheet ----------------------------------------------------------------------------
  // The index of the sheet shown when the file is opened; 0 for a book without sheets.
  virtual int activeSheet() const = 0;
  // `index` 0 to sheetCount()-1, else "index is out of range" and nothing changes.
  virtual void setActiveSheet(int index) = 0;

  // ---- Pictures of the book ------------------------------------------------------------------
  // The pictures the book holds, for ISheetT::setPicture; the byte buffers stay narrow in both
  // character types. The kind is read from the image's own header (never from a file name),
  // alike on both formats; setPicture takes the pixel size from that header (WMF: 200 x 200).
  //   PNG   signature and IHDR                      both formats
  //   JPEG  FF D8 FF; any start-of-frame segment    both formats
  //   BMP   a bitmap header, with or without the BMP file header ("BM")
  //                                                 both formats (.xls keeps the bitmap without
  //                                                 the file header, as the format stores it)
  //   WMF   placeable (D7 CD C6 9A) or plain        both formats (.xls keeps the metafile
  //                                                 without the placeable header)
  //   EMF   the header record with " EMF" at 40     both formats
  //   GIF   GIF87a, GIF89a                          .xlsx only
  // Anything else, fewer than 5 bytes, a GIF on .xls and a TIFF on either format are refused
  // with "unknown picture format" and change nothing; on .xlsx a GIF without its image
  // descriptor is refused with "gif picture is corrupted". A loaded .xls book may also hold PICT
  // and TIFF pictures (PICTURETYPE_PICT, PICTURETYPE_TIFF).
  virtual int pictureSize() const = 0;  // -1 on failure
  // The type of picture `index` (0 to pictureSize()-1) and its bytes, owned by the book, through
  // `data` and `size` (.xls: each when not null; .xlsx: when both are not null).
  // PICTURETYPE_ERROR with "index is out of range".
  virtual PictureType getPicture(int index, const char** data, unsigned* size) const = 0;
  // Adds the picture in a file and returns its index; -1 on failure ("can't open file",
  // "unknown picture format").
  virtual int addPicture(const C* filename) = 0;
  // Adds the picture in `size` bytes at `data` (the bytes of an image file, see above) and
  // returns its index; -1 on failure (.xlsx null data with a size: "data is null").
  virtual int addPicture2(const char* data, unsigned size) = 0;

  // ---- Book settings ---------------------------------------------------------------------------
  // The name of the default font (font 0); its size in points through `fontSize` when that is
  // not null. Null on failure.
  virtual const C* defaultFont(int* fontSize) = 0;
  // Sets name and size of the default font, which also sets the width unit of columns. The
  // .xlsx book refuses a null name ("font name is null").
  virtual void setDefaultFont(const C* fontName, int fontSize) = 0;
  // The settings below cannot fail (except setLocale); each leaves "ok".
  // Whether formula texts (read and written) use R1C1 references instead of A1.
  virtual bool refR1C1() const = 0;
  virtual void setRefR1C1(bool refR1C1 = true) = 0;
  // RGB mode: the colours that this book's formats and fonts take and give are 0xRRGGBB instead
  // of palette indexes (.xlsx books); the book's formats and fonts share the flag. Not saved.
  // On .xls books the flag is kept and reported but changes nothing: their formats and fonts
  // always take and give palette indexes (colorPack makes one of an RGB colour).
  virtual bool rgbMode() = 0;
  virtual void setRgbMode(bool rgbMode = true) = 0;
  // The library's version: major, minor and patch as hex digits, 1.2.3 is 0x10203.
  virtual int version() const = 0;
  // .xls: the version of the workbook's BOF record (0x0600 for BIFF8, 0x0500 for a loaded BIFF5
  // file); .xlsx: 0.
  virtual int biffVersion() const = 0;
  // The date system: false for 1900 (the default), true for 1904. Changing it changes the
  // meaning of the serials already stored, not the serials.
  virtual bool isDate1904() const = 0;
  virtual void setDate1904(bool date1904 = true) = 0;
  // Whether the book is saved as a template (.xlt / .xltx).
  virtual bool isTemplate() const = 0;
  virtual void setTemplate(bool tmpl = true) = 0;
  // The text handling of narrow strings and formula texts, alike on both formats: "UTF-8" or
  // "UTF-8.semicolon" (narrow strings are UTF-8, ";" between function arguments), "UTF-8.comma"
  // (","), or a locale name of the C library, set as LC_CTYPE (narrow strings in its multibyte
  // form, and the list separator of its region: ";" for most of continental Europe, "," else;
  // the book of wchar_t always takes this path). A new book has called setLocale(""); deleting
  // the book puts LC_CTYPE back as the book found it. Refused, the book's settings and LC_CTYPE
  // unchanged: a null name (false, "locale name is null"), a name the C library does not know
  // (false, "setlocale error").
  virtual bool setLocale(const char* locale) = 0;
  // "ok" or the text of the last failure or warning of an operation on this book or anything it
  // owns; narrow (UTF-8) in both character types, never null. Valid until the next call on the
  // book or on anything it owns.
  virtual const char* errorMessage() const = 0;
  // Deletes the book and everything it owns; every pointer it handed out becomes invalid.
  virtual void release() = 0;

  virtual ~IBookT() {}
};

}  // namespace korvo
