// Sheets of the .xls book: adding, inserting (new or as a copy), deleting, the active sheet, and
// keeping defined names and own-book references (XTI) in step with the tab order.
#include <algorithm>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/StrUtil.h"
#include "core/TextConv.h"
#include "biff/book/BookImplT.h"
#include "core/LittleEndian.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

constexpr size_t kMaxSheetName = 31;

// Text of a caller's C string as wide characters (char is UTF-8 and is checked).
std::wstring wideOf(const char* text) { return toWide(text); }
std::wstring wideOf(const wchar_t* text) { return text; }

// The resolver of a book in which one sheet's references print under another name: decoding a
// copied name's formula with it and compiling the text again moves its references from the
// copied sheet to the copy, token by token.
template <class C>
class RenamingFormulaBook : public BookFormulaT<C> {
public:
  RenamingFormulaBook(BookImplT<C>& book, int scope, int from, std::wstring to)
      : BookFormulaT<C>(book, scope), from_(from), to_(std::move(to)) {}
  std::wstring sheetName(int index) const override {
    return index == from_ ? to_ : BookFormulaT<C>::sheetName(index);
  }

private:
  int from_;
  std::wstring to_;
};

}  // namespace

template <class C>
std::wstring BookImplT<C>::sheetName(size_t i) const {
  const C* name = _sheets.at(i)->name();
  return name ? wideOf(name) : std::wstring();
}

template <class C>
int BookImplT<C>::sheetIndexByName(const std::wstring& name) const {
  for (size_t i = 0; i < _sheets.size(); ++i)
    if (sicmp(sheetName(i), name)) return int(i);
  return -1;
}

template <class C>
ISheetT<C>* BookImplT<C>::addSheet(const C* name, ISheetT<C>* initSheet) {
  return guarded<ISheetT<C>*>(message_, nullptr, [&]() -> ISheetT<C>* {
    if (_boundSheets.size() != _sheets.size())
      throw kverror("integrity error: _boundSheets.size() != _sheets.size()");
    return insertSheetImpl(int(_sheets.size()), name, initSheet);
  });
}

template <class C>
ISheetT<C>* BookImplT<C>::insertSheet(int index, const C* name, ISheetT<C>* initSheet) {
  return guarded<ISheetT<C>*>(message_, nullptr, [&] { return insertSheetImpl(index, name, initSheet); });
}

