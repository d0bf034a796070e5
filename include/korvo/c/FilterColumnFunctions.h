/* The kvFilterColumn functions, for one character type. Read only through korvo.h, which
 * includes this file once per character type (hence no include guard). */

KORVO_API int KORVO_FN(kvFilterColumnIndex)(KORVO_HANDLE(FilterColumn) column);
KORVO_API KORVO_ENUM(FilterType)
    KORVO_FN(kvFilterColumnFilterType)(KORVO_HANDLE(FilterColumn) column);
KORVO_API int KORVO_FN(kvFilterColumnFilterSize)(KORVO_HANDLE(FilterColumn) column);
KORVO_API const KORVO_CHAR* KORVO_FN(kvFilterColumnFilter)(KORVO_HANDLE(FilterColumn) column,
                                                           int index);
KORVO_API void KORVO_FN(kvFilterColumnAddFilter)(KORVO_HANDLE(FilterColumn) column,
                                                 const KORVO_CHAR* value);
/* Each non-null int* receives 1 or 0; `value` may be null. */
KORVO_API int KORVO_FN(kvFilterColumnGetTop10)(KORVO_HANDLE(FilterColumn) column, double* value,
                                               int* top, int* percent);
KORVO_API void KORVO_FN(kvFilterColumnSetTop10)(KORVO_HANDLE(FilterColumn) column, double value,
                                                int top, int percent);
/* Each non-null int* receives the operator or 1 or 0 for andOp. */
KORVO_API int KORVO_FN(kvFilterColumnGetCustomFilter)(KORVO_HANDLE(FilterColumn) column, int* op1,
                                                      const KORVO_CHAR** value1, int* op2,
                                                      const KORVO_CHAR** value2, int* andOp);
/* Adds one comparison of the value with op1. */
KORVO_API void KORVO_FN(kvFilterColumnSetCustomFilter)(KORVO_HANDLE(FilterColumn) column,
                                                       KORVO_ENUM(Operator) op1,
                                                       const KORVO_CHAR* value1);
KORVO_API void KORVO_FN(kvFilterColumnSetCustomFilterEx)(KORVO_HANDLE(FilterColumn) column,
                                                         KORVO_ENUM(Operator) op1,
                                                         const KORVO_CHAR* value1,
                                                         KORVO_ENUM(Operator) op2,
                                                         const KORVO_CHAR* value2, int andOp);
KORVO_API void KORVO_FN(kvFilterColumnClear)(KORVO_HANDLE(FilterColumn) column);
