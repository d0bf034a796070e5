// Saving without harm: a book is written into a new file beside the one it replaces and renamed
// over it only when complete, so a failed save leaves the old file as it was. Both books save
// this way.
#pragma once

#include <string>

namespace korvo {

// The file a save to `path` writes: the file a symbolic link points to (so the link stays a
// link), else `path` itself.
std::string saveTarget(const std::string& path);

// A file created exclusively under a fresh name in the folder of `neighbour`, removed again when
// the object goes unless renamed into place. It gets the permissions of `neighbour` when that is
// an existing file, else those of any new file under the process's umask (0666 masked).
class SiblingFile {
public:
  // Throws kverror(`failure`) when no file can be created there.
  SiblingFile(const std::string& neighbour, const char* failure);
  ~SiblingFile();
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;

  const std::string& path() const { return path_; }
  // Puts the finished file in `target`'s place; throws kverror(`failure`) when it cannot.
  void renameOver(const std::string& target, const char* failure);

private:
  std::string path_;
  bool placed_ = false;
};

}  // namespace korvo
