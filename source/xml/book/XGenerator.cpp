/*
 * Builds the object for one package entry: kindOf maps the content type to a PartKind, and create
 * switches on it to construct the matching class. The two create overloads run the same choice,
 * one on bytes in memory and one on a file path, so a change to one normally belongs in the other.
 * Drawings and tables go through parsedOrBytes, which falls back to a BinaryFile; the other
 * modelled parts let a parse failure reach the caller.
 */
#include "xml/book/XGenerator.h"

#include <memory>

#include "core/kverror.h"
#include "xml/book/BinaryFile.h"
#include "xml/book/ContentTypes.h"
#include "xml/book/Relationships.h"
#include "xml/book/SharedStrings.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/book/XMLChartSheet.h"
#include "xml/objects/Drawing.h"
#include "xml/objects/Table.h"
#include "xml/sheet/XMLSheetImplT.h"
#include "xml/styles/Styles.h"
#include "xml/styles/XMLFontImplT.h"
#include "xml/styles/XMLFormatImplT.h"

namespace korvo {

namespace {

// A new kind needs a row in kTable and a case in both create overloads; without the case it would
// drop to the final return and become a BinaryFile.
enum class PartKind { bytes, main, relationships, styles, worksheet, chartsheet, drawing,
                      sharedStrings, table };

// The content types the library models, compared exactly; everything else is kept as bytes.
PartKind kindOf(const std::wstring& type) {
  static const struct { const wchar_t* type; PartKind kind; } kTable[] = {
      {ctype::sheetMain, PartKind::main},
      {ctype::macroMain, PartKind::main},
      {ctype::relationships, PartKind::relationships},
      {ctype::styles, PartKind::styles},
      {ctype::worksheet, PartKind::worksheet},
      {ctype::chartsheet, PartKind::chartsheet},
      {ctype::drawing, PartKind::drawing},
      {ctype::sharedStrings, PartKind::sharedStrings},
      {ctype::table, PartKind::table}};
  for (const auto& row : kTable)
    if (type == row.type) return row.kind;
  // Also reached by a type that differs from a table row only in letter case or by an added
  // parameter.
  return PartKind::bytes;
}

// A part the book can do without (a drawing, a table) that does not parse is kept as bytes and
// written back as read, as other readers pass over it, rather than refusing the whole book. Only
// the parse's message is caught: running out of memory still fails the load.
template <class Part>
XFile* parsedOrBytes(const char* data, size_t size) {
  // When the constructor throws, the new expression frees the memory itself, so the handler starts
  // again from the same bytes with nothing to clean up. An exception from BinaryFile passes to the
  // caller.
  try {
    return new Part(data, size);
  } catch (const kverror&) {
    return new BinaryFile(data, size);
  }
}

template <class Part>
XFile* parsedOrBytes(const std::wstring& path, bool utf8) {
  try {
    return new Part(path);
  } catch (const kverror&) {
    return new BinaryFile(path, utf8);
  }
}

}  // namespace

template <class C, class Tag>
XFile* XGenerator<C, Tag>::create(const char* data, size_t size, const std::wstring& contentType,
                                  bool utf8) {
  switch (kindOf(contentType)) {
    // Null means "not made here" and is no failure; the caller must test for it before using the
    // result.
    case PartKind::main: return nullptr;
    case PartKind::relationships: return new Relationships(data, size);
    case PartKind::styles: return new Styles<C, Tag>(data, size, utf8);
    case PartKind::worksheet: return new XMLSheetImplT<C, Tag>(data, size, -1, -1);
    case PartKind::chartsheet: return new XMLChartSheet(data, size);
    case PartKind::drawing: return parsedOrBytes<Drawing<Tag>>(data, size);
    case PartKind::sharedStrings: return new SharedStrings<Tag>(data, size);
    case PartKind::table: return parsedOrBytes<Table<Tag>>(data, size);
    case PartKind::bytes: break;
  }
  return new BinaryFile(data, size);
}

template <class C, class Tag>
XFile* XGenerator<C, Tag>::create(const std::wstring& path, const std::wstring& contentType,
                                  bool utf8) {
  switch (kindOf(contentType)) {
    case PartKind::main: return nullptr;
    case PartKind::relationships: return new Relationships(path);
    case PartKind::styles: return new Styles<C, Tag>(path, utf8);
    case PartKind::worksheet: return new XMLSheetImplT<C, Tag>(path, -1, -1);
    case PartKind::chartsheet: return new XMLChartSheet(path, utf8);
    case PartKind::drawing: return parsedOrBytes<Drawing<Tag>>(path, utf8);
    case PartKind::sharedStrings: return new SharedStrings<Tag>(path);
    case PartKind::table: return parsedOrBytes<Table<Tag>>(path, utf8);
    case PartKind::bytes: break;
  }
  return new BinaryFile(path, utf8);
}

// The member templates are defined in this .cpp, so other sources can link only against the
// combinations instantiated here; a new character type or tag needs its own line.
template class XGenerator<char, excelNormal_tag>;
template class XGenerator<wchar_t, excelNormal_tag>;
template class XGenerator<char, excelStrict_tag>;
template class XGenerator<wchar_t, excelStrict_tag>;

}  // namespace korvo
