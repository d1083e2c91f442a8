// What was made of the files of the asset tree, kept while the tree is fixed
// (FileUtils::setFixedAssets): a campaign simulation builds the same screens,
// effects and armatures in every battle, and parses each of their files once.
// A file outside the tree (the writable folder) is read every time, and a
// tree no longer fixed makes the cache forget what it kept. Safe on any
// thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/FileUtils.h"

namespace engine {

template <class T>
class FixedAssetCache {
public:
    // The reading of `file`: the one kept, or a fresh T filled by
    // `parse(T&)`, which says whether it may be kept (a failed reading is
    // not: the next call reads the file again, and tells its fault again).
    template <class Parse>
    std::shared_ptr<const T> get(const std::string& file, Parse&& parse) {
        FileUtils* files = FileUtils::getInstance();
        // keyed by the name and where it leads (the search paths may change)
        const std::string found = files->fixedPathFor(file);
        const std::string key = found.empty() ? found : file + "\n" + found;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!files->isFixedAssets()) m_kept.clear();
            if (auto hit = key.empty() ? m_kept.end() : m_kept.find(key); hit != m_kept.end()) return hit->second;
        }
        auto value = std::make_shared<T>();
        if (parse(*value) && !key.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_kept.emplace(key, value);
        }
        return value;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const T>> m_kept;
};

}  // namespace engine
