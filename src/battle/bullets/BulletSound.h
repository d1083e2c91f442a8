// Sounds of bullets: one-shot effects, and looped ones under a random key so
// that each bullet can stop its own loop.
#pragma once

namespace bulletsound {
void play(const char* path);
// Starts the loop and returns its key (non-negative, below 100000).
int playLoop(const char* path);
void stopLoop(const char* path, int key);
}  // namespace bulletsound
