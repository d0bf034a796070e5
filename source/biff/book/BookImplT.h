// The .xls workbook: the object behind kvCreateBookA/W. It owns the record stream over the
// compound file, every workbook-global record (modelled ones as record classes, the rest as raw
// bytes written back), the shared strings, fonts, cell formats, number formats, styles, the
// palette, defined names, external references and the sheets.
//
// Public operations follow the error protocol through `guarded`: "ok" or the failure's text in
// the one message, and the failure value of the interface table. Internal operations used by
// the sheets and the formula engine throw `kverror` instead.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/AutoFit.h"
#include "core/MemPool.h"
#include "core/XString.h"
#include "biff/stream/Biff.h"
#include "biff/stream/Bof.h"
#include "biff/globals/BookContext.h"
#include "biff/book/BookFormula.h"
#include "biff/globals/Font.h"
#include "biff/globals/Format.h"
#include "biff/globals/GlobalRecordIds.h"
#include "biff/globals/GlobalRecords.h"
#include "biff/globals/Lbl.h"
#include "biff/globals/Palette.h"
#include "biff/globals/SST.h"
#include "biff/globals/Style.h"
#include "biff/globals/SupBookBlock.h"
#include "biff/globals/XF.h"
#include "biff/stream/Xls.h"
#include "biff/drawing/MsoDrawingGroup.h"
#include "biff/sheet/Protect.h"
#include "biff/sheet/SheetBook.h"
#include "formula/FuncMap.h"
#include "korvo/IBookT.h"

namespace korvo {

template <class C> class SheetImplT;

// A raw record with a fixed identifier that a file may or may not hold; written only when read.
struct OptionalBiff {
  explicit OptionalBiff(u16 id) : record(id) {}
  void reset() {
    record.data().clear();
    absent = true;
  }
  Biff record;
  bool absent = true;
};

template <class C>
class BookImplT : public IBookT<C>, public SheetBookT<C> {
public:
  BookImplT();
  ~BookImplT() override;
  BookImplT(const BookImplT&) = delete;
  BookImplT& operator=(const BookImplT&) = delete;

  // ---- IBookT ----
  bool load(const C* filename, const C* tempFile = 0) override;
  // An index outside the book's sheets fails the load with a message (the book is then new).
  bool loadSheet(const C* filename, int sheetIndex, const C* tempFile = 0) override;
  bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                     const C* tempFile = 0) override;
  // Writes to a new file beside the target and renames it over the target when complete, so a
  // failed save leaves the old file as it was.
  bool save(const C* filename, bool useTempFile = false) override;
  bool loadRaw(const char* data, unsigned size, int sheetIndex = -1, int firstRow = -1,
               int lastRow = -1) override;
  bool saveRaw(const char** data, unsigned* size) override;

  ISheetT<C>* addSheet(const C* name, ISheetT<C>* initSheet = 0) override;
  ISheetT<C>* insertSheet(int index, const C* name, ISheetT<C>* initSheet = 0) override;
  ISheetT<C>* getSheet(int index) const override;
  SheetType sheetType(int index) const override;
  bool delSheet(int index) override;
  int sheetCount() const override;

  IFormatT<C>* addFormat(IFormatT<C>* initFormat = 0) override;
  IFontT<C>* addFont(IFontT<C>* initFont = 0) override;
  int addCustomNumFormat(const C* customNumFormat) override;
  const C* customNumFormat(int fmt) override;
  IFormatT<C>* format(int index) override;
  int formatSize() override;
  IFontT<C>* font(int index) override;
  int fontSize() override;

  double datePack(int year, int month, int day, int hour = 0, int min = 0, int sec = 0,
                  int msec = 0) override;
  bool dateUnpack(double value, int* year, int* month, int* day, int* hour = 0, int* min = 0,
                  int* sec = 0, int* msec = 0) override;
  Color colorPack(int red, int green, int blue) override;
  void colorUnpack(Color color, int* red, int* green, int* blue) override;

  int activeSheet() const override;
  void setActiveSheet(int index) override;

