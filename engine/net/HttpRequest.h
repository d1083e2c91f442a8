// One HTTP request for the engine's HTTP client.
//
// Fill it in on the main thread, hand it to HttpClient::send and do not change
// it afterwards: a worker thread reads it while the transfer runs. The client
// keeps a reference until the answer has been delivered, so the sender may
// release its own at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    // The numbers are part of the interface: game data stores them.
    enum class Type { GET = 0, POST = 1, PUT = 2, DELETE = 3, UNKNOWN = 4 };

    // Runs on the main thread when the answer (or the failure) is known.
    using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

    // Plain construction leaves the caller the one reference (release it
    // after send); create() hands it to the autorelease pool instead.
    HttpRequest() = default;
    static HttpRequest* create();
    bool init() { return true; }

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    // "GET", "POST", ...
    static const char* typeName(Type type);

    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }

    // The body sent with POST and PUT.
    void setRequestData(const char* data, size_t size) { m_data.assign(data, data + size); }
    void setRequestData(const std::string& data) { m_data.assign(data.begin(), data.end()); }
    const char* getRequestData() const { return m_data.empty() ? nullptr : m_data.data(); }
    size_t getRequestDataSize() const { return m_data.size(); }

    // Whole header lines, "Name: value".
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    const std::vector<std::string>& getHeaders() const { return m_headers; }

    // A name for the sender's own use; the client only passes it along.
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }

    void setResponseCallback(ResponseCallback callback) { m_callback = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return m_callback; }

protected:
    ~HttpRequest() override = default;

private:
    Type m_type = Type::GET;
    std::string m_url;
    std::vector<char> m_data;
    std::vector<std::string> m_headers;
    std::string m_tag;
    ResponseCallback m_callback;
};

}  // namespace engine
