/*
 * Keeps the latest constructed application and the requested surface attributes as process-wide
 * state.
 */
#include "engine/platform/Application.h"

namespace engine {
namespace {
Application* g_application = nullptr;
GLContextAttrs g_contextAttrs;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return g_contextAttrs; }

Application::Application() { g_application = this; }

Application::~Application() {
    // An older application destroyed after a newer one was built must leave the newer one
    // registered.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

}  // namespace engine
