// SDL_mixer output on SDL's dummy audio driver (no sound card needed); skipped
// when even that cannot open.
// Built only where the SDL backend is (its include path brings SDL.h).
#if __has_include(<SDL.h>)

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl/SdlMixerAudioBackend.h"
#include "support/SystemAllocations.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/SystemAllocations.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A mono 16-bit PCM wave file of `seconds` of a quiet square wave.
void writeWave(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    // The fraction is cut off: 0.05 s is 1102.5 samples and becomes 1102, or 2204 bytes of data.
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Wave files are little-endian, so the bytes are written lowest first whatever the machine's
    // own order.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](uint16_t v) { out.put(static_cast<char>(v & 0xff)); out.put(static_cast<char>(v >> 8)); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36, and the samples follow.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: one channel of 2 bytes a sample, so 44100. The next two fields are the
    // bytes per sample frame and the bits per sample, and must agree with it.
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    // The sign changes every 50 samples, so a full wave takes 100 and sounds at about 220 Hz. The
    // cast stores -1000 as its two's complement bits.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 1000 : -1000));
}

// Plugs a real mixer into the shared AudioEngine for one test and takes it out again. The fixture
// owns the mixer and the engine is given only a plain pointer, so the engine must let go first.
// Sounds are written to a temporary folder rather than shipped with the tests.
class SdlMixerAudioBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        {
            testsupport::SystemAllocations systemLibraries;
            // SDL reads the driver name when audio is opened, so the variable has to be set before
            // this call.
            m_mixer = SdlMixerAudioBackend::open();
        }
        if (!m_mixer) GTEST_SKIP() << "SDL_mixer cannot open even the dummy driver";
        // Clears what an earlier test left in the shared engine, and must come before setBackend
        // because reset goes back to the silent backend.
        AudioEngine::getInstance()->reset();
        AudioEngine::getInstance()->setBackend(m_mixer.get());
        m_dir = testsupport::makeTempDir("vornpaw-mixer");
        // Two seconds is long enough that even an unlooped track is still playing when a test
        // asks.
        writeWave(m_dir + "tone.wav", 2.0);
        writeWave(m_dir + "blip.wav", 0.05);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything opens it.
        std::ofstream(m_dir + "broken.ogg") << "not a sound at all";
        FileUtils::getInstance()->addSearchPath(m_dir, true);
    }
    void TearDown() override {
        // Puts the engine back on its silent backend while the mixer still exists. In the other
        // order the engine would hold a pointer to a destroyed mixer.
        AudioEngine::getInstance()->reset();
        {
            testsupport::SystemAllocations systemLibraries;
            m_mixer.reset();
        }
        testsupport::removeTree(m_dir);
        EngineTest::TearDown();
    }
    AudioEngine* audio() const { return AudioEngine::getInstance(); }

    std::unique_ptr<SdlMixerAudioBackend> m_mixer;
    std::string m_dir;
};

