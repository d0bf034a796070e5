// The .xlsx book: at once the workbook part of its package (an XmlFile over `workbook`) and the
// implementation of IBookT. It keeps every part of the package in one map from package path to
// part object (the workbook part's entry is the book itself) and writes them back on save.
//
// C is char (UTF-8 text at the interface) or wchar_t; Tag selects the transitional or strict
// schema classes. Every path, content type and relationship type the book writes is the
// transitional one in both flavours.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/AutoFit.h"
#include "core/CaseInsensitiveLess.h"
#include "core/kverror.h"
#include "korvo/IBookT.h"
#include "xml/book/ContentTypes.h"
#include "xml/book/Relationships.h"
#include "xml/book/SharedStrings.h"
#include "xml/book/StringSettings.h"
#include "xml/book/XmlFile.h"
#include "xml/generated/Flavours.h"
#include "xml/objects/PicInfo.h"
#include "xml/sheet/XMLSheetBook.h"

namespace korvo {

class ZipReader;
template <class C, class Tag>
class Styles;
template <class C, class Tag>
class XMLSheetImplT;

// Content types and fixed names of the package layer.
namespace ctype {
extern const wchar_t* const sheetMain;        // .xlsx workbook
extern const wchar_t* const macroMain;        // .xlsm workbook
extern const wchar_t* const templateMain;     // .xltx workbook
extern const wchar_t* const macroTemplateMain;  // .xltm workbook
extern const wchar_t* const worksheet;
extern const wchar_t* const chartsheet;
extern const wchar_t* const styles;
extern const wchar_t* const sharedStrings;
extern const wchar_t* const relationships;
extern const wchar_t* const drawing;
extern const wchar_t* const table;
}  // namespace ctype

template <class C, class Tag>
class XMLBookImplT : public XmlFile<typename Sml<Tag>::c_workbook>,
                     public IBookT<C>,
                     public XMLSheetBookT<C, Tag> {
public:
  using PartMap = std::map<std::wstring, XFile*, CaseInsensitiveLess>;

  // A new, empty book with the five parts of a new package (content types, package and
  // workbook relationships, workbook, styles). Throws only when memory or a part fails.
  XMLBookImplT();
  // Frees every part and puts LC_CTYPE back as the book found it (restoreLocale).
  ~XMLBookImplT() override;
  XMLBookImplT(const XMLBookImplT&) = delete;
  XMLBookImplT& operator=(const XMLBookImplT&) = delete;

  // ---- IBookT ----
  bool load(const C* filename, const C* tempFile = 0) override;
  bool loadSheet(const C* filename, int sheetIndex, const C* tempFile = 0) override;
  bool loadPartially(const C* filename, int sheetIndex, int firstRow, int lastRow,
                     const C* tempFile = 0) override;
  bool save(const C* filename, bool useTempFile = false) override;
  bool loadRaw(const char* data, unsigned size, int sheetIndex = -1, int firstRow = -1,
               int lastRow = -1) override;
  bool saveRaw(const char** data, unsigned* size) override;
  using XmlFile<typename Sml<Tag>::c_workbook>::save;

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

  int pictureSize() const override;
  PictureType getPicture(int index, const char** data, unsigned* size) const override;
  int addPicture(const C* filename) override;
  int addPicture2(const char* data, unsigned size) override;

  const C* defaultFont(int* fontSize) override;
  void setDefaultFont(const C* fontName, int fontSize) override;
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

  // ---- what sheets, styles and objects use ----

  // The book's message, which every public operation of the book and its sheets rewrites.
  std::string& message() const override { return message_; }
  bool utf8Mode() const override { return utf8_; }
  int listSep() const override { return listSep_; }

  // The styles part, created (with its override and relationship) on first use.
  Styles<C, Tag>* styles();
  // The shared strings part, created (with its override and relationship) on first use.
  SharedStrings<Tag>* sharedStrings() override;
  // The shared strings part as it stands: null while the book has none (reading never creates).
  SharedStrings<Tag>* sharedStringsPart() const override { return sharedStrings_; }
  ContentTypes* contentTypes() const { return contentTypes_; }
  Relationships* workbookRelationships() const { return workbookRels_; }
  // The cellXfs index of a format of this book; kverror "unknown format" otherwise.
  int getStyleID(IFormatT<C>* format) override;
  // The rest of what the sheets use (XMLSheetBookT).
  IFormatT<C>* xfFormat(int index) override;
  int maxDigitWidth() override;
  double autoFitWidth(ISheetT<C>* sheet, int col, int rowFirst, int rowLast) override {
    return autoFit_.calcMinWidth(sheet, col, rowFirst, rowLast, utf8_, this);
  }
  typename Sml<Tag>::c_workbook& workbook() override { return this->root; }

  // Part map. addFile stores `file` under `path` (replacing what the key held); the map owns it.
  void addFile(XFile* file, const std::wstring& path);
  // Stores `part` under `path` as a part the workbook refers to, with its content type and the
  // workbook's relationship of `relType` to `target`; the map owns it. kverror "workbook is not
  // loaded" (and `part` is freed) before a book is made or loaded.
  template <class T>
  T* addWorkbookPart(std::unique_ptr<T> part, const std::wstring& path,
                     const std::wstring& contentType, const std::wstring& relType,
                     const std::wstring& target) {
    if (!contentTypes_ || !workbookRels_) throw kverror("workbook is not loaded");
    addFile(part.get(), path);
    T* added = part.release();
    contentTypes_->addOverride(path, contentType);
    workbookRels_->addRelation(relType, target);
    return added;
  }
  // Stores `file` under the first free prefix + N + "." + ext (N from 1) and returns that path.
  std::wstring addFile(XFile* file, const std::wstring& prefix, const std::wstring& ext);
  // The path of `file` in the map, "" when it is not there.
  std::wstring getFileName(const XFile* file) const override;
  std::wstring addPart(std::unique_ptr<XFile> part, const std::wstring& prefix, const std::wstring& ext,
                       const std::wstring& contentType) override;
  // The part under `path` (ignoring case) when it is a T; null otherwise.
  template <class T>
  T* getXml(const std::wstring& path) const {
    auto it = parts_.find(path);
    return it == parts_.end() ? nullptr : dynamic_cast<T*>(it->second);
  }
  // The relationships part of a part of the map, null when it has none.
  Relationships* getRelationships(const XFile* file) const override;
  Relationships* makeRelationships(const XFile* file) override;
  // A workbook relationship target as a package path ("worksheets/sheet1.xml" gives
  // "/xl/worksheets/sheet1.xml"; a target that already begins with the folder stays).
  std::wstring makeFullPath(const std::wstring& target) const;
  // Raises `next` past the number that ends a part name before its 4-character extension.
  static void calcNumSuffix(const std::wstring& name, int& next);
  // The package path of the sheet at `index` of the sheets list; kverror "index is out of range".
  std::wstring sheetPath(size_t index) const override;
  // folder + "/_rels/" + file + ".rels"; with mustExist the map's key for it, or "".
  std::wstring relationPath(const std::wstring& partPath, bool mustExist) const;
  // "/xl/worksheets/sheet" + N + ".xml" for a new sheet, a name no part of the book has.
  std::wstring makeSheetPath() const;
  const PartMap& parts() const override { return parts_; }

  // Workbook-level services of the sheets.
  // Removes the defined names `name` of the sheet at `sheetIndex` in `scope` (-2 any, -1 book,
  // k local to sheet k); true when one was removed.
  bool clearDefinedName(int sheetIndex, const std::wstring& name, int scope) override;
  // Sheets whose state is absent or "visible".
  int visibleSheetCount() const override;
  // Moves the active tab off a hidden worksheet to the next visible one.
  void calcActiveSheet() override;
  std::vector<PicInfo>& pictures() { return pictures_; }
  const std::vector<PicInfo>& pictures() const override { return pictures_; }
  // The first picture of an image path, from an index that follows the list as it grows (the
  // list is only appended to, and emptied by clear), so that reading every picture of a sheet
  // does not walk the list once per picture.
  int picIndex(const std::wstring& path) const override;

  // False when the last load failed before it could read its input (a file that cannot be
  // opened or read, a null name or block): its failure says nothing about the content.
  bool inputRead() const { return inputRead_; }

  // Frees every part, empties the map, the picture list and the workbook tree.
  void clear();

private:
  bool setLocaleImpl(const char* name, bool ignoreUtf8);
  bool loadFile(const C* filename, int sheetIndex, int firstRow, int lastRow, const C* tempFile);
  // The core of every load; reports its own failure and never throws.
  bool load(ZipReader& zip, int sheetIndex, int firstRow, int lastRow, const C* tempFile);
  // `staged` becomes true once an entry has been written to the staging file.
  void loadEntries(ZipReader& zip, int sheetIndex, int firstRow, int lastRow,
                   const std::wstring& tempPath, bool& staged);
  // A sheet that loading one sheet leaves out: its workbook relationship and its part path.
  struct DroppedSheet {
    std::wstring id;
    std::wstring path;
  };
  // Keeps only the sheet at `sheetIndex` in the sheets list (with its defined names, renumbered)
  // and records the others in `dropped`.
  void selectSheet(int sheetIndex, std::wstring& selectedPath, std::vector<DroppedSheet>& dropped);
  // Removes the relationships, overrides, parts and sheet relationships of the dropped sheets.
  void forgetDropped(const std::vector<DroppedSheet>& dropped, const std::wstring& selectedPath);
  void prepareSave();
  void removeCalcChains();
  void addFullCalcOnLoad();
  void writeParts(class ZipWriter& zip, const std::string& stagingFile);
  // The sheet object behind the sheet at `index` of the sheets list; null for a chart sheet or
  // a sheet whose part is missing. kverror "index is out of range".
  XMLSheetImplT<C, Tag>* sheetAt(int index) const;
  void resetWorkbook();
  // The sheet id for a new sheet entry: one more than the highest in use.
  uint32_t makeSheetId() const;
  // A worksheet part cut to the row range, from bytes or from the staging file.
  XFile* makeSheet(const char* data, size_t size, int firstRow, int lastRow);
  XFile* makeSheet(const std::wstring& path, int firstRow, int lastRow);
  // The part that the first workbook relationship of `type`, else of `strictType`, names,
  // when it is a T; null otherwise.
  template <class T>
  T* findPart(const wchar_t* type, const wchar_t* strictType);
  Styles<C, Tag>* findStyles();
  void syncStylesUtf8();
  // Clears the field that points at `part`, about to be deleted.
  void forget(const XFile* part);
  // The book itself or a part one of its fields points at.
  bool isCorePart(const XFile* part) const;
  // Sheets and the workbook view.
  void updateSheetIndexes(int index);
  // Removes the defined names local to the sheet at `index` or referring to it by name, and
  // moves the local names of the sheets after it one sheet down; the sheet entry stays.
  void removeSheetNames(int index);
  void copyRelationships(const std::wstring& newSheetPath, int sourceIndex);
  // Removes from the copy's relationships `rels` those to parts that one sheet only may have
  // (comments, VML drawings, tables), and the copied sheet's references to them.
  void leaveOutSheetOwnedParts(Relationships& rels, const std::wstring& newSheetPath);
  bool isHiddenWorksheet(int index) const;
  bool isVisibleWorksheet(int index) const;
  int getNextVisibleSheet(int index) const;

  PartMap parts_;
  Relationships* workbookRels_ = nullptr;
  std::wstring folder_ = L"/xl";
  SharedStrings<Tag>* sharedStrings_ = nullptr;
  Styles<C, Tag>* styles_ = nullptr;
  ContentTypes* contentTypes_ = nullptr;
  std::vector<PicInfo> pictures_;
  // picIndex's index: image path to the first picture of it, for pictures_[0, picsIndexed_).
  mutable std::unordered_map<std::wstring, size_t> picByPath_;
  mutable size_t picsIndexed_ = 0;
  // getFileName's answers by part; each is checked against the map before use, and all are
  // forgotten when a part is added (the part may then have a path that sorts first).
  mutable std::unordered_map<const XFile*, std::wstring> fileNames_;
  char* raw_ = nullptr;
  std::string savedLocale_;
  mutable std::string message_;
  bool utf8_ = false;
  bool inputRead_ = true;
  StringSettings stringSettings_{utf8_};
  AutoFit<C> autoFit_;
  int listSep_ = ';';
  // Texts returned through the interface (customNumFormat, defaultFont).
  mutable std::basic_string<C> text_;
};

}  // namespace korvo
