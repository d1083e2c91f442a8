/*
 * Formats printf-style messages into one line, echoes it to stderr when verbose and passes it to a
 * replaceable sink. Sink and verbose switch share one mutex. LogCapture installs itself as the
 * sink, stores lines and forwards them to the sink it replaced, so captures can nest but must end
 * in reverse order.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace engine {
namespace {

// Built on first use, so logging works even from static constructors in other source files.
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}
bool g_verbose = false;

}  // namespace

void log(const char* format, ...) {
    char stackBuffer[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up `args`; a second pass for a long message needs its own list.
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof stackBuffer) {
        line.assign(stackBuffer, static_cast<size_t>(n));
    } else {
        // Room for the terminator, cut off again below: a 1024-character message misses the stack
        // buffer by one and gets 1025 bytes here.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&line[0], line.size(), format, copy);
        line.resize(static_cast<size_t>(n));
    }
    va_end(copy);

    // The sink is copied under the lock but called outside it, so it may call log or setLogSink
    // without deadlocking.
    LogSink target;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        target = sink();
        if (g_verbose) std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (target) target(line);
}

bool isFirstReport(const std::string& key) {
    static std::mutex mutex;
    static std::unordered_set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    // True only for the first insertion of a key; keys are kept until the program ends.
    return reported.insert(key).second;
}

void setLogVerbose(bool verbose) {
    std::lock_guard<std::mutex> lock(logMutex());
    g_verbose = verbose;
}

bool isLogVerbose() {
    std::lock_guard<std::mutex> lock(logMutex());
    return g_verbose;
}

LogSink setLogSink(LogSink newSink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink old = std::move(sink());
    sink() = std::move(newSink);
    return old;
}

struct LogCapture::Lines {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : m_lines(new Lines) {
    Lines* lines = m_lines;
    m_previous = setLogSink([lines, this](const std::string& line) {
        {
            std::lock_guard<std::mutex> lock(lines->mutex);
            lines->lines.push_back(line);
        }
        if (m_previous) m_previous(line);
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(m_previous));
    delete m_lines;
}

bool LogCapture::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(m_lines->mutex);
    for (const auto& l : m_lines->lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

std::string LogCapture::text() const {
    std::lock_guard<std::mutex> lock(m_lines->mutex);
    std::string all;
    for (const auto& l : m_lines->lines) { all += l; all += '\n'; }
    return all;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(m_lines->mutex);
    m_lines->lines.clear();
}

}  // namespace engine