template <class C>
ISheetT<C>* BookImplT<C>::insertSheetImpl(int index, const C* name, ISheetT<C>* initSheet) {
  if (index < 0 || index > int(_boundSheets.size()) || index > int(_sheets.size()))
    throw kverror("index is out of range");
  if (!name) throw kverror("incorrect sheet name");

  // Names are cut to 31 characters, counted as code points, so no UTF-8 sequence is split.
  std::wstring wide = wideOf(name);
  std::string outcome = kOk;
  if (wide.size() > kMaxSheetName) {
    wide.resize(kMaxSheetName);
    outcome = "warning: sheet's name is cut to 31 characters";
  }
  if (!ExcelUtil::validSheetName(wide)) throw kverror("incorrect sheet name");
  for (size_t i = 0; i < _sheets.size(); ++i)
    if (sicmp(sheetName(i), wide)) throw kverror("book already contains such sheet name");

  SheetImplT<C>* source = nullptr;
  if (initSheet) {
    for (SheetImplT<C>* sheet : _sheets)
      if (static_cast<ISheetT<C>*>(sheet) == initSheet) source = sheet;
    if (!source) throw kverror("the sheet to copy must be a sheet of this book");
  }

  // Everything that follows either completes or is undone, so a failed insertion leaves the
  // book as it was.
  const std::vector<Lbl<C>> lblsBefore = lbls_;
  const std::vector<SupBookBlock> supBooksBefore = supBooks_;
  this->namesChanged();
  const Window1 windowBefore = window1_;
  const RRTabId tabIdsBefore = rrTabId_;
  std::vector<bool> selectedBefore;
  std::unique_ptr<SheetImplT<C>> sheet;
  const std::basic_string<C> cutName = [&] {
    textBuffer_.assign(wide.c_str());
    return std::basic_string<C>(textBuffer_.template c_str<C>(utf8Mode_));
  }();
  bool inserted = false;
  try {
    if (source) {
      sheet.reset(new SheetImplT<C>(*source));
      sheet->setName(cutName.c_str());
      if (message_ != kOk) throw kverror(message_);
      // A sheet that cannot count its pictures (no drawing layer yet) has none to reference.
      const int pictures = source->pictureSize();
      // The sheet reports picture indexes; the store counts references on entries (pibs). A
      // shape whose entry holds no picture (index -1) has nothing to count.
      for (int k = 0; k < pictures; ++k) {
        const int index = source->getPicture(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (index >= 0) addPicRef(msoDrawingGroup_.container.store.indexToPib(index));
      }
      if (!source->drawing().fragments.empty()) drawingCopied_ = true;
      sheet->setSelected(false);
    } else {
      sheet.reset(new SheetImplT<C>(cutName.c_str(), this));
    }
    sheet->setRefA1(!refR1C1_);

    _boundSheets.insert(_boundSheets.begin() + index, BoundSheet8<C>(this));
    BoundSheet8<C>& entry = _boundSheets[size_t(index)];
    entry.stName = ShortXLUnicodeString<C>(wide.c_str(), &pool_);
    _sheets.insert(_sheets.begin() + index, sheet.get());
    inserted = true;
    SheetImplT<C>* made = sheet.release();

    if (_sheets.size() == 1) {
      setActiveSheet(0);
    } else if (activeSheet() >= index) {
      setActiveSheet(activeSheet() + 1);
    }

    for (Lbl<C>& l : lbls_)
      if (l.itab >= index + 1) ++l.itab;
    for (size_t b = 0; b < supBooks_.size(); ++b) {
      if (!supBooks_[b].isSelfRef()) continue;
      le::put<u16>(supBooks_[b].supBook.data().data(), u16(_sheets.size()));
    }
    if (ExternSheet* es = externSheetMutable()) {
      const int self = selfRefIndex();
      for (XTI& x : es->xtis) {
        if (int(x.iSupBook) != self) continue;  // sheets of other workbooks are not ours to move
        if (x.itabFirst >= index) {
          ++x.itabFirst;
          ++x.itabLast;
        } else if (x.itabLast >= index) {
          ++x.itabLast;
        }
      }
    }

    if (source) {
      // Local names of the copied sheet get copies local to the new one, their references
      // moved from the copied sheet to the copy.
      const int sourceTab = getTabIndex(source);
      const size_t count = lbls_.size();
      for (size_t i = 0; i < count; ++i) {
        if (lbls_[i].itab != sourceTab + 1) continue;
        Lbl<C> copy = lbls_[i];
        copy.itab = static_cast<uint16_t>(index + 1);
        DecodeContext ctx;
        ctx.biff5 = isBiff5();
        RenamingFormulaBook<C> from(*this, sourceTab, sourceTab, wide);
        const std::wstring text = copy.formula.get(from, ctx);
        BookFormulaT<C> to(*this, index);
        copy.formula.set(text, to);
        copy.cce = static_cast<uint16_t>(copy.formula.rgceSize());
        lbls_.push_back(std::move(copy));
      }
    }
    renumberTabIds();
    message_ = outcome;
    return made;
  } catch (...) {
    if (inserted) {
      delete _sheets[size_t(index)];
      _sheets.erase(_sheets.begin() + index);
      _boundSheets.erase(_boundSheets.begin() + index);
    }
    lbls_ = lblsBefore;
    supBooks_ = supBooksBefore;
    this->namesChanged();
    window1_ = windowBefore;
    rrTabId_ = tabIdsBefore;
    for (size_t i = 0; i < _sheets.size(); ++i)
      _sheets[i]->setSelected(int(i) == window1_.fields[Window1::itabCur]);
    throw;
  }
}

template <class C>
ISheetT<C>* BookImplT<C>::getSheet(int index) const {
  return guarded<ISheetT<C>*>(message_, nullptr, [&]() -> ISheetT<C>* {
    if (index < 0 || index >= int(_sheets.size())) throw kverror("index is out of range");
    // A chart or macro sheet is kept as the records it was read from: cells, comments or
    // pictures given to it would be lost on save. As on .xlsx, it is no worksheet to hand out.
    if (_sheets[size_t(index)]->docType() != DocTypeWorksheet) throw kverror("sheet not found");
    return _sheets[size_t(index)];
  });
}

template <class C>
SheetType BookImplT<C>::sheetType(int index) const {
  return guarded(message_, SHEETTYPE_OTHER, [&] {
    if (index < 0 || index >= int(_sheets.size())) throw kverror("index is out of range");
    switch (_sheets[size_t(index)]->docType()) {
      case DocTypeWorksheet: return SHEETTYPE_SHEET;
      case DocTypeChart: return SHEETTYPE_CHART;
      default: return SHEETTYPE_OTHER;
    }
  });
}

template <class C>
bool BookImplT<C>::delSheet(int index) {
  return guarded(message_, false, [&] {
    if (index < 0 || index >= int(_sheets.size())) throw kverror("index is out of range");
    if (_sheets.size() == 1) throw kverror("can't remove the last sheet in workbook");

    this->namesChanged();
    // The sheet's own names go all at once, so formulas are renumbered over one mapping.
    std::vector<bool> local(lbls_.size());
    for (size_t i = 0; i < lbls_.size(); ++i) local[i] = lbls_[i].itab == index + 1;
    this->removeNames(local);
    for (Lbl<C>& l : lbls_)
      if (l.itab > index + 1) --l.itab;

    const int self = selfRefIndex();
    if (self >= 0) {
      std::vector<char>& d = supBooks_[size_t(self)].supBook.data();
      le::put<u16>(d.data(), u16(_sheets.size() - 1));
      if (ExternSheet* es = externSheetMutable()) {
        // A reference to the sheet alone is lost (#REF!); a range of sheets keeps the others,
        // the deleted end moving inward; later sheets move down one.
        for (XTI& x : es->xtis) {
          if (int(x.iSupBook) != self || x.itabFirst < 0 || x.itabLast < 0) continue;
          if (x.itabFirst == index && x.itabLast == index) {
            x.itabFirst = -1;
            x.itabLast = -1;
            continue;
          }
          if (x.itabFirst > index) --x.itabFirst;
          if (x.itabLast >= index) --x.itabLast;
        }
      }
    }

    deletedSheets_.push_back(_sheets[size_t(index)]);
    _sheets.erase(_sheets.begin() + index);
    _boundSheets.erase(_boundSheets.begin() + index);

    const int count = int(_sheets.size());
    // The first tab shown must still be a sheet of the book.
    if (window1_.fields[Window1::itabFirst] >= count)
      window1_.fields[Window1::itabFirst] = static_cast<uint16_t>(count - 1);
    setActiveSheet(activeSheet() >= count ? count - 1 : activeSheet());
    renumberTabIds();
    message_ = kOk;
    return true;
  });
}

template <class C>
int BookImplT<C>::sheetCount() const {
  return guarded(message_, 0, [&] { return int(_sheets.size()); });
}

template <class C>
int BookImplT<C>::activeSheet() const {
  return guarded(message_, 0, [&] { return int(window1_.fields[Window1::itabCur]); });
}

template <class C>
void BookImplT<C>::setActiveSheet(int index) {
  guardedVoid(message_, [&] {
    if (index < 0 || index >= int(_sheets.size())) throw kverror("index is out of range");
    window1_.fields[Window1::itabCur] = static_cast<uint16_t>(index);
    // Exactly one sheet ends up selected, and the window's count of selected sheets says so.
    window1_.fields[Window1::ctabSel] = 1;
    for (size_t k = 0; k < _sheets.size(); ++k) _sheets[k]->setSelected(int(k) == index);
  });
}

template <class C>
void BookImplT<C>::renumberTabIds() {
  rrTabId_.update(_sheets.size());
}

template <class C>
int BookImplT<C>::visibleSheetCount() const {
  int n = 0;
  for (const BoundSheet8<C>& b : _boundSheets)
    if ((b.hsState & 3) == 0) ++n;
  return n;
}

template <class C>
int BookImplT<C>::getTabIndex(const SheetImplT<C>* sheet) const {
  for (size_t i = 0; i < _sheets.size(); ++i)
    if (_sheets[i] == sheet) return int(i);
  return 0;
}

template <class C>
int BookImplT<C>::sheetState(const SheetImplT<C>* sheet) const {
  for (size_t i = 0; i < _sheets.size() && i < _boundSheets.size(); ++i)
    if (_sheets[i] == sheet) return _boundSheets[i].hsState & 3;
  return -1;
}

template <class C>
void BookImplT<C>::setSheetState(const SheetImplT<C>* sheet, int state) {
  for (size_t i = 0; i < _sheets.size() && i < _boundSheets.size(); ++i) {
    if (_sheets[i] != sheet) continue;
    _boundSheets[i].hsState = static_cast<uint8_t>((_boundSheets[i].hsState & ~3) | (state & 3));
    calcFirstTab();
    calcActiveSheet();
    return;
  }
}

template <class C>
void BookImplT<C>::calcFirstTab() {
  for (size_t i = 0; i < _boundSheets.size(); ++i) {
    if ((_boundSheets[i].hsState & 3) == 0) {
      window1_.fields[Window1::itabFirst] = static_cast<uint16_t>(i);
      return;
    }
  }
}

template <class C>
void BookImplT<C>::calcActiveSheet() {
  const int active = activeSheet();
  if (active >= 0 && active < int(_boundSheets.size()) && (_boundSheets[size_t(active)].hsState & 3) != 0)
    setActiveSheet(getNextVisibleSheet(active));
}

template <class C>
int BookImplT<C>::getNextVisibleSheet(int index) const {
  const int n = int(_boundSheets.size());
  if (index < 0 || index >= n) return index;
  for (int step = 1; step < n; ++step) {
    const int k = (index + step) % n;
    if ((_boundSheets[size_t(k)].hsState & 3) == 0) return k;
  }
  return index;
}

template <class C>
void BookImplT<C>::getIndexesByName(const std::wstring& text, short& first, short& last) const {
  first = last = -1;
  const std::wstring name = StrUtil::unquote(text);
  std::wstring a, b;
  if (StrUtil::split(name, L":", a, b)) {
    for (size_t i = 0; i < _sheets.size(); ++i) {
      const std::wstring s = sheetName(i);
      if (sicmp(s, a)) first = short(i);
      if (sicmp(s, b)) last = short(i);
    }
    if (first == -1 || last == -1) throw kverror("sheet is not found");
    return;
  }
  const int i = sheetIndexByName(name);
  if (i < 0) throw kverror("sheet is not found");
  first = last = short(i);
}

// ---- own-book references ----

template <class C>
int BookImplT<C>::selfRefIndex() const {
  for (size_t i = 0; i < supBooks_.size(); ++i)
    if (supBooks_[i].isSelfRef()) return int(i);
  return -1;
}

template <class C>
ExternSheet* BookImplT<C>::externSheetMutable() {
  this->namesChanged();
  for (SupBookBlock& block : supBooks_)
    if (block.hasExternSheet) return &block.externSheet;
  return nullptr;
}

template <class C>
const ExternSheet* BookImplT<C>::externSheet() const {
  for (const SupBookBlock& block : supBooks_)
    if (block.hasExternSheet) return &block.externSheet;
  return nullptr;
}

template <class C>
uint16_t BookImplT<C>::makeXti(int first, int last) {
  this->namesChanged();
  int self = selfRefIndex();
  if (self < 0) {
    SupBookBlock block = SupBookBlock::selfRef();
    le::put<u16>(block.supBook.data().data(), u16(_sheets.size()));
    // The ExternSheet follows the last SupBook block in the file: move it to the new one.
    for (SupBookBlock& other : supBooks_) {
      if (other.hasExternSheet) {
        block.externSheet = other.externSheet;
        other.hasExternSheet = false;
        other.externSheet = ExternSheet();
      }
    }
    supBooks_.push_back(std::move(block));
    self = int(supBooks_.size() - 1);
  }
  ExternSheet* es = externSheetMutable();
  if (!es) {
    supBooks_.back().hasExternSheet = true;
    es = &supBooks_.back().externSheet;
  }
  const XTI wanted(static_cast<uint16_t>(self), static_cast<short>(first), static_cast<short>(last));
  for (size_t i = 0; i < es->xtis.size(); ++i)
    if (es->xtis[i] == wanted) return static_cast<uint16_t>(i);
  if (es->xtis.size() >= 0xFFFF) throw kverror("too many external sheet references");
  es->xtis.push_back(wanted);
  es->cXTI = static_cast<uint16_t>(es->xtis.size());
  return static_cast<uint16_t>(es->xtis.size() - 1);
}

template <class C>
FormulaBook& BookImplT<C>::formulaBook(const SheetImplT<C>* sheet) {
  int scope = -1;
  for (size_t i = 0; i < _sheets.size(); ++i)
    if (_sheets[i] == sheet) scope = int(i);
  formulaBook_.setScope(scope);
  return formulaBook_;
}

template class BookImplT<char>;
template class BookImplT<wchar_t>;

}  // namespace korvo
