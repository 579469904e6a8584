/*
 * Keeps cluster names in one file per account and region and prints those matching a typed prefix
 * for shell completion. The Remember functions build a cache from the plug-in context and call
 * Replace or Add, which both end in store; there the names are filtered, sorted, cut and written.
 * PrintCachedClusterNames reads through Names, taking account and region from the core
 * configuration instead. Both sources must give the same values, or completion looks at a
 * different file. A failed write is only traced and does not reach the caller.
 */
#include "plugin/resources/cluster_name_cache.h"

#include <algorithm>
#include <cstdio>

#include "sdk/base/file_system.h"
#include "sdk/configuration/core_config.h"
#include "sdk/configuration/paths.h"
#include "sdk/trace/logger.h"

namespace cs::resources {

namespace {

// A path element from an account ID or region name: letters, digits, ".",
// "_" and "-" as they are; any other byte as %XX, so that no value can name
// another directory or collide with another value.
std::string pathElement(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    // A leading dot is escaped, so "." becomes "%2E" and ".." becomes "%2E.", and neither is a
    // directory reference. "%" and "@" are not plain either, which keeps escapes unambiguous and
    // leaves "@" free to separate account and region.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || (c == '.' && !out.empty());
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits, then the low four: "/" is 0x2F and gives "%2F".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// The whole file a full cache of the longest names takes, with its line ends.
constexpr std::size_t kMaxFileBytes =
    ClusterNameCache::kMaxNames * (ClusterNameCache::kMaxNameBytes + 1);

}  // namespace

// The file holds one name per line, so a line feed inside a name would split it in two on reading.
bool StorableClusterName(std::string_view name) {
  if (name.empty() || name.size() > ClusterNameCache::kMaxNameBytes) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
    // character; the cast keeps UTF-8 names storable.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

ClusterNameCache::ClusterNameCache(std::string pluginDirectory, std::string_view account,
                                   std::string_view region)
    : directory_(sdk::configuration::JoinPath(pluginDirectory, "cluster-names")) {
  // Without an account path_ stays empty, which Names takes as no names and store as nothing to
  // do, with success.
  if (!account.empty()) {
    path_ =
        sdk::configuration::JoinPath(directory_, pathElement(account) + "@" + pathElement(region));
  }
}

namespace {

// `names` sorted, without repeats, cut to the first `limit`. A listing of
// 50,000 clusters keeps only 10,000 names: those are chosen first and only
// they are sorted, unless repeats among them make the choice too short.
void keepFirstDistinct(std::vector<std::string>& names, std::size_t limit) {
  if (!std::is_sorted(names.begin(), names.end())) {
    if (names.size() > limit) {
      const auto cut = names.begin() + static_cast<std::ptrdiff_t>(limit);
      // Moves the `limit` smallest names in front of `cut` in no particular order, so only that
      // part needs sorting.
      std::nth_element(names.begin(), cut, names.end());
      std::sort(names.begin(), cut);
      // A repeat in front means a distinct name is still missing behind the cut. With limit 3, "b
      // a c a d" brings a, a, b to the front while the answer is a, b, c, so everything is sorted
      // after all.
      if (std::adjacent_find(names.begin(), cut) == cut) {
        names.resize(limit);
        return;
      }
    }
    std::sort(names.begin(), names.end());
  }
  // unique drops only neighbouring repeats, so the names must be in order by now.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (names.size() > limit) names.resize(limit);
}

}  // namespace

std::vector<std::string> ClusterNameCache::Names() const {
  std::vector<std::string> names;
  if (path_.empty()) return names;
  auto content = sdk::Files().ReadFilePrefix(path_, kMaxFileBytes);
  if (!content) return names;
  std::string_view rest = *content;
  while (!rest.empty() && names.size() < kMaxNames) {
    const auto end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A file edited by hand is held to the same rules as one we wrote.
    if (StorableClusterName(line)) names.emplace_back(line);
    // A last line without a line feed has already been taken above.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // Add runs a binary search on this result, and a hand-edited file need not be in order.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

sdk::Status ClusterNameCache::Replace(std::vector<std::string> names) const {
  return store(std::move(names));
}

sdk::Status ClusterNameCache::Add(const std::string& name) const {
  auto names = Names();
  if (std::binary_search(names.begin(), names.end(), name)) return {};
  // In a full cache the new name stays only if it sorts among the first kMaxNames; store cuts the
  // rest.
  names.push_back(name);
  return store(std::move(names));
}

sdk::Status ClusterNameCache::store(std::vector<std::string> names) const {
  if (path_.empty()) return {};
  // Done before the cut, so that names which cannot be stored take no places from those that can.
  std::erase_if(names, [](const std::string& name) { return !StorableClusterName(name); });
  keepFirstDistinct(names, kMaxNames);
  // Count and length are both limited by now, so the text fits in the kMaxFileBytes that Names
  // reads.
  std::string content;
  for (const auto& name : names) {
    content += name;
    content += '\n';
  }
  // An unchanged listing writes nothing.
  if (auto old = sdk::Files().ReadFilePrefix(path_, kMaxFileBytes + 1); old && *old == content) {
    return {};
  }
  // The directory must exist before the file is written; both are open to the owner only.
  if (auto made = sdk::Files().MakeDirectories(directory_, 0700); !made) return made;
  return sdk::Files().WriteFileAtomic(path_, content, 0600);
}

namespace {

ClusterNameCache contextCache(sdk::plugin::PluginContext& context) {
  return ClusterNameCache(context.PluginDirectory(), context.AccountID(), context.Region().Name);
}

void traceFailure(const sdk::Status& stored, const ClusterNameCache& cache) {
  if (!stored) {
    sdk::trace::Logger().Println("Cluster names not kept in " + cache.Path() + ": " +
                                 stored.error().Text());
  }
}

}  // namespace

void RememberClusterNames(sdk::plugin::PluginContext& context,
                          const std::vector<model::Cluster>& clusters) {
  std::vector<std::string> names;
  names.reserve(clusters.size());
  for (const auto& cluster : clusters) names.push_back(cluster.Name);
  RememberClusterNames(context, std::move(names));
}

void RememberClusterNames(sdk::plugin::PluginContext& context, std::vector<std::string> names) {
  const auto cache = contextCache(context);
  traceFailure(cache.Replace(std::move(names)), cache);
}

void RememberClusterName(sdk::plugin::PluginContext& context, const std::string& name) {
  const auto cache = contextCache(context);
  traceFailure(cache.Add(name), cache);
}

std::string BashQuoted(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 8);
  for (unsigned char c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
        std::string_view("-_./:@%+,").find(static_cast<char>(c)) != std::string_view::npos;
    if (!plain) out += '\\';
    out += static_cast<char>(c);
  }
  return out;
}

std::vector<std::string> CompletionNames(const std::vector<std::string>& names, NameForm form,
                                         std::string_view typed) {
  std::vector<std::string> out;
  for (const auto& name : names) {
    if (form == NameForm::kPlain) {
      if (name.starts_with(typed)) out.push_back(name);
      continue;
    }
    std::string quoted = BashQuoted(name);
    if (name.starts_with(typed) || quoted.starts_with(typed)) out.push_back(std::move(quoted));
  }
  return out;
}

int PrintCachedClusterNames(std::string_view pluginName, NameForm form, std::string_view typed) {
  // Configuration errors are ignored by the empty handler, so that standard output carries names
  // and nothing else. With no names to offer the result is still 0.
  auto config = sdk::configuration::NewCoreConfig([](const sdk::Error&) {});
  const ClusterNameCache cache(sdk::configuration::PluginDir(pluginName), config->Account().GUID,
                               config->Region().Name);
  std::string out;
  for (const auto& name : CompletionNames(cache.Names(), form, typed)) out += name + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace cs::resources