  // Pictures live in the picture store of the book's drawing group. Indexes are 0-based picture
  // indexes of the store; `getPicture`'s bytes belong to the book until it is cleared, loaded
  // or released.
  int pictureSize() const override;
  PictureType getPicture(int index, const char** data, unsigned* size) const override;
  // Reads the whole file and adds it as `addPicture2`; "can't open file" when it cannot be read.
  int addPicture(const C* filename) override;
  // Makes the drawing group present with its block and split-menu colours and adds the picture
  // (kind told by a checked header; "unknown picture format" otherwise); returns its picture
  // index, the number `getPicture` takes.
  int addPicture2(const char* data, unsigned size) override;

  const C* defaultFont(int* fontSize) override;
  void setDefaultFont(const C* fontName, int fontSize) override;
  // Also the sheets' view of the option (SheetBookT).
  bool refR1C1() const override;
  void setRefR1C1(bool refR1C1 = true) override;
  bool rgbMode() override;
  void setRgbMode(bool rgbMode = true) override;
  int version() const override;
  int biffVersion() const override;
  bool isDate1904() const override;
  void setDate1904(bool date1904 = true) override;
  bool isTemplate() const override;
  void setTemplate(bool tmpl = true) override;
  bool setLocale(const char* locale) override;
  const char* errorMessage() const override { return message_.c_str(); }
  void release() override { delete this; }

  // ---- BookContextT ----
  std::string& message() override { return message_; }
  MemPool* pool() override { return &pool_; }
  bool utf8Mode() const override { return utf8Mode_; }
  uint16_t bofVersion() const override { return bof_.vers; }
  Color paletteRgb(Color color) override;
  bool hasCustomNumFormat(int id) override;
  const std::vector<FontImplT<C>*>& fontList() const override { return fonts_; }

  // ---- what the sheets and the formula engine use ----

  // The message as a const book's operations set it (the interface's getters are const).
  std::string& messageRef() const { return message_; }
  // Converts a wide text to the caller's type (UTF-8 for char) in the book's text buffer; valid
  // until the next call. Null gives null.
  const C* tc(const wchar_t* text);
  bool isBiff5() const { return bof_.vers <= BofVersionBiff5; }

  // ---- SheetBookT ----
  const std::vector<FormatImplT<C>*>& formatList() const override { return formats_; }
  SST<C>& sst() override { return sst_; }
  const std::vector<SheetImplT<C>*>& sheetList() const override { return _sheets; }
  FormulaBook& formulaBook(const SheetImplT<C>* sheet) override;
  int sheetState(const SheetImplT<C>* sheet) const override;
  void setSheetState(const SheetImplT<C>* sheet, int state) override;


  // XF index of a format handed out by this book; "specified format not found" otherwise.
  int xfIndex(const IFormatT<C>* format) const;
  std::vector<SheetImplT<C>*>& sheetsRef() { return _sheets; }
  std::vector<Lbl<C>>& lblList() override { return lbls_; }
  const std::vector<Lbl<C>>& lblList() const override { return lbls_; }
  std::vector<SupBookBlock>& supBookList() override { return supBooks_; }
  const std::vector<SupBookBlock>& supBookList() const override { return supBooks_; }
  std::vector<BoundSheet8<C>>& boundSheetsRef() { return _boundSheets; }
  const FuncMap& funcMap() const { return funcMap_; }
  // The code page of the 8-bit texts of the BIFF5 file being read, 0 when there are none.
  uint16_t textCodePage() const { return xls_.codePage(); }
  wchar_t listSep() const { return listSep_; }
  unsigned maxDigWidth() const { return maxDigWidth_; }
  void calcMaxDigWidth();

