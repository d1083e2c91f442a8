// The process-wide registry of who waits for which HTTP answer: at most one
// text listener and one picture listener per tag. It does not own them; it
// deletes one only when asked to (removeDelegate with destroy).
//
// Guarded by a recursive lock held while adding, removing and notifying, so
// a listener may register or remove from inside its own notification.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "app/Singleton.h"
#include "services/HttpTagDelegate.h"
#include "services/ImageDelegate.h"

class HttpTagHandler : public Singleton<HttpTagHandler> {
public:
    // A tag already present keeps its first listener; null is ignored.
    void addDelegate(const std::string& tag, HttpTagDelegate* delegate);
    void addImgDelegate(const std::string& tag, ImageDelegate* delegate);

    // The tag's listener, if any, gets the answer.
    void notify(const std::string& tag, const char* data);
    void notify(const std::string& tag, engine::Texture2D* texture);

    // Drops the tag's registration. With `destroy` the listener is deleted,
    // after every other registration of it (text or picture) is dropped too,
    // so nothing is left pointing at it.
    void removeDelegate(const std::string& tag, bool destroy);
    void removeImgDelegate(const std::string& tag, bool destroy);
    // Drops every registration of the listener (its owner, before deleting it).
    void removeDelegate(HttpTagDelegate* delegate);
    void removeImgDelegate(ImageDelegate* delegate);

    bool hasDelegate(const std::string& tag);
    bool hasImgDelegate(const std::string& tag);

protected:
    friend class Singleton<HttpTagHandler>;
    HttpTagHandler() = default;

private:
    std::recursive_mutex lock;
    std::map<std::string, HttpTagDelegate*> delegates;
    std::map<std::string, ImageDelegate*> imgDelegates;
};
