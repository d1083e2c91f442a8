// The recording reader on any text: a recording or a message naming the line,
// never a crash, a hang or a leak; what it reads writes back to text that
// reads again the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Recording r;
    std::string error;
    if (!r.parse(text, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string written = r.toText();
    Recording again;
    if (!again.parse(written, error) || again.toText() != written) std::abort();
    r.lastFrame();
    return 0;
}
