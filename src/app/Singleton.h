// The game's singletons: created on first use, alive until the process ends.
// Not locked: every user runs on the main thread.
#pragma once

template <class T>
class Singleton {
public:
    static T* getInstance() {
        static T* instance = new T();
        return instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};
