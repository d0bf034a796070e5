// The four sheet classes of the .xlsx book, compiled here once.
#include "xml/sheet/XMLSheetImplT.h"

#include "xml/book/XMLBookImplT.h"
#include "xml/styles/Styles.h"
#include "xml/styles/XMLFormatImplT.h"

namespace korvo {

template class XMLSheetBase<char, excelNormal_tag, XMLBookImplT<char, excelNormal_tag>>;
template class XMLSheetBase<wchar_t, excelNormal_tag, XMLBookImplT<wchar_t, excelNormal_tag>>;
template class XMLSheetBase<char, excelStrict_tag, XMLBookImplT<char, excelStrict_tag>>;
template class XMLSheetBase<wchar_t, excelStrict_tag, XMLBookImplT<wchar_t, excelStrict_tag>>;

}  // namespace korvo
