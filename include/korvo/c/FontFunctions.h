/* The kvFont functions, for one character type. Read only through korvo.h, which includes this
 * file once per character type (hence no include guard). Each calls the IFontT operation of
 * its name; the contract is documented there (korvo/IFontT.h). kvFontName (NULL), kvFontSetName
 * (0) and the void setters of a value out of range (size, colour) can fail; the reason is in
 * kvBookErrorMessage of the owning book, and a refused setter changes nothing. */

/* In points. */
KORVO_API int KORVO_FN(kvFontSize)(KORVO_HANDLE(Font) font);
KORVO_API void KORVO_FN(kvFontSetSize)(KORVO_HANDLE(Font) font, int size);
KORVO_API int KORVO_FN(kvFontItalic)(KORVO_HANDLE(Font) font);
KORVO_API void KORVO_FN(kvFontSetItalic)(KORVO_HANDLE(Font) font, int italic);
KORVO_API int KORVO_FN(kvFontStrikeOut)(KORVO_HANDLE(Font) font);
KORVO_API void KORVO_FN(kvFontSetStrikeOut)(KORVO_HANDLE(Font) font, int strikeOut);
KORVO_API KORVO_ENUM(Color) KORVO_FN(kvFontColor)(KORVO_HANDLE(Font) font);
KORVO_API void KORVO_FN(kvFontSetColor)(KORVO_HANDLE(Font) font, KORVO_ENUM(Color) color);
KORVO_API int KORVO_FN(kvFontBold)(KORVO_HANDLE(Font) font);
KORVO_API void KORVO_FN(kvFontSetBold)(KORVO_HANDLE(Font) font, int bold);
KORVO_API KORVO_ENUM(Script) KORVO_FN(kvFontScript)(KORVO_HANDLE(Font) font);
KORVO_API void KORVO_FN(kvFontSetScript)(KORVO_HANDLE(Font) font, KORVO_ENUM(Script) script);
KORVO_API KORVO_ENUM(Underline) KORVO_FN(kvFontUnderline)(KORVO_HANDLE(Font) font);
KORVO_API void KORVO_FN(kvFontSetUnderline)(KORVO_HANDLE(Font) font,
                                            KORVO_ENUM(Underline) underline);
KORVO_API const KORVO_CHAR* KORVO_FN(kvFontName)(KORVO_HANDLE(Font) font);
KORVO_API int KORVO_FN(kvFontSetName)(KORVO_HANDLE(Font) font, const KORVO_CHAR* name);
