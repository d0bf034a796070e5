// Reading chart records and blocks from known bytes and writing them back, for the chart tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../book/GlobalsTestUtil.h"
#include "../sheet/XlsBytes.h"
#include "TestUtil.h"
#include "api/kverror.h"

namespace korvo_test {

// The bytes `part.write` produces; `count` receives what write returned.
template <class T>
std::string chartBytes(const T& part, long* count = nullptr) {
  RecordOutput<> out;
  long n = part.write(out.xls);
  if (count) *count = n;
  return out.bytes();
}

// Reads `part` from `bytes` (the stream holds zero bytes behind them). Returns the message of a
// kverror, "" on success; `consumed` receives what read returned.
template <class T>
std::string readChart(T& part, const std::string& bytes, long* consumed = nullptr) {
  RecordInput<> in(bytes);
  try {
    long n = part.read(in.xls);
    if (consumed) *consumed = n;
  } catch (const korvo::kverror& e) {
    return e.what();
  }
  return "";
}

// Reads `part` from `bytes` and expects the same bytes back, with read and write counting them
// all.
template <class T>
void expectRoundTrip(T& part, const std::string& bytes) {
  long consumed = -1, written = -1;
  ASSERT_EQ(readChart(part, bytes, &consumed), "");
  EXPECT_EQ(consumed, long(bytes.size()));
  EXPECT_EQ(toHex(chartBytes(part, &written)), toHex(bytes));
  EXPECT_EQ(written, long(bytes.size()));
}

// A record: header and body.
inline std::string rec(unsigned id, const std::string& body = "") {
  return Bytes().record(id, body);
}

// The chart substreams of an .xls file, through olefile (make_charts.py's reader).
inline std::vector<std::string> chartSubstreamsOf(const std::filesystem::path& xls, const std::filesystem::path& outdir) {
  const std::string script =
      "import sys; sys.path.insert(0, sys.argv[1]); import make_charts, os\n"
      "for i, s in enumerate(make_charts.chart_substreams(sys.argv[2])):\n"
      "    open(os.path.join(sys.argv[3], '%d.bin' % i), 'wb').write(s); print(i)\n";
  const auto r = korvo_test::runPython(
      script, korvo_test::shellQuote(korvo_test::sourcePath("biff/chart/fixtures").string()) + " " +
                  korvo_test::shellQuote(xls.string()) + " " + korvo_test::shellQuote(outdir.string()));
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> out;
  std::istringstream lines(r.output);
  for (std::string i; lines >> i;) out.push_back(korvo_test::readFile(outdir / (i + ".bin")));
  return out;
}

}  // namespace korvo_test
