/*
 * Turns one finished HTTP request into a picture for the listener of its tag. httpReonseCB sorts
 * the answer in a fixed order: failed transfer, 302, other codes than 200, then a body to decode.
 * Listeners are told before their registration is dropped, since HttpTagHandler finds them by tag
 * only while they are registered. They are dropped without being destroyed, so the objects stay
 * with their owners.
 */
#include "services/ImageJob.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "services/HttpTagHandler.h"

namespace {

constexpr size_t kLoggedBodyBytes = 200;

// Enough of an error body to tell what the server said, never all of it.
std::string bodyForLog(const engine::HttpResponse* response) {
    // Cut by bytes; unprintable ones then become '.', so a line break or binary data in the body
    // cannot split the log line.
    std::string text = response->getResponseDataString().substr(0, kLoggedBodyBytes);
    for (char& c : text)
        if (!std::isprint(static_cast<unsigned char>(c))) c = '.';
    return text;
}

}  // namespace

// The accepted characters include no '.', '/' or '\', so a tag cannot bring a path or an extension
// of its own: "icon_7" passes, "a/b" and "" do not.
bool ImageJob::isSafeFileName(const std::string& tag) {
    if (tag.empty() || tag.size() > kMaxTagLength) return false;
    for (char c : tag)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

std::string ImageJob::downloadDirectory() {
    return engine::FileUtils::getInstance()->getWritablePath() + kDownloadDir;
}

void ImageJob::httpReonseCB(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    const std::string answerTag = logAnswer(response);
    HttpTagHandler* handler = HttpTagHandler::getInstance();

    if (!response->isSucceed()) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->getErrorBuffer());
        handler->removeImgDelegate(answerTag, false);
        handler->removeDelegate(answerTag, false);
        return;
    }
    const long code = response->getResponseCode();
    if (code == 302) {
        handler->notify(answerTag, redirectTarget(response).c_str());
        // The picture registration stays for the job that follows the redirect. The text one goes,
        // so a second 302 for the tag finds no listener unless one is added again.
        handler->removeDelegate(answerTag, false);
        return;
    }
    if (code != 200) {
        engine::log("reponse error:%s", bodyForLog(response).c_str());
        engine::log("error buffer: %s", response->getErrorBuffer());
        handler->removeImgDelegate(answerTag, false);
        return;
    }

    const std::vector<char>& body = response->getResponseData();
    engine::Image image;
    if (image.initWithImageData(reinterpret_cast<const uint8_t*>(body.data()), body.size(), "picture " + answerTag)) {
        const char* extension = image.getFormat() == engine::Image::Format::JPEG ? ".jpg" : ".png";
        if (isSafeFileName(answerTag)) {
            engine::FileUtils* files = engine::FileUtils::getInstance();
            const std::string dir = downloadDirectory();
            if (!files->isDirectoryExist(dir)) files->createDirectory(dir);
            image.saveToFile(dir + answerTag + extension, true);
        } else {
            engine::log("ImageJob: tag \"%s\" is no safe file name (letters, digits, '-', '_'); picture not saved",
                        answerTag.substr(0, kMaxTagLength).c_str());
        }
        // Read into locals first: the order in which call arguments are evaluated is not fixed, so
        // they might otherwise be read after takeData.
        const int width = image.getWidth(), height = image.getHeight();
        // kept alive while the listener is told
        engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::createWithPixels(width, height, image.takeData()));
        if (texture) {
            engine::log("Texture2D init ok!");
            handler->notify(answerTag, texture.get());
        }
    }
    // Reached also when decoding or making the texture failed; the listener then gets no call.
    handler->removeImgDelegate(answerTag, false);
}
