// The application: start-up, and what happens when the app goes to the
// background and comes back.
#pragma once

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Goes straight from the title into that battle once the tables are
    // loaded (the desktop runner's --level); 0 keeps the title.
    void setStartLevel(int starID, int tollgateIndex);

private:
    int m_startStar = 0;
    int m_startLevel = 0;
};
