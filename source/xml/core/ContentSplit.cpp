/*
 * Finds one element with a short namespace-aware parse, then divides its content by plain byte
 * searches, so most of a large document is not parsed just to plan the pieces. The parse yields
 * byte offsets and the names as written; a backward search for the end tag bounds the content, and
 * forward searches from evenly spaced targets choose the cuts. The resulting pieces and wrappers
 * are views into the caller's bytes, except the closing tags, so those bytes must outlive the
 * plan. The side-by-side reader passes the pieces to its callbacks and reports failure unless all
 * reads succeed.
 */
#include "xml/core/ContentSplit.h"

#include <expat.h>

#include <cstring>

#include "core/SideBySide.h"

#include "xml/core/Reader.h"

namespace korvo {
namespace xml {

namespace {

// Restores the name as the document writes it, such as "x:sheetData", because the later searches
// compare raw bytes and know nothing of namespaces.
std::string qualified(const QName& name) {
  std::string s;
  if (!name.prefix.empty()) s.append(name.prefix).append(":");
  return s.append(name.local);
}

// Reads the document only as far as the start tag of the element looked for.
struct Probe {
  XML_Parser parser = nullptr;
  std::string_view uri, local;
  int depth = 0;
  bool found = false;
  bool refused = false;
  size_t rootEnd = 0, tagStart = 0, tagEnd = 0;
  std::string rootName, name, prefix;

  static void onStart(void* self, const char* raw, const char**) {
    Probe& p = *static_cast<Probe*>(self);
    ++p.depth;
    const QName name = splitName(raw);
    const size_t at = static_cast<size_t>(XML_GetCurrentByteIndex(p.parser));
    const size_t count = static_cast<size_t>(XML_GetCurrentByteCount(p.parser));
    if (p.depth == 1) {
      p.rootEnd = at + count;
      p.rootName = qualified(name);
    }
    // Depth is raised before this test, so the root counts as 1 and its children as 2; a deeper
    // element of the same name is passed over.
    if (p.depth <= 2 && name.local == p.local && name.uri == p.uri) {
      p.found = true;
      p.tagStart = at;
      p.tagEnd = at + count;
      p.name = qualified(name);
      p.prefix = std::string(name.prefix);
      // Stopping makes XML_Parse return an error status, so the feeding loop ends the same way for
      // a match as for malformed input; only `found` tells them apart.
      XML_StopParser(p.parser, XML_FALSE);
    }
  }
  static void onEnd(void* self, const char*) { --static_cast<Probe*>(self)->depth; }
  static void onDoctype(void* self, const char*, const char*, const char*, int) {
    Probe& p = *static_cast<Probe*>(self);
    p.refused = true;
    XML_StopParser(p.parser, XML_FALSE);
  }
};

// Where the element's end tag `</name>` starts: its last occurrence, at or after `from`.
size_t findEndTag(const char* data, size_t size, size_t from, const std::string& name) {
  const std::string_view text(data, size);
  const std::string pattern = "</" + name;
  size_t at = text.size();
  while (at > from) {
    at = text.rfind(pattern, at - 1);
    if (at == std::string_view::npos || at < from) break;
    const size_t next = at + pattern.size();
    // The character after the name must end it, or "</row" would also match "</rowBreaks>".
    if (next < size && (data[next] == '>' || data[next] == ' ' || data[next] == '\t' || data[next] == '\r' ||
                        data[next] == '\n'))
      return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool splitContent(const char* data, size_t size, std::string_view uri, std::string_view local,
                  std::string_view child, size_t count, ContentSplit& split) {
  split = ContentSplit();
  if (count < 2) return false;
  Probe probe;
  probe.uri = uri;
  probe.local = local;
  probe.parser = XML_ParserCreateNS(nullptr, '\x01');
  if (!probe.parser) return false;
  XML_SetUserData(probe.parser, &probe);
  // Makes expat append the prefix to each expanded name; without it a prefixed element's tags
  // could not be found in the bytes.
  XML_SetReturnNSTriplet(probe.parser, 1);
  XML_SetElementHandler(probe.parser, Probe::onStart, Probe::onEnd);
  XML_SetStartDoctypeDeclHandler(probe.parser, Probe::onDoctype);
  XML_SetParamEntityParsing(probe.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  const size_t chunk = 1u << 16;
  for (size_t at = 0; at < size && !probe.found && !probe.refused;) {
    const size_t n = size - at < chunk ? size - at : chunk;
    if (XML_Parse(probe.parser, data + at, static_cast<int>(n), false) != XML_STATUS_OK) break;
    at += n;
  }
  XML_ParserFree(probe.parser);
  // An empty element (`<sheetData/>`) has nothing to cut.
  if (!probe.found || probe.refused || probe.tagEnd < 2 || data[probe.tagEnd - 2] == '/') return false;

  const size_t begin = probe.tagEnd;
  const size_t end = findEndTag(data, size, begin, probe.name);
  if (end == std::string_view::npos) return false;

  std::string token = "<";
  if (!probe.prefix.empty()) token.append(probe.prefix).append(":");
  token.append(child);
  std::vector<size_t> cuts{begin};
  for (size_t i = 1; i < count; ++i) {
    // With begin 100, end 1100 and count 4 the targets are 350, 600 and 850; each cut moves
    // forward to the next child start.
    size_t target = begin + (end - begin) / count * i;
    // A long child can push the last cut beyond this target. Searching from one byte after that
    // cut keeps the cuts strictly increasing and the pieces non-empty.
    if (target <= cuts.back()) target = cuts.back() + 1;
    if (target >= end) break;
    const void* hit = memmem(data + target, end - target, token.data(), token.size());
    if (!hit) break;
    cuts.push_back(static_cast<size_t>(static_cast<const char*>(hit) - data));
  }
  if (cuts.size() < 2) return false;
  cuts.push_back(end);
  for (size_t i = 0; i + 1 < cuts.size(); ++i) split.pieces.emplace_back(data + cuts[i], cuts[i + 1] - cuts[i]);
  split.before = std::string_view(data, begin);
  split.after = std::string_view(data + end, size - end);
  split.head = std::string_view(data, probe.rootEnd);
  const bool isRoot = probe.tagEnd == probe.rootEnd;
  // When the element is the root, `head` already ends with its start tag, and repeating it would
  // nest the element in itself.
  split.open = isRoot ? std::string_view() : std::string_view(data + probe.tagStart, begin - probe.tagStart);
  split.close = "</" + probe.name + ">";
  if (!isRoot) split.close += "</" + probe.rootName + ">";
  return true;
}

bool readInPieces(const char* data, size_t size, std::string_view uri, std::string_view local,
                  std::string_view child, const std::function<Status(const std::vector<std::string_view>&)>& readRest,
                  const std::function<Status(size_t, const std::vector<std::string_view>&)>& readPiece) {
  ContentSplit split;
  if (!splitContent(data, size, uri, local, child, piecesFor(size, pieceBytes, maxPieces), split)) return false;
  const size_t n = split.pieces.size();
  std::vector<Status> status(n);
  Status restStatus;
  const auto errors = runSideBySide(n, [&](size_t i) {
    if (i == 0) {
      // The first task also reads the rest, before its own piece, so n tasks cover n + 1 reads;
      // the other pieces do not wait for this result.
      restStatus = readRest({split.before, split.after});
      if (!restStatus.ok()) return;
    }
    status[i] = readPiece(i, split.document(i));
  });
  if (!restStatus.ok()) return false;
  for (size_t i = 0; i < n; ++i)
    if (errors[i] || !status[i].ok()) return false;
  return true;
}

}  // namespace xml
}  // namespace korvo
