#include "core/DateSerial.h"

#include <cmath>

#include "core/kverror.h"

namespace korvo {

namespace {

// Julian day numbers of the days before serial 0 of each system.
const long long kJulian1900 = 2415019;  // 1899-12-30
const long long kJulian1904 = 2416481;  // 1904-01-01
const long long kMsPerDay = 86400000;
const long long kFirst1904Date = -1460;  // 1900-01-01 in the 1904 system
const double kFirstSerial = -657435.0;  // both excluded
const double kEndSerial = 2958466.0;    // 10000-01-01

// Fliegel and Van Flandern, in 64 bits so that no field overflows.
long long julianDay(long long y, long long m, long long d) {
  const long long a = (m - 14) / 12;
  return d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - 12 * a) / 12 -
         3 * ((y + 4900 + a) / 100) / 4;
}

void civilDate(long long jd, int* year, int* month, int* day) {
  long long l = jd + 68569;
  const long long n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const long long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const long long j = 80 * l / 2447;
  *day = static_cast<int>(l - 2447 * j / 80);
  l = j / 11;
  *month = static_cast<int>(j + 2 - 12 * l);
  *year = static_cast<int>(100 * (n - 49) + i + l);
}

// The date of a whole serial; false for the pure-time serials.
bool serialDate(bool date1904, long long serial, int* year, int* month, int* day) {
  if (date1904) {
    if (serial < kFirst1904Date) return false;  // before 1900-01-01
    civilDate(serial + kJulian1904, year, month, day);
    return true;
  }
  if (serial <= 0) return false;
  if (serial == 60) {
    *year = 1900;
    *month = 2;
    *day = 29;
    return true;
  }
  // Serials 1..59 stand one higher than the plain day count, for the day that never was.
  civilDate(serial + kJulian1900 + (serial < 60 ? 1 : 0), year, month, day);
  return true;
}

}  // namespace

double packDateSerial(bool date1904, int year, int month, int day, int hour, int min, int sec,
                      int msec) {
  long long days = 0;
  if (year >= 1 || month >= 1 || day >= 1) {
    if (!date1904 && year == 1900 && month == 2 && day == 29) {
      days = 60;
    } else {
      days = julianDay(year, month, day) - (date1904 ? kJulian1904 : kJulian1900);
      // Dates before 1900-03-01 sit one lower than the plain day count (1900-01-01 is 1).
      if (!date1904 && days >= 1 && days <= 60) days -= 1;
    }
  }
  double value = static_cast<double>(days);
  value += hour / 24.0;
  value += min / 1440.0;
  value += sec / 86400.0;
  value += msec / 86400000.0;
  return value;
}

void unpackDateSerial(bool date1904, double value, int* year, int* month, int* day, int* hour,
                      int* min, int* sec, int* msec) {
  if (!(value > kFirstSerial && value < kEndSerial))  // NaN included
    throw kverror("serial number is outside the range of dates");
  if (!year || !month || !day) throw kverror("year, month and day must not be null");
  // A date's day is the whole day at or below the serial, also below 0 in the 1904 system,
  // where -0.75 is 1903-12-31 06:00 (day -1 plus a quarter): truncating would move it to day 0
  // and lose the time. The day before the first date is taken the same way, so that a serial a
  // hair below 1900-01-01 carries into it. Serials further below name no date and no time.
  const bool floorDay = value >= 0 || (date1904 && value >= kFirst1904Date - 1);
  long long serial = static_cast<long long>(floorDay ? std::floor(value) : value);
  const double fraction = value - static_cast<double>(serial);
  long long ms = fraction > 0 ? std::llround(fraction * static_cast<double>(kMsPerDay)) : 0;
  if (ms >= kMsPerDay) {
    if (static_cast<double>(serial + 1) < kEndSerial) {
      ++serial;
      ms = 0;
    } else {
      ms = kMsPerDay - 1;  // the last day has no next day to carry into
    }
  }
  if (!serialDate(date1904, serial, year, month, day)) *year = *month = *day = 0;
  if (hour) *hour = static_cast<int>(ms / 3600000);
  if (min) *min = static_cast<int>(ms / 60000 % 60);
  if (sec) *sec = static_cast<int>(ms / 1000 % 60);
  if (msec) *msec = static_cast<int>(ms % 1000);
}

}  // namespace korvo
