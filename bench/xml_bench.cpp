// Loading a 10 MiB XML document through the DOM facade (goal: at least
// 40 MB/s), against libxml2's own xmlReadMemory on the same bytes with the
// same parser options in the same run (goal: at least 0.8x its speed).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdio>
#include <string>

#include "bench/bench_util.h"
#include "core/src/api/files/memorystream.h"
#include "core/src/api/xml/xmldoc.h"

namespace {

// Elements with attributes, text and nesting, as scenery and mission files
// have them.
std::string MakeXml(std::size_t bytes) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document version=\"1,0\">\n";
  text.reserve(bytes + 4096);
  char item[512];
  for (int i = 0; text.size() < bytes; ++i) {
    std::snprintf(item, sizeof item,
                  "  <Item id=\"%d\" name=\"Item number %d\" lat=\"%.6f\" lon=\"%.6f\" alt=\"%d\">\n"
                  "    <Title>Waypoint &amp; marker %d</Title>\n"
                  "    <Value kind=\"heading\">%d</Value>\n"
                  "    <Note>Approach from the north, hold at %d ft, contact tower.</Note>\n"
                  "  </Item>\n",
                  i, i, 47.0 + i * 1e-5, -122.0 - i * 1e-5, i % 12000, i, i % 360, 1000 + i % 9000);
    text += item;
  }
  text += "</Document>\n";
  return text;
}

IStream* StreamOf(const std::string& bytes) {
  IMemoryStream* s = nullptr;
  memory_stream_create(&s);
  s->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
  LARGE_INTEGER zero{};
  s->Seek(zero, STREAM_SEEK_SET, nullptr);
  return s;
}

// Seconds for one load, or -1 when it failed.
double LoadFacade(const std::string& bytes) {
  IStream* s = StreamOf(bytes);
  CXmlDoc doc;
  const auto start = ozv_bench::Clock::now();
  const bool ok = doc.Load(s);
  const double seconds = ozv_bench::SecondsSince(start);
  s->Release();
  return ok ? seconds : -1;
}

double LoadLibxml(const std::string& bytes) {
  const auto start = ozv_bench::Clock::now();
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_BIG_LINES);
  const double seconds = ozv_bench::SecondsSince(start);
  if (!doc) return -1;
  xmlFreeDoc(doc);
  return seconds;
}

void BM_XmlDomLoad(benchmark::State& state) {
  const std::string bytes = MakeXml(10u << 20);
  if (!LoadMSXML()) {
    state.SkipWithError("the XML parser could not be made ready");
    return;
  }
  double facade = 0, libxml = 0;
  bool ok = true;
  bool facadeFirst = true;
  for (auto _ : state) {
    // Taking turns at going first, so neither gains from the order.
    double f, l;
    if (facadeFirst) {
      f = LoadFacade(bytes);
      l = LoadLibxml(bytes);
    } else {
      l = LoadLibxml(bytes);
      f = LoadFacade(bytes);
    }
    facadeFirst = !facadeFirst;
    ok = ok && f > 0 && l > 0;
    facade += f;
    libxml += l;
    state.SetIterationTime(f > 0 ? f : 0);
  }
  if (!ok) {
    state.SkipWithError("the document did not load");
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["facade_mb_s"] = bytes.size() * n / facade / 1e6;
  state.counters["libxml2_mb_s"] = bytes.size() * n / libxml / 1e6;
  // The facade's speed as a fraction of libxml2's.
  state.counters["facade_over_libxml2"] = facade > 0 ? libxml / facade : 0;
}
BENCHMARK(BM_XmlDomLoad)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