  // Number of sheets whose visibility state is 0.
  int visibleSheetCount() const override;
  // Position of the sheet in the sheet list, 0 when it is not there.
  int getTabIndex(const SheetImplT<C>* sheet) const;
  // itabFirst of Window1 becomes the first visible sheet (unchanged when none is visible).
  void calcFirstTab();
  // A hidden active sheet hands the active role to the next visible one.
  void calcActiveSheet();
  // The first visible sheet after `index`, wrapping round; `index` itself when none is, or
  // when it is outside the sheet list.
  int getNextVisibleSheet(int index) const;
  // Sheet indexes of 'Name' or First:Last for 3-D references; "sheet is not found" throws.
  void getIndexesByName(const std::wstring& text, short& first, short& last) const;
  // The current name of sheet i as wide text.
  std::wstring sheetName(size_t i) const;
  // Index of the sheet named `name` (sicmp), -1 when none is.
  int sheetIndexByName(const std::wstring& name) const;
  // The own-book XTI for sheets first..last, adding it (and the self-reference block) when
  // missing; returns its position in the ExternSheet.
  uint16_t makeXti(int first, int last) override;
  // The ExternSheet that 3-D references count in (null when the book has none).
  const ExternSheet* externSheet() const;

  // Drawing group services of the sheets. `initMsoDrawingGroup` builds the default drawing group
  // when the book has none (before a comment is added); `addPicRef` adds one reference to the
  // picture with the 1-based `number` ("pictureId is out of range" throws).
  void initMsoDrawingGroup() override;
  void addPicRef(int number);
  MsoDrawingGroup& msoDrawingGroup() override { return msoDrawingGroup_; }

  // Builds a new book's content again: `free1`, `reset`, `init`.
  void clear();
  // Prints the main global records to the wide standard output (debugging only).
  void dump() const;

private:
  friend class BookTestAccess;

  void free1();
  void reset();
  void init();
  bool setLocaleImpl(const char* locale, bool wide);

  // Loading: the shared reader behind the four load operations.
  bool loadFile(const C* filename, int sheetIndex, int firstRow, int lastRow);
  // The load protocol shared by files and memory blocks: frees and resets the book, reads the
  // stream `open` hands back, and leaves a new book with the failure's message when it fails.
  bool loadFrom(const std::function<std::unique_ptr<std::iostream>()>& open, int sheetIndex,
                int firstRow, int lastRow);
  void readStream(int sheetIndex, int firstRow, int lastRow);
  void readGlobals();
  // The shared string table is decoded from its own copy of its records (`Xls::handOff`), on a
  // thread of its own when it is large, while the rest of the book is read. `startSst` takes
  // the SST record whose body of `length` bytes is next in the stream; `finishSst` waits for
  // the decoding and throws its failure.
  void startSst(u16 length);
  void finishSst();
  void toBiff8();
  // Saving.
  void writeStream();
  void writeGlobals(std::vector<u32>& boundSheetPos);
  // When the library changed a drawing (placed a picture or a comment, copied a sheet with a
  // drawing), makes the drawing ids, shape ids, the drawing group's clusters and counts and the
  // store's reference counts agree before they are written; a book whose drawings are as read
  // keeps every id.
  void settleDrawingIds();

  // Sheets.
  ISheetT<C>* insertSheetImpl(int index, const C* name, ISheetT<C>* initSheet);
  void renumberTabIds();
  // Position of the first self-reference SupBook block, -1 when there is none.
  int selfRefIndex() const;
  ExternSheet* externSheetMutable();

  // Formats and fonts.
  FontImplT<C>* newFont();
  FormatImplT<C>* newFormat();
  // The book's own font: a copy of any book's font, else the default font's name and height.
  FontImplT<C>* copyFont(IFontT<C>* source);
  // The palette index of an RGB colour of a copied format or font: an equal colour, else a free
  // slot, else the nearest colour (a copy never fails over a full palette).
  Color paletteIndexOf(Color rgb);

  mutable std::string message_ = "ok";
  // A reservation of the last load, stored as its message when it succeeds.
  std::string loadWarning_;
  wchar_t listSep_ = L';';
  XString textBuffer_;
  Xls xls_;
  std::vector<SheetImplT<C>*> _sheets;
  // Sheets removed by delSheet: kept alive for callers still holding them until the book is
  // released or loads another file.
  std::vector<SheetImplT<C>*> deletedSheets_;

