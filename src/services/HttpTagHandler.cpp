/*
 * Keeps two registries, one for text listeners and one for picture listeners, each looked up by
 * tag when an answer is announced. One lock guards both. It has to be recursive, because listeners
 * are called with it held and may call back in, and because the destroying removals call the other
 * removal methods. The registries hold plain pointers: an object leaves them by tag, optionally
 * deleted, or by pointer, never deleted.
 */
#include "services/HttpTagHandler.h"

void HttpTagHandler::addDelegate(const std::string& tag, HttpTagDelegate* delegate) {
    if (!delegate) return;
    std::lock_guard<std::recursive_mutex> guard(lock);
    delegates.emplace(tag, delegate);
}

void HttpTagHandler::addImgDelegate(const std::string& tag, ImageDelegate* delegate) {
    if (!delegate) return;
    std::lock_guard<std::recursive_mutex> guard(lock);
    imgDelegates.emplace(tag, delegate);
}

void HttpTagHandler::notify(const std::string& tag, const char* data) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = delegates.find(tag);
    // Null data becomes "", so a listener can read the text unchecked. The iterator is not used
    // after the call, so the listener may remove its own entry. Other threads wait until it
    // returns.
    if (it != delegates.end()) it->second->doTag(tag, data ? data : "");
}

void HttpTagHandler::notify(const std::string& tag, engine::Texture2D* texture) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = imgDelegates.find(tag);
    // Unlike the text, a null texture is passed on as it is, so showImg has to expect it.
    if (it != imgDelegates.end()) it->second->showImg(tag, texture);
}

void HttpTagHandler::removeDelegate(const std::string& tag, bool destroy) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = delegates.find(tag);
    if (it == delegates.end()) return;
    HttpTagDelegate* delegate = it->second;
    delegates.erase(it);
    // Without destroy only this tag's entry goes; the object lives on and may still be registered
    // under other tags.
    if (!destroy) return;
    // One object may stand under several tags and in both registries. All its entries must go
    // before the delete, or a later notify would call a dead object; the cast too needs it alive.
    removeDelegate(delegate);
    if (auto* picture = dynamic_cast<ImageDelegate*>(delegate)) removeImgDelegate(picture);
    delete delegate;
}

void HttpTagHandler::removeImgDelegate(const std::string& tag, bool destroy) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = imgDelegates.find(tag);
    if (it == imgDelegates.end()) return;
    ImageDelegate* delegate = it->second;
    imgDelegates.erase(it);
    if (!destroy) return;
    removeImgDelegate(delegate);
    if (auto* text = dynamic_cast<HttpTagDelegate*>(delegate)) removeDelegate(text);
    delete delegate;
}

void HttpTagHandler::removeDelegate(HttpTagDelegate* delegate) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (auto it = delegates.begin(); it != delegates.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = it->second == delegate ? delegates.erase(it) : std::next(it);
    }
}

void HttpTagHandler::removeImgDelegate(ImageDelegate* delegate) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (auto it = imgDelegates.begin(); it != imgDelegates.end();) {
        it = it->second == delegate ? imgDelegates.erase(it) : std::next(it);
    }
}

bool HttpTagHandler::hasDelegate(const std::string& tag) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return delegates.count(tag) > 0;
}

bool HttpTagHandler::hasImgDelegate(const std::string& tag) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return imgDelegates.count(tag) > 0;
}
