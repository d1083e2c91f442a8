/*
 * Reads and writes whole files as raw bytes for the data tests; a file that cannot be opened reads
 * as an empty string.
 */
#include "DataTestSupport.h"

#include <fstream>
#include <sstream>

namespace datatest {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace datatest
