// Sound through SDL_mixer: one music stream (.mp3, .ogg, .wav) and effects
// decoded into memory, each on its own mixer channel. Channels are added on
// demand when all are busy. Pitch is not supported and is ignored.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null (with a log line) when there is none, as
    // on a machine without a sound card.
    static std::unique_ptr<SdlMixerAudioBackend> open();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    // Mixer channels allocated so far.
    int getChannelCount() const { return static_cast<int>(m_channels.size()); }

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
    SdlMixerAudioBackend() = default;
    struct Channel {
        unsigned id = 0;  // 0: free, or its effect finished long ago
        float gain = 1;
        Mix_Chunk* chunk = nullptr;
    };
    _Mix_Music* loadMusic(const std::string& fullPath);
    Mix_Chunk* loadChunk(const std::string& fullPath);
    // The channel still playing effect `id` (paused counts), or -1.
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel);

    std::map<std::string, _Mix_Music*> m_music;
    std::string m_currentMusic;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<Channel> m_channels;
    float m_musicVolume = 1, m_effectsVolume = 1;
};

}  // namespace engine
