// The protection of an .xlsx sheet (sheetProtection: the protected flag, the actions that stay
// allowed and the password verifier) and its ignored-error ranges (ignoredErrors). The library
// only records them; nothing else consults them.
#include <sha512.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/SheetSettingLimits.h"
#include "core/kverror.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

namespace {

// The hash that strict books store: ECMA-376's agile password hash with SHA-512, a random
// 16-byte salt and 100000 rounds, as current spreadsheet applications write it.
constexpr uint32_t kSpinCount = 100000;
constexpr size_t kSaltSize = 16;

std::wstring base64(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::wstring out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (n > 1) v |= uint32_t(bytes[i + 1]) << 8;
    if (n > 2) v |= bytes[i + 2];
    out += wchar_t(digits[(v >> 18) & 63]);
    out += wchar_t(digits[(v >> 12) & 63]);
    out += n > 1 ? wchar_t(digits[(v >> 6) & 63]) : L'=';
    out += n > 2 ? wchar_t(digits[v & 63]) : L'=';
  }
  return out;
}

// The password as the hash takes it: UTF-16, little-endian, without a terminator.
std::vector<uint8_t> utf16le(const std::wstring& text) {
  std::vector<uint8_t> out;
  auto unit = [&](uint32_t u) {
    out.push_back(uint8_t(u & 255));
    out.push_back(uint8_t(u >> 8));
  };
  for (wchar_t c : text) {
    const uint32_t cp = uint32_t(c);
    if (cp > 0xFFFF) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

std::vector<uint8_t> randomSalt() {
  std::vector<uint8_t> salt(kSaltSize);
  // The system's cryptographic generator: a predictable salt would let one table of hashes
  // serve every book.
  if (getentropy(salt.data(), salt.size()) != 0) throw kverror("no random numbers for the password salt");
  return salt;
}

// H0 = SHA-512(salt + password), then spinCount rounds of H = SHA-512(H + round number as
// 32-bit little-endian).
std::vector<uint8_t> sha512Verifier(const std::vector<uint8_t>& salt, const std::wstring& password,
                                    uint32_t spinCount) {
  const std::vector<uint8_t> pw = utf16le(password);
  std::vector<uint8_t> hash(SHA512_DIGEST_LENGTH);
  SHA2_CTX ctx;
  SHA512Init(&ctx);
  SHA512Update(&ctx, salt.data(), salt.size());
  SHA512Update(&ctx, pw.data(), pw.size());
  SHA512Final(hash.data(), &ctx);
  for (uint32_t i = 0; i < spinCount; ++i) {
    const uint8_t counter[4] = {uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), uint8_t(i >> 24)};
    SHA512Init(&ctx);
    SHA512Update(&ctx, hash.data(), hash.size());
    SHA512Update(&ctx, counter, sizeof counter);
    SHA512Final(hash.data(), &ctx);
  }
  return hash;
}

// The verifier that the book's flavour keeps, replacing the other form: a reader checks the
// one it finds, so an old verifier of the other form would keep the old password.
template <class Protection>
void setVerifier(Protection& p, const std::wstring& password, excelNormal_tag) {
  wchar_t hex[5];
  std::swprintf(hex, 5, L"%04X", unsigned(ExcelUtil::passwordCode<wchar_t>(password.c_str())));
  p.set_password(hex);
  p.unset_algorithmName();
  p.unset_hashValue();
  p.unset_saltValue();
  p.unset_spinCount();
}

template <class Protection>
void setVerifier(Protection& p, const std::wstring& password, excelStrict_tag) {
  const std::vector<uint8_t> salt = randomSalt();
  // The strict schema has no `password`; one that a file carries anyway is kept as foreign.
  p.removeForeignAttribute("", "password");
  p.set_algorithmName(L"SHA-512");
  p.set_hashValue(base64(sha512Verifier(salt, password, kSpinCount)));
  p.set_saltValue(base64(salt));
  p.set_spinCount(kSpinCount);
}

// One action of EnhancedProtection: its bit, its attribute, and whether allowing it writes
// false (attributes that default to protected) or removes the attribute (those that default
// to allowed).
template <class Protection>
struct Permission {
  int bit;
  void (Protection::*set)(bool);
  void (Protection::*unset)();
  bool protectedByDefault;
};

template <class P>
const Permission<P> kPermissions[] = {
    {1, &P::set_objects, &P::unset_objects, false},
    {2, &P::set_scenarios, &P::unset_scenarios, false},
    {4, &P::set_formatCells, &P::unset_formatCells, true},
    {8, &P::set_formatColumns, &P::unset_formatColumns, true},
    {16, &P::set_formatRows, &P::unset_formatRows, true},
    {32, &P::set_insertColumns, &P::unset_insertColumns, true},
    {64, &P::set_insertRows, &P::unset_insertRows, true},
    {128, &P::set_insertHyperlinks, &P::unset_insertHyperlinks, true},
    {256, &P::set_deleteColumns, &P::unset_deleteColumns, true},
    {512, &P::set_deleteRows, &P::unset_deleteRows, true},
    {1024, &P::set_selectLockedCells, &P::unset_selectLockedCells, false},
    {2048, &P::set_sort, &P::unset_sort, true},
    {4096, &P::set_autoFilter, &P::unset_autoFilter, true},
    {8192, &P::set_pivotTables, &P::unset_pivotTables, true},
    {16384, &P::set_selectUnlockedCells, &P::unset_selectUnlockedCells, false},
};

// One check of IgnoredError with its attribute.
template <class E>
struct Check {
  int bit;
  bool (E::*get)() const;
  void (E::*set)(bool);
};

template <class E>
const Check<E> kChecks[] = {
    {1, &E::get_evalError, &E::set_evalError},
    {2, &E::get_emptyCellReference, &E::set_emptyCellReference},
    {4, &E::get_numberStoredAsText, &E::set_numberStoredAsText},
    {8, &E::get_formulaRange, &E::set_formulaRange},
    {16, &E::get_formula, &E::set_formula},
    {32, &E::get_twoDigitTextYear, &E::set_twoDigitTextYear},
    {64, &E::get_unlockedFormula, &E::set_unlockedFormula},
    {128, &E::get_listDataValidation, &E::set_listDataValidation},
};

template <class E>
int checksOf(const E& e) {
  int flags = 0;
  for (const auto& check : kChecks<E>)
    if ((e.*check.get)()) flags |= check.bit;
  return flags;
}

struct Area {
  int rowFirst, colFirst, rowLast, colLast;
  bool covers(const Area& a) const {
    return rowFirst <= a.rowFirst && a.rowLast <= rowLast && colFirst <= a.colFirst && a.colLast <= colLast;
  }
};

// A reference of a loaded sqref as an area; false for one that does not read as cells.
template <class Sheet>
bool readArea(const std::wstring& ref, Area& a) {
  try {
    Sheet::parseRef(ref, &a.rowFirst, &a.colFirst, &a.rowLast, &a.colLast);
  } catch (const kverror&) {
    return false;
  }
  return a.rowFirst >= 0 && a.colFirst >= 0 && a.rowLast >= a.rowFirst && a.colLast >= a.colFirst;
}

}  // namespace

