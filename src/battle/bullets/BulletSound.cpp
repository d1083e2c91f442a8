/*
 * Hands bullet sounds to the music tools: single effects under key 0, loops under a random key
 * that stopLoop() needs later.
 */
#include "battle/bullets/BulletSound.h"

#include <cstdlib>

#include "engine/scene/Director.h"
#include "services/GameMusicTools.h"

namespace bulletsound {

void play(const char* path) { GameMusicTools::getInstance()->playSoundEffect(path, 0, false, 0.f); }

int playLoop(const char* path) {
    // the engine's random stream keeps a seeded battle repeatable
    const int key = std::abs(static_cast<int>(engine::Director::getInstance()->getRandomEngine()() % 100000u));
    GameMusicTools::getInstance()->playSoundEffect(path, key, true, 0.f);
    // The key lies between 0 and 99999, which leaves negative values free to mean no loop.
    return key;
}

void stopLoop(const char* path, int key) { GameMusicTools::getInstance()->stopSoundEffect(path, key); }

}  // namespace bulletsound
