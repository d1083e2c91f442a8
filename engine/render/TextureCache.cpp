/*
 * Maps names to shared textures and decodes image files either at once or on one background
 * thread. Both ways of loading end in Impl::insert, which stores the texture under its resolved
 * path and remembers the caller's name as an alias. The worker only decodes: it posts a closure to
 * the director, and that closure touches the maps on the main thread. The mutex therefore covers
 * the queue and the busy count, not the maps, which must stay with the main thread.
 */
#include "engine/render/TextureCache.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {

struct TextureCache::Impl {
    // textures by resolved path (or by the key given to addTexture)
    std::unordered_map<std::string, RefPtr<Texture2D>> textures;
    // the names callers used, to their resolved path, as the search paths
    // stood at aliasGeneration (FileUtils' lookup generation)
    std::unordered_map<std::string, std::string> aliases;
    // The generation the aliases were recorded under; dropStaleAliases compares it with the
    // current one before names are looked up.
    uint64_t aliasGeneration = 0;

    // A name may resolve to another file once the search paths changed (a
    // language's folder put first): the names are forgotten, the textures kept.
    void dropStaleAliases() {
        const uint64_t now = FileUtils::getInstance()->getLookupGeneration();
        if (now == aliasGeneration) return;
        aliases.clear();
        aliasGeneration = now;
    }

    // One asynchronous request. The path is resolved before queueing, so the worker does no name
    // lookup.
    struct Job {
        std::string name;
        std::string path;  // "" when the file was not found
        std::function<void(Texture2D*)> callback;
    };
    // Guards queue, busy and the creation of worker. The textures and aliases maps are used
    // without it.
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> queue;
    size_t busy = 0;  // jobs taken by the worker and not yet handed over
    std::unique_ptr<std::thread> worker;

    // Tries the key as a stored path first, then follows a single alias. An alias whose texture is
    // gone gives null, so the caller goes on to load again.
    Texture2D* find(const std::string& key) const {
        auto it = textures.find(key);
        if (it != textures.end()) return it->second.get();
        auto alias = aliases.find(key);
        if (alias == aliases.end()) return nullptr;
        it = textures.find(alias->second);
        return it == textures.end() ? nullptr : it->second.get();
    }

    Texture2D* insert(const std::string& name, const std::string& path, Image& image) {
        // read the size before takeData empties the image: argument order is unspecified
        const int width = image.getWidth(), height = image.getHeight();
        // An empty image is accepted only in sizes-only mode; otherwise createWithPixels checks
        // the byte count and may return null, and then nothing is stored.
        Texture2D* texture = image.getData().empty() && Image::isSizesOnly()
                                 ? Texture2D::createSizeOnly(width, height, path)
                                 : Texture2D::createWithPixels(width, height, image.takeData(), path);
        if (!texture) return nullptr;
        // The map's reference keeps the autoreleased texture alive once the pool drains.
        textures[path] = texture;
        if (name != path) aliases[name] = path;
        return texture;
    }

    // Called with the mutex held, so two requests cannot both start a thread. The new thread waits
    // at its first lock until the caller lets go.
    void startWorker() {
        if (worker) return;
        worker = std::make_unique<std::thread>([this] { run(); });
        // the cache lives for the whole process; its worker just waits at exit
        worker->detach();
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate covers a wake-up without work, and also a job queued before the
                // worker began to wait.
                wake.wait(lock, [this] { return !queue.empty(); });
                job = std::move(queue.front());
                queue.pop_front();
                // Raised under the same lock that pops the job, so a waiter cannot see an empty
                // queue and a zero count while a decode is in progress.
                ++busy;
            }
            auto image = std::make_shared<Image>();
            if (!job.path.empty()) image->initWithFile(job.path);
            // Hand over before lowering busy: waitForAsyncLoads promises that finished jobs are
            // already in the main-thread queue. The decode itself runs unlocked, so callers can
            // keep queueing.
            deliver(std::move(job), std::move(image));
            {
                std::lock_guard<std::mutex> lock(mutex);
                --busy;
            }
            idle.notify_all();
        }
    }

    // Runs on the worker. A failed decode is posted too, so its callback still gets null in its
    // turn.
    void deliver(Job job, std::shared_ptr<Image> image) {
        Director* director = Director::getInstanceIfExists();
        if (!director) {
            log("TextureCache: no director to finish loading %s", job.name.c_str());
            return;
        }
        // The image is held by shared_ptr because std::function needs a closure that can be
        // copied.
        auto finish = [job = std::move(job), image = std::move(image)]() mutable {
            TextureCache* cache = TextureCache::getInstance();
            Impl* self = cache->m_impl;
            self->dropStaleAliases();
            // a synchronous load may have got there first
            Texture2D* texture = job.path.empty() ? nullptr : self->find(job.path);
            if (!texture && image->isValid()) texture = self->insert(job.name, job.path, *image);
            if (texture && job.name != job.path) self->aliases[job.name] = job.path;
            if (!texture) log("TextureCache: cannot load %s", job.name.c_str());
            if (job.callback) job.callback(texture);
        };
        director->runOnMainThread(std::move(finish));
    }
};

