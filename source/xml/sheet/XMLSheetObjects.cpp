// The objects of an .xlsx sheet that live in parts of their own and are reached through the
// sheet's relationships: its tables and the external targets of its hyperlinks; and the answer
// of the comment operations, whose parts the book carries as bytes.
#include "core/Guard.h"
#include "core/StrUtil.h"
#include "core/SheetSettingLimits.h"
#include "core/kverror.h"
#include "xml/book/Relationships.h"
#include "xml/book/TargetPath.h"
#include "xml/objects/Table.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

namespace {
// Shared answer of the three comment operations below: the reading one also returns null, while
// the two that return void can only leave this message.
const char kCommentsNotSupported[] = "not supported";
}  // namespace

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::readComment(int, int) const {
  return failWith(kCommentsNotSupported, static_cast<const C*>(nullptr));
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::writeComment(int, int, const C*, const C*, int, int) {
  msg() = kCommentsNotSupported;
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::removeComment(int, int) {
  msg() = kCommentsNotSupported;
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::tableSize() const {
  return guarded(msg(), 0, [&] {
    const Worksheet& ws = this->root;
    // The elements, not `count`: table() takes exactly the indexes below this.
    return ws.isset_tableParts() ? int(ws.get_tableParts().size_tablePart()) : 0;
  });
}

// Follows a chain from the index to a `tablePart` element, from its relationship id to a part
// path, and from that path to the parsed table. Each link that fails has its own message, and the
// outputs are written only once the whole chain holds.
template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                      int* headerRowCount, int* totalsRowCount) {
  return guarded(msg(), static_cast<const C*>(nullptr), [&]() -> const C* {
    const Worksheet& ws = this->root;
    if (!ws.isset_tableParts() || index < 0 || size_t(index) >= ws.get_tableParts().size_tablePart())
      throw kverror("index is out of range");
    if (!getRelationships()) throw kverror("sheet relationships is not found");
    const std::wstring path = partPath(ws.get_tableParts().get_tablePart(size_t(index)).get_id());
    // One null covers both an id that leads to no path and a path where the book has no table
    // part.
    Table<Tag>* t = path.empty() ? nullptr : book_->template partAt<Table<Tag>>(path);
    if (!t) throw kverror("table is not found");
    int rf = 0, cf = 0, rl = 0, cl = 0;
    // parseRef fills row, column, row, column, but giveRange takes both rows before both columns,
    // hence the changed order of arguments.
    parseRef(t->ref(), &rf, &cf, &rl, &cl);
    giveRange(rowFirst, rowLast, colFirst, colLast, rf, rl, cf, cl);
    give(headerRowCount, t->headerRowCount());
    give(totalsRowCount, t->totalsRowCount());
    return tc(t->name());
  });
}

namespace {

// A link text split into its external target and its place inside a book.
struct LinkParts {
  std::wstring target;
  std::wstring location;
  // Tells a link that ends in "#", whose location is present but empty, from one without a
  // location.
  bool hasLocation = false;
};

LinkParts splitLink(const std::wstring& text) {
  LinkParts p;
  size_t hash;
  // Tested before "#", so that a web address with a fragment stays whole as the target.
  if (text.find(L"://") != std::wstring::npos) {
    p.target = text;
  } else if ((hash = text.find(L'#')) != std::wstring::npos) {
    // Cuts at the first "#": "Book2.xlsx#Sheet1!A1" gives target "Book2.xlsx" and location
    // "Sheet1!A1", while "#Sheet1!A1" leaves the target empty.
    p.target = text.substr(0, hash);
    p.location = text.substr(hash + 1);
    p.hasLocation = true;
  } else if (text.find(L'!') != std::wstring::npos) {
    p.location = text;
    p.hasLocation = true;
  } else {
    p.target = text;
  }
  return p;
}

}  // namespace

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::hyperlinkSize() const {
  return guarded(msg(), 0, [&] {
    const Worksheet& ws = this->root;
    return ws.isset_hyperlinks() ? int(ws.get_hyperlinks().size_hyperlink()) : 0;
  });
}

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::hyperlink(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded(msg(), static_cast<const C*>(nullptr), [&]() -> const C* {
    const Worksheet& ws = this->root;
    if (!ws.isset_hyperlinks() || index < 0 || size_t(index) >= ws.get_hyperlinks().size_hyperlink())
      throw kverror("index is out of range");
    const auto& link = ws.get_hyperlinks().get_hyperlink(size_t(index));
    int rf = 0, cf = 0, rl = 0, cl = 0;
    parseRef(link.get_ref(), &rf, &cf, &rl, &cl);
    giveRange(rowFirst, rowLast, colFirst, colLast, rf, rl, cf, cl);
    std::wstring text;
    Relationships* rels = getRelationships();
    if (rels && link.isset_id()) text = rels->target(link.get_id());
    if (link.isset_location()) {
      // The "#" goes only between two parts, so a link inside the book reads back as "Sheet1!A1",
      // without a leading "#".
      if (!text.empty()) text += L'#';
      // Undoes the escaping that addHyperlink applies when it stores the location.
      text += StrUtil::xmlUnEsc(link.get_location());
    }
    return tc(text);
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::delHyperlink(int index) {
  return guarded(msg(), false, [&] {
    Worksheet& ws = this->root;
    if (!ws.isset_hyperlinks() || index < 0 || size_t(index) >= ws.get_hyperlinks().size_hyperlink())
      throw kverror("index is out of range");
    // Later links move down one index, so a caller deleting several should go from the last to the
    // first.
    ws.get_hyperlinks().delete_hyperlink(size_t(index));
    // The schema wants at least one `hyperlink` inside `hyperlinks`, so the emptied container goes
    // too.
    if (ws.get_hyperlinks().size_hyperlink() == 0) ws.unset_hyperlinks();
    return true;
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::addHyperlink(const C* hyperlink, int rowFirst, int rowLast, int colFirst, int colLast) {
  guardedVoid(msg(), [&] {
    // Everything that can fail comes before the first edit.
    checkRow(rowFirst);
    checkCol(colFirst);
    checkRow(rowLast);
    checkCol(colLast);
    checkRowsInOrder(rowFirst, rowLast);
    checkColsInOrder(colFirst, colLast);
    checkHyperlinkGiven(hyperlink);
    const std::wstring text = wide(hyperlink);
    checkHyperlinkLength(text);
    const LinkParts link = splitLink(text);
    // Relative corners, without "$": row 2, column 1 gives "B3", and rows 2-4 with columns 1-3
    // give "B3:D5".
    const std::wstring first = ExcelUtil::rowColToAddr(rowFirst, colFirst, true, true);
    const std::wstring last = ExcelUtil::rowColToAddr(rowLast, colLast, true, true);
    const std::wstring ref = first == last ? first : first + L":" + last;
    const std::wstring target = uriEscaped(link.target);
    // Only a sheet that the package holds has a place for its relationships; never the
    // package's own.
    Relationships* rels = book_ ? book_->makeRelationships(this) : nullptr;
    if (!rels) throw kverror("sheet has no part in the package");

    auto& links = this->root.get_hyperlinks();
    typename Sml<Tag>::c_CT_Hyperlink* element = nullptr;
    // Only an identical reference counts as the same link; a range that merely overlaps gets an
    // element of its own.
    for (size_t i = 0; i < links.size_hyperlink() && !element; ++i)
      if (links.get_hyperlink(i).get_ref() == ref) element = &links.get_hyperlink(i);
    if (element) {
      // Both go, since the new link may set just one: an id left from "Book2.xlsx#Sheet1!A1" would
      // keep a new "Sheet1!A1" pointing at the other file.
      element->unset_id();
      element->unset_location();
    } else {
      element = &links.append_hyperlink();
      element->set_ref(ref);
    }
    if (link.hasLocation) {
      // Stored escaped like every text of the part, so that no character fails the save.
      std::wstring location = link.location;
      StrUtil::xmlEsc(location);
      element->set_location(location);
    }
    // A link inside the book gets no id, and changeDependencies relies on that: it renames sheets
    // only in locations of links without one.
    if (!target.empty()) element->set_id(rels->addRelation(reltype::hyperlink, target));
  });
}

// The member templates are defined in this source file, so each character type and format tag in
// use must be instantiated here; a new combination needs its own line.
template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
