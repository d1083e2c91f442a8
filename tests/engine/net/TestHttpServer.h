// A tiny HTTP/1.1 server on 127.0.0.1 for the client tests: canned answers by
// path, one thread per connection, every wait bounded.
//
//   /ok            200, body "hello", headers Content-Type and X-Test-Header
//   /redirect      302 to /ok
//   /missing       404, body "not here"
//   /echo          200, body = the request's body
//   /slow          answers 200 after 3 s (or closes when the server stops)
//   /close         closes the connection without answering
//
// Tests add answers of their own by path (setRoute); those come first.
#pragma once

#include <map>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TestHttpServer {
public:
    // One request as the server read it.
    struct Request {
        std::string method;
        std::string target;  // path and query
        std::vector<std::string> headerLines;
        std::string body;
        std::string header(const std::string& name) const;  // any case; "" when absent
    };

    // A canned answer: status line text, extra header lines, body, and a
    // delay before it is sent (cut short when the server stops).
    struct Reply {
        std::string status = "200 OK";
        std::vector<std::string> headers;
        std::string body;
        std::chrono::milliseconds delay{0};
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool isListening() const { return m_listenFd >= 0; }
    int port() const { return m_port; }
    std::string url(const std::string& pathAndQuery) const;

    // Answers `path` (without the query) with `reply` from now on.
    void setRoute(const std::string& path, Reply reply);

    std::vector<Request> requests() const;
    // Waits until `count` requests have been read; false after `limit`.
    bool waitForRequests(size_t count, std::chrono::milliseconds limit) const;

    // A port on 127.0.0.1 that nothing listens on (bound, then closed).
    static int unusedPort();

private:
    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, Request& out);
    void sendAll(int fd, const std::string& data);

    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::thread> m_connections;
    std::vector<Request> m_requests;
    std::map<std::string, Reply> m_routes;
};

}  // namespace testsupport