// ---------------------------------------------------------------- protection

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::protect() const {
  return guarded(msg(), false, [&] {
    const Worksheet& ws = this->root;
    return ws.isset_sheetProtection() && ws.get_sheetProtection().get_sheet();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setProtect(bool protect, const C* password, EnhancedProtection enhancedProtection) {
  using Protection = typename Sml<Tag>::c_CT_SheetProtection;
  guardedVoid(msg(), [&] {
    Worksheet& ws = this->root;
    const bool had = ws.isset_sheetProtection();
    // Edited as a copy, so that a failure (a password that is not UTF-8) changes nothing.
    Protection p = had ? ws.get_sheetProtection() : Protection();
    p.set_sheet(protect);
    p.set_objects(protect);
    p.set_scenarios(protect);
    const int allowed = int(enhancedProtection);
    if (allowed >= 0) {
      for (const auto& perm : kPermissions<Protection>) {
        const bool allow = (allowed & perm.bit) != 0;
        if (allow == perm.protectedByDefault) (p.*perm.set)(!allow);
        else (p.*perm.unset)();
      }
    }
    // Both interfaces hash the characters, so one password gives one verifier.
    if (password) setVerifier(p, wide(password), Tag());
    // Unprotecting a sheet that never was protected leaves no element behind.
    if (had || protect) ws.assign_sheetProtection(p);
  });
}

// ---------------------------------------------------------------- ignored errors

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::addIgnoredError(int rowFirst, int colFirst, int rowLast, int colLast,
                                            IgnoredError iError) {
  return guarded(msg(), false, [&] {
    checkRow(rowFirst);
    checkCol(colFirst);
    checkRow(rowLast);
    checkCol(colLast);
    const int flags = int(iError);
    // No check at all would write an element that says nothing; bits above the eight checks
    // would never match the element written for them, so each call would add another.
    checkIgnoredErrors(flags);
    orderEnds(rowFirst, rowLast);
    orderEnds(colFirst, colLast);
    const Area area{rowFirst, colFirst, rowLast, colLast};
    std::wstring ref = ExcelUtil::rowColToAddr(rowFirst, colFirst, true, true);
    if (rowFirst != rowLast || colFirst != colLast) ref += L":" + ExcelUtil::rowColToAddr(rowLast, colLast, true, true);

    using Element = typename Sml<Tag>::c_CT_IgnoredError;
    auto& list = this->root.get_ignoredErrors();
    for (size_t i = 0; i < list.size_ignoredError(); ++i) {
      Element& e = list.get_ignoredError(i);
      if (checksOf(e) != flags) continue;
      std::wstring sqref = e.get_sqref();
      size_t start = 0;
      while (start < sqref.size()) {
        size_t end = sqref.find(L' ', start);
        if (end == std::wstring::npos) end = sqref.size();
        Area have{};
        if (end > start && readArea<XMLSheetImplT>(sqref.substr(start, end - start), have) && have.covers(area))
          throw kverror("ignored error already exists");
        start = end + 1;
      }
      e.set_sqref(sqref.empty() ? ref : sqref + L" " + ref);
      return true;
    }
    Element& e = list.append_ignoredError();
    for (const auto& check : kChecks<Element>)
      if (flags & check.bit) (e.*check.set)(true);
    e.set_sqref(ref);
    return true;
  });
}

template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
