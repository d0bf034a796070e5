/*
 * Serialises a chart into an in-memory stream, cuts the bytes into records and hands them to a
 * newly added sheet. The book's preconditions are checked and its fonts topped up before the sheet
 * is added, so a refusal there adds no sheet. The records are a snapshot: later changes to the
 * content don't reach the book.
 */
#include "biff/book/ChartSheetHook.h"

#include <sstream>

#include "biff/sheet/SheetImplT.h"

namespace korvo {
namespace chart {

namespace {

// The records of the substream: BOF of a chart, then the content through its EOF.
template <class C>
std::vector<std::pair<u16, std::string>> substreamRecords(const ChartSheetContent<C>& content) {
  std::stringstream file(std::ios::in | std::ios::out | std::ios::binary);
  Xls xls;
  xls.reset(true);
  xls.setStreamPtr(&file);
  xls.writeHeader();
  Bof bof;
  bof.setDocType(DocTypeChart);
  bof.write(xls);
  content.write(xls);
  const std::string bytes = xls.written();
  std::vector<std::pair<u16, std::string>> records;
  // Each record is a 4-byte header (id, body size) and its body, so a 16-byte body at offset 0
  // puts the next header at 20.
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const u16 id = le::get<u16>(bytes.data() + at);
    const u16 size = le::get<u16>(bytes.data() + at + 2);
    records.emplace_back(id, bytes.substr(at + 4, size));
    at += 4 + size_t(size);
  }
  return records;
}

}  // namespace

template <class C>
ISheetT<C>* addChartSheet(BookImplT<C>& book, const C* name, const ChartSheetContent<C>& content) {
  if (book.sheetCount() < 1) throw kverror("a chart sheet needs a data sheet first");
  if (book.makeXti(0, 0) != 0) throw kverror("the chart's data sheet must be the first sheet reference");
  // Font records 0-3 have the indexes 0-3 and record n >= 4 the index n + 1.
  while (book.fontList().size() < 6) {
    // Six records suffice: records 4 and 5 have indexes 5 and 6.
    if (!book.addFont()) throw kverror(book.errorMessage());
  }
  ISheetT<C>* sheet = book.addSheet(name);
  if (!sheet) throw kverror(book.errorMessage());
  // The new sheet is last, and this one index must address it in both lists below.
  const size_t index = book.sheetList().size() - 1;
  book.sheetsRef()[index]->holdSubstream(DocTypeChart, substreamRecords(content));
  book.boundSheetsRef()[index].dt = 2;
  return sheet;
}

// The template body is visible only here, so other character types need their own instantiation.
template ISheetT<char>* addChartSheet(BookImplT<char>&, const char*, const ChartSheetContent<char>&);
template ISheetT<wchar_t>* addChartSheet(BookImplT<wchar_t>&, const wchar_t*, const ChartSheetContent<wchar_t>&);

}  // namespace chart
}  // namespace korvo
