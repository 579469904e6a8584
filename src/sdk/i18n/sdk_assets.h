// The SDK's embedded message catalogs, one asset per locale named
// "i18n/resources/<locale>.all.json". The table is generated at build time
// from src/sdk/i18n/resources.
#pragma once

#include "sdk/i18n/asset_table.h"

namespace sdk::i18n {

const AssetTable& SdkAssets();

}  // namespace sdk::i18n
