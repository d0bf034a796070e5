/* The kinds, styles and codes that the interfaces and the C functions exchange.
 *
 * This header serves both languages: C++ sees the enumerations in namespace korvo with int as
 * their underlying type (so that every int value, such as an RGB colour or a paper code, is a
 * valid value of the enumeration); C sees the same enumerations at file scope. Either way the
 * values are int-sized and the C functions pass them as such. */
#ifndef KORVO_ENUM_H
#define KORVO_ENUM_H

#ifdef __cplusplus
#define KORVO_ENUM_BASE : int
namespace korvo {
#else
#define KORVO_ENUM_BASE
#endif

/* A colour of a format, a font or a sheet tab: a palette index 8 to 63, one of the values
 * below, or 0xRRGGBB (red in the high byte) for the colours of .xlsx formats and fonts in RGB
 * mode and for colorPack of an .xlsx book. Colour getters of .xlsx formats and fonts return -1
 * for a theme or automatic colour of the file. */
typedef enum Color KORVO_ENUM_BASE {
  COLOR_SYSTEMFOREGROUND = 64,
  COLOR_SYSTEMBACKGROUND = 65,
  COLOR_AUTO = 0x7FFF
} Color;

/* Horizontal alignment of a cell's content (IFormatT::setAlignH). GENERAL aligns text left and
 * numbers right; FILL repeats the content across the cell; CENTERCONTINUOUS centres over the
 * blank cells to the right. */
typedef enum AlignH KORVO_ENUM_BASE {
  ALIGNH_GENERAL = 0,
  ALIGNH_LEFT = 1,
  ALIGNH_CENTER = 2,
  ALIGNH_RIGHT = 3,
  ALIGNH_FILL = 4,
  ALIGNH_JUSTIFY = 5,
  ALIGNH_CENTERCONTINUOUS = 6,
  ALIGNH_DISTRIBUTED = 7
} AlignH;

/* Vertical alignment of a cell's content (IFormatT::setAlignV). */
typedef enum AlignV KORVO_ENUM_BASE {
  ALIGNV_TOP = 0,
  ALIGNV_CENTER = 1,
  ALIGNV_BOTTOM = 2,
  ALIGNV_JUSTIFY = 3,
  ALIGNV_DISTRIBUTED = 4
} AlignV;

/* The line of a cell border (IFormatT::setBorder and the side setters). */
typedef enum BorderStyle KORVO_ENUM_BASE {
  BORDERSTYLE_NONE = 0,
  BORDERSTYLE_THIN = 1,
  BORDERSTYLE_MEDIUM = 2,
  BORDERSTYLE_DASHED = 3,
  BORDERSTYLE_DOTTED = 4,
  BORDERSTYLE_THICK = 5,
  BORDERSTYLE_DOUBLE = 6,
  BORDERSTYLE_HAIR = 7,
  BORDERSTYLE_MEDIUMDASHED = 8,
  BORDERSTYLE_DASHDOT = 9,
  BORDERSTYLE_MEDIUMDASHDOT = 10,
  BORDERSTYLE_DASHDOTDOT = 11,
  BORDERSTYLE_MEDIUMDASHDOTDOT = 12,
  BORDERSTYLE_SLANTDASHDOT = 13
} BorderStyle;

/* Which diagonals are drawn: diagonalDown and diagonalUp of a SpreadsheetML border. */
typedef enum BorderDiagonal KORVO_ENUM_BASE {
  BORDERDIAGONAL_NONE = 0,
  BORDERDIAGONAL_DOWN = 1,
  BORDERDIAGONAL_UP = 2,
  BORDERDIAGONAL_BOTH = 3
} BorderDiagonal;

/* The fill of a cell (IFormatT::setFillPattern): SOLID shows the foreground colour, the others
 * draw the foreground colour over the background colour. */
typedef enum FillPattern KORVO_ENUM_BASE {
  FILLPATTERN_NONE = 0,
  FILLPATTERN_SOLID = 1,
  FILLPATTERN_MEDIUMGRAY = 2,
  FILLPATTERN_DARKGRAY = 3,
  FILLPATTERN_LIGHTGRAY = 4,
  FILLPATTERN_DARKHORIZONTAL = 5,
  FILLPATTERN_DARKVERTICAL = 6,
  FILLPATTERN_DARKDOWN = 7,
  FILLPATTERN_DARKUP = 8,
  FILLPATTERN_DARKGRID = 9,
  FILLPATTERN_DARKTRELLIS = 10,
  FILLPATTERN_LIGHTHORIZONTAL = 11,
  FILLPATTERN_LIGHTVERTICAL = 12,
  FILLPATTERN_LIGHTDOWN = 13,
  FILLPATTERN_LIGHTUP = 14,
  FILLPATTERN_LIGHTGRID = 15,
  FILLPATTERN_LIGHTTRELLIS = 16,
  FILLPATTERN_GRAY125 = 17,
  FILLPATTERN_GRAY0625 = 18
} FillPattern;

/* Superscript or subscript text (IFontT::setScript). */
typedef enum Script KORVO_ENUM_BASE {
  SCRIPT_BASELINE = 0,
  SCRIPT_SUPERSCRIPT = 1,
  SCRIPT_SUBSCRIPT = 2
} Script;

/* The accounting underlines are 0x21 and 0x22, as in the BIFF font record; 3 and 4 are none. */
typedef enum Underline KORVO_ENUM_BASE {
  UNDERLINE_NONE = 0,
  UNDERLINE_SINGLE = 1,
  UNDERLINE_DOUBLE = 2,
  UNDERLINE_SINGLEACCOUNTING = 0x21,
  UNDERLINE_DOUBLEACCOUNTING = 0x22
} Underline;

/* The kind of a cell's value (ISheetT::cellType). EMPTY: no cell record; BLANK: a format
 * without a value. A formula cell reports the kind of its cached result. */
typedef enum CellType KORVO_ENUM_BASE {
  CELLTYPE_EMPTY = 0,
  CELLTYPE_NUMBER = 1,
  CELLTYPE_STRING = 2,
  CELLTYPE_BOOLEAN = 3,
  CELLTYPE_BLANK = 4,
  CELLTYPE_ERROR = 5
} CellType;

/* The error values of cells, as the file formats code them (the values are not contiguous):
 * NULL #NULL!, DIV0 #DIV/0!, VALUE #VALUE!, REF #REF!, NAME #NAME?, NUM #NUM!, NA #N/A.
 * NOERROR (255) means no error: ISheetT::readError's answer for a cell without one, and
 * writeBool's error code for a plain boolean. */
typedef enum ErrorType KORVO_ENUM_BASE {
  ERRORTYPE_NULL = 0,
  ERRORTYPE_DIV0 = 7,
  ERRORTYPE_VALUE = 15,
  ERRORTYPE_REF = 23,
  ERRORTYPE_NAME = 29,
  ERRORTYPE_NUM = 36,
  ERRORTYPE_NA = 42,
  ERRORTYPE_NOERROR = 255
} ErrorType;

/* The paper-size code of the page setup, passed through unchanged (1 letter, 9 A4, ...);
 * PAPER_DEFAULT (0) leaves the choice to the printer. */
typedef enum Paper KORVO_ENUM_BASE {
  PAPER_DEFAULT = 0
} Paper;

/* How a picture is anchored to the cells under it. */
typedef enum Position KORVO_ENUM_BASE {
  POSITION_TWOCELL = 0,
  POSITION_ONECELL = 1,
  POSITION_ABSOLUTE = 2
} Position;

/* Whether a sheet shows as a tab (ISheetT::setHidden). A VERYHIDDEN sheet cannot be shown
 * again from a spreadsheet program's menu. */
typedef enum SheetState KORVO_ENUM_BASE {
  SHEETSTATE_VISIBLE = 0,
  SHEETSTATE_HIDDEN = 1,
  SHEETSTATE_VERYHIDDEN = 2
} SheetState;

/* The kind of a sheet of the book (IBookT::sheetType); OTHER also answers a failure. */
typedef enum SheetType KORVO_ENUM_BASE {
  SHEETTYPE_SHEET = 0,
  SHEETTYPE_CHART = 1,
  SHEETTYPE_OTHER = 2
} SheetType;

/* Actions allowed on a protected sheet, one bit each: a set bit allows the action. Any
 * negative value leaves the permissions at their defaults; 0 allows none. */
typedef enum EnhancedProtection KORVO_ENUM_BASE {
  ENHANCEDPROTECTION_DEFAULT = -1,
  ENHANCEDPROTECTION_OBJECTS = 1,
  ENHANCEDPROTECTION_SCENARIOS = 2,
  ENHANCEDPROTECTION_FORMATCELLS = 4,
  ENHANCEDPROTECTION_FORMATCOLUMNS = 8,
  ENHANCEDPROTECTION_FORMATROWS = 16,
  ENHANCEDPROTECTION_INSERTCOLUMNS = 32,
  ENHANCEDPROTECTION_INSERTROWS = 64,
  ENHANCEDPROTECTION_INSERTHYPERLINKS = 128,
  ENHANCEDPROTECTION_DELETECOLUMNS = 256,
  ENHANCEDPROTECTION_DELETEROWS = 512,
  ENHANCEDPROTECTION_SELECTLOCKEDCELLS = 1024,
  ENHANCEDPROTECTION_SORT = 2048,
  ENHANCEDPROTECTION_AUTOFILTER = 4096,
  ENHANCEDPROTECTION_PIVOTTABLES = 8192,
  ENHANCEDPROTECTION_SELECTUNLOCKEDCELLS = 16384
} EnhancedProtection;

/* Error checks ignored over a range (ISheetT::addIgnoredError), one bit each; combine with |. */
typedef enum IgnoredError KORVO_ENUM_BASE {
  IGNOREDERROR_EVALERROR = 1,
  IGNOREDERROR_EMPTYCELLREFERENCE = 2,
  IGNOREDERROR_NUMBERSTOREDASTEXT = 4,
  IGNOREDERROR_FORMULARANGE = 8,
  IGNOREDERROR_FORMULA = 16,
  IGNOREDERROR_TWODIGITTEXTYEAR = 32,
  IGNOREDERROR_UNLOCKEDFORMULA = 64,
  IGNOREDERROR_LISTDATAVALIDATION = 128
} IgnoredError;

/* The comparison of a custom filter. */
typedef enum Operator KORVO_ENUM_BASE {
  OPERATOR_EQUAL = 0,
  OPERATOR_GREATERTHAN = 1,
  OPERATOR_GREATERTHANOREQUAL = 2,
  OPERATOR_LESSTHAN = 3,
  OPERATOR_LESSTHANOREQUAL = 4,
  OPERATOR_NOTEQUAL = 5
} Operator;

/* The kind of a column filter, in the order of the alternatives of the filterColumn element. */
typedef enum FilterType KORVO_ENUM_BASE {
  FILTERTYPE_VALUE = 0,
  FILTERTYPE_TOP10 = 1,
  FILTERTYPE_CUSTOM = 2,
  FILTERTYPE_DYNAMIC = 3,
  FILTERTYPE_COLOR = 4,
  FILTERTYPE_ICON = 5,
  FILTERTYPE_EXT = 6,
  FILTERTYPE_NOTSET = 7
} FilterType;

/* The format of a picture of the book (IBookT::getPicture); ERROR (255) answers a failure. */
typedef enum PictureType KORVO_ENUM_BASE {
  PICTURETYPE_PNG = 0,
  PICTURETYPE_JPEG = 1,
  PICTURETYPE_GIF = 2,
  PICTURETYPE_WMF = 3,
  PICTURETYPE_DIB = 4,
  PICTURETYPE_EMF = 5,
  PICTURETYPE_PICT = 6,
  PICTURETYPE_TIFF = 7,
  PICTURETYPE_ERROR = 255
} PictureType;

#undef KORVO_ENUM_BASE

#ifdef __cplusplus
/* The two flag sets combine with | as in C, without a cast at every call. */
inline EnhancedProtection operator|(EnhancedProtection a, EnhancedProtection b) {
  return static_cast<EnhancedProtection>(static_cast<int>(a) | static_cast<int>(b));
}
inline IgnoredError operator|(IgnoredError a, IgnoredError b) {
  return static_cast<IgnoredError>(static_cast<int>(a) | static_cast<int>(b));
}
}  /* namespace korvo */
#endif

#endif /* KORVO_ENUM_H */
