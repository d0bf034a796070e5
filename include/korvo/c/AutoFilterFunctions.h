/* The kvAutoFilter functions, for one character type. Read only through korvo.h, which includes
 * this file once per character type (hence no include guard). Each calls the IAutoFilterT
 * operation of its name; the contract is documented there (korvo/IAutoFilterT.h). A handle
 * comes from kvSheetAutoFilter of an .xlsx sheet (an .xls sheet gives NULL). */

KORVO_API int KORVO_FN(kvAutoFilterGetRef)(KORVO_HANDLE(AutoFilter) autoFilter, int* rowFirst,
                                           int* rowLast, int* colFirst, int* colLast);
KORVO_API void KORVO_FN(kvAutoFilterSetRef)(KORVO_HANDLE(AutoFilter) autoFilter, int rowFirst,
                                            int rowLast, int colFirst, int colLast);
KORVO_API KORVO_HANDLE(FilterColumn)
    KORVO_FN(kvAutoFilterColumn)(KORVO_HANDLE(AutoFilter) autoFilter, int colId);
KORVO_API int KORVO_FN(kvAutoFilterColumnSize)(KORVO_HANDLE(AutoFilter) autoFilter);
KORVO_API KORVO_HANDLE(FilterColumn)
    KORVO_FN(kvAutoFilterColumnByIndex)(KORVO_HANDLE(AutoFilter) autoFilter, int index);
KORVO_API int KORVO_FN(kvAutoFilterGetSortRange)(KORVO_HANDLE(AutoFilter) autoFilter, int* rowFirst,
                                                 int* rowLast, int* colFirst, int* colLast);
/* 1 when a sort is set; `columnIndex` may be NULL, a non-NULL `descending` receives 1 or 0. */
KORVO_API int KORVO_FN(kvAutoFilterGetSort)(KORVO_HANDLE(AutoFilter) autoFilter, int* columnIndex,
                                            int* descending);
/* `descending` true when not 0. */
KORVO_API int KORVO_FN(kvAutoFilterSetSort)(KORVO_HANDLE(AutoFilter) autoFilter, int columnIndex,
                                            int descending);
