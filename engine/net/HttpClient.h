// The engine's asynchronous HTTP client.
//
//   auto* request = new HttpRequest();
//   request->setUrl("https://example.org/a.png");
//   request->setResponseCallback([](HttpClient*, HttpResponse* r) { ... });
//   HttpClient::getInstance()->send(request);
//   request->release();
//
// A few worker threads run the transfers; every answer is handed to the
// director's main-thread queue, so the callback runs on the main thread during
// a later Director::mainLoop, never inside send(). Redirects are not followed
// unless asked (the game follows them itself). Only http and https addresses
// are fetched, redirects included. Every request has a connect and a total
// timeout, and an answer larger than the size limit is refused (a failed
// request). TLS certificates are always verified. Only the method, the URL without credentials or query and the
// status code are logged; bodies and headers may carry secrets.
//
// Call everything on the main thread. Destroy the client before the director
// (tests do so in their tear-down).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

class HttpClient {
public:
    static constexpr int kWorkerCount = 3;

    static HttpClient* getInstance();
    static HttpClient* getInstanceIfExists();
    // Stops the workers (a running transfer is aborted within about a second)
    // and joins them. Answers not yet delivered are dropped: their callbacks
    // never run.
    static void destroyInstance();

    // Queues the request; the client keeps a reference until the answer has
    // been delivered. The request is copied here, so later changes to it do
    // not affect this transfer. A null request is logged and ignored.
    void send(HttpRequest* request);

    // Seconds allowed to set up the connection (default 30).
    void setTimeoutForConnect(double seconds) { m_connectTimeout = seconds; }
    double getTimeoutForConnect() const { return m_connectTimeout; }
    // Seconds allowed for the whole request once sent (default 60).
    void setTimeoutForRead(double seconds) { m_readTimeout = seconds; }
    double getTimeoutForRead() const { return m_readTimeout; }
    // Bytes an answer's body may have (default 8 MiB); larger answers fail
    // with "answer larger than N bytes" in the error buffer.
    static constexpr size_t kDefaultMaxResponseSize = 8u << 20;
    void setMaxResponseSize(size_t bytes) { m_maxResponseSize = bytes; }
    size_t getMaxResponseSize() const { return m_maxResponseSize; }
    // Off by default; when on, up to 10 redirects are followed and the answer
    // is the last one's. Applies to requests sent afterwards.
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    bool isFollowRedirects() const { return m_followRedirects; }

    // The URL as it may be logged: no user name, password, query or fragment.
    static std::string loggableUrl(const std::string& url);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // One transfer's copy of its request and its answer (internal).
    struct Job;

private:
    struct Token;

    HttpClient();
    ~HttpClient();
    void startWorkers();
    void stopWorkers();
    void workerLoop();
    void deliver(std::shared_ptr<Job> job);
    // Runs one transfer on a worker's handle.
    static void perform(void* handle, Job& job, std::atomic<bool>* stopping);

    double m_connectTimeout = 30;
    double m_readTimeout = 60;
    bool m_followRedirects = false;
    size_t m_maxResponseSize = kDefaultMaxResponseSize;

    // lets answers already queued on the main thread notice that the client
    // that sent them is gone; read and written on the main thread only
    std::shared_ptr<Token> m_token;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_queue;
    // jobs that could not be handed to the main thread; released there
    std::vector<std::shared_ptr<Job>> m_orphans;
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_workers;
};

}  // namespace engine
