// The answer to one HttpRequest, built by the HTTP client on the main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class HttpResponse : public Ref {
public:
    // The response keeps its request alive.
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}

    HttpRequest* getHttpRequest() const { return m_request.get(); }

    // True when the server answered, whatever the status code; false when no
    // answer came (name lookup, refused or dropped connection, timeout, TLS).
    bool isSucceed() const { return m_succeed; }
    // The HTTP status code; 0 when no answer came.
    long getResponseCode() const { return m_responseCode; }

    // The header block exactly as received: the status line, then one
    // "Name: value\r\n" line per header, then the empty line. With redirects
    // followed, only the last answer's block.
    const std::vector<char>& getResponseHeader() const { return m_header; }
    std::string getResponseHeaderText() const { return std::string(m_header.begin(), m_header.end()); }
    // The header lines without the status line, line ends removed.
    std::vector<std::string> getHeaderLines() const;
    // The value of the first header named `name` (any case), trimmed; "" when
    // absent.
    std::string getHeader(const std::string& name) const;
    bool hasHeader(const std::string& name) const;

    const std::vector<char>& getResponseData() const { return m_data; }
    std::string getResponseDataString() const { return std::string(m_data.begin(), m_data.end()); }

    // Why no answer came, with the transfer library's code ("curl error 7:
    // ..."); "" on success.
    const char* getErrorBuffer() const { return m_error.c_str(); }

    void setSucceed(bool succeed) { m_succeed = succeed; }
    void setResponseCode(long code) { m_responseCode = code; }
    void setResponseHeader(std::vector<char> header) { m_header = std::move(header); }
    void setResponseData(std::vector<char> data) { m_data = std::move(data); }
    void setErrorBuffer(const std::string& error) { m_error = error; }

protected:
    ~HttpResponse() override = default;

private:
    RefPtr<HttpRequest> m_request;
    bool m_succeed = false;
    long m_responseCode = 0;
    std::vector<char> m_header;
    std::vector<char> m_data;
    std::string m_error;
};

}  // namespace engine
