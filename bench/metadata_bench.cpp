// In-process cost of the metadata query: building the command table (every
// description and flag help text through the plug-in translator) and
// turning it into the metadata JSON.
#include <benchmark/benchmark.h>

#include <vector>

#include "plugin/cs_plugin.h"
#include "plugin/models/command_table.h"
#include "plugin/models/help_template.h"
#include "sdk/plugin/plugin_metadata.h"

namespace {

void BM_BuildCommandTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(cs::models::BuildCLICommands());
}
BENCHMARK(BM_BuildCommandTable);

void BM_MetadataJson(benchmark::State& state) {
  // The plug-in object is made once, outside the timed loop, so an iteration covers only the
  // metadata call and the JSON text.
  cs::CsPlugin plugin;
  for (auto _ : state) benchmark::DoNotOptimize(sdk::plugin::ToJson(plugin.GetMetadata()));
}
BENCHMARK(BM_MetadataJson);

void BM_GetMetadata(benchmark::State& state) {
  cs::CsPlugin plugin;
  for (auto _ : state) benchmark::DoNotOptimize(plugin.GetMetadata());
}
BENCHMARK(BM_GetMetadata);

void BM_ToJson(benchmark::State& state) {
  // The auto copy outlives the temporary plug-in, and the loop then times ToJson alone.
  const auto metadata = cs::CsPlugin().GetMetadata();
  for (auto _ : state) benchmark::DoNotOptimize(sdk::plugin::ToJson(metadata));
}
BENCHMARK(BM_ToJson);

void BM_TableAndMetadataJson(benchmark::State& state) {
  for (auto _ : state) {
    // This table is passed to nothing below. Unlike BM_MetadataJson, the plug-in is also
    // constructed anew in each iteration.
    benchmark::DoNotOptimize(cs::models::BuildCLICommands());
    cs::CsPlugin plugin;
    benchmark::DoNotOptimize(sdk::plugin::ToJson(plugin.GetMetadata()));
  }
}
BENCHMARK(BM_TableAndMetadataJson);

void BM_GeneralHelp(benchmark::State& state) {
  std::vector<const cs::models::CommandDefinition*> table;
  // The pointers are used after this loop has ended, so CLICommands() has to return a lasting
  // table, not a temporary.
  for (const auto& command : cs::models::CLICommands()) table.push_back(&command);
  for (auto _ : state) benchmark::DoNotOptimize(cs::models::RenderGeneralHelp(table));
}
BENCHMARK(BM_GeneralHelp);

}  // namespace

// Supplies main() for the benchmarks registered in the other bench sources too, so it may stand in
// only one of them.
BENCHMARK_MAIN();
