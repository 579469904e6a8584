// The plug-in's embedded message catalogs, one asset per locale named
// "plugin/i18n/resources/<locale>.all.json". The table is generated at build
// time from src/plugin/i18n/resources.
#pragma once

#include "sdk/i18n/asset_table.h"

namespace cs::i18n {

const sdk::i18n::AssetTable& PluginAssets();

}  // namespace cs::i18n
