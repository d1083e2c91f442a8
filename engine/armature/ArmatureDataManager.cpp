/*
 * Loads armature exports, on the calling thread or on one worker thread, and keeps their armatures
 * findable by name. Both ways read through loadFile and end in registerFile, which fills two maps
 * that have to agree: armature name to data, and file to the names it owns. An async request goes
 * into a queue under the mutex, the worker parses it without the lock, and a task on the main
 * thread registers the result and runs the callback. The maps and progress counters have no lock,
 * so they belong to the main thread.
 */
#include "engine/armature/ArmatureDataManager.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FixedAssetCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

ArmatureDataManager* g_manager = nullptr;

// When `ok` is false, `error` holds the reason and `data` must not be registered.
struct Parsed {
    bool ok = false;
    ArmatureFileData data;
    std::string error;
};

Parsed parseFile(const std::string& file);

// Safe on any thread: only files and parsing. While the asset tree is
// fixed (FileUtils::setFixedAssets) a file is parsed once: the armatures
// are shared and never changed.
Parsed loadFile(const std::string& file) {
    // One cache serves both threads. Callers get a copy of the result, which stays cheap because
    // the armatures inside are shared pointers.
    static FixedAssetCache<Parsed> parsed;
    return *parsed.get(file, [&file](Parsed& out) {
        out = parseFile(file);
        return out.ok;
    });
}

Parsed parseFile(const std::string& file) {
    Parsed p;
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(file)) {
        p.error = "file not found";
        return p;
    }
    std::string text = files->getStringFromFile(file);
    if (text.empty()) {
        p.error = "empty file";
        return p;
    }
    p.ok = parseArmatureExport(text, file, p.data, p.error);
    return p;
}

}  // namespace

// The worker runs on a raw pointer to this object, so the destructor has to join it before the
// members go away.
struct ArmatureDataManager::Impl {
    struct Entry {
        std::string file;
        std::shared_ptr<const ArmatureData> data;
    };
    // The worker fills `result` and sets `done` under the lock and doesn't touch either again, so
    // finishJobs can read a finished job without it.
    struct Job {
        std::string file;
        AsyncCallback callback;
        bool done = false;
        Parsed result;
    };

    // main thread only
    std::map<std::string, Entry> byName;
    // An entry, even with an empty list, is what makes isFileLoaded true.
    std::map<std::string, std::vector<std::string>> namesByFile;
    int asyncAsked = 0, asyncDone = 0;

    // shared with the worker
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::shared_ptr<Job>> queue;     // asked, in order
    // Jobs before this index are parsed or being parsed, those from it on are waiting. Popping the
    // front therefore has to lower it by one.
    size_t nextToParse = 0;                     // index into queue
    bool parsing = false;
    bool quit = false;
    std::thread worker;

