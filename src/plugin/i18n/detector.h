// Detector: where the plug-in translator learns the operating system's
// locale when the host has none configured.
//
// `DetectLocale` gives the locale as a language tag such as "en-US",
// `DetectLanguage` the language code such as "ja"; both give "" when the
// system names no usable locale.
#pragma once

#include <string>

namespace cs::i18n {

class Detector {
 public:
  virtual ~Detector() = default;
  virtual std::string DetectLanguage() const = 0;
  virtual std::string DetectLocale() const = 0;
};

// The POSIX locale: the first non-empty of LC_ALL, LC_MESSAGES and LANG
// (read through sdk::Env()), such as "de_DE.UTF-8@euro"; the codeset and
// modifier are dropped and "_" becomes "-". "C" and "POSIX" name no language.
class OSLocaleDetector : public Detector {
 public:
  std::string DetectLanguage() const override;
  std::string DetectLocale() const override;
};

}  // namespace cs::i18n
