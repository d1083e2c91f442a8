/*
 * Gives the abstract sound output its one out-of-line definition, the destructor.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {

AudioBackend::~AudioBackend() = default;

}  // namespace engine
