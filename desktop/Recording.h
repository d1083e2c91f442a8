// A recorded run of the game: its seed, the content it ran on, the save it
// started from, every piece of input at its frame, every calendar-clock
// reading, and every so many frames a check of the state that matters. The
// text format is in docs/recording-format.md; this class reads and writes it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/EventDispatcher.h"

class Recording {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kMagic = "vornpaw-recording";
    // the only files a recording may carry, all in the data folder
    static const std::vector<std::string>& saveFileNames();

    struct SaveFile {
        std::string name;
        bool present = false;
        std::string bytes;
    };
    struct Input {
        uint64_t frame = 0;
        // handed over inside the frame's update (the autoplay) rather than
        // before it (a backend's poll)
        bool inUpdate = false;
        engine::InputRecord record;
    };
    struct ClockReading {
        uint64_t frame = 0;
        int64_t seconds = 0;
    };
    // name=value pairs in a fixed order; the first that differs says what
    struct Check {
        uint64_t frame = 0;
        std::vector<std::pair<std::string, std::string>> fields;
    };

    uint32_t seed = 0;
    std::string content;  // the content digest, 16 hex digits
    std::vector<std::pair<std::string, std::string>> options;
    int checkEvery = 60;
    std::vector<SaveFile> saves;
    std::vector<Input> inputs;
    std::vector<ClockReading> clock;
    std::vector<Check> checks;
    bool ended = false;
    uint64_t endFrame = 0;
    std::string outcome = "none";

    // Parses the text; false with a message naming the line on the first
    // thing that is not understood.
    bool parse(const std::string& text, std::string& error);
    // The whole recording as text.
    std::string toText() const;
    // The value of an option, or "" when it was not given.
    std::string option(const std::string& key) const;
    // The last frame anything happened on (the end when there is one).
    uint64_t lastFrame() const;

    // Lines of the text, for a recorder that writes as it goes.
    static std::string headerLines(uint32_t seed, const std::string& content,
                                   const std::vector<std::pair<std::string, std::string>>& options, int checkEvery,
                                   const std::vector<SaveFile>& saves);
    static std::string inputLine(const Input& input);
    static std::string clockLine(const ClockReading& reading);
    static std::string checkLine(const Check& check);
    static std::string endLine(uint64_t frame, const std::string& outcome);

    static std::string toBase64(const std::string& bytes);
    // False on a character outside the alphabet or a cut-off group.
    static bool fromBase64(const std::string& text, std::string& bytes);
};
