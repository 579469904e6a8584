// Sanitize: masks the secrets of HTTP head dumps before they reach the trace.
//
// Every line that starts with "Authorization: ", "X-Auth-Refresh-Token: " or
// "X-Auth-Ironleaf-Apikey: " (the canonical header names, case-sensitive)
// keeps that prefix and gets "[PRIVATE DATA HIDDEN]" for the rest of the
// line, a trailing carriage return included. Lines start at the beginning of
// the text and after every line feed.
//
// MaskSecretFields does the same for a traced body: the service key of a
// Dedicated binding travels as "serviceKeyJSON" and comes back as "binding"
// (the key's credentials, base64), so a non-empty string under either name,
// at any depth, is shown as "[PRIVATE DATA HIDDEN]".
#pragma once

#include <string>
#include <string_view>

#include "sdk/json/value.h"

namespace cs::resources {

inline constexpr std::string_view kPrivateDataHidden = "[PRIVATE DATA HIDDEN]";

std::string Sanitize(std::string_view text);

// Replaces the non-empty text of every secret member ("binding",
// "serviceKeyJSON"), at any depth, by kPrivateDataHidden.
void MaskSecretFields(sdk::json::Value& body);

}  // namespace cs::resources
