// Loading an .xlsx package: every entry becomes a part of the book's map, large parts parsed on
// worker threads; loading one sheet or a range of rows leaves the rest out.
#include "xml/book/XMLBookImplT.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/FileUtil.h"
#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/LoadSelection.h"
#include "core/StrUtil.h"
#include "core/TextConv.h"
#include "xml/book/BinaryFile.h"
#include "xml/book/PartWorkers.h"
#include "xml/book/XGenerator.h"
#include "xml/book/XMLBookParts.h"
#include "xml/book/ZipReader.h"
#include "xml/styles/Styles.h"

namespace korvo {

namespace {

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
    const LoadRows rows = checkLoadSelection(sheetIndex, firstRow, lastRow, ExcelUtil::kMaxRow);
    const std::wstring path = wide(filename);
    if (tempFile) {
      // Staging entries in the package file itself would destroy it while it is read.
      std::error_code ec;
      if (std::filesystem::equivalent(toUtf8(path), toUtf8(wide(tempFile)), ec))
        throw kverror("the temporary file is the file being loaded");
    }
    inputRead_ = canRead(toUtf8(path));
    ZipReader zip(path, utf8_);
    if (!load(zip, sheetIndex, rows.first, rows.last, tempFile)) return false;
    message_ = kOk;
    return true;
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::loadRaw(const char* data, unsigned size, int sheetIndex, int firstRow,
                                   int lastRow) {
  inputRead_ = false;
  return guarded(message_, false, [&] {
    const LoadRows rows = checkLoadSelection(sheetIndex, firstRow, lastRow, ExcelUtil::kMaxRow);
    if (!data && size) throw kverror("data is null");
    inputRead_ = true;
    ZipReader zip(data, size);
    if (!load(zip, sheetIndex, rows.first, rows.last, nullptr)) return false;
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
  auto& sheets = this->root.get_sheets();
  checkLoadedSheetIndex(sheetIndex, sheets.size_sheet());
  selectedPath = sheetPath(size_t(sheetIndex));
  // From the last sheet down, so that each removal renumbers only names still to be seen.
  for (size_t i = sheets.size_sheet(); i-- > 0;) {
    if (i == size_t(sheetIndex)) continue;
    dropped.push_back({sheets.get_sheet(i).get_id(), sheetPath(i)});
    removeSheetNames(int(i));
    sheets.delete_sheet(i);
  }
  // The sheet kept is shown, hidden or not in the file: a book always has a visible sheet.
  sheets.get_sheet(0).unset_state();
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
    auto types = inPart(zip.name(typesIndex), [&] { return std::make_unique<ContentTypes>(data, size); });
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
          inPart(name, [&] { XmlFile<typename Sml<Tag>::c_workbook>::load(tempPath); });
        } else {
          const char* data = nullptr;
          size_t size = 0;
          zip.data(i, &data, &size);
          std::unique_ptr<const char, FreeDeleter> block(data);
          inPart(name, [&] { XmlFile<typename Sml<Tag>::c_workbook>::load(data, size); });
        }
        addFile(this, name);
        this->namesChanged();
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
        part.reset(inPart(name, [&] {
          return isWorksheet ? makeSheet(tempPath, firstRow, lastRow)
                             : XGenerator<C, Tag>::create(tempPath, type, utf8_);
        }));
      } else {
        const char* data = nullptr;
        size_t size = 0;
        zip.data(i, &data, &size);
        std::unique_ptr<const char, FreeDeleter> block(data);
        if (i != lastLarge && offThread(type, size)) {
          workers.start(i, [this, block = std::move(block), size, type, name, isWorksheet, firstRow, lastRow,
                            utf8 = utf8_]() mutable {
            // The bytes go as soon as the part is read, not when the load ends. makeSheet and
            // the part constructors touch nothing of the book.
            const auto owned = std::move(block);
            return std::unique_ptr<XFile>(inPart(name, [&] {
              return isWorksheet ? makeSheet(owned.get(), size, firstRow, lastRow)
                                 : XGenerator<C, Tag>::create(owned.get(), size, type, utf8);
            }));
          });
          continue;
        }
        part.reset(inPart(name, [&] {
          return isWorksheet ? makeSheet(data, size, firstRow, lastRow)
                             : XGenerator<C, Tag>::create(data, size, type, utf8_);
        }));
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

template <class C, class Tag>
Styles<C, Tag>* XMLBookImplT<C, Tag>::findStyles() {
  Styles<C, Tag>* found = findPart<Styles<C, Tag>>(reltype::styles, reltype::strictStyles);
  if (found) {
    found->setUtf8Mode(utf8_);
    found->setMessage(&message_);
  }
  return found;
}

template class XMLBookImplT<char, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<char, excelStrict_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
