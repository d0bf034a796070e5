/*
 * Converts whole documents between element trees and bytes, building each in-memory result aside
 * and handing it over only once complete. Parsing a buffer or a file ends in the overload that
 * takes pieces, which fills a new tree and swaps it into the caller's. The file writer stores text
 * that the string writer has finished. I/O failures and an `Error` thrown while writing come back
 * as a Status.
 */
#include "xml/core/Document.h"

#include <cstdio>
#include <memory>

#include "xml/core/Writer.h"

namespace korvo {
namespace xml {

Status parseDocument(Element& root, const RootInfo& info, const char* data, size_t size, const Hooks* hooks) {
  return parseDocument(root, info, std::vector<std::string_view>{std::string_view(data, size)}, hooks);
}

Status parseDocument(Element& root, const RootInfo& info, const std::vector<std::string_view>& pieces,
                     const Hooks* hooks) {
  // Parse into a fresh tree so that a failure leaves the caller's tree untouched.
  std::unique_ptr<Element> fresh(info.type->create());
  Reader reader(hooks);
  Status status = reader.parse(pieces, *fresh, info);
  if (status.ok()) root.swap(*fresh);
  return status;
}

Status parseDocumentFile(Element& root, const RootInfo& info, const std::string& path, const Hooks* hooks) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {Errc::io, std::string(errorDescription(Errc::io)) + ": " + path};
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  // fread returns 0 both at the end and on an error; ferror tells them apart and must be asked
  // before fclose ends the stream.
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) return {Errc::io, std::string(errorDescription(Errc::io)) + ": " + path};
  return parseDocument(root, info, bytes.data(), bytes.size(), hooks);
}

Status writeDocument(const Element& root, const RootInfo& info, std::string& out, const Hooks* hooks) {
  std::string text;
  try {
    Writer writer(text, hooks);
    writer.document(root, info);
  } catch (const Error& e) {
    return {e.code(), e.what()};
  }
  out.swap(text);
  return {};
}

Status writeDocumentFile(const Element& root, const RootInfo& info, const std::string& path, const Hooks* hooks) {
  std::string text;
  // Serialising comes before fopen, so a tree that can't be written leaves an existing file
  // untouched.
  Status status = writeDocument(root, info, text, hooks);
  if (!status.ok()) return status;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {Errc::io, std::string(errorDescription(Errc::io)) + ": " + path};
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose flushes what is still buffered, so its result counts too; it stands left of && so that
  // the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) return {Errc::io, std::string(errorDescription(Errc::io)) + ": " + path};
  return {};
}

}  // namespace xml
}  // namespace korvo
