// Sheet references in the formula text of a defined name.
#pragma once

#include <string>

namespace korvo {

// `formula` with every sheet reference to `from` (compared without regard to case) turned into
// one to `to`. The text is read token by token: only a sheet name before "!" (quoted or not,
// either end of a "First:Last" range) is a reference; cell references, names, functions and
// string literals that merely contain the same letters are left alone ("A" never touches
// "$A$1"). A quoted reference stays quoted; an unquoted one is quoted when `to` needs it.
std::wstring renameSheetRefs(const std::wstring& formula, const std::wstring& from,
                             const std::wstring& to);

// The sheet name as a reference writes it before "!": unchanged when it reads back as one
// plain name, otherwise between apostrophes with every inner apostrophe doubled ("My Data"
// gives 'My Data', "Bob's" gives 'Bob''s', "A1" gives 'A1').
std::wstring sheetRefName(const std::wstring& name);

}  // namespace korvo
