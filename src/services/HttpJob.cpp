/*
 * Carries one request from parameters to listener. request() builds the engine request and gives
 * it a callback that owns the job; the answer then enters httpReonseCB, which turns it into text,
 * passes that to the tag's listener and finally destroys the listener. The tag is the only link
 * between job and listener, so the listener has to be registered under it before the answer
 * arrives.
 */
#include "services/HttpJob.h"

#include <cctype>

#include "app/StringUtils.h"
#include "engine/base/Log.h"
#include "services/HttpTagHandler.h"

namespace {

// Text made only of blanks gives "". The casts are needed because isspace is undefined for
// negative char values.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// headers whose values may carry secrets
bool isSecretHeader(const std::string& name) {
    for (const char* secret : {"Set-Cookie", "Cookie", "Authorization", "Proxy-Authorization", "WWW-Authenticate"})
        if (sameName(name, secret)) return true;
    return false;
}

}  // namespace

HttpJob::HttpJob(const std::string& url, const Params& params, const std::string& tag,
                 engine::HttpRequest::Type requestType)
    : url(url), params(params), tag(tag), requestType(requestType) {}

HttpJob::~HttpJob() = default;

std::string HttpJob::parmToStr(const Params& params) {
    std::string text;
    // The map's order makes the text the same for equal parameters. An empty value still gives
    // "key=".
    for (const auto& [key, value] : params) {
        if (!text.empty()) text += "&";
        text += key + "=" + value;
    }
    return text;
}

// With parameter b=2, a GET of "list" asks for "list?b=2" and one of "list?a=1" for
// "list?a=1&b=2". Other request types, and a GET without parameters, use the url as it is.
std::string HttpJob::requestAddress() const {
    const std::string data = parmToStr(params);
    if (requestType != engine::HttpRequest::Type::GET || data.empty()) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + data;
}

void HttpJob::request() {
    // Gives null when no shared_ptr owns the job, which is also the case inside a constructor, so
    // a subclass cannot send from there.
    std::shared_ptr<HttpJob> self = weak_from_this().lock();
    if (!self) {
        engine::log("HttpJob: \"%s\" is not held by a shared_ptr and could not outlive its answer; not sent",
                    tag.c_str());
        return;
    }
    auto* httpRequest = new engine::HttpRequest();
    httpRequest->setRequestData(parmToStr(params));
    httpRequest->setUrl(requestAddress());
    httpRequest->setRequestType(requestType);
    httpRequest->setTag(tag);
    // the callback holds the job until its answer has been handled
    httpRequest->setResponseCallback([self](engine::HttpClient* client, engine::HttpResponse* response) {
        self->httpReonseCB(client, response);
    });
    engine::HttpClient::getInstance()->send(httpRequest);
    // Ends this method's own hold on the request, so it must come after send() and the request
    // must not be touched afterwards.
    httpRequest->release();
}

std::string HttpJob::redirectTarget(const engine::HttpResponse* response) {
    if (!response) return "";
    const std::vector<std::string> lines = splits(response->getResponseHeaderText(), "\n");
    engine::log("header lensize:%d", static_cast<int>(lines.size()));
    std::string target;
    bool found = false;
    for (const std::string& line : lines) {
        const auto [rawName, rawValue] = splitsOnce(line, ":");
        const std::string name = trim(rawName);
        const std::string value = trim(rawValue);
        // Every header is logged, even after the target is found, so values of secret headers are
        // replaced and the others go through loggableUrl first.
        engine::log("parse header name:%s,value:%s", name.c_str(),
                    isSecretHeader(name) ? "(hidden)" : engine::HttpClient::loggableUrl(value).c_str());
        // The first "Location" wins, even if its value is empty; the flag is what tells that case
        // from none found.
        if (!found && sameName(name, "Location")) {
            target = value;
            found = true;
        }
    }
    return target;
}

// The response must not be null. Without a request attached the tag is "", and the code is logged
// all the same.
std::string HttpJob::logAnswer(engine::HttpResponse* response) {
    const std::string requestTag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    if (!requestTag.empty()) engine::log("%s completed", requestTag.c_str());
    engine::log("response code: %d", static_cast<int>(response->getResponseCode()));
    return requestTag;
}

// A null response returns early: the listener is neither told nor removed. Any other outcome
// reaches it, with "" for failures and for codes other than 200 and 302.
void HttpJob::httpReonseCB(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    const std::string answerTag = logAnswer(response);
    std::string result;
    if (!response->isSucceed()) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->getErrorBuffer());
    } else if (response->getResponseCode() == 200) {
        result = response->getResponseDataString();
    } else if (response->getResponseCode() == 302) {
        result = redirectTarget(response);
    }
    HttpTagHandler* handler = HttpTagHandler::getInstance();
    handler->notify(answerTag, result.c_str());
    // a text listener of a plain job is used once
    handler->removeDelegate(answerTag, true);
}
