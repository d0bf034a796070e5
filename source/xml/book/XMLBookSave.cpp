// Saving an .xlsx package: every part of the map into a new file beside the target, which then
// replaces the target; or into a block of memory.
#include "xml/book/XMLBookImplT.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "api/Guard.h"
#include "api/StrUtil.h"
#include "api/TextConv.h"
#include "xml/book/XMLBookParts.h"
#include "xml/book/ZipWriter.h"

namespace korvo {

namespace {

// A file made exclusively in `folder` under a name no other file has (`stem` + six random
// characters + `suffix`); removed again unless kept. Saving goes through such files so that
// nothing the caller already has in that folder is ever overwritten before the save succeeded.
class UniqueFile {
public:
  UniqueFile(const std::string& folder, const std::string& stem, const std::string& suffix) {
    std::string pattern = folder + stem + "XXXXXX" + suffix;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkstemps(buffer.data(), int(suffix.size()));
    if (fd < 0) throw kverror("can't create file in the output folder");
    ::close(fd);
    path_ = buffer.data();
  }
  ~UniqueFile() {
    if (!kept_) std::remove(path_.c_str());
  }
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

private:
  std::string path_;
  bool kept_ = false;
};

// The permissions the saved file gets: those of the file it replaces, else what a plain new
// file gets under the process's umask (read without changing it).
mode_t outputMode(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "Umask:") == 0) return 0666 & ~mode_t(std::strtol(line.c_str() + 6, nullptr, 8));
  return 0644;
}

// The folder part of an output name, up to and including its last "\" or else its last "/".
std::string folderOf(const std::wstring& path) { return toUtf8(StrUtil::getPath(path)); }

}  // namespace

// ---------------------------------------------------------------- saving

template <class C, class Tag>
void XMLBookImplT<C, Tag>::removeCalcChains() {
  if (contentTypes_) contentTypes_->delOverride(kCalcChainPath);
  if (workbookRels_) workbookRels_->delRelationByTarget(L"calcChain.xml");
  auto it = parts_.find(kCalcChainPath);
  if (it != parts_.end()) {
    if (it->second != this) delete it->second;
    parts_.erase(it);
  }
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::addFullCalcOnLoad() {
  if (!this->root.isset_calcPr()) this->root.get_calcPr().set_calcId(125725);
  this->root.get_calcPr().set_fullCalcOnLoad(true);
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::prepareSave() {
  if (!contentTypes_ || getFileName(this).empty())
    throw kverror("workbook is not loaded");
  removeCalcChains();
  addFullCalcOnLoad();
  // Markup from outside the schema (extLst, foreign attributes and elements, alternate content)
  // is written back as read, all of it: mc:Ignorable stays together with what it excuses.
}

template <class C, class Tag>
void XMLBookImplT<C, Tag>::writeParts(ZipWriter& zip, const std::string& stagingFile) {
  for (const auto& entry : parts_) {
    if (!entry.second) continue;
    if (stagingFile.empty()) {
      std::string text;
      entry.second->save(text);
      zip.add(entry.first, text.data(), text.size());
    } else {
      // Emptied first: a part without bytes writes no file and must give an empty entry.
      { std::ofstream truncate(stagingFile, std::ios::binary | std::ios::trunc); }
      std::string target = stagingFile;
      entry.second->save(target);
      zip.add(entry.first, toWide(stagingFile));
    }
  }
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::save(const C* filename, bool useTempFile) {
  return guarded(message_, false, [&] {
    const std::wstring path = wide(filename);
    if (path.empty()) throw kverror("file name is empty");
    prepareSave();
    if (path.size() >= 6) {
      static const struct { const wchar_t* ext; const wchar_t* type; } kMain[] = {
          {L".xlsx", ctype::sheetMain},
          {L".xltx", ctype::templateMain},
          {L".xlsm", ctype::macroMain},
          {L".xltm", ctype::macroTemplateMain}};
      const std::wstring ext = path.substr(path.size() - 5);
      for (const auto& m : kMain)
        if (sicmp2(ext, m.ext) == 0) contentTypes_->addOverride(kWorkbookPath, m.type);
    }
    const std::string folder = folderOf(path);
    // The package goes into a new file beside the target and replaces it only when complete,
    // so a failed save leaves the existing file as it was.
    UniqueFile output(folder, ".korvo-save-", ".xlsx");
    {
      ZipWriter zip(toWide(output.path()), true);
      if (useTempFile) {
        UniqueFile staging(folder, "korvo-temp-", ".xml");
        writeParts(zip, staging.path());
      } else {
        writeParts(zip, std::string());
      }
      zip.close();
    }
    const std::string target = toUtf8(path);
    ::chmod(output.path().c_str(), outputMode(target));
    if (std::rename(output.path().c_str(), target.c_str()) != 0)
      throw kverror("can't replace the output file");
    output.keep();
    return true;
  });
}

template <class C, class Tag>
bool XMLBookImplT<C, Tag>::saveRaw(const char** data, unsigned* size) {
  return guarded(message_, false, [&] {
    if (!data || !size) throw kverror("data is null");
    prepareSave();
    ZipWriter zip;
    writeParts(zip, std::string());
    std::free(raw_);
    raw_ = nullptr;
    zip.close();
    const char* block = nullptr;
    unsigned length = 0;
    zip.getRaw(&block, &length);
    raw_ = const_cast<char*>(block);
    *data = block;
    *size = length;
    return true;
  });
}

template class XMLBookImplT<char, excelNormal_tag>;
template class XMLBookImplT<wchar_t, excelNormal_tag>;
template class XMLBookImplT<char, excelStrict_tag>;
template class XMLBookImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