TextureCache* TextureCache::getInstance() {
    // Never deleted, so the Impl pointer held by the detached worker stays valid until the process
    // ends.
    static TextureCache* instance = new TextureCache();
    return instance;
}

TextureCache::TextureCache() : m_impl(new Impl()) {}

TextureCache::~TextureCache() { delete m_impl; }

Texture2D* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) {
        log("TextureCache: empty image name");
        return nullptr;
    }
    m_impl->dropStaleAliases();
    // The name is tried before the file lookup, so a repeated request costs only map searches.
    if (Texture2D* cached = m_impl->find(filename)) return cached;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        if (isFirstReport("TextureCache:" + filename)) log("TextureCache: image not found: %s", filename.c_str());
        return nullptr;
    }
    // Two names may resolve to one file; the second gets an alias to the existing texture instead
    // of another decode.
    if (Texture2D* cached = m_impl->find(path)) {
        m_impl->aliases[filename] = path;
        return cached;
    }
    Image image;
    if (!image.initWithFile(path)) {
        log("TextureCache: cannot load %s", filename.c_str());
        return nullptr;
    }
    return m_impl->insert(filename, path, image);
}

void TextureCache::addImageAsync(const std::string& filename, std::function<void(Texture2D*)> callback) {
    Impl::Job job;
    job.name = filename;
    job.path = filename.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(filename);
    if (job.path.empty() && isFirstReport("TextureCache:" + filename))
        log("TextureCache: image not found: %s", filename.c_str());
    job.callback = std::move(callback);
    // the worker hands its results to the director's main-thread queue
    Director::getInstance();
    // every request, cached or not, goes through the worker so completions
    // keep the order of the requests
    {
        // Queueing and starting the worker share one lock, while the notification comes after it
        // so that the woken thread can take the mutex.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->queue.push_back(std::move(job));
        m_impl->startWorker();
    }
    m_impl->wake.notify_one();
}

// Looks up without ever loading: a name that resolves to a file not yet cached gives null.
Texture2D* TextureCache::getTextureForKey(const std::string& filename) const {
    m_impl->dropStaleAliases();
    if (Texture2D* t = m_impl->find(filename)) return t;
    if (filename.empty()) return nullptr;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    return path.empty() ? nullptr : m_impl->find(path);
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (key.empty() || !texture) {
        log("TextureCache: addTexture needs a key and a texture");
        return;
    }
    // Replaces the texture already under this key. The key is stored as given, and find prefers it
    // to an alias of the same name.
    m_impl->textures[key] = texture;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = m_impl->textures.begin(); it != m_impl->textures.end();) {
        if (it->second.get() == texture) {
            // Copied because the erase destroys the entry's key, which is still needed to drop the
            // aliases leading to it. The loop goes on since one texture may be stored under
            // several keys.
            const std::string key = it->first;
            it = m_impl->textures.erase(it);
            for (auto a = m_impl->aliases.begin(); a != m_impl->aliases.end();)
                a = a->second == key ? m_impl->aliases.erase(a) : std::next(a);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& filename) {
    if (Texture2D* t = getTextureForKey(filename)) removeTexture(t);
}

void TextureCache::removeUnusedTextures() {
    // Collected first because removeTexture erases from the map this loop walks. A count of 1 is
    // the map's own reference.
    std::vector<Texture2D*> unused;
    for (const auto& entry : m_impl->textures)
        if (entry.second->getReferenceCount() == 1) unused.push_back(entry.second.get());
    for (Texture2D* t : unused) removeTexture(t);
}

void TextureCache::removeAllTextures() {
    // Gives up the cache's references only; textures retained elsewhere live on, and loads still
    // queued will add theirs later.
    m_impl->textures.clear();
    m_impl->aliases.clear();
}

size_t TextureCache::getTextureCount() const { return m_impl->textures.size(); }

void TextureCache::waitForAsyncLoads() {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    // Needs both conditions, since the last job leaves the queue before it is decoded. On return
    // the callbacks may still be waiting for the main thread to run them.
    m_impl->idle.wait(lock, [this] { return m_impl->queue.empty() && m_impl->busy == 0; });
}

}  // namespace engine
