/* The kvFilterColumn functions, for one character type. Read only through korvo.h, which
 * includes this file once per character type (hence no include guard). Each calls the
 * IFilterColumnT operation of its name; the contract is documented there
 * (korvo/IFilterColumnT.h). A handle comes from kvAutoFilterColumn or kvAutoFilterColumnByIndex. */

KORVO_API int KORVO_FN(kvFilterColumnIndex)(KORVO_HANDLE(FilterColumn) column);
KORVO_API KORVO_ENUM(FilterType)
    KORVO_FN(kvFilterColumnFilterType)(KORVO_HANDLE(FilterColumn) column);
KORVO_API int KORVO_FN(kvFilterColumnFilterSize)(KORVO_HANDLE(FilterColumn) column);
KORVO_API const KORVO_CHAR* KORVO_FN(kvFilterColumnFilter)(KORVO_HANDLE(FilterColumn) column,
                                                           int index);
KORVO_API void KORVO_FN(kvFilterColumnAddFilter)(KORVO_HANDLE(FilterColumn) column,
                                                 const KORVO_CHAR* value);
/* Each non-NULL int* receives 1 or 0; `value` may be NULL. 0 when the column holds no top-N
 * filter. */
KORVO_API int KORVO_FN(kvFilterColumnGetTop10)(KORVO_HANDLE(FilterColumn) column, double* value,
                                               int* top, int* percent);
KORVO_API void KORVO_FN(kvFilterColumnSetTop10)(KORVO_HANDLE(FilterColumn) column, double value,
                                                int top, int percent);
/* `op1` and `op2` receive Operator values as int, `andOp` 1 or 0; NULL pointers are skipped.
 * The texts are returned texts of the column. 0 when the column holds no custom filter. */
KORVO_API int KORVO_FN(kvFilterColumnGetCustomFilter)(KORVO_HANDLE(FilterColumn) column, int* op1,
                                                      const KORVO_CHAR** value1, int* op2,
                                                      const KORVO_CHAR** value2, int* andOp);
/* Adds one comparison of `value1` with op1 (setCustomFilter with OPERATOR_EQUAL, NULL, false);
 * the Ex form passes every argument, `andOp` true when not 0. */
KORVO_API void KORVO_FN(kvFilterColumnSetCustomFilter)(KORVO_HANDLE(FilterColumn) column,
                                                       KORVO_ENUM(Operator) op1,
                                                       const KORVO_CHAR* value1);
KORVO_API void KORVO_FN(kvFilterColumnSetCustomFilterEx)(KORVO_HANDLE(FilterColumn) column,
                                                         KORVO_ENUM(Operator) op1,
                                                         const KORVO_CHAR* value1,
                                                         KORVO_ENUM(Operator) op2,
                                                         const KORVO_CHAR* value2, int andOp);
KORVO_API void KORVO_FN(kvFilterColumnClear)(KORVO_HANDLE(FilterColumn) column);
