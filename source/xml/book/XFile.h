// The base of every part object that an .xlsx book holds in its part map: a part can serialise
// itself into memory or into a file. Objects are made with new and deleted through this base.
#pragma once

#include <string>

namespace korvo {

class XFile {
public:
  // Serialises the part: into `target` itself when `target` is empty, otherwise into the file
  // whose narrow (UTF-8) name `target` holds.
  virtual void save(std::string& target) = 0;
  virtual ~XFile() = default;
};

}  // namespace korvo
