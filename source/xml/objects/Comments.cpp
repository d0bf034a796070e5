#include "xml/objects/Comments.h"

#include "core/ExcelUtil.h"
#include "core/StrUtil.h"
#include "core/kverror.h"
#include "xml/core/Namespaces.h"

namespace korvo {

namespace {

bool isLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The cell of a comment's ref: letters and digits with optional "$" markers, inside the grid.
// Anything else (a range, a damaged text, a cell past the grid) names no cell.
bool cellOf(const std::wstring& ref, int& row, int& col) {
  size_t p = 0;
  if (p < ref.size() && ref[p] == L'$') ++p;
  int64_t c = 0;
  const size_t lettersFrom = p;
  for (; p < ref.size() && isLetter(ref[p]) && p - lettersFrom < 3; ++p)
    c = c * 26 + ((ref[p] | 0x20) - L'a' + 1);
  if (p == lettersFrom) return false;
  if (p < ref.size() && ref[p] == L'$') ++p;
  int64_t r = 0;
  const size_t digitsFrom = p;
  for (; p < ref.size() && isDigit(ref[p]) && p - digitsFrom < 8; ++p) r = r * 10 + (ref[p] - L'0');
  if (p == digitsFrom || p != ref.size() || ref[digitsFrom] == L'0') return false;
  if (r - 1 > ExcelUtil::kMaxRow || c - 1 > ExcelUtil::kMaxCol) return false;
  row = int(r - 1);
  col = int(c - 1);
  return true;
}

bool hasEdgeSpace(const std::wstring& text) {
  auto space = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };
  return !text.empty() && (space(text.front()) || space(text.back()));
}

}  // namespace

template <class Tag>
std::wstring Comments<Tag>::readComment(int row, int col) const {
  std::wstring text;
  const auto& root = this->root;
  if (!root.isset_commentList()) return text;
  const auto& list = root.get_commentList();
  for (size_t i = 0; i < list.size_comment(); ++i) {
    const auto& comment = list.get_comment(i);
    int r = 0, c = 0;
    if (!cellOf(comment.get_ref(), r, c) || r != row || c != col) continue;
    const auto& rich = comment.get_text();
    if (rich.isset_t()) text += StrUtil::xmlUnEsc(rich.get_t());
    for (size_t k = 0; k < rich.size_r(); ++k) text += StrUtil::xmlUnEsc(rich.get_r(k).get_t());
  }
  return text;
}

template <class Tag>
void Comments<Tag>::writeComment(int row, int col, const std::wstring& value) {
  // The address first: it is the one thing that can fail.
  // rowColToAddr takes row -1 for a whole column, which no comment sits on.
  if (row < 0) throw kverror("row must be in range 0-1048575");
  const std::wstring ref = ExcelUtil::rowColToAddr(row, col, true, true);
  std::wstring text = value;
  StrUtil::xmlEsc(text);
  auto& root = this->root;
  // Every comment names an author by its place in the list.
  if (root.get_authors().size_author() == 0) root.get_authors().append_author(std::wstring());
  auto& comment = root.get_commentList().append_comment();
  comment.set_ref(ref);
  comment.set_authorId(0);
  auto& run = comment.get_text().append_r();
  run.get_rPr();
  run.set_t(text);
  // Readers strip blanks at either end of a text without xml:space="preserve".
  if (hasEdgeSpace(text)) run.getelem_t().setForeignAttribute(xml::ns::xml, "xml", "space", "preserve");
}

template class Comments<excelNormal_tag>;
template class Comments<excelStrict_tag>;

}  // namespace korvo
