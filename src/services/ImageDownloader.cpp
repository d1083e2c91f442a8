/*
 * Each picture travels from tag to callback through HttpTagHandler. reqeust registers the object
 * as text and picture listener and only then starts an ImageJob. A redirect comes back through
 * doTag, which starts a second job for the new address; a decoded picture comes back through
 * showImg, which queues the callback for the game thread. The tag ties these steps together, while
 * callback and requestUrl are single values shared by all tags of one downloader.
 */
#include "services/ImageDownloader.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "services/HttpTagHandler.h"
#include "services/ImageJob.h"

namespace {

bool isWebAddress(const std::string& text) {
    std::string head = text.substr(0, 8);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

ImageDownloader::ImageDownloader(const std::string& requestUrl) : requestUrl(requestUrl) {}

ImageDownloader::~ImageDownloader() {
    HttpTagHandler* handler = HttpTagHandler::getInstance();
    handler->removeDelegate(static_cast<HttpTagDelegate*>(this));
    handler->removeImgDelegate(static_cast<ImageDelegate*>(this));
}

void ImageDownloader::reqeust(const std::string& tag, Callback newCallback) {
    callback = std::move(newCallback);
    HttpTagHandler* handler = HttpTagHandler::getInstance();
    handler->addDelegate(tag, this);
    handler->addImgDelegate(tag, this);
    setImgName(tag);
    setTagName(tag);
    const HttpJob::Params side{{"width", kPictureSide}, {"height", kPictureSide}};
    std::make_shared<ImageJob>(requestUrl, side, tag, engine::HttpRequest::Type::GET)->request();
}

void ImageDownloader::doTag(const std::string& tag, const char* data) {
    const std::string target = data ? data : "";
    engine::log("get data:%s", engine::HttpClient::loggableUrl(target).c_str());
    if (!isWebAddress(target)) {
        if (!target.empty()) engine::log("ImageDownloader: \"%s\" is no http or https address; not followed", tag.c_str());
        return;
    }
    setRequestUrl(target);
    HttpTagHandler::getInstance()->addImgDelegate(tag, this);
    std::make_shared<ImageJob>(requestUrl, HttpJob::Params(), tag, engine::HttpRequest::Type::GET)->request();
}

void ImageDownloader::showImg(const std::string& tag, engine::Texture2D* texture) {
    engine::log("show img:%s", tag.c_str());
    engine::RefPtr<engine::Texture2D> kept(texture);
    std::weak_ptr<bool> alive = m_alive;
    Callback call = callback;
    // The lambda holds its own callback, tag and texture reference and no pointer to the
    // downloader. A callback replaced before it runs does not affect this picture.
    engine::Director::getInstance()->runOnMainThread([alive, call, tag, kept] {
        if (alive.expired() || !call) return;
        call(tag, kept.get());
    });
}

std::string ImageDownloader::cachedPicturePath(const std::string& tag) {
    // Checked before the tag is joined to a path, so a tag such as "../a" is not looked up on
    // disk.
    if (!ImageJob::isSafeFileName(tag)) return "";
    const std::string base = ImageJob::downloadDirectory() + tag;
    return engine::FileUtils::getInstance()->isFileExist(base + ".png") ? base + ".png" : base + ".jpg";
}
