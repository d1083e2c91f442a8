// Shared fixture for tests that touch the engine: a fresh director on the
// virtual clock, the repository's assets, and a private writable folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Director.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of dt seconds (default: 1/60).
    void stepFrames(int n, float dt = 1.f / 60.f);
    // A fresh running scene; returned autoreleased and running.
    engine::Scene* runEmptyScene();

    engine::Director* director() const { return engine::Director::getInstance(); }
    const std::string& writableDir() const { return m_writable; }

private:
    std::string m_writable;
};

// A fresh empty temporary directory, ending in "/".
std::string makeTempDir(const std::string& prefix = "vornpaw-test");
void removeTree(const std::string& path);

}  // namespace testsupport
