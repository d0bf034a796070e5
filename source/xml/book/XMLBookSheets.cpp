// The .xlsx book's sheets: the sheets list of the workbook part, making, copying, moving and
// deleting worksheets, and which sheet is active.
#include "xml/book/XMLBookImplT.h"

#include <memory>

#include "core/FileUtil.h"
#include "core/Guard.h"
#include "core/StrUtil.h"
#include "formula/ReversePolish.h"
#include "xml/book/DefinedNameRefs.h"
#include "xml/book/XMLBookParts.h"
#include "xml/objects/Drawing.h"
#include "xml/book/XMLChartSheet.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

// ---------------------------------------------------------------- sheets

template <class C, class Tag>
int XMLBookImplT<C, Tag>::sheetCount() const {
  // The count comes from the workbook's sheets list, not from the part map, so an entry whose part
  // is absent or is no worksheet is counted too.
  return guarded(message_, 0, [&] { return int(this->root.get_sheets().size_sheet()); });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::activeSheet() const {
  // The first sheet counts as active when the book has no views, no first view or no activeTab in
  // it. A stored tab is clamped only to the range of int (0x80000000 comes back as 0x7FFFFFFF),
  // not to the number of sheets, so a caller that uses the result as an index must compare it with
  // sheetCount() first, as calcActiveSheet does.
  return guarded(message_, 0, [&] {
    if (!this->root.isset_bookViews()) return 0;
    const auto& views = this->root.get_bookViews();
    if (views.size_workbookView() == 0 || !views.get_workbookView(0).isset_activeTab()) return 0;
    const uint32_t tab = views.get_workbookView(0).get_activeTab();
    return tab > 0x7FFFFFFFu ? 0x7FFFFFFF : int(tab);
  });
}

// An entry without a state is visible. Only the list is read, so chart sheets count here, while
// isVisibleWorksheet turns them down.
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

// The new id is one above the largest in use, so gaps are not refilled: ids 1, 7 and 3 take id
// from 1 to 2, then 8, where it stays. An empty list gives 1. The largest 32-bit id throws, as
// adding one would wrap to 0.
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

// ---------------------------------------------------------------- worksheets

template <class C, class Tag>
XFile* XMLBookImplT<C, Tag>::makeSheet(const char* data, size_t size, int firstRow,
                                       int lastRow) {
  return new XMLSheetImplT<C, Tag>(data, size, firstRow, lastRow);
}

template <class C, class Tag>
XFile* XMLBookImplT<C, Tag>::makeSheet(const std::wstring& path, int firstRow, int lastRow) {
  return new XMLSheetImplT<C, Tag>(path, firstRow, lastRow);
}

// Finds the worksheet through its place in the list and refreshes its book pointer and index on
// the way. The index depends on that place, and delSheet does not renumber the sheets behind the
// one it removes, so they get their new index here. The result can be null, which callers must
// check.
template <class C, class Tag>
XMLSheetImplT<C, Tag>* XMLBookImplT<C, Tag>::sheetAt(int index) const {
  if (!workbookRels_) throw kverror("sheet not found");
  if (index < 0) throw kverror("index is out of range");
  auto* sheet = getXml<XMLSheetImplT<C, Tag>>(sheetPath(size_t(index)));
  if (sheet) {
    sheet->setBook(const_cast<XMLBookImplT*>(this));
    sheet->setIndex(index);
  }
  return sheet;
}

template <class C, class Tag>
ISheetT<C>* XMLBookImplT<C, Tag>::getSheet(int index) const {
  return guarded(message_, static_cast<ISheetT<C>*>(nullptr), [&]() -> ISheetT<C>* {
    XMLSheetImplT<C, Tag>* sheet = sheetAt(index);
    if (!sheet) throw kverror("sheet not found");
    return sheet;
  });
}

// The kind follows from the class of the part object in the map, not from the relationship type.
// SHEETTYPE_OTHER is both the answer for a part of another class and the fallback handed to
// guarded.
template <class C, class Tag>
SheetType XMLBookImplT<C, Tag>::sheetType(int index) const {
  return guarded(message_, SHEETTYPE_OTHER, [&] {
    if (index < 0) throw kverror("index is out of range");
    auto it = parts_.find(sheetPath(size_t(index)));
    if (it == parts_.end()) throw kverror("sheet not found");
    if (dynamic_cast<XMLSheetImplT<C, Tag>*>(it->second)) return SHEETTYPE_SHEET;
    if (dynamic_cast<XMLChartSheet*>(it->second)) return SHEETTYPE_CHART;
    return SHEETTYPE_OTHER;
  });
}

template <class C, class Tag>
ISheetT<C>* XMLBookImplT<C, Tag>::addSheet(const C* name, ISheetT<C>* initSheet) {
  return insertSheet(sheetCount(), name, initSheet);
}

// The arguments are checked before the first change to the book. The order after that matters: the
// part must be in the map and its entry in the list before the later sheets are renumbered, since
// they are found by position, and the source's relationships and local names are then looked up at
// the place it has after the insertion.
template <class C, class Tag>
ISheetT<C>* XMLBookImplT<C, Tag>::insertSheet(int index, const C* name, ISheetT<C>* initSheet) {
  return guarded(message_, static_cast<ISheetT<C>*>(nullptr), [&]() -> ISheetT<C>* {
    if (!contentTypes_ || !workbookRels_) throw kverror("workbook is not loaded");
    if (index < 0 || index > sheetCount()) throw kverror("index is out of range");
    if (!name) throw kverror("incorrect sheet name");
    // Narrow text is UTF-8 here, so the name is cut at 31 code points, never inside one.
    std::wstring wname = wide(name);
    const bool cut = wname.size() > 31;
    if (cut) wname.resize(31);
    if (!ExcelUtil::validSheetName(wname)) throw kverror("incorrect sheet name");
    // Names are compared after the cut, so two long names that agree in their first 31 characters
    // count as the same.
    auto& sheets = this->root.get_sheets();
    for (size_t i = 0; i < sheets.size_sheet(); ++i)
      if (sicmp(sheets.get_sheet(i).get_name(), wname))
        throw kverror("book already contains such sheet name");
    XMLSheetImplT<C, Tag>* source = nullptr;
    if (initSheet) {
      source = dynamic_cast<XMLSheetImplT<C, Tag>*>(initSheet);
      // Only a worksheet of this very book can be copied: its relationships and local names
      // are found through its place in this book.
      if (!source || getFileName(source).empty())
        throw kverror("the sheet to copy is not a sheet of this book");
    }
    // Taken before the list changes. If the new sheet lands at or before the source, the source
    // moves up by one: copying sheet 2 to index 1 puts the source at 3, which is why the later
    // steps use sourceIndex + 1 in that case.
    const int sourceIndex = source ? source->index() : -1;
    std::unique_ptr<XMLSheetImplT<C, Tag>> sheet(
        source ? new XMLSheetImplT<C, Tag>(*source) : new XMLSheetImplT<C, Tag>());
    const std::wstring path = makeSheetPath();
    const uint32_t id = makeSheetId();
    // The sheet stays owned by the unique_ptr until addFile has put it into the map, so an
    // exception from addFile still frees it; from then on the map holds it.
    XMLSheetImplT<C, Tag>* made = sheet.get();
    addFile(made, path);
    sheet.release();
    contentTypes_->addOverride(path, ctype::worksheet);
    // The four characters dropped are the leading "/xl/", because the target is written relative
    // to the workbook's folder.
    const std::wstring rId = workbookRels_->addRelation(reltype::worksheet, path.substr(4));
    auto& entry = sheets.insert_sheet(size_t(index));
    entry.set_id(rId);
    entry.set_sheetId(id);
    entry.set_name(wname);
    made->setIndex(index);
    made->setBook(this);
    updateSheetIndexes(index);
    if (source) copyRelationships(path, sourceIndex >= index ? sourceIndex + 1 : sourceIndex);
    made->setSelected(false);
    // An active index from the file beyond the sheets stays as it is (setActiveSheet would
    // refuse it), which also keeps the +1 from overflowing.
    if (sheetCount() == 1) setActiveSheet(0);
    else if (activeSheet() >= index && activeSheet() + 1 < sheetCount())
      setActiveSheet(activeSheet() + 1);

    if (this->root.isset_definedNames()) {
      auto& names = this->root.get_definedNames();
      for (size_t i = 0; i < names.size_definedName(); ++i) {
        // Local names are tied to a sheet by position, so those at or behind the new sheet move
        // with it: inserting at 1 turns id 1 into 2 and leaves 0. The largest 32-bit id is left
        // alone because adding one would wrap it to 0, the first sheet.
        auto& dn = names.get_definedName(i);
        if (dn.isset_localSheetId() && dn.get_localSheetId() >= uint32_t(index) &&
            dn.get_localSheetId() != 0xFFFFFFFFu)
          dn.set_localSheetId(dn.get_localSheetId() + 1);
      }
      if (source) {
        // The loop above has already shifted the source's own names, so they are matched by its
        // new position.
        const int from = sourceIndex >= index ? sourceIndex + 1 : sourceIndex;
        const std::wstring fromName = sheets.get_sheet(size_t(from)).get_name();
        // The loop appends to the list it walks. It still ends, since a copy carries the new
        // sheet's index, which never equals from, and is skipped when reached.
        for (size_t i = 0; i < names.size_definedName(); ++i) {
          const auto& dn = names.get_definedName(i);
          if (!dn.isset_localSheetId() || dn.get_localSheetId() != uint32_t(from)) continue;
          auto copy = dn;
          copy.set_localSheetId(uint32_t(index));
          // A copied name should refer to the copy, so references to the source's sheet name in
          // its text are rewritten to the new name.
          copy.set(renameSheetRefs(copy.get(), fromName, wname));
          names.append_definedName(copy);
        }
      }
      this->namesChanged();
    }
    // Set last because the guarded calls made above are handed the same message_. A cut name is
    // still a success: the sheet is returned together with the warning.
    message_ = cut ? "warning: sheet's name is cut to 31 characters" : kOk;
    return made;
  });
}

// Walks from index to the end of the list, so the list must already have its new order. Entries
// whose part is absent or is no worksheet are passed over but keep their place in the numbering.
template <class C, class Tag>
void XMLBookImplT<C, Tag>::updateSheetIndexes(int index) {
  for (int i = index; i < sheetCount(); ++i) {
    auto it = parts_.find(sheetPath(size_t(i)));
    if (it == parts_.end()) continue;
    if (auto* sheet = dynamic_cast<XMLSheetImplT<C, Tag>*>(it->second)) {
      sheet->setBook(this);
      sheet->setIndex(i);
    }
  }
}

// Works on the copy's relationships before they are put into the map, and on the copied sheet,
// which must already be there under newSheetPath. The source's own relationships are not touched.
template <class C, class Tag>
void XMLBookImplT<C, Tag>::leaveOutSheetOwnedParts(Relationships& rels,
                                                   const std::wstring& newSheetPath) {
  // Comments, their VML drawings, threaded comments and tables each belong to one sheet (a
  // table's name and id are unique in the book): the copy gets none of them rather than a
  // share of its source's.
  static const wchar_t* const kOwned[] = {L"comments", L"vmlDrawing", L"table",
                                          L"threadedComment"};
  // The ids are collected first and deleted afterwards, so the loop over the relationships does
  // not shift under its own index. They are also needed below to find the references in the sheet.
  std::vector<std::wstring> ids;
  for (size_t i = 0; i < rels.root.size_Relationship(); ++i) {
    const auto& r = rels.root.get_Relationship(i);
    const std::wstring& type = r.get_Type();
    // Only the last segment of the type is compared, so the differing prefixes of transitional and
    // strict types do not matter: a type ending in "/table" gives "table". Without a slash, npos +
    // 1 is 0 and the whole type is compared.
    const std::wstring last = type.substr(type.find_last_of(L'/') + 1);
    for (const wchar_t* owned : kOwned)
      if (last == owned) ids.push_back(r.get_Id());
  }
  if (ids.empty()) return;
  for (const auto& id : ids) rels.delRelation(id);
  auto gone = [&](const std::wstring& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  // The copy's own references to what it left out go too, or they would name nothing.
  auto* sheet = getXml<XMLSheetImplT<C, Tag>>(newSheetPath);
  if (!sheet) return;
  auto& ws = sheet->xml();
  if constexpr (std::is_same<Tag, excelNormal_tag>::value) {  // strict sheets have no VML
    if (ws.isset_legacyDrawing() && gone(ws.get_legacyDrawing().get_id()))
      ws.unset_legacyDrawing();
    if (ws.isset_legacyDrawingHF() && gone(ws.get_legacyDrawingHF().get_id()))
      ws.unset_legacyDrawingHF();
  }
  if (ws.isset_tableParts()) {
    auto& parts = ws.get_tableParts();
    // Runs from the back, so a deletion does not move the entries still to be visited.
    for (size_t i = parts.size_tablePart(); i-- > 0;)
      if (gone(parts.get_tablePart(i).get_id())) parts.delete_tablePart(i);
    // An emptied tableParts is removed as a whole; otherwise its count must match the entries that
    // are left.
    if (parts.size_tablePart() == 0) ws.unset_tableParts();
    else parts.set_count(uint32_t(parts.size_tablePart()));
  }
}

// Gives the copied sheet its own drawings, following the chain from sheet to drawing, from drawing
// to chart and from chart to user shapes. Relationship ids stay as they are and only targets
// change, so the ids written in the copied parts still resolve. Relationships that are not
// followed keep the source's target, and both sheets then name the same part. sourceIndex is the
// source's place after the insertion.
template <class C, class Tag>
void XMLBookImplT<C, Tag>::copyRelationships(const std::wstring& newSheetPath, int sourceIndex) {
  const std::wstring srcRels = relationPath(sheetPath(size_t(sourceIndex)), true);
  if (srcRels.empty()) return;
  auto* source = getXml<Relationships>(srcRels);
  if (!source) return;
  auto rels = std::make_unique<Relationships>(*source);
  leaveOutSheetOwnedParts(*rels, newSheetPath);
  // A part named by several relationships is copied once: a hostile package cannot multiply
  // one large part by the number of relationships that name it.
  std::map<std::wstring, std::wstring> copies;
  // Returns the path of the one copy of a part, making it on first use. The part must exist as a
  // BinaryFile, which both callers check before the call.
  auto copyBytes = [&](const std::wstring& from, const std::wstring& prefix) {
    auto known = copies.find(from);
    if (known != copies.end()) return known->second;
    const BinaryFile* bytes = getXml<BinaryFile>(from);
    auto copy = std::make_unique<BinaryFile>(bytes->data().data(), bytes->data().size());
    std::wstring ext = FileUtil::getExtension(from);
    // A slash in the extension means that the last dot belonged to a folder name, so the file
    // itself has none.
    if (ext.empty() || ext.find(L'/') != std::wstring::npos) ext = L"xml";
    const std::wstring made = addFile(copy.get(), prefix, ext);
    copy.release();
    copies.emplace(from, made);
    return made;
  };
  // Here i counts only the drawing relationships, and target and setTarget get the same type so
  // that they count alike. The loop over j below runs over relationships of all types and passes
  // no type.
  const int drawings = rels->size(reltype::drawing);
  for (int i = 0; i < drawings; ++i) {
    const std::wstring full = StrUtil::makeFullPath(rels->target(i, reltype::drawing));
    auto* drawing = getXml<Drawing<Tag>>(full);
    if (!drawing) continue;
    auto known = copies.find(full);
    if (known != copies.end()) {
      rels->setTarget(i, StrUtil::makeRelativePath(known->second), reltype::drawing);
      continue;
    }
    auto copy = std::make_unique<Drawing<Tag>>(*drawing);
    const std::wstring newD = addFile(copy.get(), L"/xl/drawings/drawing", L"xml");
    copy.release();
    copies.emplace(full, newD);
    rels->setTarget(i, StrUtil::makeRelativePath(newD), reltype::drawing);
    contentTypes_->addOverride(newD, contentTypes_->contentType(full));
    auto* drawingRels = getXml<Relationships>(relationPath(full, false));
    if (!drawingRels) continue;
    auto dRels = std::make_unique<Relationships>(*drawingRels);
    for (int j = 0; j < int(dRels->size()); ++j) {
      // An image stays the book's one picture: the copy's drawing points at the same media
      // part (the copy's drawing lies beside its source's, so the target reads the same).
      const std::wstring& relType = dRels->root.get_Relationship(size_t(j)).get_Type();
      if (relType.size() >= 6 && relType.compare(relType.size() - 6, 6, L"/image") == 0) continue;
      const std::wstring full2 = StrUtil::makeFullPath(dRels->target(j));
      if (!getXml<BinaryFile>(full2)) continue;
      // Must be asked before copyBytes, which records the copy and would make the answer false for
      // a new part too.
      const bool first = copies.find(full2) == copies.end();
      const std::wstring newB = copyBytes(full2, StrUtil::makePrefix(full2));
      dRels->setTarget(j, StrUtil::makeRelativePath(newB));
      // A repeated part already has its content type and relationships from the first time; only
      // the target had to be set.
      if (!first) continue;
      contentTypes_->addOverride(newB, contentTypes_->contentType(full2));
      auto* chartRels = getXml<Relationships>(relationPath(full2, false));
      if (!chartRels) continue;
      auto cRels = std::make_unique<Relationships>(*chartRels);
      const int shapes = cRels->size(reltype::chartUserShapes);
      for (int k = 0; k < shapes; ++k) {
        const std::wstring full3 = StrUtil::makeFullPath(cRels->target(k, reltype::chartUserShapes));
        if (!getXml<BinaryFile>(full3)) continue;
        const std::wstring newU = copyBytes(full3, L"/xl/drawings/drawing");
        cRels->setTarget(k, StrUtil::makeRelativePath(newU), reltype::chartUserShapes);
        contentTypes_->addOverride(
            newU, L"application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml");
      }
      addFile(cRels.get(), relationPath(newB, false));
      cRels.release();
    }
    addFile(dRels.get(), relationPath(newD, false));
    dRels.release();
  }
  // Added only now that the targets are rewritten; until then the unique_ptr frees the half-made
  // copy if a step throws.
  addFile(rels.get(), relationPath(newSheetPath, false));
  rels.release();
}

// Drops the names local to the sheet and those, local or not, whose text refers to it by name,
// then closes the gap in the local ids: removing sheet 1 turns id 2 into 1 and leaves 0. It must
// run while the sheet is still in the list, because its name is read from there.
template <class C, class Tag>
void XMLBookImplT<C, Tag>::removeSheetNames(int index) {
  if (!this->root.isset_definedNames()) return;
  const std::wstring sheetName = this->root.get_sheets().get_sheet(size_t(index)).get_name();
  auto& names = this->root.get_definedNames();
  for (size_t i = 0; i < names.size_definedName();) {
    auto& dn = names.get_definedName(i);
    const bool local = dn.isset_localSheetId() && dn.get_localSheetId() == uint32_t(index);
    if (local || ReversePolish::sheetPrefixNames(dn.get(), sheetName)) {
      // The next name moves into slot i, so i is not advanced.
      names.delete_definedName(i);
      continue;
    }
    if (dn.isset_localSheetId() && dn.get_localSheetId() > uint32_t(index))
      dn.set_localSheetId(dn.get_localSheetId() - 1);
    ++i;
  }
  this->namesChanged();
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::delSheet(int index) {
  return guarded(message_, false, [&] {
    if (!contentTypes_ || !workbookRels_) throw kverror("workbook is not loaded");
    if (index < 0 || index >= sheetCount()) throw kverror("index is out of range");
    if (sheetCount() == 1) throw kverror("can't remove the last sheet in workbook");
    auto& sheets = this->root.get_sheets();
    // The relationship id and the path are both found through the sheet's entry, so they are read
    // before the entry is deleted.
    const std::wstring rId = sheets.get_sheet(size_t(index)).get_id();
    const std::wstring path = sheetPath(size_t(index));
    auto part = parts_.find(path);
    removeSheetNames(index);
    // A hostile package can point a sheet at a part the book itself relies on (the workbook,
    // its relationships, styles), or at none: such parts stay; only the sheet entry goes.
    const bool sheetPart = part != parts_.end() && !isCorePart(part->second);
    const std::wstring rels = relationPath(path, true);
    if (sheetPart && !rels.empty()) {
      auto it = parts_.find(rels);
      if (!isCorePart(it->second)) {
        delete it->second;
        parts_.erase(it);
      }
    }
    sheets.delete_sheet(size_t(index));
    if (sheetPart) contentTypes_->delOverride(path);
    workbookRels_->delRelation(rId);
    part = parts_.find(path);
    if (sheetPart && part != parts_.end()) {
      delete part->second;
      parts_.erase(part);
    }
    // With three sheets and the last one active, a deletion leaves two, and the active index 2 is
    // brought back to 1.
    if (activeSheet() >= sheetCount()) setActiveSheet(sheetCount() - 1);
    message_ = kOk;
    return true;
  });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setActiveSheet(int index) {
  guardedVoid(message_, [&] {
    if (index < 0 || index >= sheetCount()) throw kverror("index is out of range");
    if (!this->root.isset_bookViews()) {
      this->root.get_bookViews().append_workbookView().set_activeTab(uint32_t(index));
    } else if (this->root.get_bookViews().size_workbookView() > 0) {
      this->root.get_bookViews().get_workbookView(0).set_activeTab(uint32_t(index));
    }
    // The active tab is kept in the book's view. The sheets' own selection marks are cleared
    // because sheets left marked would be grouped with the active one.
    for (int i = 0; i < sheetCount(); ++i) {
      auto it = parts_.find(sheetPath(size_t(i)));
      if (it == parts_.end()) continue;
      if (auto* sheet = dynamic_cast<XMLSheetImplT<C, Tag>*>(it->second)) sheet->setSelected(false);
    }
  });
}

// Not the opposite of isVisibleWorksheet: both return false for a chart sheet or an absent part.
// Any state other than "visible" counts as hidden. The index must lie within the sheets list.
template <class C, class Tag>
bool XMLBookImplT<C, Tag>::isHiddenWorksheet(int index) const {
  auto it = parts_.find(sheetPath(size_t(index)));
  if (it == parts_.end() || !dynamic_cast<XMLSheetImplT<C, Tag>*>(it->second)) return false;
  const auto& entry = this->root.get_sheets().get_sheet(size_t(index));
  return entry.isset_state() && entry.get_state() != L"visible";
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::isVisibleWorksheet(int index) const {
  auto it = parts_.find(sheetPath(size_t(index)));
  if (it == parts_.end() || !dynamic_cast<XMLSheetImplT<C, Tag>*>(it->second)) return false;
  const auto& entry = this->root.get_sheets().get_sheet(size_t(index));
  return !entry.isset_state() || entry.get_state() == L"visible";
}

// Searches forward and wraps at the end: with five sheets and index 3 it tries 4, 0, 1 and 2. The
// index itself comes back when no other worksheet is visible or when it is out of range, so the
// result is not proof of a visible sheet.
template <class C, class Tag>
int XMLBookImplT<C, Tag>::getNextVisibleSheet(int index) const {
  const int count = sheetCount();
  if (index < 0 || index >= count) return index;
  for (int j = index;;) {
    j = j + 1 == count ? 0 : j + 1;
    if (j == index) return index;
    if (isVisibleWorksheet(j)) return j;
  }
}

// Moves the active tab only off a hidden worksheet; an active chart sheet stays. The comparison
// with sheetCount() comes first because activeSheet() can lie beyond the list, where there is no
// entry to read.
template <class C, class Tag>
void XMLBookImplT<C, Tag>::calcActiveSheet() {
  const int active = activeSheet();
  if (active < sheetCount() && isHiddenWorksheet(active))
    setActiveSheet(getNextVisibleSheet(active));
}

// The member bodies above are visible only in this source file, so they are instantiated here for
// each character type and schema variant; a new combination needs its own line.
template class XMLBookImplT<char, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<char, excelStrict_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
