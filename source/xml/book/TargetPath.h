// The one way a relationship's Target becomes a package path: resolved against the part that
// holds the relationship, as a relative URI reference is resolved against its base (RFC 3986,
// section 5.2), with %-escapes decoded, since part names in the package map are plain text.
#pragma once

#include <string>

namespace korvo {

// The package path ("/xl/drawings/drawing1.xml") that `target` names from the part at
// `sourcePart` ("/xl/worksheets/sheet1.xml"; a path ending in "/" names a folder). A target that
// begins with "/" is taken from the package root; "." and ".." segments are removed, never
// climbing above the root; a query or fragment is dropped. %XX escapes are decoded as UTF-8; a
// target whose escapes do not decode to text stays as written. A target with a URI scheme
// ("http:", "file:") names no part: it comes back unchanged. The empty target gives "".
std::wstring resolveTarget(const std::wstring& sourcePart, const std::wstring& target);

// The Target by which the part at `sourcePart` names the part at `targetPart` (both package
// paths), relative as package writers write them: "../drawings/drawing1.xml" from
// /xl/worksheets/sheet1.xml to /xl/drawings/drawing1.xml, escaped as uriEscaped does, so that
// resolveTarget(sourcePart, relativeTarget(sourcePart, targetPart)) gives targetPart back. With
// no source part (the empty text) it is the target's own path.
std::wstring relativeTarget(const std::wstring& sourcePart, const std::wstring& targetPart);

// `target` as a Target may hold it: every character that a URI cannot carry (blanks, controls,
// quotes, <>\^`{|}, a "%" that starts no %XX escape, and everything beyond ASCII, as its UTF-8
// bytes) becomes %XX. Existing %XX escapes and the characters of URI syntax stay.
std::wstring uriEscaped(const std::wstring& target);

}  // namespace korvo
