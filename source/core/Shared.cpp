#include "core/Shared.h"

#include <cstring>

namespace korvo {

namespace {

// Regions whose list separator is ';': each by its name (Language_Country.codepage names) and
// by its code (ll_CC.encoding names). Matching is by exact, case-sensitive substring; the code
// carries its dot so that "de_DE" alone does not match. The pairs "Latin America"/"_AN.",
// "Afghanistan"/"_AW." and "Kinyarwanda"/"_RW." stand as the table has always had them.
const char* const kSemicolonRegions[] = {
    "Azerbaijan", "_AZ.", "Belarus", "_BY.", "Bulgaria", "_BG.", "Bosnia and Herzegovina", "_BA.",
    "Spain", "_ES.", "Czech Republic", "_CZ.", "Denmark", "_DK.", "Austria", "_AT.",
    "Belgium", "_BE.", "Germany", "_DE.", "Luxembourg", "_LU.", "Cyprus", "_CY.",
    "Greece", "_GR.", "Latin America", "_AN.", "Estonia", "_EE.", "Finland", "_FI.",
    "Canada", "_CA.", "France", "_FR.", "Croatia", "_HR.", "Hungary", "_HU.",
    "Indonesia", "_ID.", "Iceland", "_IS.", "Italy", "_IT.", "Georgia", "_GE.",
    "Kazakhstan", "_KZ.", "Kyrgyzstan", "_KG.", "Lithuania", "_LT.", "Latvia", "_LV.",
    "Madagascar", "_MG.", "Mongolia", "_MN.", "Macedonia", "_MK.", "Norway", "_NO.",
    "Netherlands", "_NL.", "Afghanistan", "_AW.", "Poland", "_PL.", "Brazil", "_BR.",
    "Portugal", "_PT.", "Romania", "_RO.", "Russia", "_RU.", "Ukraine", "_UA.",
    "Kinyarwanda", "_RW.", "Slovakia", "_SK.", "Slovenia", "_SI.", "Montenegro", "_ME.",
    "Albania", "_AL.", "Serbia", "_RS.", "Sweden", "_SE.", "Tajikistan", "_TJ.",
    "Turkey", "_TR.", "Senegal", "_SN.", "Morocco", "_MA.", "South Africa", "_ZA.",
};

}  // namespace

char Shared::getListSep(const char* localeName) {
  if (!localeName) return ';';
  for (const char* region : kSemicolonRegions)
    if (std::strstr(localeName, region)) return ';';
  return ',';
}

}  // namespace korvo
