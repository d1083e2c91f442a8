// The game's audio service in front of the engine's audio: the player's music
// and sound switches, a minimum interval between repeats of one effect, and
// handles for looped effects so they can be stopped by file and key.
// Main thread only, except preloadResource's own worker threads.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/Singleton.h"

struct MusicEffectInfo {
    float minInterval = 0;
    float elapsed = 0;  // seconds since the file last played through the interval rule
    std::string path;
};

class GameMusicTools : public Singleton<GameMusicTools> {
public:
    // Case-insensitive path hash (FNV-style, upper-casing ASCII).
    static uint32_t compute_value(const char* path);

    void playBgMusic(const char* path);
    void doPlayMusic(const char* path, bool loop);
    void stopBGMusic();
    void pauseBGM();
    void resumeBGM();

    // Plays unless sound is off or the file played less than its interval
    // ago (the interval given on the file's first call).
    void playSoundEffect(const char* path, int key, bool loop, float minInterval);
    void doPlayEffect(const char* path, int key, bool loop);
    void stopSoundEffect(const char* path, int key);
    void stopAllEffect();
    void pauseAllEffect();
    void resumeAllEffect();
    void setMusicVolume(float volume);
    void setEffectVolume(float volume);

    // Adds dt to every file's elapsed time.
    void SoundEffectControl(float dt);

    void addPreloadBgResource(const char* path);
    void addPreloadEffResource(const char* path);
    void unloadResource();
    void preloadResource();

    size_t getEffectInfoCount() const { return m_effectInfos.size(); }
    size_t getLoopedHandleCount() const { return m_loopedEffects.size(); }

protected:
    friend class Singleton<GameMusicTools>;
    GameMusicTools() = default;

private:
    std::map<uint32_t, MusicEffectInfo> m_effectInfos;
    std::map<int, unsigned> m_loopedEffects;  // key + hash(path) -> engine effect id
    std::vector<std::string> m_preloadMusic;
    std::vector<std::string> m_preloadEffects;
};