    // A parse under way is finished first, then the worker leaves; jobs still waiting are dropped
    // without their callback.
    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    void registerFile(const std::string& file, const Parsed& parsed) {
        // Returning before unregisterFile means a failed reload keeps what the file registered
        // earlier.
        if (!parsed.ok) {
            log("ArmatureDataManager: cannot load %s: %s", file.c_str(), parsed.error.c_str());
            return;
        }
        // Clears the file's old names, so an armature that is no longer in a reloaded export
        // disappears.
        unregisterFile(file);
        // sheets first, so the displays find their frames
        for (const std::string& sheet : parsed.data.spriteSheets) {
            if (!FileUtils::getInstance()->isFileExist(sheet)) {
                log("ArmatureDataManager: %s: sprite sheet %s not found", file.c_str(), sheet.c_str());
                continue;
            }
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
        std::vector<std::string>& names = namesByFile[file];
        for (const auto& data : parsed.data.armatures) {
            auto old = byName.find(data->name);
            // a name now comes from this file: the old file no longer owns it
            if (old != byName.end() && old->second.file != file) {
                // Touching another entry here leaves `names` valid, because std::map references
                // survive changes to other elements.
                auto& oldNames = namesByFile[old->second.file];
                oldNames.erase(std::remove(oldNames.begin(), oldNames.end(), data->name), oldNames.end());
            }
            byName[data->name] = Entry{file, data};
            names.push_back(data->name);
        }
    }

    void unregisterFile(const std::string& file) {
        auto it = namesByFile.find(file);
        if (it == namesByFile.end()) return;
        for (const std::string& name : it->second) {
            auto e = byName.find(name);
            // The file comparison keeps an armature that another file has since taken over.
            if (e != byName.end() && e->second.file == file) byName.erase(e);
        }
        namesByFile.erase(it);
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || nextToParse < queue.size(); });
            if (quit) return;
            // The job stays in the queue while it is parsed, which is how finishJobs keeps the
            // asked order.
            std::shared_ptr<Job> job = queue[nextToParse++];
            parsing = true;
            // Parsing without the lock lets the main thread go on queuing files meanwhile.
            lock.unlock();
            Parsed parsed = loadFile(job->file);
            lock.lock();
            job->result = std::move(parsed);
            job->done = true;
            parsing = false;
            postFinish();
            idle.notify_all();
        }
    }

    // Called with the lock held: asks the main thread to take finished jobs.
    void postFinish() {
        if (Director* d = Director::getInstanceIfExists())
            d->runOnMainThread([] {
                // The manager may have been destroyed before this task runs, hence the check.
                if (g_manager) g_manager->m_impl->finishJobs();
            });
    }

    // Main thread: registers and calls back finished jobs, in asked order.
    void finishJobs() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Stops at the first unfinished job.
                if (queue.empty() || !queue.front()->done) return;
                job = queue.front();
                queue.pop_front();
                --nextToParse;
            }
            // Runs outside the lock, so a callback may ask for further files without a deadlock.
            registerFile(job->file, job->result);
            ++asyncDone;
            // With 4 files asked, the second to finish reports 2 / 4 = 0.5. Failed files count as
            // well, so the last one still reports 1.
            float percent = asyncAsked > 0 ? float(asyncDone) / float(asyncAsked) : 1.f;
            // Reset before the callback, so a file it asks for starts a new count.
            if (asyncDone >= asyncAsked) asyncAsked = asyncDone = 0;
            if (job->callback) job->callback(percent);
        }
    }
};

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!g_manager) g_manager = new ArmatureDataManager();
    return g_manager;
}

void ArmatureDataManager::destroyInstance() {
    delete g_manager;
    g_manager = nullptr;
}

ArmatureDataManager::ArmatureDataManager() : m_impl(std::make_unique<Impl>()) {}

ArmatureDataManager::~ArmatureDataManager() = default;

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    Parsed parsed = loadFile(file);
    m_impl->registerFile(file, parsed);
    return parsed.ok;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& file, AsyncCallback callback) {
    // the worker hands results to the director's main-thread queue: make
    // sure there is one while we are on the main thread
    Director::getInstance();
    ++m_impl->asyncAsked;
    auto job = std::make_shared<Impl::Job>();
    job->file = file;
    job->callback = std::move(callback);
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->queue.push_back(std::move(job));
        // Started by the first request only. The new thread needs the mutex held here, so it waits
        // until this block ends.
        if (!m_impl->worker.joinable()) m_impl->worker = std::thread([impl = m_impl.get()] { impl->run(); });
    }
    m_impl->wake.notify_one();
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) { m_impl->unregisterFile(file); }

bool ArmatureDataManager::isFileLoaded(const std::string& file) const { return m_impl->namesByFile.count(file) > 0; }

// The caller shares ownership, so the data outlives its removal from the manager.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = m_impl->byName.find(name);
    return it == m_impl->byName.end() ? nullptr : it->second.data;
}

std::vector<std::string> ArmatureDataManager::getArmatureNames() const {
    std::vector<std::string> names;
    for (const auto& e : m_impl->byName) names.push_back(e.first);
    return names;
}

// Async loads still queued are not cancelled and register when they finish.
void ArmatureDataManager::removeAll() {
    m_impl->byName.clear();
    m_impl->namesByFile.clear();
}

// Waits for parsing only: registration and callbacks still follow in finishJobs on the main
// thread. Returns at once when nothing is queued.
void ArmatureDataManager::waitForAsyncLoads() {
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    m_impl->idle.wait(lock, [this] { return m_impl->nextToParse >= m_impl->queue.size() && !m_impl->parsing; });
}

}  // namespace engine
