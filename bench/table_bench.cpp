// Cost of printing a 10,000-row listing through the terminal UI, colour on
// and off: the rows are built as the cluster listing builds them (a name,
// an id, a state, a date, a count, a location and a version, every third
// one with an update and so in the advisory colour), added to a table and
// printed into a string stream. Every cell passes the output boundary, so
// this is where the colour and control-character handling costs show.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <sstream>
#include <string>
#include <vector>

#include "sdk/terminal/color.h"
#include "sdk/terminal/ui.h"

namespace {

constexpr int kRows = 10000;

void printListing(benchmark::State& state, sdk::terminal::ColorMode mode) {
  sdk::terminal::ForceColorMode(mode);
  std::vector<std::string> names, ids;
  for (int i = 0; i < kRows; ++i) {
    names.push_back(fmt::format("bench-{:06d}", i));
    ids.push_back(fmt::format("{:032x}", i));
  }
  size_t bytes = 0;
  for (auto _ : state) {
    std::istringstream in;
    std::ostringstream out;
    auto ui = sdk::terminal::NewUI(in, out);
    auto table = ui->Table({"Name", "ID", "State", "Created", "Workers", "Location", "Version"});
    for (int i = 0; i < kRows; ++i) {
      sdk::terminal::StyledText version = i % 3 == 0
                                              ? sdk::terminal::AdvisoryColor("1.8.11_1509") + "*"
                                              : sdk::terminal::StyledText("1.9.7_1510");
      table->Add({names[i], ids[i], "normal", "2018-03-14T10:02:11+0000", "3", "dal10",
                  std::move(version)});
    }
    table->Print();
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  sdk::terminal::ForceColorMode(sdk::terminal::ColorMode::kOff);
}

void BM_TableOf10000RowsColourOn(benchmark::State& state) {
  printListing(state, sdk::terminal::ColorMode::kOn);
}
BENCHMARK(BM_TableOf10000RowsColourOn)->Unit(benchmark::kMillisecond);

void BM_TableOf10000RowsColourOff(benchmark::State& state) {
  printListing(state, sdk::terminal::ColorMode::kOff);
}
BENCHMARK(BM_TableOf10000RowsColourOff)->Unit(benchmark::kMillisecond);

}  // namespace
