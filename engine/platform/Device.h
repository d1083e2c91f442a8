// What the engine knows about the device it runs on: the platform language.
#pragma once

#include <string>

namespace engine {

class Device {
public:
    // The platform language as a lower-case ISO 639-1 code ("zh", "en").
    // On desktop it comes from LC_ALL, then LC_MESSAGES, then LANG ("zh_CN.UTF-8"
    // gives "zh"); unset, "C" or "POSIX" give "en". A code set with
    // setCurrentLanguageCode (by the host on Android, or by tests) wins.
    static std::string getCurrentLanguageCode();
    // Overrides the language; "" goes back to the environment.
    static void setCurrentLanguageCode(const std::string& code);

    // The code a locale name stands for ("pt_BR.UTF-8@euro" -> "pt");
    // "" for names that carry no language ("", "C", "POSIX").
    static std::string languageCodeFromLocale(const std::string& locale);
};

}  // namespace engine