  Bof bof_;
  InterfaceHdr interfaceHdr_;
  Mms mms_;
  std::string writeAccess_;  // the 112 bytes of WriteAccess
  CodePage codePage_;
  DSF dsf_;
  RRTabId rrTabId_;
  BuiltInFnGroupCount fnGroupCount_;
  WinProtect winProtect_;
  Protect protect_;
  Password password_;
  Prot4Rev prot4Rev_;
  Prot4RevPass prot4RevPass_;
  Window1 window1_;
  Backup backup_;
  HideObj hideObj_;
  Date1904 date1904_;
  CalcPrecision calcPrecision_;
  RefreshAll refreshAll_;
  BookBool bookBool_;
  UsesELFs usesELFs_;
  Country country_;
  RecalcId recalcId_;
  // Written by the decoding thread while the sheets are read: away from the other members.
  alignas(64) SST<C> sst_;
  alignas(64) ExtSST extSst_;
  BookExt bookExt_;
  bool bookExtPresent_ = false;
  // The drawing group (0x00EB) with the picture store; absent when the book has none.
  MsoDrawingGroup msoDrawingGroup_;
  // A sheet with a drawing was copied since the book was loaded or made: its ids are the
  // source's until the save gives it its own.
  bool drawingCopied_ = false;
  std::vector<SupBookBlock> supBooks_;
  std::vector<FontImplT<C>*> fonts_;
  std::vector<Format<C>> numFormats_;
  std::vector<FormatImplT<C>*> formats_;
  std::vector<StyleBlock<C>> styles_;
  std::vector<BoundSheet8<C>> _boundSheets;
  std::vector<Biff> unmodelled_;
  // For each unmodelled record, the identifier of the modelled record read last before it:
  // a save writes it right after that record's place, so it keeps its place among them.
  std::vector<u16> unmodelledAnchors_;
  std::vector<Lbl<C>> lbls_;
  std::vector<Biff> hfPictures_;
  std::vector<Biff> xfExts_;
  // Optional raw records, each written at its fixed place when a file held it.
  OptionalBiff writeProtect_{GlobalRecordId::kWriteProtect};
  OptionalBiff fileSharing_{GlobalRecordId::kFileSharing};
  OptionalBiff excel9File_{GlobalRecordId::kExcel9File};
  OptionalBiff obProj_{GlobalRecordId::kObProj};
  OptionalBiff obNoMacros_{GlobalRecordId::kObNoMacros};
  OptionalBiff codeName_{GlobalRecordId::kCodeName};
  OptionalBiff xfCrc_{GlobalRecordId::kXFCRC};
  OptionalBiff tableStyles_{GlobalRecordId::kTableStyles};
  OptionalBiff clrtClient_{GlobalRecordId::kClrtClient};
  OptionalBiff mtrSettings_{GlobalRecordId::kMTRSettings};
  OptionalBiff forceFullCalculation_{GlobalRecordId::kForceFullCalculation};
  OptionalBiff theme_{GlobalRecordId::kTheme};
  OptionalBiff compressPictures_{GlobalRecordId::kCompressPictures};
  OptionalBiff compat12_{GlobalRecordId::kCompat12};

  MemPool pool_;
  // The table being decoded: its input, its thread's result, and the arena of its runs and
  // phonetic blocks (which, like the book's own pool, lives as long as the book).
  // The input lives on cache lines of its own: the decoding thread moves its cursor at every
  // field, and a neighbour the loading thread works on would share those lines.
  struct alignas(64) SstInput {
    Xls xls;
    char pad[64];
  };
  std::unique_ptr<SstInput> sstInput_;
  std::future<void> sstDecoding_;
  MemPool sstPool_;
  // Tables whose records take fewer bytes are decoded in place: a thread would cost more than
  // it saves. Tests lower it to take the threaded path with small books.
  static inline u64 sstThreadBytes_ = u64(1) << 16;
  std::string rawSave_;
  bool rgbMode_ = false;
  bool utf8Mode_ = false;
  bool template_ = false;
  bool paletteInUse_ = false;
  Palette palette_;
  std::string savedLocale_;
  bool refR1C1_ = false;
  FuncMap funcMap_;
  unsigned maxDigWidth_ = 7;
  AutoFit<C> autoFit_;
  BookFormulaT<C> formulaBook_{*this, -1};
};

}  // namespace korvo
