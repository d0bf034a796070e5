/*
 * Loads a defined name with its formula, writes it back and compares names as text. The fixed part
 * of the record comes first because it holds the lengths of the name and of the formula, which
 * carry none of their own here. One countdown of remaining bytes passes through all the reads, so
 * each part is held to the record's length. Built-in names are stored as a one-character code and
 * turned into words only when asked for.
 */
#include "biff/globals/Lbl.h"

#include <iostream>

#include "core/TextConv.h"
#include "core/kverror.h"

namespace korvo {

namespace {

// The position is the code, so the order must not change: entry 6 is Print_Area, entry 13
// _FilterDatabase.
const wchar_t* const kBuiltinNames[] = {
    L"Consolidate_Area", L"Auto_Open",     L"Auto_Close",      L"Extract",     L"Database",
    L"Criteria",         L"Print_Area",    L"Print_Titles",    L"Recorder",    L"Data_Form",
    L"Auto_Activate",    L"Auto_Deactivate", L"Sheet_Title",   L"_FilterDatabase"};

uint8_t readU8(Xls& xls, u16& remaining) {
  char b = 0;
  // Takes remaining by reference and throws when the byte cannot be had, so callers need no check
  // of their own.
  if (xls.readWithContinueRecords(&b, 1, remaining) != 1) throw kverror("Lbl size is incorrect");
  return static_cast<uint8_t>(b);
}

}  // namespace

const wchar_t* builtinName(unsigned code) {
  return code < sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]) ? kBuiltinNames[code] : nullptr;
}

template <class C>
long Lbl<C>::read(Xls& xls, u16 length, MemPool* pool, bool biff5) {
  u16 remaining = length;
  // 14 fixed bytes; a record shorter than that cannot be a name.
  if (length < 14) throw kverror("Lbl size is incorrect");
  long n = xls.readInt16(&grbit, remaining);
  chKey = readU8(xls, remaining);
  cch = readU8(xls, remaining);
  // readU8 returns the value, not a count, so the single bytes are added by hand: 2 here and 4
  // below, for 14 in all with the five 16-bit fields.
  n += 2;
  n += xls.readInt16(&cce, remaining);
  n += xls.readInt16(&reserved3, remaining);
  n += xls.readInt16(&itab, remaining);
  reserved4 = readU8(xls, remaining);
  reserved5 = readU8(xls, remaining);
  reserved6 = readU8(xls, remaining);
  reserved7 = readU8(xls, remaining);
  n += 4;
  n += name.read(xls, cch, pool, biff5, remaining);
  // Receives everything left in the record, with cce marking how much of it is the formula proper.
  n += formula.read(xls, remaining, cce);
  return n;
}

template <class C>
long Lbl<C>::size() const {
  return 14 + name.size() + static_cast<long>(formula.size());
}

template <class C>
long Lbl<C>::write(Xls& xls) const {
  const long body = size();
  // Tested before the writer exists, so an oversized name puts nothing in the stream; it also
  // keeps the cast to 16 bits exact.
  if (body > kMaxBody) throw kverror("Lbl size is incorrect");
  ContinueWriter out(xls, kId, static_cast<u16>(body));
  // The lengths written come from the name and formula as they are now, not from cch and cce, so a
  // changed formula needs no update of cce before writing.
  const uint8_t fixed1[2] = {chKey, static_cast<uint8_t>(name.count())};
  out.put16(grbit);
  out.put(fixed1, 2);
  out.put16(static_cast<u16>(formula.rgceSize()));
  out.put16(reserved3);
  out.put16(itab);
  const uint8_t fixed2[4] = {reserved4, reserved5, reserved6, reserved7};
  out.put(fixed2, 4);
  name.write(out);
  formula.write(xls);
  return out.close();
}

template <class C>
std::wstring Lbl<C>::nameText() const {
  const wchar_t* text = name;
  if (!text) return std::wstring();
  // Both conditions matter: an ordinary one-letter name lacks the built-in bit. With the bit set,
  // character 6 gives "Print_Area", while a code outside the table falls through to the stored
  // text.
  if (builtin() && name.count() == 1) {
    if (const wchar_t* spelled = builtinName(static_cast<unsigned>(text[0]))) return spelled;
  }
  return text;
}

template <class C>
bool Lbl<C>::isContains(const std::wstring& text) const {
  const wchar_t* stored = name;
  // A missing or empty name matches nothing, not even an empty text.
  if (!stored || !*stored) return false;
  return sicmp(nameText(), text);
}

template <class C>
void Lbl<C>::setName(const C* text, BookContextT<C>* book) {
  name.setString(text, book);
  cch = static_cast<uint8_t>(name.count());
}

template <class C>
void Lbl<C>::dump() const {
  const wchar_t* text = name;
  std::wcout << L"[Lbl grbit=" << grbit << L" chKey=" << chKey << L" cch=" << cch << L" cce=" << cce
             << L" itab=" << itab << L" name=" << (text ? text : L"") << L"]" << std::endl;
}

template class Lbl<char>;
template class Lbl<wchar_t>;

}  // namespace korvo
