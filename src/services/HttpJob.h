// One HTTP request identified by a text tag. When the answer comes (on the
// game thread), the job hands its result to the tag's listener in the
// HttpTagHandler registry; a plain job gives text: the body for 200, the
// redirect target for 302, "" otherwise.
//
//   auto job = std::make_shared<HttpJob>(url, params, "scores", engine::HttpRequest::Type::GET);
//   job->request();
//
// A job is held by a shared_ptr: request() keeps it alive until its answer
// has been handled, so the sender may drop it at once.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"

class HttpJob : public std::enable_shared_from_this<HttpJob> {
public:
    using Params = std::map<std::string, std::string>;

    HttpJob(const std::string& url, const Params& params, const std::string& tag,
            engine::HttpRequest::Type requestType);
    virtual ~HttpJob();

    // The answer (or the failure) of this job's request.
    virtual void httpReonseCB(engine::HttpClient* client, engine::HttpResponse* response);

    // Sends the request: GET asks for url?params (the parameters also go as
    // the request's data), POST sends them as the body. Refused with a log
    // line when the job is not held by a shared_ptr.
    void request();

    const std::string& getUrl() const { return url; }
    const Params& getParams() const { return params; }
    const std::string& getTag() const { return tag; }
    engine::HttpRequest::Type getRequestType() const { return requestType; }

    // "key=value" pairs in ascending key order joined by "&", unescaped.
    static std::string parmToStr(const Params& params);
    // The address asked for: for GET the url with the parameter text after
    // "?" (or "&" when the url has a query already).
    std::string requestAddress() const;
    // The "Location" header of a redirect ("" when none), blanks and carriage
    // returns around it removed. Header names match in any case.
    static std::string redirectTarget(const engine::HttpResponse* response);

protected:
    // Logs the tag and the code; the tag the request carried.
    static std::string logAnswer(engine::HttpResponse* response);

    std::string url;
    Params params;
    std::string tag;
    engine::HttpRequest::Type requestType;
};
