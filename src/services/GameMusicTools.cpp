/*
 * Music and effects take separate paths to the engine's audio here. Music is stopped and replaced,
 * one track at a time. An effect first passes the sound switch and an interval check in
 * m_effectInfos, keyed by the path's hash; if it loops, its engine id goes into m_loopedEffects
 * under key plus hash, where stopSoundEffect looks for it. The interval check relies on
 * SoundEffectControl being called regularly with the time passed.
 */
#include "services/GameMusicTools.h"

#include <algorithm>
#include <thread>

#include "data/GameConfig.h"
#include "engine/audio/AudioEngine.h"

// Multiplies before it mixes in each byte and wraps at 32 bits. Upper-casing makes "ab" and "AB"
// equal: 'A' gives 0x41, the multiplication 0x41006653, and 'B' (0x42) mixed in 0x41006611. Null
// and "" both give 0.
uint32_t GameMusicTools::compute_value(const char* path) {
    uint32_t h = 0;
    if (!path) return h;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p) {
        h *= 16777619u;
        unsigned char c = *p;
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        h ^= c;
    }
    return h;
}

void GameMusicTools::playBgMusic(const char* path) {
    if (!path || !GameConfig::getInstance()->getMusicOn()) return;
    std::string music = path;
    // .wav music ships as .ogg beside it
    size_t wav = music.find(".wav");
    // Keeps the dot and drops whatever follows the first ".wav": "music/a.wav" is cut after 8
    // characters to "music/a." and becomes "music/a.ogg".
    if (wav != std::string::npos) music = music.substr(0, wav + 1) + "ogg";
    doPlayMusic(music.c_str(), true);
}

// Does not look at the music switch; playBgMusic does that. A null path just stops the current
// music.
void GameMusicTools::doPlayMusic(const char* path, bool loop) {
    auto* audio = engine::AudioEngine::getInstance();
    audio->stopBackgroundMusic(true);
    if (path) audio->playBackgroundMusic(path, loop);
}

void GameMusicTools::stopBGMusic() { engine::AudioEngine::getInstance()->stopBackgroundMusic(true); }
void GameMusicTools::pauseBGM() { engine::AudioEngine::getInstance()->pauseBackgroundMusic(); }
void GameMusicTools::resumeBGM() { engine::AudioEngine::getInstance()->resumeBackgroundMusic(); }

void GameMusicTools::playSoundEffect(const char* path, int key, bool loop, float minInterval) {
    if (!path || !GameConfig::getInstance()->getSoundOn()) return;
    const uint32_t h = compute_value(path);
    auto it = m_effectInfos.find(h);
    if (it == m_effectInfos.end()) {
        // The file's first call plays at once and fixes its interval; minInterval of later calls
        // is ignored until stopAllEffect clears the table. With sound off nothing is recorded.
        m_effectInfos.emplace(h, MusicEffectInfo{minInterval, 0.f, path});
        doPlayEffect(path, key, loop);
        return;
    }
    // With an interval of 0.5 and steps of 0.25, a repeat is dropped after one step and plays
    // after two, as 0.5 is not greater than 0.5. An interval of 0 never blocks.
    if (it->second.minInterval > it->second.elapsed) return;
    it->second.elapsed = 0;
    const std::string stored = it->second.path;
    doPlayEffect(stored.c_str(), key, loop);
}

void GameMusicTools::doPlayEffect(const char* path, int key, bool loop) {
    if (!path) return;
    unsigned id = engine::AudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
    if (!loop) return;
    // the key wraps like the unsigned sum it is
    const int slot = static_cast<int>(static_cast<uint32_t>(key) + compute_value(path));
    m_loopedEffects.emplace(slot, id);
}

// Path and key must be those the loop was started with, though the path's case may differ.
// One-shot effects have no slot, so for them nothing happens.
void GameMusicTools::stopSoundEffect(const char* path, int key) {
    if (!path) return;
    const int slot = static_cast<int>(static_cast<uint32_t>(key) + compute_value(path));
    auto it = m_loopedEffects.find(slot);
    if (it == m_loopedEffects.end()) return;
    engine::AudioEngine::getInstance()->stopEffect(it->second);
    m_loopedEffects.erase(it);
}

void GameMusicTools::stopAllEffect() {
    engine::AudioEngine::getInstance()->stopAllEffects();
    // Forgetting the intervals too makes each file's next call a first call again, played without
    // waiting.
    m_effectInfos.clear();
    m_loopedEffects.clear();
}

void GameMusicTools::pauseAllEffect() { engine::AudioEngine::getInstance()->pauseAllEffects(); }
void GameMusicTools::resumeAllEffect() { engine::AudioEngine::getInstance()->resumeAllEffects(); }
void GameMusicTools::setMusicVolume(float volume) {
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(volume);
}
void GameMusicTools::setEffectVolume(float volume) { engine::AudioEngine::getInstance()->setEffectsVolume(volume); }

void GameMusicTools::SoundEffectControl(float dt) {
    for (auto& entry : m_effectInfos) entry.second.elapsed += dt;
}

void GameMusicTools::addPreloadBgResource(const char* path) {
    if (path && std::find(m_preloadMusic.begin(), m_preloadMusic.end(), path) == m_preloadMusic.end())
        m_preloadMusic.push_back(path);
}

void GameMusicTools::addPreloadEffResource(const char* path) {
    if (path && std::find(m_preloadEffects.begin(), m_preloadEffects.end(), path) == m_preloadEffects.end())
        m_preloadEffects.push_back(path);
}

// The list itself is kept, so a later preloadResource loads the same effects again.
void GameMusicTools::unloadResource() {
    for (const auto& p : m_preloadEffects) engine::AudioEngine::getInstance()->unloadEffect(p);
}

void GameMusicTools::preloadResource() {
    // The workers read copies, not the members. Both are joined below, so the caller blocks until
    // the two lists are loaded.
    const std::vector<std::string> music = m_preloadMusic, effects = m_preloadEffects;
    std::thread musicThread([music] {
        for (const auto& p : music) engine::AudioEngine::getInstance()->preloadBackgroundMusic(p);
    });
    std::thread effectThread([effects] {
        for (const auto& p : effects) engine::AudioEngine::getInstance()->preloadEffect(p);
    });
    musicThread.join();
    effectThread.join();
}
