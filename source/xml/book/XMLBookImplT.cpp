// The .xlsx book: construction, locale, book settings, dates and colours, and the workbook
// services of defined names. Loading, saving, sheets, formats and the part map have files of
// their own beside this one.
#include "xml/book/XMLBookImplT.h"

#include <memory>

#include "core/BookLocale.h"
#include "core/DateSerial.h"
#include "core/Guard.h"
#include "core/StrUtil.h"
#include "core/StyleLimits.h"
#include "core/TextConv.h"
#include "formula/ReversePolish.h"
#include "xml/book/XMLBookParts.h"
#include "xml/styles/Styles.h"

namespace korvo {

namespace ctype {
// Adjacent wide literals join at compile time, so KV_SML followed by a suffix forms one string.
// The macro-enabled types do not share this prefix and are spelled out in full.
#define KV_SML L"application/vnd.openxmlformats-officedocument.spreadsheetml."
const wchar_t* const sheetMain = KV_SML L"sheet.main+xml";
const wchar_t* const macroMain = L"application/vnd.ms-excel.sheet.macroEnabled.main+xml";
const wchar_t* const templateMain = KV_SML L"template.main+xml";
const wchar_t* const macroTemplateMain = L"application/vnd.ms-excel.template.macroEnabled.main+xml";
const wchar_t* const worksheet = KV_SML L"worksheet+xml";
const wchar_t* const chartsheet = KV_SML L"chartsheet+xml";
const wchar_t* const styles = KV_SML L"styles+xml";
const wchar_t* const sharedStrings = KV_SML L"sharedStrings+xml";
const wchar_t* const relationships = L"application/vnd.openxmlformats-package.relationships+xml";
const wchar_t* const drawing = L"application/vnd.openxmlformats-officedocument.drawing+xml";
const wchar_t* const table = KV_SML L"table+xml";
#undef KV_SML
}  // namespace ctype

// ---------------------------------------------------------------- construction

template <class C, class Tag>
XMLBookImplT<C, Tag>::XMLBookImplT() {
  // Runs outside the try because nothing needs undoing yet: no part is in the map and the locale
  // has not been touched.
  resetWorkbook();
  try {
    setLocale("");
    auto wbRels = std::make_unique<Relationships>();
    // The unique_ptr lets go only after addFile has returned, so a throw in between still frees
    // the part; from then on the map owns it and workbookRels_ is merely a second pointer to it.
    addFile(wbRels.get(), L"/xl/_rels/workbook.xml.rels");
    workbookRels_ = wbRels.release();

    auto pkgRels = std::make_unique<Relationships>();
    pkgRels->addRelation(reltype::officeDocument, L"xl/workbook.xml");
    addFile(pkgRels.get(), L"/_rels/.rels");
    pkgRels.release();

    folder_ = L"/xl";
    // The book enters its own map as the workbook part, which is why clear must skip this entry
    // when it deletes the others.
    addFile(this, folder_ + L"/workbook.xml");

    auto types = std::make_unique<ContentTypes>();
    types->addDefault(L"rels", ctype::relationships);
    types->addDefault(L"xml", L"application/xml");
    types->addOverride(kWorkbookPath, ctype::sheetMain);
    addFile(types.get(), kContentTypesPath);
    contentTypes_ = types.release();

    // Has to follow the assignments of workbookRels_ and contentTypes_: creating the styles part
    // adds an override and a relationship, and addWorkbookPart throws while either pointer is
    // null.
    styles();
    this->root.get_workbookPr();
    autoFit_.calcMaxWidth(utf8_, this);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the same two steps as in the
    // destructor are done here before the exception goes on.
    clear();
    restoreLocale(savedLocale_);
    throw;
  }
}

template <class C, class Tag>
XMLBookImplT<C, Tag>::~XMLBookImplT() {
  clear();
  restoreLocale(savedLocale_);
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::resetWorkbook() {
  this->root.reset();
  this->root.get_sheets();
  this->namesChanged();
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::clear() {
  // The map is the sole owner of the parts; the part pointers set to null below point into it and
  // would dangle otherwise.
  for (auto& entry : parts_)
    if (entry.second != this) delete entry.second;
  parts_.clear();
  std::free(raw_);
  raw_ = nullptr;
  contentTypes_ = nullptr;
  workbookRels_ = nullptr;
  styles_ = nullptr;
  sharedStrings_ = nullptr;
  pictures_.clear();
  picByPath_.clear();
  // Counts how much of pictures_ is already indexed, so it must return to zero together with the
  // list and picByPath_, or new pictures would be taken as indexed.
  picsIndexed_ = 0;
  fileNames_.clear();
  // The book now has an empty sheets list but no content types or relationships, so
  // addWorkbookPart and setTemplate throw until a load supplies them.
  resetWorkbook();
}

// ---------------------------------------------------------------- locale

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::setLocale(const char* locale) {
  return setLocaleImpl(locale, std::is_same<C, wchar_t>::value);
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::setLocaleImpl(const char* name, bool ignoreUtf8) {
  return guarded(message_, false, [&] {
    // The choice is complete before a field changes, so a locale that makes this throw leaves
    // utf8_ and listSep_ as they were. savedLocale_ is what the destructor later restores.
    const LocaleChoice choice = chooseLocale(name, ignoreUtf8, savedLocale_);
    utf8_ = choice.utf8;
    listSep_ = int(choice.listSep);
    // The styles part keeps a UTF-8 flag of its own, which must follow utf8_. During construction
    // this runs before that part exists.
    syncStylesUtf8();
    return true;
  });
}

// ---------------------------------------------------------------- book settings

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::refR1C1() const {
  return guarded(message_, false, [&] {
    // Each level is tested before it is read, so an absent calcPr or refMode simply means A1 and
    // asking adds nothing to the tree.
    return this->root.isset_calcPr() && this->root.get_calcPr().isset_refMode() &&
           this->root.get_calcPr().get_refMode() == L"R1C1";
  });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setRefR1C1(bool refR1C1) {
  guardedVoid(message_, [&] {
    // The calcId is written only along with a new calcPr; an element that came from a loaded
    // workbook keeps its own.
    if (!this->root.isset_calcPr()) this->root.get_calcPr().set_calcId(125725);
    this->root.get_calcPr().set_refMode(refR1C1 ? L"R1C1" : L"A1");
  });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::version() const {
  // The build's number, the same for both file formats.
  return guarded(message_, 0, [] { return KORVO_VERSION_NUMBER; });
}

template <class C, class Tag>
int XMLBookImplT<C, Tag>::biffVersion() const {
  return guarded(message_, 0, [] { return 0; });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::isDate1904() const {
  return guarded(message_, false, [&] {
    return this->root.isset_workbookPr() && this->root.get_workbookPr().isset_date1904() &&
           this->root.get_workbookPr().get_date1904();
  });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setDate1904(bool date1904) {
  guardedVoid(message_, [&] {
    auto& pr = this->root.get_workbookPr();
    // False is written only over an existing attribute, so choosing the default on a book without
    // one adds no attribute. Date serials already stored in cells are not converted.
    if (pr.isset_date1904() || date1904) pr.set_date1904(date1904);
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::isTemplate() const {
  return guarded(message_, false, [&] {
    // contentTypes_ is null after a load that failed before reading the content types; the answer
    // is then false rather than an error.
    return contentTypes_ && contentTypes_->contentType(kWorkbookPath) == ctype::templateMain;
  });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::setTemplate(bool tmpl) {
  guardedVoid(message_, [&] {
    if (!contentTypes_) throw kverror("workbook is not loaded");
    contentTypes_->addOverride(kWorkbookPath, tmpl ? ctype::templateMain : ctype::sheetMain);
  });
}

// ---------------------------------------------------------------- dates and colours

template <class C, class Tag>
double XMLBookImplT<C, Tag>::datePack(int year, int month, int day, int hour, int min, int sec,
                                      int msec) {
  return guarded(message_, 0.0, [&] {
    // The serial depends on the date system in force now, so unpacking it after setDate1904 has
    // switched systems gives another date.
    return packDateSerial(isDate1904(), year, month, day, hour, min, sec, msec);
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::dateUnpack(double value, int* year, int* month, int* day, int* hour,
                                      int* min, int* sec, int* msec) {
  return guarded(message_, false, [&] {
    unpackDateSerial(isDate1904(), value, year, month, day, hour, min, sec, msec);
    return true;
  });
}

template <class C, class Tag>
Color XMLBookImplT<C, Tag>::colorPack(int red, int green, int blue) {
  // The failure value -1 cannot be mistaken for a colour, since packed components fill only the
  // low 24 bits. For example 255, 128, 0 gives 0xFF8000.
  return guarded(message_, Color(-1), [&] {
    checkColorComponents(red, green, blue);
    styles();
    return Color((unsigned(red) << 16) | (unsigned(green) << 8) | unsigned(blue));
  });
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::colorUnpack(Color color, int* red, int* green, int* blue) {
  guardedVoid(message_, [&] {
    // All three pointers are checked before the first write, so a failing call leaves the caller's
    // variables untouched.
    if (!red || !green || !blue) throw kverror("colour components are null");
    styles();
    *red = (int(color) >> 16) & 255;
    *green = (int(color) >> 8) & 255;
    *blue = int(color) & 255;
  });
}

// ---------------------------------------------------------------- defined names

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::clearDefinedName(int sheetIndex, const std::wstring& name,
                                            int scope) {
  // Testing first keeps a mere query from adding an empty definedNames element. No guard surrounds
  // this method, so exceptions reach the calling sheet.
  if (!this->root.isset_definedNames()) return false;
  const auto& sheets = this->root.get_sheets();
  // An index that designates no sheet matches nothing.
  if (sheetIndex < 0 || size_t(sheetIndex) >= sheets.size_sheet()) return false;
  const std::wstring sheetName = sheets.get_sheet(size_t(sheetIndex)).get_name();
  auto& names = this->root.get_definedNames();
  bool removed = false;
  // The index advances only when an entry stays: deleting entry 1 of 0, 1, 2 moves the old entry 2
  // to position 1, which the next pass must examine.
  for (size_t i = 0; i < names.size_definedName();) {
    const auto& dn = names.get_definedName(i);
    // The sheet is matched through the prefix in the name's formula text, not through its scope: a
    // name local to sheet 2 that refers to sheet 0 is found with sheetIndex 0. Here sicmp is true
    // on equality, unlike sicmp2, which returns 0.
    bool match = ReversePolish::sheetPrefixNames(dn.get(), sheetName) && sicmp(dn.get_name(), name);
    if (match) {
      // Scope -2 skips both tests and accepts either kind. Other negative values match nothing;
      // without the scope >= 0 test, -3 would be compared as 4294967293.
      if (scope == -1) match = !dn.isset_localSheetId();
      else if (scope != -2) match = dn.isset_localSheetId() && scope >= 0 &&
                                    dn.get_localSheetId() == uint32_t(scope);
    }
    if (match) {
      // The reference dn must not be used past this point, as the entry it refers to is gone.
      names.delete_definedName(i);
      removed = true;
    } else {
      ++i;
    }
  }
  // Reported once after the loop, and only when the list really changed.
  if (removed) this->namesChanged();
  return removed;
}

// The member definitions live in .cpp files, so each of those files must instantiate all four
// flavours; a new character type or schema tag needs its line in every one.
template class XMLBookImplT<char, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<char, excelStrict_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
