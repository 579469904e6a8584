// The names of an account's clusters, kept for shell completion.
//
// `clusters` replaces the names of the account and region it listed, and a
// `cluster-get` that succeeded adds the name of the cluster it showed.
// Completion reads them back through the program's CachedClusterNames
// query, so offering names costs no request and no login.
//
// One file per account and region below the plug-in directory,
// "cluster-names/<account>@<region>", apart from config.json: one name per
// line, sorted, at most kMaxNames of them, mode 0600, replaced atomically.
// A name that is empty, longer than kMaxNameBytes or holds a control
// character is never stored, so every line read back is one printable name.
// Failures to store are not the command's concern: they go to the trace and
// the command goes on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/cluster.h"
#include "sdk/base/result.h"
#include "sdk/plugin/plugin_context.h"

namespace cs::resources {

// The argument by which completion asks the program for the cached names.
inline constexpr std::string_view kClusterNamesQuery = "CachedClusterNames";

class ClusterNameCache {
 public:
  static constexpr std::size_t kMaxNames = 10000;
  static constexpr std::size_t kMaxNameBytes = 256;

  // The cache of `account` in `region` below `pluginDirectory`; with an
  // empty account (nobody logged in) every operation does nothing.
  ClusterNameCache(std::string pluginDirectory, std::string_view account, std::string_view region);

  // The stored names, sorted; none when there is no file or it cannot be
  // read. Reads at most what kMaxNames long names take.
  std::vector<std::string> Names() const;
  // Stores exactly `names` (a complete listing).
  sdk::Status Replace(std::vector<std::string> names) const;
  // Stores `name` next to the stored ones; a full cache drops the last
  // name in sort order to keep its bound.
  sdk::Status Add(const std::string& name) const;

  // The file's path, "" without an account.
  const std::string& Path() const { return path_; }

 private:
  sdk::Status store(std::vector<std::string> names) const;

  std::string directory_;
  std::string path_;
};

// Whether `name` may be stored: not empty, at most kMaxNameBytes, no
// control character.
bool StorableClusterName(std::string_view name);

// The hooks of the commands: the clusters a listing returned replace the
// cache of the context's account and region; a shown cluster joins it. A
// failure to store is traced, never reported.
void RememberClusterNames(sdk::plugin::PluginContext& context,
                          const std::vector<model::Cluster>& clusters);
void RememberClusterNames(sdk::plugin::PluginContext& context, std::vector<std::string> names);
void RememberClusterName(sdk::plugin::PluginContext& context, const std::string& name);

// `name` quoted for a bash command line: every byte that bash would read as
// syntax gets a backslash, so the word bash reads back is the name itself.
std::string BashQuoted(std::string_view name);

// The names completion offers for the typed word `typed`: in `BashWords`
// form, the names that begin with it, or whose quoted form does, each
// quoted (bash would otherwise quote 10,000 names in a shell loop).
enum class NameForm { kPlain, kBashWords };
std::vector<std::string> CompletionNames(const std::vector<std::string>& names, NameForm form,
                                         std::string_view typed);

// The answer to kClusterNamesQuery: the names of the host's current account
// and region, one per line, to standard output; with the arguments "bash"
// and the typed word, as CompletionNames gives them. Reads the host
// configuration without reporting its errors; exit status 0 always.
int PrintCachedClusterNames(std::string_view pluginName, NameForm form = NameForm::kPlain,
                            std::string_view typed = {});

}  // namespace cs::resources
