/* The kvFormat functions, for one character type. Read only through korvo.h, which includes this
 * file once per character type (hence no include guard). Each calls the IFormatT operation of
 * its name; the contract is documented there (korvo/IFormatT.h). The getters cannot fail, but
 * kvFormatFont (NULL); the int setters return 1 or 0 and leave the reason in kvBookErrorMessage
 * of the owning book; the void setters leave "ok" there, or refuse a value out of range (indent,
 * number format, colour) with the reason there and change nothing. */

/* NULL on failure. kvFormatSetFont takes a font handle of the same book. */
KORVO_API KORVO_HANDLE(Font) KORVO_FN(kvFormatFont)(KORVO_HANDLE(Format) format);
KORVO_API int KORVO_FN(kvFormatSetFont)(KORVO_HANDLE(Format) format, KORVO_HANDLE(Font) font);
/* Built-in identifiers below 164, custom ones from kvBookAddCustomNumFormat. */
KORVO_API int KORVO_FN(kvFormatNumFormat)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetNumFormat)(KORVO_HANDLE(Format) format, int numFormat);
KORVO_API KORVO_ENUM(AlignH) KORVO_FN(kvFormatAlignH)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetAlignH)(KORVO_HANDLE(Format) format, KORVO_ENUM(AlignH) align);
KORVO_API KORVO_ENUM(AlignV) KORVO_FN(kvFormatAlignV)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetAlignV)(KORVO_HANDLE(Format) format, KORVO_ENUM(AlignV) align);
KORVO_API int KORVO_FN(kvFormatWrap)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetWrap)(KORVO_HANDLE(Format) format, int wrap);
/* 0-90 up, 91-180 down, 255 vertical; other values are refused (0, "rotation must be in range
 * 0-180 or 255"). */
KORVO_API int KORVO_FN(kvFormatRotation)(KORVO_HANDLE(Format) format);
KORVO_API int KORVO_FN(kvFormatSetRotation)(KORVO_HANDLE(Format) format, int rotation);
KORVO_API int KORVO_FN(kvFormatIndent)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetIndent)(KORVO_HANDLE(Format) format, int indent);
KORVO_API int KORVO_FN(kvFormatShrinkToFit)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetShrinkToFit)(KORVO_HANDLE(Format) format, int shrinkToFit);
/* Borders: kvFormatSetBorder and kvFormatSetBorderColor set all four sides. */
KORVO_API void KORVO_FN(kvFormatSetBorder)(KORVO_HANDLE(Format) format,
                                           KORVO_ENUM(BorderStyle) style);
KORVO_API void KORVO_FN(kvFormatSetBorderColor)(KORVO_HANDLE(Format) format,
                                                KORVO_ENUM(Color) color);
KORVO_API KORVO_ENUM(BorderStyle) KORVO_FN(kvFormatBorderLeft)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderLeft)(KORVO_HANDLE(Format) format,
                                               KORVO_ENUM(BorderStyle) style);
KORVO_API KORVO_ENUM(BorderStyle) KORVO_FN(kvFormatBorderRight)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderRight)(KORVO_HANDLE(Format) format,
                                                KORVO_ENUM(BorderStyle) style);
KORVO_API KORVO_ENUM(BorderStyle) KORVO_FN(kvFormatBorderTop)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderTop)(KORVO_HANDLE(Format) format,
                                              KORVO_ENUM(BorderStyle) style);
KORVO_API KORVO_ENUM(BorderStyle) KORVO_FN(kvFormatBorderBottom)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderBottom)(KORVO_HANDLE(Format) format,
                                                 KORVO_ENUM(BorderStyle) style);
KORVO_API KORVO_ENUM(Color) KORVO_FN(kvFormatBorderLeftColor)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderLeftColor)(KORVO_HANDLE(Format) format,
                                                    KORVO_ENUM(Color) color);
KORVO_API KORVO_ENUM(Color) KORVO_FN(kvFormatBorderRightColor)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderRightColor)(KORVO_HANDLE(Format) format,
                                                     KORVO_ENUM(Color) color);
KORVO_API KORVO_ENUM(Color) KORVO_FN(kvFormatBorderTopColor)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderTopColor)(KORVO_HANDLE(Format) format,
                                                   KORVO_ENUM(Color) color);
KORVO_API KORVO_ENUM(Color) KORVO_FN(kvFormatBorderBottomColor)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderBottomColor)(KORVO_HANDLE(Format) format,
                                                      KORVO_ENUM(Color) color);
KORVO_API KORVO_ENUM(BorderDiagonal) KORVO_FN(kvFormatBorderDiagonal)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderDiagonal)(KORVO_HANDLE(Format) format,
                                                   KORVO_ENUM(BorderDiagonal) border);
KORVO_API KORVO_ENUM(BorderStyle)
    KORVO_FN(kvFormatBorderDiagonalStyle)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderDiagonalStyle)(KORVO_HANDLE(Format) format,
                                                        KORVO_ENUM(BorderStyle) style);
KORVO_API KORVO_ENUM(Color) KORVO_FN(kvFormatBorderDiagonalColor)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetBorderDiagonalColor)(KORVO_HANDLE(Format) format,
                                                        KORVO_ENUM(Color) color);
KORVO_API KORVO_ENUM(FillPattern) KORVO_FN(kvFormatFillPattern)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetFillPattern)(KORVO_HANDLE(Format) format,
                                                KORVO_ENUM(FillPattern) pattern);
KORVO_API KORVO_ENUM(Color) KORVO_FN(kvFormatPatternForegroundColor)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetPatternForegroundColor)(KORVO_HANDLE(Format) format,
                                                           KORVO_ENUM(Color) color);
KORVO_API KORVO_ENUM(Color) KORVO_FN(kvFormatPatternBackgroundColor)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetPatternBackgroundColor)(KORVO_HANDLE(Format) format,
                                                           KORVO_ENUM(Color) color);
KORVO_API int KORVO_FN(kvFormatLocked)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetLocked)(KORVO_HANDLE(Format) format, int locked);
KORVO_API int KORVO_FN(kvFormatHidden)(KORVO_HANDLE(Format) format);
KORVO_API void KORVO_FN(kvFormatSetHidden)(KORVO_HANDLE(Format) format, int hidden);
