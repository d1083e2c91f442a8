#include "engine/platform/Device.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::mutex& overrideMutex() {
    static std::mutex m;
    return m;
}
std::string& overrideCode() {
    static std::string code;
    return code;
}
}  // namespace

std::string Device::languageCodeFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "c" || code == "posix") return "";
    // ISO 639 codes are two or three letters; anything else is not a language
    if (code.size() < 2 || code.size() > 3) return "";
    return code;
}

std::string Device::getCurrentLanguageCode() {
    {
        std::lock_guard<std::mutex> lock(overrideMutex());
        if (!overrideCode().empty()) return overrideCode();
    }
    // the POSIX order of precedence; a variable naming no language (LC_ALL=C)
    // still decides, as it does for the C library
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string code = languageCodeFromLocale(value);
        return code.empty() ? "en" : code;
    }
    return "en";
}

void Device::setCurrentLanguageCode(const std::string& code) {
    std::string normalized;
    for (char c : code) normalized += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::lock_guard<std::mutex> lock(overrideMutex());
    overrideCode() = normalized;
}

}  // namespace engine