TEST_F(SdlMixerAudioBackendTest, MusicPlaysPausesAndStops) {
    audio()->preloadBackgroundMusic("tone.wav");
    audio()->playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->setBackgroundMusicVolume(0.5f);
    audio()->pauseBackgroundMusic();
    // Paused music counts as not playing, although it can still be resumed.
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->resumeBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // The argument asks for the loaded track to be released as well as stopped.
    audio()->stopBackgroundMusic(true);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // the released track loads again on demand
    audio()->playBackgroundMusic("tone.wav", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

TEST_F(SdlMixerAudioBackendTest, EffectsGetChannelsAndFollowTheirIds) {
    // Both plays loop, so neither can run out during the checks. They share one file but get
    // separate ids, and 0 is kept for a sound that could not be played.
    const unsigned a = audio()->playEffect("tone.wav", true, 1.f, -0.5f, 0.8f);
    const unsigned b = audio()->playEffect("tone.wav", true, 1.f, 0.7f, 1.f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_TRUE(audio()->isEffectPlaying(a));
    audio()->pauseEffect(a);
    EXPECT_FALSE(audio()->isEffectPlaying(a));
    // Pausing goes by id, not by file, so the second play of the same sound carries on.
    EXPECT_TRUE(audio()->isEffectPlaying(b));
    audio()->resumeEffect(a);
    EXPECT_TRUE(audio()->isEffectPlaying(a));
    audio()->setEffectsVolume(0.3f);
    audio()->stopEffect(a);
    EXPECT_FALSE(audio()->isEffectPlaying(a));
    EXPECT_TRUE(audio()->isEffectPlaying(b));
    audio()->unloadEffect("tone.wav");  // frees the chunk b still plays: stops b first
    EXPECT_FALSE(audio()->isEffectPlaying(b));
}

TEST_F(SdlMixerAudioBackendTest, MoreEffectsThanChannelsAddChannels) {
    const int before = m_mixer->getChannelCount();
    std::vector<unsigned> ids;
    // Looped sounds do not give their channels back, so five more than the mixer started with
    // cannot fit without new ones. With 8 channels this would start 13 sounds.
    for (int i = 0; i < before + 5; ++i) ids.push_back(audio()->playEffect("tone.wav", true));
    EXPECT_GT(m_mixer->getChannelCount(), before);
    // Each id is checked, so a mixer that made room by cutting off an older sound would fail here.
    for (unsigned id : ids) EXPECT_TRUE(audio()->isEffectPlaying(id)) << id;
    audio()->pauseAllEffects();
    for (unsigned id : ids) EXPECT_FALSE(audio()->isEffectPlaying(id));
    audio()->resumeAllEffects();
    EXPECT_TRUE(audio()->isEffectPlaying(ids.front()));
    audio()->stopAllEffects();
    for (unsigned id : ids) EXPECT_FALSE(audio()->isEffectPlaying(id));
}

TEST_F(SdlMixerAudioBackendTest, UndecodableFilesAreLoggedAndPlayNothing) {
    LogCapture capture;
    EXPECT_EQ(audio()->playEffect("broken.ogg"), 0u);
    EXPECT_TRUE(capture.contains("broken.ogg")) << capture.text();
    // Otherwise the message from the effect would satisfy the music check below.
    capture.clear();
    audio()->playBackgroundMusic("broken.ogg", true);
    EXPECT_TRUE(capture.contains("broken.ogg")) << capture.text();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "");
}

}  // namespace

namespace {

TEST(SdlMixerAudioFallback, NoAudioDeviceMeansSilenceNotFailure) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because getenv's pointer may no longer be valid once setenv changes the variable. The
    // null test keeps unset apart from set but empty, so the restore can tell them apart.
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioEngine::getInstance()->reset();
    {
        LogCapture capture;
        testsupport::SystemAllocations systemLibraries;
        // Failure is a null result and a log line, and the caller stays on the silent backend.
        EXPECT_EQ(SdlMixerAudioBackend::open(), nullptr);
        EXPECT_TRUE(capture.contains("sound is off")) << capture.text();
    }
    if (old) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(AudioEngine::getInstance()->getBackend(), AudioEngine::getInstance()->getSilentBackend());
}

// A sound card that is not there: the sound library's own complaints stay off
// the terminal, and the log has one line that says sound is off.
TEST(SdlMixerAudioFallback, AMissingSoundCardGivesOneLogLineAndNoLibraryChatter) {
    const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = oldDriver ? oldDriver : "";
    const char* oldDevice = std::getenv("AUDIODEV");
    const std::string savedDevice = oldDevice ? oldDevice : "";
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "hw:97,0", 1);  // a card number no machine has
    const std::string dir = testsupport::makeTempDir("vornpaw-alsa");
    const std::string errPath = dir + "stderr.txt";
    // Empties the buffer first, so text written earlier goes to the real stderr and not into the
    // file.
    std::fflush(stderr);
    // Keeps a second handle to the real stderr. The redirect is made on the descriptor because C
    // libraries write there directly, where LogCapture would not see it.
    const int savedErr = ::dup(2);
    const int errFile = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errFile, 0);
    ::dup2(errFile, 2);
    ::close(errFile);
    std::unique_ptr<SdlMixerAudioBackend> mixer;
    std::string logged;
    {
        LogCapture capture;
        testsupport::SystemAllocations systemLibraries;
        mixer = SdlMixerAudioBackend::open();
        // Copied out because the capture ends with this block.
        logged = capture.text();
    }
    // Pushes out anything still buffered while descriptor 2 points at the file; after the restore
    // it would land on the terminal and escape the check.
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    // Stderr and both variables are put back before any check, so a failing one can print and
    // later tests see the usual settings.
    if (oldDriver) ::setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");
    if (oldDevice) ::setenv("AUDIODEV", savedDevice.c_str(), 1); else ::unsetenv("AUDIODEV");
    std::ifstream in(errPath);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testsupport::removeTree(dir);
    // If a device did open, there is no missing card to test, so the mixer is closed inside an
    // allocation scope and the test is skipped.
    if (mixer) {
        testsupport::SystemAllocations systemLibraries;
        mixer.reset();
        GTEST_SKIP() << "this machine opened a sound card named hw:97";
    }
    EXPECT_EQ(std::string::npos, printed.find("ALSA lib")) << printed;
    EXPECT_NE(std::string::npos, logged.find("sound is off")) << logged;
    // The first newline is also the last, so there is at most one.
    EXPECT_EQ(logged.find('\n'), logged.rfind('\n')) << "one line: " << logged;
}

}  // namespace

#endif  // __has_include(<SDL.h>)
