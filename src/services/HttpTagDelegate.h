// A listener for the text answer of the HTTP jobs registered under a tag
// (HttpTagHandler).
#pragma once

#include <string>

class HttpTagDelegate {
public:
    virtual ~HttpTagDelegate() = default;
    // `data` is the answer's text ("" for a failure); valid during the call.
    // A listener that takes no text ignores it.
    virtual void doTag(const std::string& tag, const char* data) {}
    virtual std::string getTagName() const { return tagName; }
    virtual void setTagName(const std::string& name) { tagName = name; }

protected:
    std::string tagName;
};
