/*
 * Runs a small HTTP server on the loopback address inside the test process. The constructor binds
 * and listens before it starts the accept thread, so a client can connect as soon as construction
 * succeeds. An accepted socket goes to a thread of its own, which parses one request, records it,
 * wakes waiting tests and then answers. A single mutex guards the recorded requests, the routes
 * and the connection list, and its condition variable signals both a new request and the stop.
 * Waits for input are cut into short polls so that the destructor can join the threads.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace testsupport {

namespace {

constexpr int kPollMs = 50;
// how long one connection may take to send its request
constexpr auto kReadLimit = std::chrono::seconds(5);
// Tested before a read, so the buffer can pass 1 MiB by at most one 4096-byte chunk.
constexpr size_t kMaxRequestBytes = 1 << 20;
constexpr auto kSlowDelay = std::chrono::seconds(3);

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and char may be signed, hence the
    // detour through unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string answer(const std::string& status, const std::vector<std::string>& headers, const std::string& body) {
    std::string out = "HTTP/1.1 " + status + "\r\n";
    for (const auto& h : headers) out += h + "\r\n";
    // The length is derived from the body, so callers must not pass a Content-Length of their own;
    // the close header matches serve(), which handles one request per socket.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

// Returns a bound socket that is not listening yet and that the caller must close, or -1 with port
// left untouched.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then overwrites addr with the real
    // number, so the port can be read only after that call.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

std::string TestHttpServer::Request::header(const std::string& name) const {
    for (const auto& line : headerLines) {
        size_t colon = line.find(':');
        if (colon != std::string::npos && lower(trim(line.substr(0, colon))) == lower(name))
            return trim(line.substr(colon + 1));
    }
    return "";
}

TestHttpServer::TestHttpServer() {
    m_listenFd = bindLoopback(m_port);
    if (m_listenFd < 0) return;
    if (::listen(m_listenFd, 16) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return;
    }
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    {
        // under the lock, so a slow answer waiting on m_changed cannot miss it
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // The accept thread is the one that adds to m_connections, so once it has ended the list can
    // no longer grow.
    if (m_acceptThread.joinable()) m_acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The threads are moved out and joined without the lock, because serve() takes m_mutex
        // itself and joining under it would deadlock.
        connections.swap(m_connections);
    }
    for (auto& t : connections) t.join();
    if (m_listenFd >= 0) ::close(m_listenFd);
}

int TestHttpServer::unusedPort() {
    int port = 0;
    int fd = bindLoopback(port);
    if (fd >= 0) ::close(fd);
    return port;
}

std::string TestHttpServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

void TestHttpServer::setRoute(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = std::move(reply);
}

std::vector<TestHttpServer::Request> TestHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool TestHttpServer::waitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The count covers all requests since construction, so ones that arrived before the call
    // satisfy it at once.
    return m_changed.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
}

void TestHttpServer::acceptLoop() {
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        int fd = ::accept(m_listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Finished threads stay in the list until the destructor joins them.
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

bool TestHttpServer::readRequest(int fd, Request& out) {
    std::string data;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    auto deadline = std::chrono::steady_clock::now() + kReadLimit;
    while (!m_stop && std::chrono::steady_clock::now() < deadline && data.size() < kMaxRequestBytes) {
        // The 4 is the length of the blank-line marker: with the head ending at 100 and a
        // Content-Length of 5, the request is complete at 109 bytes.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, size_t(n));
        if (headEnd == std::string::npos) {
            // Searches the whole buffer again, so a marker split across two reads is still found.
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                out = Request();
                std::string head = data.substr(0, headEnd);
                size_t lineEnd = head.find("\r\n");
                std::string requestLine = head.substr(0, lineEnd);
                size_t s1 = requestLine.find(' ');
                size_t s2 = requestLine.find(' ', s1 + 1);
                if (s1 == std::string::npos || s2 == std::string::npos) return false;
                out.method = requestLine.substr(0, s1);
                // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, which gives 7 - 3 - 1 = 3
                // characters, "/ok".
                out.target = requestLine.substr(s1 + 1, s2 - s1 - 1);
                size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
                while (pos < head.size()) {
                    size_t e = head.find("\r\n", pos);
                    if (e == std::string::npos) e = head.size();
                    out.headerLines.push_back(head.substr(pos, e - pos));
                    pos = e + 2;
                }
                std::string length = out.header("Content-Length");
                wanted = length.empty() ? 0 : std::stoul(length);
            }
        }
    }
    // The loop also ends on stop, deadline or size limit, so completeness has to be checked once
    // more.
    if (headEnd == std::string::npos || data.size() < headEnd + 4 + wanted) return false;
    out.body = data.substr(headEnd + 4, wanted);
    return true;
}

void TestHttpServer::sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data. MSG_NOSIGNAL turns a client that hung up into an
        // error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
    }
}

void TestHttpServer::serve(int fd) {
    Request request;
    if (!readRequest(fd, request)) {
        ::close(fd);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before the answer goes out, so a client that has its answer finds the request
        // in requests().
        m_requests.push_back(request);
    }
    m_changed.notify_all();

    std::string path = request.target.substr(0, request.target.find('?'));
    Reply custom;
    bool isCustom = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_routes.find(path);
        if (it != m_routes.end()) {
            // Copied so that the lock is not held while the answer is delayed or sent.
            custom = it->second;
            isCustom = true;
        }
    }
    if (isCustom) {
        if (custom.delay.count() > 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The wait releases the mutex, and its predicate looks at m_stop alone, so a
            // notification for another request does not cut the delay short.
            bool stopped = m_changed.wait_for(lock, custom.delay, [this] { return m_stop.load(); });
            lock.unlock();
            if (stopped) {
                ::close(fd);
                return;
            }
        }
        sendAll(fd, answer(custom.status, custom.headers, custom.body));
    } else if (path == "/ok") {
        sendAll(fd, answer("200 OK", {"Content-Type: text/plain", "X-Test-Header: yes"}, "hello"));
    } else if (path == "/redirect") {
        sendAll(fd, answer("302 Found", {"Location: " + url("/ok")}, ""));
    } else if (path == "/echo") {
        sendAll(fd, answer("200 OK", {}, request.body));
    } else if (path == "/slow") {
        std::unique_lock<std::mutex> lock(m_mutex);
        bool stopped = m_changed.wait_for(lock, kSlowDelay, [this] { return m_stop.load(); });
        lock.unlock();
        if (!stopped) sendAll(fd, answer("200 OK", {}, "late"));
    } else if (path == "/close") {
        // no answer at all
    } else {
        sendAll(fd, answer("404 Not Found", {}, "not here"));
    }
    ::close(fd);
}

}  // namespace testsupport
