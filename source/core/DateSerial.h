// Dates as serial numbers, the way spreadsheets count them, for both books: whole days since the
// start of the date system plus the time of day as a fraction. In the 1900 system 1900-01-01 is
// 1 and serial 60 is the fictitious 1900-02-29 that spreadsheets keep, so 1900-03-01 is 61; in
// the 1904 system 1904-01-01 is 0.
#pragma once

namespace korvo {

// The serial of a date and time. All-zero date fields give a pure time (hours 12 give 0.5);
// fields out of their usual range roll over (month 13 is January of the next year).
double packDateSerial(bool date1904, int year, int month, int day, int hour, int min, int sec,
                      int msec);

// Splits a serial from -657435 to 2958466 (both excluded) into its fields; throws kverror when
// the serial is outside that range or a date field is null (the time fields may be null). The
// time is rounded to the millisecond and carries into the day: a serial a hair below midnight
// gives the next day at 00:00:00.000, never second 60. Serials below 1 in the 1900 system
// (below -1460 in the 1904 system) are pure times with the date fields 0.
void unpackDateSerial(bool date1904, double value, int* year, int* month, int* day, int* hour,
                      int* min, int* sec, int* msec);

// Whether a number format code shows a date or time: one of the letters d, m, y, h, s (either
// case) outside square brackets and double quotes. Null is no code.
template <class C>
bool hasDateLetters(const C* code) {
  if (!code) return false;
  bool bracket = false, quote = false;
  for (const C* p = code; *p; ++p) {
    const C ch = *p;
    if (bracket) {
      if (ch == C(']')) bracket = false;
    } else if (quote) {
      if (ch == C('"')) quote = false;
    } else if (ch == C('[')) {
      bracket = true;
    } else if (ch == C('"')) {
      quote = true;
    } else {
      switch (ch) {
        case C('D'): case C('H'): case C('M'): case C('S'): case C('Y'):
        case C('d'): case C('h'): case C('m'): case C('s'): case C('y'):
          return true;
        default:
          break;
      }
    }
  }
  return false;
}

}  // namespace korvo
