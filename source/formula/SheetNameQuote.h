// Sheet names in formula text and in defined-name references: when a name must stand between
// apostrophes, and its quoted form. Formula printing (both books) and the .xlsx defined-name
// references share these, so a sheet name reads back as the same one name everywhere.
#pragma once

#include <string>

namespace korvo {
namespace SheetNameQuote {

// True when a sheet name must be written between apostrophes to read back as one name in every
// program: unless it is a word of ASCII letters, digits and '_' that starts with no digit and
// reads as no cell (A1, R1C1, RC, R, C) and no boolean (TRUE, FALSE), in any case.
bool needsQuotes(const std::wstring& sheetName);
// The sheet part of a reference without its '!' (a name or "First:Last"): between apostrophes,
// each apostrophe inside doubled, when either name needs quotes or `always` is set (a reference
// that had them keeps them).
std::wstring quoteSheet(const std::wstring& sheetName, bool always = false);
// True when a word would be read as a cell (A1 or R1C1 notation, up to XFD-like columns) or as
// a boolean, whatever its case: such a word cannot go bare as a sheet name or be a defined name.
bool readsAsReferenceOrBoolean(const std::wstring& word);

}  // namespace SheetNameQuote
}  // namespace korvo
