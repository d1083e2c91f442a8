// A player's progress must survive the process dying at any moment: a child
// writes keys in a loop and is killed with SIGKILL at random times; every
// time the file must still decode to a complete document holding every value
// the child had committed (its setter had returned) before the kill.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "DataTestSupport.h"
#include "data/WriteIo.h"

namespace {

class SaveKillTest : public datatest::DataTest {};

// Child: key k<i % 8> gets the value i; after each setter returns, i goes down
// the pipe. Never returns.
[[noreturn]] void writeForever(int out, int start) {
    GameData* store = GameData::getInstance();
    if (!store) _exit(3);
    for (int i = start;; ++i) {
        store->setIntegerForKey(("k" + std::to_string(i % 8)).c_str(), i);
        store->setStringForKey("filler", std::string(static_cast<size_t>(i % 300), 'x'));
        if (write(out, &i, sizeof(i)) != sizeof(i)) _exit(4);
    }
}

TEST_F(SaveKillTest, EveryCommittedValueSurvivesAKill) {
    // the kill test needs no power-loss guarantee; skipping fsync lets the
    // child write many times between kills
    WriteIo::getInstance()->setSyncToDisk(false);
    ASSERT_NE(nullptr, GameData::getInstance());
    std::mt19937 rng(777u);
    int next = 1;
    for (int round = 0; round < 25; ++round) {
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeForever(fds[1], next);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;

        int last = next - 1, value = 0;
        while (read(fds[0], &value, sizeof(value)) == sizeof(value)) last = value;
        close(fds[0]);

        std::string plain;
        ASSERT_TRUE(GameData::decodeFileText(datatest::readFile(savePath()), plain)) << "round " << round;
        // a whole document: the root closed, or still the empty root of a
        // fresh store when the child died before its first write
        ASSERT_TRUE(plain.find("</GameDataRoot>") != std::string::npos ||
                    plain.find("<GameDataRoot/>") != std::string::npos)
            << "round " << round << ": " << plain;
        GameData* store = GameData::getInstance();
        // the values committed last for each key; the write in flight at the
        // kill may or may not have landed
        for (int i = std::max(next, last - 7); i <= last; ++i) {
            const int stored = store->getIntegerForKey(("k" + std::to_string(i % 8)).c_str(), -1);
            EXPECT_TRUE(stored == i || stored == i + 8) << "round " << round << " key k" << i % 8 << " holds "
                                                         << stored << ", committed " << i;
        }
        next = last + 9;  // later values never collide with the checks above
    }
    WriteIo::getInstance()->setDiskSync(WriteIo::DiskSync::WhereNeeded);
}

}  // namespace
