// The list separator that formula text uses in a locale.
#pragma once

namespace korvo {

class Shared {
public:
  Shared() = delete;

  // ';' when the locale name (as the C library reports it) names one of the regions that
  // separate lists with ';', by country name ("German_Germany.1252") or by code ("de_DE.UTF-8");
  // ',' for any other name. A null name (a failed locale change) gives ';'.
  static char getListSep(const char* localeName);
};

}  // namespace korvo
