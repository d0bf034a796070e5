// The SpreadsheetML words of the public enumerations (ECMA-376 attribute values and element
// names), with the fallback of each table.
#include "core/EnumNames.h"

#include "core/ErrorValues.h"

namespace korvo {

namespace {

// Rows are found by value or by word and not by position, so their order carries no meaning. Words
// are compared with case: "centercontinuous" is unknown to the table and reads as ALIGNH_GENERAL.
const EnumWord kAlignH[] = {
    {ALIGNH_GENERAL, "general"},
    {ALIGNH_LEFT, "left"},
    {ALIGNH_CENTER, "center"},
    {ALIGNH_RIGHT, "right"},
    {ALIGNH_FILL, "fill"},
    {ALIGNH_JUSTIFY, "justify"},
    {ALIGNH_CENTERCONTINUOUS, "centerContinuous"},
    {ALIGNH_DISTRIBUTED, "distributed"},
};

// The fallback is the third row, not the first: a word without a row, such as "middle", reads as
// ALIGNV_BOTTOM.
const EnumWord kAlignV[] = {
    {ALIGNV_TOP, "top"},         {ALIGNV_CENTER, "center"},           {ALIGNV_BOTTOM, "bottom"},
    {ALIGNV_JUSTIFY, "justify"}, {ALIGNV_DISTRIBUTED, "distributed"},
};

// Several words begin with another one. findEnumValue compares the lengths before the characters,
// so "dashDotDot" is not taken for "dashDot".
const EnumWord kBorderStyle[] = {
    {BORDERSTYLE_NONE, "none"},
    {BORDERSTYLE_THIN, "thin"},
    {BORDERSTYLE_MEDIUM, "medium"},
    {BORDERSTYLE_DASHED, "dashed"},
    {BORDERSTYLE_DOTTED, "dotted"},
    {BORDERSTYLE_THICK, "thick"},
    {BORDERSTYLE_DOUBLE, "double"},
    {BORDERSTYLE_HAIR, "hair"},
    {BORDERSTYLE_MEDIUMDASHED, "mediumDashed"},
    {BORDERSTYLE_DASHDOT, "dashDot"},
    {BORDERSTYLE_MEDIUMDASHDOT, "mediumDashDot"},
    {BORDERSTYLE_DASHDOTDOT, "dashDotDot"},
    {BORDERSTYLE_MEDIUMDASHDOTDOT, "mediumDashDotDot"},
    {BORDERSTYLE_SLANTDASHDOT, "slantDashDot"},
};

// FILLPATTERN_NONE has a row, unlike UNDERLINE_NONE, so enumWord gives "none" for it and not null.
// It is also the fallback, so enumValue returns the same value for "none" and for an unknown
// pattern.
const EnumWord kFillPattern[] = {
    {FILLPATTERN_NONE, "none"},
    {FILLPATTERN_SOLID, "solid"},
    {FILLPATTERN_MEDIUMGRAY, "mediumGray"},
    {FILLPATTERN_DARKGRAY, "darkGray"},
    {FILLPATTERN_LIGHTGRAY, "lightGray"},
    {FILLPATTERN_DARKHORIZONTAL, "darkHorizontal"},
    {FILLPATTERN_DARKVERTICAL, "darkVertical"},
    {FILLPATTERN_DARKDOWN, "darkDown"},
    {FILLPATTERN_DARKUP, "darkUp"},
    {FILLPATTERN_DARKGRID, "darkGrid"},
    {FILLPATTERN_DARKTRELLIS, "darkTrellis"},
    {FILLPATTERN_LIGHTHORIZONTAL, "lightHorizontal"},
    {FILLPATTERN_LIGHTVERTICAL, "lightVertical"},
    {FILLPATTERN_LIGHTDOWN, "lightDown"},
    {FILLPATTERN_LIGHTUP, "lightUp"},
    {FILLPATTERN_LIGHTGRID, "lightGrid"},
    {FILLPATTERN_LIGHTTRELLIS, "lightTrellis"},
    {FILLPATTERN_GRAY125, "gray125"},
    {FILLPATTERN_GRAY0625, "gray0625"},
};

// SCRIPT_BASELINE has no word: the font then has no vertAlign element.
const EnumWord kScript[] = {
    {SCRIPT_SUPERSCRIPT, "superscript"},
    {SCRIPT_SUBSCRIPT, "subscript"},
};

// UNDERLINE_NONE has no word: the font then has no u element.
const EnumWord kUnderline[] = {
    {UNDERLINE_SINGLE, "single"},
    {UNDERLINE_DOUBLE, "double"},
    {UNDERLINE_SINGLEACCOUNTING, "singleAccounting"},
    {UNDERLINE_DOUBLEACCOUNTING, "doubleAccounting"},
};

// editAs of a drawing anchor; "twoCell" is the schema's default.
const EnumWord kPosition[] = {
    {POSITION_TWOCELL, "twoCell"},
    {POSITION_ONECELL, "oneCell"},
    {POSITION_ABSOLUTE, "absolute"},
};

// An unknown state reads as SHEETSTATE_VISIBLE, so a misspelt word does not make a sheet count as
// hidden.
const EnumWord kSheetState[] = {
    {SHEETSTATE_VISIBLE, "visible"},
    {SHEETSTATE_HIDDEN, "hidden"},
    {SHEETSTATE_VERYHIDDEN, "veryHidden"},
};

// The attributes of sheetProtection. They say what is protected, the bits what is allowed.
const EnumWord kEnhancedProtection[] = {
    {ENHANCEDPROTECTION_OBJECTS, "objects"},
    {ENHANCEDPROTECTION_SCENARIOS, "scenarios"},
    {ENHANCEDPROTECTION_FORMATCELLS, "formatCells"},
    {ENHANCEDPROTECTION_FORMATCOLUMNS, "formatColumns"},
    {ENHANCEDPROTECTION_FORMATROWS, "formatRows"},
    {ENHANCEDPROTECTION_INSERTCOLUMNS, "insertColumns"},
    {ENHANCEDPROTECTION_INSERTROWS, "insertRows"},
    {ENHANCEDPROTECTION_INSERTHYPERLINKS, "insertHyperlinks"},
    {ENHANCEDPROTECTION_DELETECOLUMNS, "deleteColumns"},
    {ENHANCEDPROTECTION_DELETEROWS, "deleteRows"},
    {ENHANCEDPROTECTION_SELECTLOCKEDCELLS, "selectLockedCells"},
    {ENHANCEDPROTECTION_SORT, "sort"},
    {ENHANCEDPROTECTION_AUTOFILTER, "autoFilter"},
    {ENHANCEDPROTECTION_PIVOTTABLES, "pivotTables"},
    {ENHANCEDPROTECTION_SELECTUNLOCKEDCELLS, "selectUnlockedCells"},
};

// Each row names a single flag. enumWord tests for equality and not for a set bit, so two flags
// combined match no row and give null: a caller has to ask for each flag separately.
const EnumWord kIgnoredError[] = {
    {IGNOREDERROR_EVALERROR, "evalError"},
    {IGNOREDERROR_EMPTYCELLREFERENCE, "emptyCellReference"},
    {IGNOREDERROR_NUMBERSTOREDASTEXT, "numberStoredAsText"},
    {IGNOREDERROR_FORMULARANGE, "formulaRange"},
    {IGNOREDERROR_FORMULA, "formula"},
    {IGNOREDERROR_TWODIGITTEXTYEAR, "twoDigitTextYear"},
    {IGNOREDERROR_UNLOCKEDFORMULA, "unlockedFormula"},
    {IGNOREDERROR_LISTDATAVALIDATION, "listDataValidation"},
};

// An unknown operator reads as OPERATOR_EQUAL, which the result of enumValue cannot tell from a
// real "equal". Where that matters, findEnumValue returns false and leaves its output untouched.
const EnumWord kOperator[] = {
    {OPERATOR_EQUAL, "equal"},
    {OPERATOR_GREATERTHAN, "greaterThan"},
    {OPERATOR_GREATERTHANOREQUAL, "greaterThanOrEqual"},
    {OPERATOR_LESSTHAN, "lessThan"},
    {OPERATOR_LESSTHANOREQUAL, "lessThanOrEqual"},
    {OPERATOR_NOTEQUAL, "notEqual"},
};

// The alternatives of the filterColumn element; FILTERTYPE_NOTSET is the absence of all.
const EnumWord kFilterType[] = {
    {FILTERTYPE_VALUE, "filters"},        {FILTERTYPE_TOP10, "top10"},
    {FILTERTYPE_CUSTOM, "customFilters"}, {FILTERTYPE_DYNAMIC, "dynamicFilter"},
    {FILTERTYPE_COLOR, "colorFilter"},    {FILTERTYPE_ICON, "iconFilter"},
    {FILTERTYPE_EXT, "extLst"},
};

// N is deduced from the array's type, so a new row is counted without any other change. The
// parameter must stay a reference to an array: a plain pointer would lose the size. kErrorValues
// fits as well, because its header declares it with its size.
template <size_t N>
constexpr EnumWordTable table(const EnumWord (&entries)[N], int fallback) {
  // Only the address of the rows is kept, not a copy, so the array has to outlive the table. The
  // arrays passed below are namespace-scope constants that last as long as the program.
  return EnumWordTable{entries, N, fallback};
}

}  // namespace

// Defines the enumWords specialization that the header declares for E. The table is a
// function-local static, so the returned reference stays valid after the call. The primary
// template has no body, so an enumeration without a line below fails at link time when its words
// are used.
#define KORVO_ENUM_WORDS(E, entries, fallback)                   \
  template <>                                                    \
  const EnumWordTable& enumWords<E>() {                          \
    static const EnumWordTable words = table(entries, fallback); \
    return words;                                                \
  }

// The last argument is what enumValue returns for a word without a row. SCRIPT_BASELINE,
// UNDERLINE_NONE and FILTERTYPE_NOTSET are fallbacks that have no row themselves: enumWord gives
// null for them, and an unknown word leads back to them. The two flag sets fall back to 0, which
// sets no bit.
KORVO_ENUM_WORDS(AlignH, kAlignH, ALIGNH_GENERAL)
KORVO_ENUM_WORDS(AlignV, kAlignV, ALIGNV_BOTTOM)
KORVO_ENUM_WORDS(BorderStyle, kBorderStyle, BORDERSTYLE_NONE)
KORVO_ENUM_WORDS(FillPattern, kFillPattern, FILLPATTERN_NONE)
KORVO_ENUM_WORDS(Script, kScript, SCRIPT_BASELINE)
KORVO_ENUM_WORDS(Underline, kUnderline, UNDERLINE_NONE)
// An unknown error text is no error value at all.
KORVO_ENUM_WORDS(ErrorType, kErrorValues, ERRORTYPE_NOERROR)
KORVO_ENUM_WORDS(Position, kPosition, POSITION_TWOCELL)
KORVO_ENUM_WORDS(SheetState, kSheetState, SHEETSTATE_VISIBLE)
KORVO_ENUM_WORDS(EnhancedProtection, kEnhancedProtection, 0)
KORVO_ENUM_WORDS(IgnoredError, kIgnoredError, 0)
KORVO_ENUM_WORDS(Operator, kOperator, OPERATOR_EQUAL)
KORVO_ENUM_WORDS(FilterType, kFilterType, FILTERTYPE_NOTSET)

#undef KORVO_ENUM_WORDS

}  // namespace korvo
