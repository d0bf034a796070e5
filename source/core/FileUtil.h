// Taking apart the '/'-separated paths of package parts.
#pragma once

#include <string>

namespace korvo {

class FileUtil {
public:
  FileUtil() = delete;

  // The text after the last '.', empty when there is none or it ends the text. The '.' may lie
  // in a directory name ("a/b.c/d" gives "c/d").
  static std::wstring getExtension(const std::wstring& path);
  // At the last '/': the directory before it and the file name after it. Without a '/' both
  // outputs stay unchanged.
  static void pathSplit(const std::wstring& path, std::wstring& dir, std::wstring& file);
  // Every '\' becomes '/', and a non-empty path gets a leading '/' when it lacks one.
  static void normalize(std::wstring& path);
  // The directory that pathSplit gives; empty when the path has no '/'.
  static std::wstring getDir(const std::wstring& path);
};

}  // namespace korvo
