#include "xml/book/XMLBookImplT.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "api/DateSerial.h"
#include "api/ExcelUtil.h"
#include "api/FileUtil.h"
#include "api/Guard.h"
#include "api/SafeSave.h"
#include "api/Shared.h"
#include "api/StrUtil.h"
#include "api/TextConv.h"
#include "api/XString.h"
#include "xml/book/BinaryFile.h"
#include "xml/book/DefinedNameRefs.h"
#include "xml/book/NotSupported.h"
#include "xml/book/PartWorkers.h"
#include "xml/book/XGenerator.h"
#include "xml/book/XMLChartSheet.h"
#include "xml/book/ZipReader.h"
#include "xml/book/ZipWriter.h"
#include "api/IFontPrivate.h"
#include "api/IFormatPrivate.h"
#include "xml/objects/Drawing.h"
#include "xml/sheet/XMLSheetImplT.h"
#include "xml/styles/Styles.h"
#include "xml/styles/XMLFontImplT.h"
#include "xml/styles/XMLFormatImplT.h"

namespace korvo {

namespace ctype {
#define KV_SML L"application/vnd.openxmlformats-officedocument.spreadsheetml."
const wchar_t* const sheetMain = KV_SML L"sheet.main+xml";
const wchar_t* const macroMain = L"application/vnd.ms-excel.sheet.macroEnabled.main+xml";
const wchar_t* const templateMain = KV_SML L"template.main+xml";
const wchar_t* const macroTemplateMain = L"application/vnd.ms-excel.template.macroEnabled.main+xml";
const wchar_t* const worksheet = KV_SML L"worksheet+xml";
const wchar_t* const chartsheet = KV_SML L"chartsheet+xml";
const wchar_t* const styles = KV_SML L"styles+xml";
const wchar_t* const sharedStrings = KV_SML L"sharedStrings+xml";
const wchar_t* const relationships = L"application/vnd.openxmlformats-package.relationships+xml";
const wchar_t* const drawing = L"application/vnd.openxmlformats-officedocument.drawing+xml";
const wchar_t* const table = KV_SML L"table+xml";
#undef KV_SML
}  // namespace ctype

namespace {

const wchar_t* const kContentTypesPath = L"/[Content_Types].xml";
const wchar_t* const kWorkbookPath = L"/xl/workbook.xml";
const wchar_t* const kStylesPath = L"/xl/styles.xml";
const wchar_t* const kSharedStringsPath = L"/xl/sharedStrings.xml";
const wchar_t* const kCalcChainPath = L"/xl/calcChain.xml";

// Parts of at least this many bytes are parsed on worker threads while the loading thread
// inflates the entries after them; smaller ones cost less than starting a thread. Relationships
// (looked up as soon as the workbook part is read) and images (examined as they are registered)
// stay on the loading thread. Each running parse holds its entry's bytes, so their number is
// bounded.
constexpr size_t kParseWorkerMinBytes = 64 * 1024;
constexpr size_t kParseWorkers = 4;

bool isMainType(const std::wstring& type) {
  return type == ctype::sheetMain || type == ctype::macroMain || type == ctype::templateMain ||
         type == ctype::macroTemplateMain;
}

bool isImageType(const std::wstring& type) {
  return type.size() >= 6 && type.compare(0, 5, L"image") == 0;
}

template <class C>
std::wstring wide(const C* text) {
  if (!text) throw kverror("text is null");
  XString x(text);
  return x.c_str<wchar_t>();
}

struct FreeDeleter {
  void operator()(const char* p) const { std::free(const_cast<char*>(p)); }
};

// True when the file at `path` opens and its first byte (if any) reads: what is wrong with a
// file that passes lies in its content.
bool canRead(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  std::fgetc(in);
  const bool read = !std::ferror(in);
  std::fclose(in);
  return read;
}

}  // namespace

// ---------------------------------------------------------------- construction

template <class C, class Tag>
XMLBookImplT<C, Tag>::XMLBookImplT() {
  resetWorkbook();
  try {
    setLocale("");
    auto wbRels = std::make_unique<Relationships>();
    addFile(wbRels.get(), L"/xl/_rels/workbook.xml.rels");
    workbookRels_ = wbRels.release();

    auto pkgRels = std::make_unique<Relationships>();
    pkgRels->addRelation(reltype::officeDocument, L"xl/workbook.xml");
    addFile(pkgRels.get(), L"/_rels/.rels");
    pkgRels.release();

    folder_ = L"/xl";
    addFile(this, folder_ + L"/workbook.xml");

    auto types = std::make_unique<ContentTypes>();
    types->addDefault(L"rels", ctype::relationships);
    types->addDefault(L"xml", L"application/xml");
    types->addOverride(kWorkbookPath, ctype::sheetMain);
    addFile(types.get(), kContentTypesPath);
    contentTypes_ = types.release();

    styles();
    this->root.get_workbookPr();
    autoFit_.calcMaxWidth(utf8_, this);
  } catch (...) {
    clear();
    if (!savedLocale_.empty()) std::setlocale(LC_CTYPE, savedLocale_.c_str());
    throw;
  }
}

template <class C, class Tag>
XMLBookImplT<C, Tag>::~XMLBookImplT() {
  clear();
  if (!savedLocale_.empty()) std::setlocale(LC_CTYPE, savedLocale_.c_str());
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::resetWorkbook() {
  this->root.reset();
  this->root.get_sheets();
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::clear() {
  for (auto& entry : parts_)
    if (entry.second != this) delete entry.second;
  parts_.clear();
  std::free(raw_);
  raw_ = nullptr;
  contentTypes_ = nullptr;
  workbookRels_ = nullptr;
  styles_ = nullptr;
  sharedStrings_ = nullptr;
  pictures_.clear();
  resetWorkbook();
}

// ---------------------------------------------------------------- locale

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::setLocale(const char* locale) {
  return setLocaleImpl(locale, std::is_same<C, wchar_t>::value);
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::setLocaleImpl(const char* name, bool ignoreUtf8) {
  return guarded(message_, false, [&] {
    if (!name) throw kverror("locale name is null");
    const std::string n = name;
    if (!ignoreUtf8 && (n == "UTF-8" || n == "UTF-8.semicolon" || n == "UTF-8.comma")) {
      utf8_ = true;
      listSep_ = n == "UTF-8.comma" ? ',' : ';';
      syncStylesUtf8();
      return true;
    }
    utf8_ = false;
    syncStylesUtf8();
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    savedLocale_ = current ? current : "";
    const char* applied = std::setlocale(LC_CTYPE, name);
    listSep_ = Shared::getListSep(applied);
    if (!applied) throw kverror("setlocale error");
    return true;
  });
}

// ---------------------------------------------------------------- part map

template <class C, class Tag>
void XMLBookImplT<C, Tag>::addFile(XFile* file, const std::wstring& path) {
  auto it = parts_.find(path);
  if (it != parts_.end()) {
    // A replaced object is freed, unless it is the book or still registered elsewhere.
    XFile* old = it->second;
    it->second = file;
    if (old && old != this && old != file && getFileName(old).empty()) {
      forget(old);
      delete old;
    }
    return;
  }
  parts_.emplace(path, file);
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::forget(const XFile* part) {
  if (part == contentTypes_) contentTypes_ = nullptr;
  if (part == workbookRels_) workbookRels_ = nullptr;
  if (static_cast<const void*>(part) == static_cast<const void*>(styles_)) styles_ = nullptr;
  if (part == sharedStrings_) sharedStrings_ = nullptr;
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::isCorePart(const XFile* part) const {
  return part == this || part == contentTypes_ || part == workbookRels_ ||
         static_cast<const void*>(part) == static_cast<const void*>(styles_) ||
         part == sharedStrings_;
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::addFile(XFile* file, const std::wstring& prefix,
                                           const std::wstring& ext) {
  for (unsigned long n = 1;; ++n) {
    std::wstring candidate = prefix + std::to_wstring(n) + L"." + ext;
    if (parts_.find(candidate) == parts_.end()) {
      parts_.emplace(candidate, file);
      return candidate;
    }
  }
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::getFileName(const XFile* file) const {
  for (const auto& entry : parts_)
    if (entry.second == file) return entry.first;
  return std::wstring();
}

template <class C, class Tag>
Relationships* XMLBookImplT<C, Tag>::getRelationships(const XFile* file) const {
  const std::wstring path = getFileName(file);
  if (path.empty()) return nullptr;
  return getXml<Relationships>(relationPath(path, false));
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::makeFullPath(const std::wstring& target) const {
  const std::wstring prefix = folder_ + L"/";
  // A target that begins with "/" is already a package path (OPC), in whatever folder.
  if (!target.empty() && target[0] == L'/') return target;
  if (target.compare(0, prefix.size(), prefix) == 0) return target;
  return prefix + target;
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::calcNumSuffix(const std::wstring& name, int& next) {
  if (name.size() < 5) return;
  const std::wstring stem = name.substr(0, name.size() - 4);
  size_t start = stem.size();
  while (start > 0 && stem[start - 1] >= L'0' && stem[start - 1] <= L'9') --start;
  if (start == stem.size()) return;
  long long n = 0;
  for (size_t i = start; i < stem.size(); ++i) {
    n = n * 10 + (stem[i] - L'0');
    if (n > 0x7FFFFFFE) return;  // does not read as an int that can be raised past
  }
  if (n >= next) next = int(n) + 1;
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::sheetPath(size_t index) const {
  const auto& sheets = this->root.get_sheets();
  if (index >= sheets.size_sheet()) throw kverror("index is out of range");
  const std::wstring target =
      workbookRels_ ? workbookRels_->target(sheets.get_sheet(index).get_id()) : std::wstring();
  return makeFullPath(target);
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::relationPath(const std::wstring& partPath,
                                                bool mustExist) const {
  std::wstring folder, file;
  FileUtil::pathSplit(partPath, folder, file);
  const std::wstring rels = folder + L"/_rels/" + file + L".rels";
  if (!mustExist) return rels;
  auto it = parts_.find(rels);
  return it == parts_.end() ? std::wstring() : it->first;
}

template <class C, class Tag>
std::wstring XMLBookImplT<C, Tag>::makeSheetPath() const {
  int next = 1;
  if (workbookRels_) {
    const auto& rels = workbookRels_->root;
    for (size_t i = 0; i < rels.size_Relationship(); ++i)
      if (rels.get_Relationship(i).get_Type() == reltype::worksheet)
        calcNumSuffix(rels.get_Relationship(i).get_Target(), next);
  }
  // Worksheets of a strict package carry the strict type and are not counted above; the
  // name must still be one that no part of the book has.
  for (;; ++next) {
    std::wstring candidate = L"/xl/worksheets/sheet" + std::to_wstring(next) + L".xml";
    if (parts_.find(candidate) == parts_.end()) return candidate;
  }
}

template <class C, class Tag>
SharedStrings<Tag>* XMLBookImplT<C, Tag>::sharedStrings() {
  if (sharedStrings_) return sharedStrings_;
  if (!contentTypes_ || !workbookRels_) throw kverror("workbook is not loaded");
  auto part = std::make_unique<SharedStrings<Tag>>();
  addFile(part.get(), kSharedStringsPath);
  sharedStrings_ = part.release();
  contentTypes_->addOverride(kSharedStringsPath, ctype::sharedStrings);
  workbookRels_->addRelation(reltype::sharedStrings, L"sharedStrings.xml");
  return sharedStrings_;
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::picIndex(const std::wstring& path) const {
  for (size_t i = 0; i < pictures_.size(); ++i)
    if (pictures_[i].imagePath() == path) return int(i);
  return -1;
}

// ---------------------------------------------------------------- loading

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::load(const C* filename, const C* tempFile) {
  return loadFile(filename, -1, -1, -1, tempFile);
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::loadSheet(const C* filename, int sheetIndex, const C* tempFile) {
  return loadFile(filename, sheetIndex, -1, -1, tempFile);
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::loadPartially(const C* filename, int sheetIndex, int firstRow,
                                         int lastRow, const C* tempFile) {
  return loadFile(filename, sheetIndex, firstRow, lastRow, tempFile);
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::loadFile(const C* filename, int sheetIndex, int firstRow,
                                    int lastRow, const C* tempFile) {
  inputRead_ = false;
  return guarded(message_, false, [&] {
    const std::wstring path = wide(filename);
    if (tempFile) {
      // Staging entries in the package file itself would destroy it while it is read.
      std::error_code ec;
      if (std::filesystem::equivalent(toUtf8(path), toUtf8(wide(tempFile)), ec))
        throw kverror("the temporary file is the file being loaded");
    }
    inputRead_ = canRead(toUtf8(path));
    ZipReader zip(path, utf8_);
    if (!load(zip, sheetIndex, firstRow, lastRow, tempFile)) return false;
    message_ = kOk;
    return true;
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow,
                                   int lastRow) {
  inputRead_ = data || !size;
  return guarded(message_, false, [&] {
    if (!data && size) throw kverror("data is null");
    ZipReader zip(data, size);
    if (!load(zip, sheetIndex, firstRow, lastRow, nullptr)) return false;
    message_ = kOk;
    return true;
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::load(ZipReader& zip, int sheetIndex, int firstRow, int lastRow,
                                const C* tempFile) {
  return guarded(message_, false, [&] {
    const std::wstring tempPath = tempFile ? wide(tempFile) : std::wstring();
    // The staging file goes once the load ends, failed or not, but only when the load has
    // written it: a file the caller had there before is not removed by a load that failed
    // before staging anything.
    struct Staging {
      std::string path;
      bool written = false;
      ~Staging() {
        if (written) std::remove(path.c_str());
      }
    } staging{toUtf8(tempPath)};
    clear();
    loadEntries(zip, sheetIndex, firstRow, lastRow, tempPath, staging.written);
    return true;
  });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::selectSheet(int sheetIndex, std::wstring& selectedPath,
                                       std::vector<DroppedSheet>& dropped) {
  selectedPath = sheetPath(size_t(sheetIndex));
  auto& sheets = this->root.get_sheets();
  // From the last sheet down, so that each removal renumbers only names still to be seen.
  for (size_t i = sheets.size_sheet(); i-- > 0;) {
    if (i == size_t(sheetIndex)) continue;
    dropped.push_back({sheets.get_sheet(i).get_id(), sheetPath(i)});
    removeSheetNames(int(i));
    sheets.delete_sheet(i);
  }
  if (this->root.isset_bookViews()) {
    auto& views = this->root.get_bookViews();
    for (size_t i = 0; i < views.size_workbookView(); ++i) {
      auto& view = views.get_workbookView(i);
      view.set_activeTab(0);
      if (view.isset_firstSheet()) view.set_firstSheet(0);
    }
  }
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::forgetDropped(const std::vector<DroppedSheet>& dropped,
                                         const std::wstring& selectedPath) {
  for (const auto& sheet : dropped) {
    workbookRels_->delRelation(sheet.id);
    // A part that the kept sheet or the book itself relies on stays (a hostile package can
    // point several sheets at one part).
    if (sicmp2(sheet.path, selectedPath) == 0) continue;
    auto part = parts_.find(sheet.path);
    if (part != parts_.end() && isCorePart(part->second)) continue;
    const std::wstring rels = relationPath(sheet.path, true);
    if (!rels.empty()) {
      auto it = parts_.find(rels);
      if (!isCorePart(it->second)) {
        delete it->second;
        parts_.erase(it);
      }
    }
    part = parts_.find(sheet.path);
    if (part != parts_.end()) {
      delete part->second;
      parts_.erase(part);
    }
    contentTypes_->delOverride(sheet.path);
  }
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::loadEntries(ZipReader& zip, int sheetIndex, int firstRow,
                                       int lastRow, const std::wstring& tempPath, bool& staged) {
  const size_t count = zip.size();
  size_t typesIndex = count;
  for (size_t i = 0; i < count; ++i) {
    if (sicmp2(zip.name(i), kContentTypesPath) == 0) {
      typesIndex = i;
      break;
    }
  }
  if (typesIndex == count) throw kverror("content types part is not found");
  {
    const char* data = nullptr;
    size_t size = 0;
    zip.data(typesIndex, &data, &size);
    std::unique_ptr<const char, FreeDeleter> block(data);
    auto types = std::make_unique<ContentTypes>(data, size);
    addFile(types.get(), zip.name(typesIndex));
    contentTypes_ = types.release();
  }

  std::wstring mainPath, selectedPath;
  std::vector<DroppedSheet> dropped;
  const bool staging = !tempPath.empty();
  // Staging parses every entry from the one staging file, so it stays sequential.
  PartWorkers workers(kParseWorkers);
  auto offThread = [](const std::wstring& type, uint64_t size) {
    return size >= kParseWorkerMinBytes && type != ctype::relationships && !isImageType(type) &&
           !isMainType(type);
  };
  // The last large part is parsed here, since this thread would only wait for it: a part parses
  // faster here, where allocations come from the main heap rather than a new thread's arena.
  size_t lastLarge = count;
  for (size_t k = count; k-- > 0;)
    if (k != typesIndex && offThread(contentTypes_->contentType(zip.name(k)), zip.declaredSize(k))) {
      lastLarge = k;
      break;
    }
  size_t i = 0;
  try {
    for (; i < count; ++i) {
      if (i == typesIndex) continue;
      const std::wstring name = zip.name(i);
      // An entry without a content type is kept as bytes: dropping it would lose data.
      const std::wstring type = contentTypes_->contentType(name);

      if (isMainType(type)) {
        // A second workbook part would make the book two parts at once; it is left out.
        if (!mainPath.empty()) continue;
        if (staging) {
          staged = true;
          zip.data(i, tempPath);
          XmlFile<typename Sml<Tag>::c_workbook>::load(tempPath);
        } else {
          const char* data = nullptr;
          size_t size = 0;
          zip.data(i, &data, &size);
          std::unique_ptr<const char, FreeDeleter> block(data);
          XmlFile<typename Sml<Tag>::c_workbook>::load(data, size);
        }
        addFile(this, name);
        mainPath = name;
        folder_ = FileUtil::getDir(name);
        const std::wstring relsPath = relationPath(mainPath, true);
        if (!relsPath.empty()) workbookRels_ = getXml<Relationships>(relsPath);
        if (sheetIndex >= 0 && workbookRels_) selectSheet(sheetIndex, selectedPath, dropped);
        continue;
      }
      const bool isWorksheet = type == ctype::worksheet;
      if (isWorksheet && !selectedPath.empty() && name != selectedPath) continue;

      std::unique_ptr<XFile> part;
      if (staging) {
        staged = true;
        zip.data(i, tempPath);
        part.reset(isWorksheet ? makeSheet(tempPath, firstRow, lastRow)
                               : XGenerator<C, Tag>::create(tempPath, type, utf8_));
      } else {
        const char* data = nullptr;
        size_t size = 0;
        zip.data(i, &data, &size);
        std::unique_ptr<const char, FreeDeleter> block(data);
        if (i != lastLarge && offThread(type, size)) {
          workers.start(i, [this, block = std::move(block), size, type, isWorksheet, firstRow, lastRow,
                            utf8 = utf8_]() mutable {
            // The bytes go as soon as the part is read, not when the load ends. makeSheet and
            // the part constructors touch nothing of the book.
            const auto owned = std::move(block);
            return std::unique_ptr<XFile>(isWorksheet
                                              ? makeSheet(owned.get(), size, firstRow, lastRow)
                                              : XGenerator<C, Tag>::create(owned.get(), size, type, utf8));
          });
          continue;
        }
        part.reset(isWorksheet ? makeSheet(data, size, firstRow, lastRow)
                               : XGenerator<C, Tag>::create(data, size, type, utf8_));
      }
      if (!part) continue;
      XFile* registered = part.get();
      addFile(registered, name);
      part.release();
      if (isImageType(type)) {
        // An image whose header does not read is no picture of the book, but its bytes stay
        // in the package: a drawing may still show it.
        if (auto* bytes = dynamic_cast<BinaryFile*>(registered)) {
          try {
            PicInfo pic(bytes->data(), FileUtil::getExtension(name), name);
            pictures_.push_back(std::move(pic));
          } catch (const kverror&) {
          }
        }
      }
    }
  } catch (...) {
    // A load in turn would have stopped at the first failing entry: a part parsed meanwhile
    // that failed before this entry decides the failure.
    workers.rethrowEarlier(i);
    throw;
  }
  // The parts parsed meanwhile join the map in entry order, before anything looks for them.
  for (auto& done : workers.finish()) {
    if (!done.part) continue;
    addFile(done.part.get(), zip.name(done.entry));
    done.part.release();
  }

  if (mainPath.empty()) throw kverror("workbook main xml file is not found");
  if (!workbookRels_) {
    const std::wstring relsPath = relationPath(mainPath, true);
    if (!relsPath.empty()) workbookRels_ = getXml<Relationships>(relsPath);
    if (!workbookRels_) throw kverror("workbook relationships not found");
    // The relationships came after the workbook part: the selection is made now, and the
    // worksheets of the other sheets, which were read meanwhile, are dropped again.
    if (sheetIndex >= 0) {
      selectSheet(sheetIndex, selectedPath, dropped);
      for (auto it = parts_.begin(); it != parts_.end();) {
        if (it->second != this && it->first != selectedPath &&
            contentTypes_->contentType(it->first) == ctype::worksheet) {
          delete it->second;
          it = parts_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  // The workbook relationships and the content types name only the sheets the book holds.
  forgetDropped(dropped, selectedPath);

  sharedStrings_ = findPart<SharedStrings<Tag>>(reltype::sharedStrings, reltype::strictSharedStrings);
  styles_ = findStyles();
  autoFit_.calcMaxWidth(utf8_, this);
}

template <class C, class Tag>
template <class T>
T* XMLBookImplT<C, Tag>::findPart(const wchar_t* type, const wchar_t* strictType) {
  for (const wchar_t* t : {type, strictType}) {
    const std::wstring target = workbookRels_->firstTargetByType(t);
    if (target.empty()) continue;
    if (T* part = getXml<T>(makeFullPath(target))) return part;
  }
  return nullptr;
}

// ---------------------------------------------------------------- saving

template <class C, class Tag>
void XMLBookImplT<C, Tag>::removeCalcChains() {
  if (contentTypes_) contentTypes_->delOverride(kCalcChainPath);
  if (workbookRels_) workbookRels_->delRelationByTarget(L"calcChain.xml");
  auto it = parts_.find(kCalcChainPath);
  if (it != parts_.end()) {
    if (it->second != this) delete it->second;
    parts_.erase(it);
  }
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::addFullCalcOnLoad() {
  if (!this->root.isset_calcPr()) this->root.get_calcPr().set_calcId(125725);
  this->root.get_calcPr().set_fullCalcOnLoad(true);
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::prepareSave() {
  if (!contentTypes_ || getFileName(this).empty())
    throw kverror("workbook is not loaded");
  removeCalcChains();
  addFullCalcOnLoad();
  // Markup from outside the schema (extLst, foreign attributes and elements, alternate content)
  // is written back as read, all of it: mc:Ignorable stays together with what it excuses.
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::writeParts(ZipWriter& zip, const std::string& stagingFile) {
  for (const auto& entry : parts_) {
    if (!entry.second) continue;
    if (stagingFile.empty()) {
      std::string text;
      entry.second->save(text);
      zip.add(entry.first, text.data(), text.size());
    } else {
      // Emptied first: a part without bytes writes no file and must give an empty entry.
      { std::ofstream truncate(stagingFile, std::ios::binary | std::ios::trunc); }
      std::string target = stagingFile;
      entry.second->save(target);
      zip.add(entry.first, toWide(stagingFile));
    }
  }
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::save(const C* filename, bool useTempFile) {
  return guarded(message_, false, [&] {
    const std::wstring path = wide(filename);
    if (path.empty()) throw kverror("file name is empty");
    prepareSave();
    if (path.size() >= 6) {
      static const struct { const wchar_t* ext; const wchar_t* type; } kMain[] = {
          {L".xlsx", ctype::sheetMain},
          {L".xltx", ctype::templateMain},
          {L".xlsm", ctype::macroMain},
          {L".xltm", ctype::macroTemplateMain}};
      const std::wstring ext = path.substr(path.size() - 5);
      for (const auto& m : kMain)
        if (sicmp2(ext, m.ext) == 0) contentTypes_->addOverride(kWorkbookPath, m.type);
    }
    // The package goes into a new file beside the target and replaces it only when complete,
    // so a failed save leaves the existing file as it was.
    const std::string target = saveTarget(toUtf8(path));
    SiblingFile output(target, "can't create file in the output folder");
    {
      ZipWriter zip(toWide(output.path()), true);
      if (useTempFile) {
        SiblingFile staging(target, "can't create file in the output folder");
        writeParts(zip, staging.path());
      } else {
        writeParts(zip, std::string());
      }
      zip.close();
    }
    output.renameOver(target, "can't replace the output file");
    return true;
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::saveRaw(const char** data, unsigned* size) {
  return guarded(message_, false, [&] {
    if (!data || !size) throw kverror("data is null");
    prepareSave();
    ZipWriter zip;
    writeParts(zip, std::string());
    std::free(raw_);
    raw_ = nullptr;
    zip.close();
    const char* block = nullptr;
    unsigned length = 0;
    zip.getRaw(&block, &length);
    raw_ = const_cast<char*>(block);
    *data = block;
    *size = length;
    return true;
  });
}

// ---------------------------------------------------------------- pictures

template <class C, class Tag>
int XMLBookImplT<C, Tag>::pictureSize() const {
  message_ = kOk;
  return int(pictures_.size());
}

template <class C, class Tag>
PictureType XMLBookImplT<C, Tag>::getPicture(int index, const char** data,
                                             unsigned* size) const {
  return guarded(message_, PICTURETYPE_ERROR, [&] {
    if (index < 0 || size_t(index) >= pictures_.size()) throw kverror("index is out of range");
    const PicInfo& pic = pictures_[size_t(index)];
    if (data && size) pic.data(data, size);
    return PictureType(pic.type());
  });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::addPicture(const C* filename) {
  std::vector<char> bytes;
  const bool read = guarded(message_, false, [&] {
    std::ifstream in(toUtf8(wide(filename)), std::ios::binary);
    if (!in) throw kverror("can't open file");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw kverror("can't open file");
    if (bytes.size() > 0xFFFFFFFFu) throw kverror("picture file is too large");
    return true;
  });
  if (!read) return -1;
  return addPicture2(bytes.data(), unsigned(bytes.size()));
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::addPicture2(const char* data, unsigned size) {
  return guarded(message_, -1, [&] {
    if (!data && size) throw kverror("data is null");
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    const wchar_t* ext = L"bin";
    const wchar_t* type = nullptr;
    if (size >= 5) {
      // The first byte picks the row; a mismatch in its later bytes leaves the data unknown.
      if (b[0] == 0x89) {
        if (b[1] == 'P' && b[2] == 'N' && b[3] == 'G') ext = L"png", type = L"image/png";
      } else if (b[0] == 0xFF) {
        if (b[1] == 0xD8 && b[2] == 0xFF) ext = L"jpg", type = L"image/jpeg";
      } else if (b[0] == 0xD7) {
        if (b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A) ext = L"wmf", type = L"image/x-wmf";
      } else if (b[0] == 0x0C || b[0] == 0x28 || b[0] == 0x40 || b[0] == 0x6C || b[0] == 0x7C) {
        ext = L"bmp", type = L"image/bmp";
      } else if (b[0] == 0x42) {
        if (b[1] == 0x4D) ext = L"bmp", type = L"image/bmp";
      } else if (b[0] == 0x01) {
        if (b[1] == 0x00) ext = L"emf", type = L"image/x-emf";
      } else if (b[0] == 0x47) {
        if (b[1] == 0x49 && b[2] == 0x46) ext = L"gif", type = L"image/gif";
      }
    }
    if (!type) throw kverror("unknown picture format");
    if (!contentTypes_) throw kverror("workbook is not loaded");
    // The entry is made before anything is registered, so a damaged header changes nothing.
    auto part = std::make_unique<BinaryFile>(data, size);
    std::wstring path;
    for (unsigned long n = 1;; ++n) {
      path = L"/xl/media/image" + std::to_wstring(n) + L"." + ext;
      if (parts_.find(path) == parts_.end()) break;
    }
    PicInfo pic(part->data(), ext, path);
    pictures_.reserve(pictures_.size() + 1);
    contentTypes_->addDefault(ext, type);
    addFile(part.get(), path);
    part.release();
    pictures_.push_back(std::move(pic));
    return int(pictures_.size() - 1);
  });
}

// ---------------------------------------------------------------- book settings

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::refR1C1() const {
  message_ = kOk;
  return this->root.isset_calcPr() && this->root.get_calcPr().isset_refMode() &&
         this->root.get_calcPr().get_refMode() == L"R1C1";
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setRefR1C1(bool refR1C1) {
  guardedVoid(message_, [&] {
    if (!this->root.isset_calcPr()) this->root.get_calcPr().set_calcId(125725);
    this->root.get_calcPr().set_refMode(refR1C1 ? L"R1C1" : L"A1");
  });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::version() const {
  return KORVO_VERSION_NUMBER;  // the build's number, the same for both file formats
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::biffVersion() const {
  return 0;
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::isDate1904() const {
  return this->root.isset_workbookPr() && this->root.get_workbookPr().isset_date1904() &&
         this->root.get_workbookPr().get_date1904();
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setDate1904(bool date1904) {
  try {
    auto& pr = this->root.get_workbookPr();
    if (pr.isset_date1904() || date1904) pr.set_date1904(date1904);
  } catch (...) {
    // Only memory can fail here; the operation has no failure value and keeps the message.
  }
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::isTemplate() const {
  return guarded(message_, false, [&] {
    return contentTypes_ && contentTypes_->contentType(kWorkbookPath) == ctype::templateMain;
  });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setTemplate(bool tmpl) {
  guardedVoid(message_, [&] {
    if (!contentTypes_) throw kverror("workbook is not loaded");
    contentTypes_->addOverride(kWorkbookPath, tmpl ? ctype::templateMain : ctype::sheetMain);
  });
}

// ---------------------------------------------------------------- dates and colours

template <class C, class Tag>
double XMLBookImplT<C, Tag>::datePack(int year, int month, int day, int hour, int min, int sec,
                                      int msec) {
  return guarded(message_, 0.0, [&] {
    return packDateSerial(isDate1904(), year, month, day, hour, min, sec, msec);
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::dateUnpack(double value, int* year, int* month, int* day, int* hour,
                                      int* min, int* sec, int* msec) {
  return guarded(message_, false, [&] {
    unpackDateSerial(isDate1904(), value, year, month, day, hour, min, sec, msec);
    return true;
  });
}

template <class C, class Tag>
Color XMLBookImplT<C, Tag>::colorPack(int red, int green, int blue) {
  return guarded(message_, Color(-1), [&] {
    styles();
    return Color((unsigned(red) << 16) | (unsigned(green) << 8) | unsigned(blue));
  });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::colorUnpack(Color color, int* red, int* green, int* blue) {
  guardedVoid(message_, [&] {
    if (!red || !green || !blue) throw kverror("colour components are null");
    styles();
    *red = (int(color) >> 16) & 255;
    *green = (int(color) >> 8) & 255;
    *blue = int(color) & 255;
  });
}

// ---------------------------------------------------------------- defined names

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::clearDefinedName(int sheetIndex, const std::wstring& name,
                                            int scope) {
  if (!this->root.isset_definedNames()) return false;
  const auto& sheets = this->root.get_sheets();
  // An index that designates no sheet matches nothing.
  if (sheetIndex < 0 || size_t(sheetIndex) >= sheets.size_sheet()) return false;
  const std::wstring sheetName = sheets.get_sheet(size_t(sheetIndex)).get_name();
  auto& names = this->root.get_definedNames();
  bool removed = false;
  for (size_t i = 0; i < names.size_definedName();) {
    const auto& dn = names.get_definedName(i);
    std::wstring before, after;
    bool match = StrUtil::split(dn.get(), L"!", before, after) &&
                 StrUtil::unquote(before) == sheetName && dn.get_name() == name;
    if (match) {
      if (scope == -1) match = !dn.isset_localSheetId();
      else if (scope != -2) match = dn.isset_localSheetId() && scope >= 0 &&
                                    dn.get_localSheetId() == uint32_t(scope);
    }
    if (match) {
      names.delete_definedName(i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

// ---------------------------------------------------------------- sheets

template <class C, class Tag>
int XMLBookImplT<C, Tag>::sheetCount() const {
  return int(this->root.get_sheets().size_sheet());
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::activeSheet() const {
  if (!this->root.isset_bookViews()) return 0;
  const auto& views = this->root.get_bookViews();
  if (views.size_workbookView() == 0 || !views.get_workbookView(0).isset_activeTab()) return 0;
  const uint32_t tab = views.get_workbookView(0).get_activeTab();
  return tab > 0x7FFFFFFFu ? 0x7FFFFFFF : int(tab);
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::visibleSheetCount() const {
  const auto& sheets = this->root.get_sheets();
  int n = 0;
  for (size_t i = 0; i < sheets.size_sheet(); ++i) {
    const auto& s = sheets.get_sheet(i);
    if (!s.isset_state() || s.get_state() == L"visible") ++n;
  }
  return n;
}

template <class C, class Tag>
uint32_t XMLBookImplT<C, Tag>::makeSheetId() const {
  const auto& sheets = this->root.get_sheets();
  uint32_t id = 1;
  for (size_t i = 0; i < sheets.size_sheet(); ++i) {
    const uint32_t s = sheets.get_sheet(i).get_sheetId();
    if (s >= id) {
      if (s == 0xFFFFFFFFu) throw kverror("sheet ids are exhausted");
      id = s + 1;
    }
  }
  return id;
}

#include "xml/book/XMLBookObjects.inc"

template class XMLBookImplT<char, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<char, excelStrict_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
