// Process-wide pools of battle objects, made ten at a time.
//
// GameObjPool<Pool, Obj, Info> keeps one general list. The bonus pool hands
// objects out of it; the keyed pools (bullets, monsters) keep a stock list per
// key instead and use the general list as the release list, where destroyed
// objects wait to be freed in bulk.
//
// Ownership: a waiting object is owned by its stock list, a live one by the
// battle (its parent and its typed list), a destroyed one by the release
// list. acquireObject hands the object out autoreleased; the caller places it
// in the same frame.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

template <class Pool, class Obj, class Info>
class GameObjPool {
public:
    static constexpr int kChunkSize = 10;
    // the release list is examined once this many objects came back...
    static constexpr int kReturnsBeforeCheck = 9;
    // ...and emptied only when it holds more than this many
    static constexpr size_t kReleaseThreshold = 49;

    // Created on first use and kept until the process ends.
    static Pool* getInstance() {
        static Pool* instance = new Pool();
        return instance;
    }

    // Takes an object for the key (making a chunk when there is none) and
    // initialises it with the key; null when none can be made.
    virtual Obj* acquireObject(const Info& info) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_objects.empty()) allocateChunk(info);
        m_size = static_cast<int>(m_objects.size());
        if (m_objects.empty()) return nullptr;
        engine::RefPtr<Obj> object = m_objects.front();
        m_objects.erase(m_objects.begin());
        return handOut(object, info);
    }
    // Empties the general list.
    virtual void removeAllObjects() {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_objects.clear();
    }
    // Makes up to ten objects for the key into the general list.
    virtual void allocateChunk(const Info& info) {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_objects.reserve(m_objects.size() + kChunkSize);
        for (int i = 0; i < kChunkSize; ++i)
            if (Obj* object = createObject(info)) m_objects.emplace_back(object);
    }

    // A destroyed object joins the release list (keyed pools).
    void releaseObject(Obj* object) {
        if (!object) return;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_objects.emplace_back(object);
        ++m_returnCount;
    }
    // Once per battle frame: after more than nine returns, frees the release
    // list when it holds more than 49 objects.
    void checkReleaseList() {
        std::vector<engine::RefPtr<Obj>> freed;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (m_returnCount <= kReturnsBeforeCheck) return;
            m_returnCount = 0;
            if (m_objects.size() > kReleaseThreshold) freed.swap(m_objects);
        }
        // freed outside the lock: a destructor may reach the pool again
    }

    // Frees the general list at once and forgets the returns (end of a run).
    void clearReleaseList() {
        std::vector<engine::RefPtr<Obj>> freed;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        freed.swap(m_objects);
        m_returnCount = 0;
    }

    size_t getGeneralCount() const {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_objects.size();
    }
    int getReturnCount() const { return m_returnCount; }

protected:
    GameObjPool() = default;
    virtual ~GameObjPool() = default;
    GameObjPool(const GameObjPool&) = delete;
    GameObjPool& operator=(const GameObjPool&) = delete;

    // One new object of the class the key selects, or null.
    virtual Obj* createObject(const Info& info) = 0;

    // Gives the stock's reference to the caller and runs init(info).
    Obj* handOut(engine::RefPtr<Obj>& object, const Info& info) {
        if (!object->init(info)) {
            engine::log("GameObjPool: init of a pooled object failed; nothing handed out");
            return nullptr;
        }
        object->retain();
        object->autorelease();
        return object.get();
    }

    std::vector<engine::RefPtr<Obj>> m_objects;  // the general list
    int m_size = 0;         // the list's size at the last acquire
    int m_returnCount = 0;  // objects returned since the last check
    mutable std::recursive_mutex m_mutex;
};

// A pool with a stock list per key; Less orders the keys.
template <class Pool, class Obj, class Info, class Less>
class KeyedObjPool : public GameObjPool<Pool, Obj, Info> {
    using Base = GameObjPool<Pool, Obj, Info>;

public:
    Obj* acquireObject(const Info& info) override {
        std::lock_guard<std::recursive_mutex> lock(this->m_mutex);
        auto it = m_stock.find(info);
        if (it == m_stock.end() || it->second.empty()) {
            allocateChunk(info);
            it = m_stock.find(info);
        }
        this->m_size = static_cast<int>(this->m_objects.size());
        if (it == m_stock.end() || it->second.empty()) return nullptr;
        engine::RefPtr<Obj> object = it->second.front();
        it->second.erase(it->second.begin());
        return this->handOut(object, info);
    }
    // Empties every stock list and forgets all keys.
    void removeAllObjects() override {
        std::map<Info, std::vector<engine::RefPtr<Obj>>, Less> freed;
        {
            std::lock_guard<std::recursive_mutex> lock(this->m_mutex);
            freed.swap(m_stock);
        }
    }
    void allocateChunk(const Info& info) override {
        std::lock_guard<std::recursive_mutex> lock(this->m_mutex);
        for (int i = 0; i < Base::kChunkSize; ++i) {
            auto& list = m_stock[info];
            if (list.capacity() < static_cast<size_t>(Base::kChunkSize)) list.reserve(Base::kChunkSize);
            if (Obj* object = this->createObject(info)) list.emplace_back(object);
        }
    }

    // Waiting objects of the key (0 for an unknown key).
    size_t getStockCount(const Info& info) const {
        std::lock_guard<std::recursive_mutex> lock(this->m_mutex);
        auto it = m_stock.find(info);
        return it == m_stock.end() ? 0 : it->second.size();
    }
    size_t getKeyCount() const {
        std::lock_guard<std::recursive_mutex> lock(this->m_mutex);
        return m_stock.size();
    }

protected:
    std::map<Info, std::vector<engine::RefPtr<Obj>>, Less> m_stock;
};
