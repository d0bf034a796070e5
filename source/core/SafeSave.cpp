/*
 * Resolves the file a save should write, creates an empty sibling beside it and later renames that
 * sibling over the target. The sibling shares the target's folder because a rename cannot cross
 * filesystems. Until the rename succeeds the destructor deletes it, so an abandoned save leaves no
 * stray file.
 */
#include "core/SafeSave.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/kverror.h"

namespace korvo {

std::string saveTarget(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  // weakly_canonical accepts a path whose last parts do not exist, so a link to a file not yet
  // created still resolves.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : resolved.string();
}

SiblingFile::SiblingFile(const std::string& neighbour, const char* failure) {
  const size_t slash = neighbour.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : neighbour.substr(0, slash + 1);
  struct stat existing;
  const bool hasNeighbour = ::stat(neighbour.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        folder + ".korvo-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    // Opened with 0666 rather than mkstemp's 0600, so that the umask decides for a new file.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // The umask has already cut the mode given to open, so the neighbour's exact permission bits
    // are set afterwards.
    if (hasNeighbour) ::fchmod(fd, existing.st_mode & 07777);
    ::close(fd);
    path_ = candidate;
    return;
  }
  throw kverror(failure);
}

SiblingFile::~SiblingFile() {
  if (!placed_) std::remove(path_.c_str());
}

void SiblingFile::renameOver(const std::string& target, const char* failure) {
  if (std::rename(path_.c_str(), target.c_str()) != 0) throw kverror(failure);
  placed_ = true;
}

}  // namespace korvo
