/*
 * Lists the JSON keys of the endpoint probe's two answers, configuration and error, for
 * JSON_RECORD_TYPE.
 */
#include "model/velmora_config.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto velmoraConfigFields = [](auto& record, auto& field) {
  field("uaa_url", record.UAAURL);
  field("velmora_url", record.VelmoraURL);
  field("iam_url", record.IAMURL);
  field("iam_issuer", record.IAMIssuer);
  // These two keys have no underscore before "url", unlike "iam_url"; the irregular spelling is
  // part of the key.
  field("iam_papurl", record.IAMPAPURL);
  field("iam_pdpurl", record.IAMPDPURL);
  field("iam_client_id", record.IAMClientID);
  field("iam_client_secret", record.IAMClientSecret);
  field("env_name", record.EnvName);
  field("acct_url", record.AcctURL);
};

// Unlike the configuration, the error body uses camelCase keys, and its code is an integer.
constexpr auto configProbeErrorFields = [](auto& record, auto& field) {
  field("errorMessage", record.ErrorMessage);
  field("errorCode", record.ErrorCode);
};

}  // namespace

JSON_RECORD_TYPE(VelmoraConfig, "VelmoraConfig", velmoraConfigFields)

JSON_RECORD_TYPE(ConfigProbeError, "ConfigProbeError", configProbeErrorFields)

}  // namespace model
