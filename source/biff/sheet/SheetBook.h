// What an .xls sheet needs of the book that owns it: the message, the pool and the text mode
// (through BookContextT), the cell formats, the shared string table, the other sheets, the
// R1C1 option, the formula resolver, the defined names with their external references, and the
// drawing group with the picture store.
// The .xls book implements it beside IBookT; keeping the link this narrow lets a sheet be built
// and tested without the whole book.
#pragma once

#include <vector>

#include "biff/globals/BookContext.h"
#include "biff/globals/Lbl.h"
#include "biff/globals/SST.h"
#include "biff/globals/SupBookBlock.h"
#include "korvo/enum.h"

namespace korvo {

class FormulaBook;
template <class C> class FormatImplT;
class MsoDrawingGroup;
template <class C> class SheetImplT;

template <class C>
class SheetBookT : public BookContextT<C> {
public:
  // The book's drawing group, with the picture store whose pictures the sheet's picture shapes
  // show (absent while the book has neither pictures nor comments).
  virtual MsoDrawingGroup& msoDrawingGroup() = 0;
  // The book's cell formats in XF order: a format's position is its XF index.
  virtual const std::vector<FormatImplT<C>*>& formatList() const = 0;
  // The shared string table that LabelSst cells index.
  virtual SST<C>& sst() = 0;
  // The book's sheets in tab order (a sheet's position is its sheet index).
  virtual const std::vector<SheetImplT<C>*>& sheetList() const = 0;
  // True when formulas are shown and taken in R1C1 notation. (Same signature as the book
  // interface's, so one override serves both; it may set the message to "ok".)
  virtual bool refR1C1() const = 0;
  // The resolver through which the formulas of `sheet` are compiled and printed (sheet names,
  // XTI entries, defined names visible from that sheet, list separator).
  virtual FormulaBook& formulaBook(const SheetImplT<C>* sheet) = 0;
  // The visibility of `sheet` from its BoundSheet8 entry; -1 when the book does not hold it.
  virtual int sheetState(const SheetImplT<C>* sheet) const = 0;
  // Stores `state` (0-2) as the visibility of `sheet`, then picks the first visible tab and,
  // when the active sheet is no longer visible, the next visible one as the active sheet.
  // Nothing when the book does not hold the sheet.
  virtual void setSheetState(const SheetImplT<C>* sheet, int state) = 0;
  // The number of sheets, of any type, that are visible.
  virtual int visibleSheetCount() const = 0;
  // The book's defined names in list order, one list for all sheets: the sheets' name
  // operations find, add, change and remove its entries. Handing the list out for change steps
  // namesVersion on; readers take `lbls`.
  std::vector<Lbl<C>>& lblRef() {
    namesChanged();
    return lblList();
  }
  const std::vector<Lbl<C>>& lbls() const { return lblList(); }
  // The book's external-reference blocks; the first one that holds the ExternSheet carries the
  // XTI entries that 3-D tokens of name formulas count in. As with the names, the changeable
  // list steps namesVersion on.
  std::vector<SupBookBlock>& supBookBlocksRef() {
    namesChanged();
    return supBookList();
  }
  const std::vector<SupBookBlock>& supBookBlocks() const { return supBookList(); }
  // A count that moves whenever the names or the XTI entries may have changed (handed out for
  // change, loaded, cleared, or edited by a sheet insertion or removal), so that a sheet may keep
  // which names reach it until the count moves.
  uint64_t namesVersion() const { return namesVersion_; }
  void namesChanged() { ++namesVersion_; }
  // The position of the own-book XTI entry for sheets first..last, added (with the
  // self-reference block) when the book has none yet.
  virtual uint16_t makeXti(int first, int last) = 0;

  // Makes the book's drawing group present with its defaults when it has none, before a sheet
  // adds a drawing of its own.
  virtual void initMsoDrawingGroup() {}

  // Removes the names that `picked` marks (one flag per name of the list, in list order) and
  // keeps every formula that refers to names by position pointing at the same names: the cell,
  // shared and array formulas of every sheet, the formulas of the remaining names and the
  // conditional formats and data validations of the sheets. Uses of a removed name read #NAME?.
  // False when no name was picked.
  bool removeNames(const std::vector<bool>& picked);

protected:
  // The lists themselves, as the book holds them; callers take them through lblRef, lbls,
  // supBookBlocksRef and supBookBlocks.
  virtual std::vector<Lbl<C>>& lblList() = 0;
  virtual const std::vector<Lbl<C>>& lblList() const = 0;
  virtual std::vector<SupBookBlock>& supBookList() = 0;
  virtual const std::vector<SupBookBlock>& supBookList() const = 0;

private:
  uint64_t namesVersion_ = 0;
};

}  // namespace korvo
