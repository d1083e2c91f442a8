/*
 * Forwards music and effect calls to the current backend, after checking their arguments. Calls
 * that start or preload a sound look the file up first, then take the lock, so a slow lookup does
 * not hold up other threads. The lock guards the backend pointer, the music name, the volumes and
 * the id counter. Volumes are kept here as well as in the backend, so that a newly installed one
 * can be given them.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A volume or gain in 0..1; `fallback` for values that are not numbers.
float clampUnit(float v, float fallback, const char* what) {
    // Tested first because std::clamp would let a NaN through, as its comparisons are all false.
    // Infinities are refused too, while 1.7 becomes 1.
    if (!std::isfinite(v)) {
        log("audio: %s is not a number, kept %.2f", what, static_cast<double>(fallback));
        return fallback;
    }
    return std::clamp(v, 0.f, 1.f);
}

}  // namespace

// The local static is built on first use, and simultaneous first calls still create only one
// instance.
AudioEngine* AudioEngine::getInstance() {
    // never destroyed: effects may still be stopped from static destructors
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

void AudioEngine::setBackend(AudioBackend* backend) {
    Lock lock(m_mutex);
    AudioBackend* old = backendLocked();
    AudioBackend* next = backend ? backend : &m_silent;
    // Null was turned into the silent backend above, so reinstalling the current output, or
    // passing null while silent, leaves the sound playing.
    if (old == next) return;
    // the old output would otherwise keep sounding with nobody to stop it
    old->stopAllEffects();
    old->stopMusic(false);
    // The silent backend is stored as null, so a non-null m_backend means an outside output.
    m_backend = next == &m_silent ? nullptr : next;
    AudioBackend* out = backendLocked();
    out->setMusicVolume(m_musicVolume);
    out->setEffectsVolume(m_effectsVolume);
    // The new output has not been given a track, so no name may remain.
    m_musicFile.clear();
}

AudioBackend* AudioEngine::getBackend() const {
    Lock lock(m_mutex);
    return backendLocked();
}

void AudioEngine::reset() {
    Lock lock(m_mutex);
    if (m_backend) {
        // The outside output must be silenced before the pointer is dropped, since nothing here
        // can reach it afterwards.
        m_backend->stopAllEffects();
        m_backend->stopMusic(true);
    }
    m_backend = nullptr;
    // Assigned in place, so its recorded calls are gone but pointers from getSilentBackend stay
    // valid. The id counter is not reset, so new effects do not start again at id 1.
    m_silent = SilentAudioBackend();
    m_musicFile.clear();
    m_musicVolume = m_effectsVolume = 1;
}

// Touches no members, which is why callers may run it before taking the lock.
std::string AudioEngine::resolve(const std::string& file, const char* what) {
    if (file.empty()) {
        log("audio: %s: empty file name", what);
        return {};
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    // The key joins operation and file, as in audio:playEffect:a.wav, so each operation reports a
    // missing file separately.
    if (full.empty() && isFirstReport(std::string("audio:") + what + ":" + file))
        log("audio: %s: file not found: %s", what, file.c_str());
    return full;
}

// --- background music ----------------------------------------------------

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    std::string full = resolve(file, "preloadBackgroundMusic");
    if (full.empty()) return;
    Lock lock(m_mutex);
    if (!backendLocked()->preloadMusic(full)) log("audio: cannot load music %s", file.c_str());
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string full = resolve(file, "playBackgroundMusic");
    // A file that is not found changes nothing: the current track plays on and keeps its name.
    if (full.empty()) return;
    Lock lock(m_mutex);
    if (backendLocked()->playMusic(full, loop)) {
        // Keeps the name as the caller gave it, not the resolved path.
        m_musicFile = file;
    } else {
        log("audio: cannot play music %s", file.c_str());
        m_musicFile.clear();
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    Lock lock(m_mutex);
    backendLocked()->stopMusic(releaseData);
    m_musicFile.clear();
}

void AudioEngine::pauseBackgroundMusic() {
    Lock lock(m_mutex);
    backendLocked()->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    Lock lock(m_mutex);
    backendLocked()->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    Lock lock(m_mutex);
    return backendLocked()->isMusicPlaying();
}

// Returns a copy made under the lock. A track that is paused or has run out keeps its name.
std::string AudioEngine::getBackgroundMusicFile() const {
    Lock lock(m_mutex);
    return m_musicFile;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    Lock lock(m_mutex);
    // Clamped under the lock because the fallback is the current volume: after 0.3, a NaN keeps
    // 0.3.
    m_musicVolume = clampUnit(volume, m_musicVolume, "music volume");
    backendLocked()->setMusicVolume(m_musicVolume);
}

float AudioEngine::getBackgroundMusicVolume() const {
    Lock lock(m_mutex);
    return m_musicVolume;
}

// --- sound effects -------------------------------------------------------

void AudioEngine::preloadEffect(const std::string& file) {
    std::string full = resolve(file, "preloadEffect");
    if (full.empty()) return;
    Lock lock(m_mutex);
    if (!backendLocked()->preloadEffect(full)) log("audio: cannot load effect %s", file.c_str());
}

void AudioEngine::unloadEffect(const std::string& file) {
    // an unknown file was never loaded: nothing to free, nothing to say
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) return;
    Lock lock(m_mutex);
    backendLocked()->unloadEffect(full);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string full = resolve(file, "playEffect");
    if (full.empty()) return 0;
    // Pitch has no lowest valid value to clamp to, so zero, negative and non-finite values become
    // 1.
    if (!std::isfinite(pitch) || pitch <= 0) pitch = 1;
    // A pan of 3 becomes 1, hard right, while a NaN is centred.
    pan = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
    gain = clampUnit(gain, 1, "effect gain");
    Lock lock(m_mutex);
    // The id is used up even if the backend refuses: when 5 fails, the next call gets 6.
    const unsigned id = m_nextEffectId++;
    if (m_nextEffectId == 0) m_nextEffectId = 1;  // 0 means failure
    if (!backendLocked()->playEffect(id, full, loop, pitch, pan, gain)) {
        log("audio: cannot play effect %s", file.c_str());
        return 0;
    }
    return id;
}

void AudioEngine::stopEffect(unsigned soundId) {
    // 0 is what a failed playEffect returns, so callers can pass its result on unchecked.
    if (soundId == 0) return;
    Lock lock(m_mutex);
    backendLocked()->stopEffect(soundId);
}

void AudioEngine::pauseEffect(unsigned soundId) {
    if (soundId == 0) return;
    Lock lock(m_mutex);
    backendLocked()->pauseEffect(soundId);
}

void AudioEngine::resumeEffect(unsigned soundId) {
    if (soundId == 0) return;
    Lock lock(m_mutex);
    backendLocked()->resumeEffect(soundId);
}

bool AudioEngine::isEffectPlaying(unsigned soundId) const {
    if (soundId == 0) return false;
    Lock lock(m_mutex);
    return backendLocked()->isEffectPlaying(soundId);
}

void AudioEngine::stopAllEffects() {
    Lock lock(m_mutex);
    backendLocked()->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    Lock lock(m_mutex);
    backendLocked()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    Lock lock(m_mutex);
    backendLocked()->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    Lock lock(m_mutex);
    // Stored before it is forwarded, so a later setBackend can hand the same value to the next
    // output.
    m_effectsVolume = clampUnit(volume, m_effectsVolume, "effects volume");
    backendLocked()->setEffectsVolume(m_effectsVolume);
}

float AudioEngine::getEffectsVolume() const {
    Lock lock(m_mutex);
    return m_effectsVolume;
}

}  // namespace engine
