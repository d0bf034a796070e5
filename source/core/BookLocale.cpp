#include "core/BookLocale.h"

#include <clocale>
#include <cstring>

#include "core/Shared.h"
#include "core/kverror.h"

namespace korvo {

LocaleChoice chooseLocale(const char* name, bool wide, std::string& savedLocale) {
  if (!name) throw kverror("locale name is null");
  LocaleChoice choice;
  if (!wide && (!std::strcmp(name, "UTF-8") || !std::strcmp(name, "UTF-8.semicolon") ||
                !std::strcmp(name, "UTF-8.comma"))) {
    choice.utf8 = true;
    choice.listSep = std::strcmp(name, "UTF-8.comma") ? L';' : L',';
    return choice;
  }
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string before = current ? current : "";
  const char* applied = std::setlocale(LC_CTYPE, name);
  if (!applied) throw kverror("setlocale error");
  // Only the first change records the locale to go back to: a later one would otherwise make
  // the book leave the process in the locale of its own earlier call.
  if (savedLocale.empty()) savedLocale = before;
  choice.listSep = wchar_t(static_cast<unsigned char>(Shared::getListSep(applied)));
  return choice;
}

void restoreLocale(const std::string& savedLocale) {
  if (!savedLocale.empty()) std::setlocale(LC_CTYPE, savedLocale.c_str());
}

}  // namespace korvo
