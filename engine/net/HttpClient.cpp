/*
 * Runs HTTP requests on worker threads and hands the answers back on the main thread. send copies
 * a request into a Job and queues it under m_mutex; a worker takes it, perform fills in the result
 * through curl, and deliver posts a lambda to the Director that builds the response and calls the
 * callback. Jobs that cannot be delivered wait in m_orphans, because a request may be released on
 * the main thread only. Destruction stops and joins the workers, then empties the shared Token so
 * that late lambdas do nothing.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

// Everything a worker needs, copied from the request on the main thread so a
// worker never touches a reference-counted object.
struct HttpClient::Job {
    RefPtr<HttpRequest> request;  // touched on the main thread only
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::vector<std::string> headers;
    std::vector<char> body;
    double connectTimeout = 30;
    double readTimeout = 60;
    bool followRedirects = false;
    size_t maxResponseSize = 0;
    // Set by writeBody, so perform can tell a body over the limit from other write errors.
    bool tooLarge = false;

    bool succeed = false;
    long code = 0;
    std::vector<char> responseHeader;
    std::vector<char> responseData;
    std::string error;
};

// Outlives the client, since each posted lambda shares it. The destructor nulls the pointer, which
// a lambda checks before it uses the client.
struct HttpClient::Token {
    HttpClient* client = nullptr;
};

namespace {

HttpClient* g_client = nullptr;

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    const size_t n = size * count;
    // The limit counts the whole body so far: with a limit of 1000 and 600 bytes stored, a chunk
    // of 500 is refused.
    if (job->responseData.size() + n > job->maxResponseSize) {
        // a short count aborts the transfer
        job->tooLarge = true;
        return 0;
    }
    job->responseData.insert(job->responseData.end(), data, data + n);
    return n;
}

size_t writeHeader(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::vector<char>*>(user);
    size_t n = size * count;
    // a status line starts the block of a new answer (after a redirect or a
    // "100 Continue"): keep only the last block
    if (n >= 5 && std::string(data, 5) == "HTTP/") out->clear();
    out->insert(out->end(), data, data + n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // a non-zero return aborts the transfer, so shutting down never waits
    // for a slow server
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Rounds to the nearest millisecond, so 1.5 gives 1500. Zero and negative values give 0, which
// curl takes as no limit for the whole transfer and as its own default for connecting.
long toMillis(double seconds) { return seconds <= 0 ? 0 : static_cast<long>(seconds * 1000.0 + 0.5); }

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!g_client) g_client = new HttpClient();
    return g_client;
}

HttpClient* HttpClient::getInstanceIfExists() { return g_client; }

void HttpClient::destroyInstance() {
    if (!g_client) return;
    delete g_client;
    g_client = nullptr;
}

HttpClient::HttpClient() : m_token(std::make_shared<Token>()) {
    static std::once_flag curlInit;
    // Runs once per process, before this client has any worker; a client made again after
    // destroyInstance skips it.
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_token->client = this;
}

HttpClient::~HttpClient() {
    // Workers use the queue and the mutex, so they must have ended before the members go.
    stopWorkers();
    m_token->client = nullptr;
}

std::string HttpClient::loggableUrl(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    size_t scheme = out.find("://");
    size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
    size_t authorityEnd = out.find('/', authorityStart);
    if (authorityEnd == std::string::npos) authorityEnd = out.size();
    size_t at = out.rfind('@', authorityEnd);
    if (at != std::string::npos && at >= authorityStart) out.erase(authorityStart, at + 1 - authorityStart);
    return out;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        log("HttpClient: send without a request; ignored");
        return;
    }
    auto job = std::make_shared<Job>();
    job->request = request;
    job->type = request->getRequestType();
    job->url = request->getUrl();
    job->headers = request->getHeaders();
    if (request->getRequestDataSize() > 0)
        job->body.assign(request->getRequestData(), request->getRequestData() + request->getRequestDataSize());
    // Settings are copied at send time; changing them later affects only requests sent afterwards.
    job->connectTimeout = m_connectTimeout;
    job->readTimeout = m_readTimeout;
    job->followRedirects = m_followRedirects;
    job->maxResponseSize = m_maxResponseSize;
    // make sure the main-thread queue exists before a worker looks for it
    Director::getInstance();

    // Swapped out under the lock but destroyed at the end of send, so whatever runs when a request
    // dies does not meet a held mutex.
    std::vector<std::shared_ptr<Job>> orphans;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        orphans.swap(m_orphans);
        m_queue.push_back(std::move(job));
    }
    // Threads start with the first send. The job is already queued by then, so a new worker finds
    // it even if it misses the notification.
    if (m_workers.empty()) startWorkers();
    m_wake.notify_one();
}

void HttpClient::startWorkers() {
    for (int i = 0; i < kWorkerCount; ++i) m_workers.emplace_back([this] { workerLoop(); });
}

void HttpClient::stopWorkers() {
    {
        // Set under the mutex: otherwise a worker could test the condition, miss the notification
        // and then sleep on, and join would never return.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Joining comes before the clearing below, because a worker that is just finishing may still
    // add to m_orphans.
    for (auto& worker : m_workers) worker.join();
    m_workers.clear();
    // queued jobs and orphans are released here, on the main thread
    m_queue.clear();
    m_orphans.clear();
}

void HttpClient::workerLoop() {
    // One handle per worker, kept across jobs so connections can be reused. If it cannot be made,
    // jobs still go to deliver, with an error.
    CURL* curl = curl_easy_init();
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Tested before the queue, so jobs still waiting at shutdown are not started.
            if (m_stopping) break;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (curl) {
            perform(curl, *job, &m_stopping);
        } else {
            job->error = "could not create a transfer handle";
        }
        // Logged before deliver, which takes the job away; after the move the pointer is empty.
        const char* method = HttpRequest::typeName(job->type);
        std::string url = loggableUrl(job->url);
        if (job->succeed) {
            log("HttpClient: %s %s -> %ld", method, url.c_str(), job->code);
        } else {
            log("HttpClient: %s %s failed: %s", method, url.c_str(), job->error.c_str());
        }
        deliver(std::move(job));
    }
    if (curl) curl_easy_cleanup(curl);
}

void HttpClient::deliver(std::shared_ptr<Job> job) {
    Director* director = Director::getInstanceIfExists();
    if (m_stopping || !director) {
        // the request may only be released on the main thread
        std::lock_guard<std::mutex> lock(m_mutex);
        m_orphans.push_back(std::move(job));
        return;
    }
    // the lambda takes the worker's only reference to the job, so the job
    // (and its request) dies on the main thread after the callback
    std::shared_ptr<Token> token = m_token;
    director->runOnMainThread([job = std::move(job), token = std::move(token)] {
        HttpClient* client = token->client;
        if (!client) return;
        auto* response = new HttpResponse(job->request.get());
        // The lambda is const, but a shared_ptr does not pass that on to the Job, so its buffers
        // can still be moved out.
        response->setSucceed(job->succeed);
        response->setResponseCode(job->code);
        response->setResponseHeader(std::move(job->responseHeader));
        response->setResponseData(std::move(job->responseData));
        response->setErrorBuffer(job->error);
        const auto& callback = job->request->getResponseCallback();
        if (callback) callback(client, response);
        // Gives up the reference from new; a callback that wants the response later has to hold
        // its own.
        response->release();
    });
}

void HttpClient::perform(void* handle, Job& job, std::atomic<bool>* stopping) {
    CURL* curl = static_cast<CURL*>(handle);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    // curl waits a second for "100 Continue" before a large body; our
    // servers never send it
    headers = curl_slist_append(headers, "Expect:");
    for (const auto& h : job.headers) headers = curl_slist_append(headers, h.c_str());

    // Clears the previous job's options, such as a custom method, but keeps open connections.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    // Without this curl may use signals for name lookup timeouts, which does not suit several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, toMillis(job.connectTimeout));
    // Covers the entire transfer, connecting included, and not just the reading.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, toMillis(job.readTimeout));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, job.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job);
    // a declared length above the limit is refused before the body comes
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxResponseSize));
    // plain web addresses only, redirects included: no file://, no other
    // protocol a server could send the client to
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // Each callback casts its user pointer back: writeHeader expects the header vector, writeBody
    // the Job and progress the stop flag, so pointer and function must change together.
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &job.responseHeader);
    // curl calls the progress function only when this is 0; without it a shutdown could not
    // interrupt a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, stopping);

    bool known = true;
    bool withBody = false;
    switch (job.type) {
        case HttpRequest::Type::GET:
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::POST:
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            withBody = true;
            break;
        case HttpRequest::Type::PUT:
            // Changes only the method name; the post fields set below make curl send a body.
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            withBody = true;
            break;
        case HttpRequest::Type::DELETE:
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            withBody = !job.body.empty();
            break;
        case HttpRequest::Type::UNKNOWN:
            known = false;
            break;
    }
    if (withBody) {
        // The explicit size lets the body contain NUL bytes. curl does not copy the data, so
        // job.body must stay unchanged until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
    }

    if (!known) {
        job.error = "unknown request type";
    } else {
        CURLcode result = curl_easy_perform(curl);
        if (result == CURLE_OK) {
            // Means that the transfer completed, not that the server agreed: a 404 also succeeds,
            // with code 404.
            job.succeed = true;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &job.code);
        } else {
            job.succeed = false;
            job.code = 0;
            // Parts received before the failure are dropped, so the callback does not mistake a
            // truncated answer for a whole one.
            job.responseHeader.clear();
            job.responseData.clear();
            job.error = "curl error " + std::to_string(static_cast<int>(result)) + ": " +
                        (errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
            // Two routes lead here: writeBody stopped the transfer, or curl refused the declared
            // length before any body came.
            if (job.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
                job.error += " (answer larger than " + std::to_string(job.maxResponseSize) + " bytes)";
        }
    }
    // the handle keeps its connections for the next job but must not keep
    // pointers into this one
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
}

}  // namespace engine
