// The engine's audio service: one background music track and any number of
// sound effects, played through the installed AudioBackend.
//
// File names are looked up through FileUtils (search paths); a file that is
// not found is logged and the call does nothing (play calls return 0). Until
// a backend is installed, a built-in SilentAudioBackend plays, so tests and
// headless runs are quiet.
//
// Threads: every call may come from any thread; the service serialises them
// with one lock (the game preloads from worker threads while the main thread
// plays). Backend calls run under that lock, so backends need no locking.
#pragma once

#include <mutex>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Installs the sound output (not owned; it must outlive its use here).
    // Null goes back to the built-in silent backend. The volumes carry over;
    // the old backend's music and effects are stopped.
    void setBackend(AudioBackend* backend);
    AudioBackend* getBackend() const;
    // The built-in backend used when none is installed.
    SilentAudioBackend* getSilentBackend() { return &m_silent; }
    // Back to the state of a fresh process: silent backend, volumes 1, no
    // music, no effects (tests call this between cases).
    void reset();

    // --- background music ----------------------------------------------
    void preloadBackgroundMusic(const std::string& file);
    // Replaces the current music.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // releaseData frees the track's data as well.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while music sounds (not paused, not finished).
    bool isBackgroundMusicPlaying() const;
    // The file last passed to playBackgroundMusic that was found ("" after
    // a stop).
    std::string getBackgroundMusicFile() const;
    // Clamped to 0..1; values that are not numbers are logged and ignored.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const;

    // --- sound effects ---------------------------------------------------
    void preloadEffect(const std::string& file);
    // Stops the effect's instances and frees its data.
    void unloadEffect(const std::string& file);
    // Returns the id of the new instance (never reused), 0 when the file is
    // missing or cannot be played. pitch > 0 (1 = unchanged; the SDL output
    // cannot change pitch), pan -1..1, gain 0..1; out-of-range values are
    // clamped.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned soundId);
    void pauseEffect(unsigned soundId);
    void resumeEffect(unsigned soundId);
    bool isEffectPlaying(unsigned soundId) const;
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Clamped to 0..1; scales every effect's own gain.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const;

private:
    AudioEngine() = default;
    // The full path of `file`, or "" with a log line naming `what`.
    static std::string resolve(const std::string& file, const char* what);
    AudioBackend* backendLocked() const { return m_backend ? m_backend : &m_silent; }

    mutable std::recursive_mutex m_mutex;
    mutable SilentAudioBackend m_silent;  // mutable: const queries go through it
    AudioBackend* m_backend = nullptr;
    std::string m_musicFile;
    float m_musicVolume = 1, m_effectsVolume = 1;
    unsigned m_nextEffectId = 1;
};

}  // namespace engine
