/*
 * Plays music and effects through SDL_mixer. open starts the device and returns the backend, or
 * null if there is no sound; the destructor undoes the same steps in reverse. Files are decoded on
 * first use and cached by path in m_music and m_chunks, which own them. m_channels runs parallel
 * to the mixer's channels and remembers which effect id, gain and chunk each was last given, so
 * calls by id first go through channelOf. An entry may outlast its sound, which is why channelOf
 * also asks the mixer.
 */
#include "engine/backends/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64. Values outside the range are clamped first.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// The ALSA library prints its own diagnostics to stderr when there is no
// sound card: about ten lines for one failed open, before SDL gives up and
// reports the reason itself (which goes to our log). While the device opens
// its printer is a function that prints nothing; afterwards it is the
// library's own again. Reached by name, so a build without ALSA is the same.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Silences the printer for the lifetime of the object. If the library or the function is not
// found, the pointers stay null and both ends do nothing.
class QuietAlsa {
public:
    QuietAlsa() {
        // Loading a library that is already in the process yields the same copy, so the handler
        // set here also applies to SDL's use of it.
        m_library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (m_library) m_setHandler = reinterpret_cast<SetHandler>(::dlsym(m_library, "snd_lib_error_set_handler"));
        if (m_setHandler) m_setHandler(&quietAlsaError);
    }
    ~QuietAlsa() {
        // Must come before dlclose, after which the function pointer may no longer be valid.
        if (m_setHandler) m_setHandler(nullptr);  // null restores the library's printer
        if (m_library) ::dlclose(m_library);
    }
    // A copy would restore the printer early and close the library twice.
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* m_library = nullptr;
    SetHandler m_setHandler = nullptr;
};

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open() {
    // Declared first, so it lives until every return below has finished its work with the device.
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio device (%s); sound is off", SDL_GetError());
        return nullptr;
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    const int got = Mix_Init(wanted);
    // A missing decoder is only logged: the other formats can still play.
    if ((got & wanted) != wanted) log("audio: some formats are unavailable (%s)", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the audio device (%s); sound is off", Mix_GetError());
        // Undoes the two steps that succeeded, since no backend will exist to do it in its
        // destructor.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    // Sized by the number the mixer really allocated, so that an index here is a mixer channel
    // number.
    backend->m_channels.resize(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)));
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Playback is halted before the data it reads is freed, and the data is freed before the
    // device closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& c : m_chunks) Mix_FreeChunk(c.second);
    for (auto& m : m_music) Mix_FreeMusic(m.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- music -----------------------------------------------------------------

_Mix_Music* SdlMixerAudioBackend::loadMusic(const std::string& fullPath) {
    // The returned pointer belongs to m_music and must not be freed by the caller. A failure is
    // not cached, so the next call tries the file again.
    auto it = m_music.find(fullPath);
    if (it != m_music.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    if (!music) {
        log("audio: cannot decode music %s (%s)", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    m_music[fullPath] = music;
    return music;
}

bool SdlMixerAudioBackend::preloadMusic(const std::string& fullPath) { return loadMusic(fullPath) != nullptr; }

bool SdlMixerAudioBackend::playMusic(const std::string& fullPath, bool loop) {
    Mix_Music* music = loadMusic(fullPath);
    if (!music) return false;
    // 0 plays once, -1 for ever
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        log("audio: cannot play music %s (%s)", fullPath.c_str(), Mix_GetError());
        return false;
    }
    // Applies the stored volume at each start, then notes the track. After a failed start
    // m_currentMusic keeps its old value.
    Mix_VolumeMusic(mixVolume(m_musicVolume));
    m_currentMusic = fullPath;
    return true;
}

void SdlMixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    // Only the current track is released; other cached tracks stay loaded.
    if (releaseData && !m_currentMusic.empty()) {
        auto it = m_music.find(m_currentMusic);
        if (it != m_music.end()) {
            Mix_FreeMusic(it->second);
            m_music.erase(it);
        }
    }
    m_currentMusic.clear();
}

void SdlMixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void SdlMixerAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

bool SdlMixerAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    m_musicVolume = volume;
    Mix_VolumeMusic(mixVolume(volume));
}

// --- effects ---------------------------------------------------------------

Mix_Chunk* SdlMixerAudioBackend::loadChunk(const std::string& fullPath) {
    // Works like loadMusic: m_chunks owns the result, and failures are tried again.
    auto it = m_chunks.find(fullPath);
    if (it != m_chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
        log("audio: cannot decode effect %s (%s)", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks[fullPath] = chunk;
    return chunk;
}

bool SdlMixerAudioBackend::preloadEffect(const std::string& fullPath) { return loadChunk(fullPath) != nullptr; }

void SdlMixerAudioBackend::unloadEffect(const std::string& fullPath) {
    auto it = m_chunks.find(fullPath);
    if (it == m_chunks.end()) return;
    // a chunk must not be freed while a channel still reads it
    for (size_t i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i].chunk != it->second) continue;
        Mix_HaltChannel(static_cast<int>(i));
        // Finished sounds are cleared here too, as their entries still hold the pointer that is
        // about to become invalid.
        m_channels[i] = Channel{};
    }
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

bool SdlMixerAudioBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float /*pitch*/,
                                      float pan, float gain) {
    Mix_Chunk* chunk = loadChunk(fullPath);
    if (!chunk) return false;
    const int loops = loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    while (channel < 0 && getChannelCount() < kMaxChannels) {
        // every channel is busy: add more rather than drop the sound
        const int count = Mix_AllocateChannels(std::min(kMaxChannels, std::max(kFirstChannels, getChannelCount() * 2)));
        m_channels.resize(static_cast<size_t>(count));
        channel = Mix_PlayChannel(-1, chunk, loops);
    }
    if (channel < 0) {
        log("audio: no free channel for %s", fullPath.c_str());
        return false;
    }
    // Keeps the index below valid even if the mixer picks a channel beyond the table.
    if (static_cast<size_t>(channel) >= m_channels.size()) m_channels.resize(static_cast<size_t>(channel) + 1);
    m_channels[static_cast<size_t>(channel)] = Channel{id, gain, chunk};
    // A mixer channel keeps the volume of its previous sound, so it is set for every play.
    applyChannelVolume(channel);
    const float p = std::clamp(pan, -1.f, 1.f);
    // Panning only lowers the far side: a pan of 0.5 gives left 128 and right 255, and -1 gives
    // left 255 and right 0.
    const auto left = static_cast<Uint8>(std::lround(255 * (p > 0 ? 1 - p : 1.f)));
    const auto right = static_cast<Uint8>(std::lround(255 * (p < 0 ? 1 + p : 1.f)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning of an earlier effect
    return true;
}

int SdlMixerAudioBackend::channelOf(unsigned id) const {
    // Id 0 marks a free entry, so it must not match one.
    if (id == 0) return -1;
    // A paused channel still counts as playing to the mixer, so resumeEffect can find it. A sound
    // that has finished gives -1.
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].id == id) return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
    return -1;
}

void SdlMixerAudioBackend::applyChannelVolume(int channel) {
    // The effect's own gain and the common volume multiply: 0.5 and 0.5 give 0.25, which is mixer
    // volume 32.
    Mix_Volume(channel, mixVolume(m_channels[static_cast<size_t>(channel)].gain * m_effectsVolume));
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    m_channels[static_cast<size_t>(channel)] = Channel{};
}

void SdlMixerAudioBackend::pauseEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::resumeEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    // Clears the ids as well, so that no entry refers to a stopped sound.
    std::fill(m_channels.begin(), m_channels.end(), Channel{});
}

void SdlMixerAudioBackend::pauseAllEffects() { Mix_Pause(-1); }

// The mixer's -1 means every channel, so effects paused singly resume too. Music is not on these
// channels and is unaffected.
void SdlMixerAudioBackend::resumeAllEffects() { Mix_Resume(-1); }

bool SdlMixerAudioBackend::isEffectPlaying(unsigned id) const {
    const int channel = channelOf(id);
    return channel >= 0 && !Mix_Paused(channel);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = volume;
    // Recomputed from each stored gain, so relative loudness survives repeated changes. Free
    // channels are skipped and get their volume at the next play.
    for (size_t i = 0; i < m_channels.size(); ++i)
        if (m_channels[i].id) applyChannelVolume(static_cast<int>(i));
}

}  // namespace engine
