/*
 * Cuts paths at their last '.' or '/' by text search alone; normalize produces the '/' that
 * pathSplit looks for.
 */
#include "core/FileUtil.h"

namespace korvo {

std::wstring FileUtil::getExtension(const std::wstring& path) {
  size_t pos = path.rfind(L'.');
  if (pos == std::wstring::npos) return std::wstring();
  return path.substr(pos + 1);
}

void FileUtil::pathSplit(const std::wstring& path, std::wstring& dir, std::wstring& file) {
  size_t pos = path.rfind(L'/');
  if (pos == std::wstring::npos) return;
  dir = path.substr(0, pos);
  file = path.substr(pos + 1);
}

void FileUtil::normalize(std::wstring& path) {
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  if (!path.empty() && path.front() != L'/') path.insert(path.begin(), L'/');
}

std::wstring FileUtil::getDir(const std::wstring& path) {
  std::wstring dir, file;
  // "a/b.xml" gives "a"; without a '/' pathSplit leaves dir as it was constructed, hence empty.
  pathSplit(path, dir, file);
  return dir;
}

}  // namespace korvo
