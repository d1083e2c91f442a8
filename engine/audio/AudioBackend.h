// The sound output behind AudioEngine. AudioEngine resolves file names to
// full paths, hands out effect ids, clamps volumes and serialises every call,
// so a backend only plays what it is told and may assume a single caller.
//
// Two implementations: SilentAudioBackend (plays nothing, records every call
// for tests and headless runs) and the SDL_mixer backend of the SDL window
// backend.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend();

    // --- background music: one track at a time --------------------------
    // Loads the file so a later play starts at once; false when it cannot.
    virtual bool preloadMusic(const std::string& fullPath) = 0;
    // Replaces whatever music plays. loop = true repeats it for ever.
    virtual bool playMusic(const std::string& fullPath, bool loop) = 0;
    // releaseData also frees the loaded track.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while music is audible: started, not finished, not paused.
    virtual bool isMusicPlaying() const = 0;
    // 0..1
    virtual void setMusicVolume(float volume) = 0;

    // --- sound effects: many at once, each under the id AudioEngine gave --
    virtual bool preloadEffect(const std::string& fullPath) = 0;
    // Stops the effect's running instances and frees its data.
    virtual void unloadEffect(const std::string& fullPath) = 0;
    // pitch > 0 (1 = unchanged), pan -1 (left) .. 1 (right), gain 0..1.
    virtual bool playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                            float gain) = 0;
    // Ids that finished or are unknown are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // True while the effect sounds (started, not finished, stopped or paused).
    virtual bool isEffectPlaying(unsigned id) const = 0;
    // 0..1, scales every effect's own gain.
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace engine
