// An audio output that plays nothing: the default of AudioEngine, used by
// tests and headless runs.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing and keeps a list of every call with its arguments. Files
// always "load". A looped effect sounds until stopped; a one-shot effect also
// counts as sounding until stopped, but only the newest kMaxOneShots of them
// are kept (a real mixer runs out of channels the same way), so long headless
// runs do not grow without bound.
class SilentAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string op;    // the method name: "playEffect", "stopMusic", ...
        std::string path;  // full path, "" when the call has none
        unsigned id = 0;   // effect id, 0 when the call has none
        bool flag = false; // loop for play calls, releaseData for stopMusic
        float pitch = 1, pan = 0, gain = 1;
        float volume = 0;  // for the volume setters
    };
    static constexpr size_t kMaxOneShots = 32;
    static constexpr size_t kKeptCalls = 16384;

    // The newest calls, oldest first (at least the last kKeptCalls / 2).
    const std::vector<Call>& getCalls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Calls whose op equals `op`.
    std::vector<Call> getCalls(const std::string& op) const;

    const std::string& getMusicPath() const { return m_musicPath; }
    bool isMusicPaused() const { return m_musicPaused; }
    bool isMusicLooping() const { return m_musicLoop; }
    float getMusicVolume() const { return m_musicVolume; }
    float getEffectsVolume() const { return m_effectsVolume; }
    bool isEffectPaused(unsigned id) const;
    // Effects started and not stopped (paused ones included).
    size_t getLiveEffectCount() const { return m_effects.size(); }
    bool isEffectLoaded(const std::string& fullPath) const;

    bool preloadMusic(const std::string& fullPath) override;
    bool playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& fullPath) override;
    void unloadEffect(const std::string& fullPath) override;
    bool playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool isEffectPlaying(unsigned id) const override;
    void setEffectsVolume(float volume) override;

private:
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };
    void record(const char* op, const std::string& path = "", unsigned id = 0, bool flag = false);

    std::vector<Call> m_calls;
    std::string m_musicPath;
    bool m_musicPlaying = false, m_musicPaused = false, m_musicLoop = false;
    float m_musicVolume = 1, m_effectsVolume = 1;
    std::map<unsigned, Effect> m_effects;  // ids grow, so the oldest is first
    std::vector<std::string> m_loadedEffects;
};

}  // namespace engine
