// Fetches pictures by tag and hands each finished one to a callback on the
// game thread. It is the text and the picture listener of its tags: a
// redirect (302) to an http or https address is followed once, any other
// target is ignored. Pictures are also cached in the writable folder's
// "download/" (ImageJob), where cachedPicturePath finds them.
//
// The owner removes the downloader's registrations and then deletes it; the
// destructor removes them too, and a callback still queued for the game
// thread is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/HttpTagDelegate.h"
#include "services/ImageDelegate.h"

class ImageDownloader : public HttpTagDelegate, public ImageDelegate {
public:
    using Callback = std::function<void(const std::string& tag, engine::Texture2D* texture)>;
    // The size asked for with every first request.
    static constexpr const char* kPictureSide = "128";

    explicit ImageDownloader(const std::string& requestUrl);
    ~ImageDownloader() override;

    // Asks requestUrl?height=128&width=128 for the tag's picture; `callback`
    // replaces the one for all tags.
    void reqeust(const std::string& tag, Callback callback);

    void doTag(const std::string& tag, const char* data) override;
    void showImg(const std::string& tag, engine::Texture2D* texture) override;
    virtual std::string getRequestUrl() const { return requestUrl; }
    virtual void setRequestUrl(const std::string& url) { requestUrl = url; }

    // The cached picture of a tag: "download/<tag>.png" when it exists, else
    // the ".jpg" path (which may not exist); "" for a tag that is no safe
    // file name.
    static std::string cachedPicturePath(const std::string& tag);

private:
    std::string requestUrl;
    Callback callback;
    // lets callbacks queued for the game thread notice the downloader is gone
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
