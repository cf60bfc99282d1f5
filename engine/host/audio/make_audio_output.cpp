#include "engine/host/audio/make_audio_output.h"

#include <string>

#include <SDL.h>

#include "engine/host/audio/null/null_audio_output.h"
#include "engine/host/audio/sdl/sdl_audio_output.h"

namespace kq {

std::unique_ptr<AudioOutput> make_audio_output()
{
    // Tried as the output will start it, so that a driver that cannot start (none compiled
    // in, none usable, or one named that does not exist) leaves SDL out, with its reason.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::make_unique<NullAudioOutput>(false, std::string("SDL audio: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SdlAudioOutput>();
}

}
