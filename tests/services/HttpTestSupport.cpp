/*
 * Reads files byte for byte and checks for their presence; an unreadable file gives an empty
 * string, a failed check gives false.
 */
#include "HttpTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace servicestest {

std::string HttpTest::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool HttpTest::exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace servicestest
