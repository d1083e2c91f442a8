// The engine's one log function. Quiet unless verbose logging is on; a sink
// (tests, the desktop runner) sees every line either way.
#pragma once

#include <functional>
#include <string>

namespace engine {

#if defined(__GNUC__)
#define ENGINE_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define ENGINE_PRINTF_FORMAT(f, a)
#endif

// printf-style; a line feed is added.
void log(const char* format, ...) ENGINE_PRINTF_FORMAT(1, 2);

// True the first time it is asked about `key`, false after: for failures
// that repeat every frame (a missing picture, a missing sound), which are
// logged once. Thread-safe.
bool isFirstReport(const std::string& key);

void setLogVerbose(bool verbose);
bool isLogVerbose();

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; returns the previous one. Thread-safe.
LogSink setLogSink(LogSink sink);

// Collects log lines while alive; for tests that expect a log line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& fragment) const;
    std::string text() const;
    void clear();

private:
    LogSink m_previous;
    struct Lines;
    Lines* m_lines;
};

}  // namespace engine
