/*
 * Imitates an audio device in memory: each command is first logged through record, then applied to
 * the music fields, a map of live effects by id and a list of loaded paths. The queries read that
 * state and leave no log entry. Nothing here ends with time: a sound lasts until a later call
 * stops, unloads or displaces it. Values that record has no parameter for, such as volume and
 * pitch, are written into the newest log entry right after it is added.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

namespace engine {

// Returns copies, so the result does not change when record later trims the log, unlike the list
// behind the reference that the other overload returns.
std::vector<SilentAudioBackend::Call> SilentAudioBackend::getCalls(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : m_calls)
        if (c.op == op) out.push_back(c);
    return out;
}

// Dropping half at once keeps the shifting of the vector rare: at 16384 entries the oldest 8192
// go, and the new call makes 8193. The new call is last on return, which the callers that use
// m_calls.back() rely on.
void SilentAudioBackend::record(const char* op, const std::string& path, unsigned id, bool flag) {
    // a long headless run plays thousands of sounds: keep only the newest
    if (m_calls.size() >= kKeptCalls) m_calls.erase(m_calls.begin(), m_calls.begin() + kKeptCalls / 2);
    Call c;
    c.op = op;
    c.path = path;
    c.id = id;
    c.flag = flag;
    m_calls.push_back(std::move(c));
}

bool SilentAudioBackend::isEffectPaused(unsigned id) const {
    auto it = m_effects.find(id);
    return it != m_effects.end() && it->second.paused;
}

bool SilentAudioBackend::isEffectLoaded(const std::string& fullPath) const {
    return std::find(m_loadedEffects.begin(), m_loadedEffects.end(), fullPath) != m_loadedEffects.end();
}

bool SilentAudioBackend::preloadMusic(const std::string& fullPath) {
    record("preloadMusic", fullPath);
    return true;
}

bool SilentAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    record("playMusic", fullPath, 0, loop);
    m_musicPath = fullPath;
    m_musicPlaying = true;
    m_musicPaused = false;
    m_musicLoop = loop;
    return true;
}

void SilentAudioBackend::stopMusic(bool releaseData) {
    // Recorded before the path can be cleared, so the log still names the track.
    record("stopMusic", m_musicPath, 0, releaseData);
    m_musicPlaying = false;
    m_musicPaused = false;
    if (releaseData) m_musicPath.clear();
}

void SilentAudioBackend::pauseMusic() {
    record("pauseMusic");
    if (m_musicPlaying) m_musicPaused = true;
}

void SilentAudioBackend::resumeMusic() {
    record("resumeMusic");
    m_musicPaused = false;
}

bool SilentAudioBackend::isMusicPlaying() const { return m_musicPlaying && !m_musicPaused; }

void SilentAudioBackend::setMusicVolume(float volume) {
    record("setMusicVolume");
    m_calls.back().volume = volume;
    m_musicVolume = volume;
}

bool SilentAudioBackend::preloadEffect(const std::string& fullPath) {
    record("preloadEffect", fullPath);
    if (!isEffectLoaded(fullPath)) m_loadedEffects.push_back(fullPath);
    return true;
}

void SilentAudioBackend::unloadEffect(const std::string& fullPath) {
    record("unloadEffect", fullPath);
    m_loadedEffects.erase(std::remove(m_loadedEffects.begin(), m_loadedEffects.end(), fullPath),
                          m_loadedEffects.end());
    // Live effects of the file end with it, paused ones too. Erasing returns the next iterator, so
    // the loop must not advance it again.
    for (auto it = m_effects.begin(); it != m_effects.end();)
        it = it->second.path == fullPath ? m_effects.erase(it) : std::next(it);
}

bool SilentAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                                    float gain) {
    record("playEffect", fullPath, id, loop);
    m_calls.back().pitch = pitch;
    m_calls.back().pan = pan;
    m_calls.back().gain = gain;
    if (!isEffectLoaded(fullPath)) m_loadedEffects.push_back(fullPath);
    // An id that is already live is replaced and starts unpaused.
    m_effects[id] = Effect{fullPath, loop, false};
    if (!loop) {
        // Loops are neither counted nor evicted. With loop 1 and one-shots 2 to 33 live, playing
        // one-shot 34 makes 33 one-shots, so the walk skips 1 and erases 2, the lowest one-shot
        // id.
        size_t oneShots = 0;
        for (const auto& e : m_effects) oneShots += e.second.loop ? 0 : 1;
        for (auto it = m_effects.begin(); oneShots > kMaxOneShots && it != m_effects.end();) {
            if (it->second.loop) {
                ++it;
            } else {
                it = m_effects.erase(it);
                --oneShots;
            }
        }
    }
    return true;
}

void SilentAudioBackend::stopEffect(unsigned id) {
    record("stopEffect", "", id);
    m_effects.erase(id);
}

void SilentAudioBackend::pauseEffect(unsigned id) {
    record("pauseEffect", "", id);
    auto it = m_effects.find(id);
    if (it != m_effects.end()) it->second.paused = true;
}

void SilentAudioBackend::resumeEffect(unsigned id) {
    record("resumeEffect", "", id);
    auto it = m_effects.find(id);
    if (it != m_effects.end()) it->second.paused = false;
}

void SilentAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    m_effects.clear();
}

void SilentAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
    for (auto& e : m_effects) e.second.paused = true;
}

void SilentAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
    // Effects that were paused one by one are resumed as well.
    for (auto& e : m_effects) e.second.paused = false;
}

bool SilentAudioBackend::isEffectPlaying(unsigned id) const {
    auto it = m_effects.find(id);
    return it != m_effects.end() && !it->second.paused;
}

void SilentAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume");
    m_calls.back().volume = volume;
    m_effectsVolume = volume;
}

}  // namespace engine
