// Sound effects and music over SDL2_mixer. Effects and music share one handle
// space; each effect owns a mixer channel, so replaying it restarts it.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {
struct Sound {
    Mix_Chunk* chunk = nullptr;  // an effect, or
    Mix_Music* music = nullptr;  // a music streamed from its file
    int channel = -1;
};
std::vector<Sound> sounds;
int effects = 0;  // channels handed out
bool open = false;
Mix_Music* playing_music = nullptr;

Sound* sound_of(int handle) {
    if (!open || handle < 0 || handle >= int(sounds.size())) return nullptr;
    Sound* s = &sounds[handle];
    return (s->chunk || s->music) ? s : nullptr;
}

// ALSA writes its own lines to stderr when it finds no device; without a
// device the layer says so in one line of its own, so ALSA's are kept in.
extern "C" void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

void hush_alsa() {
    static bool done = false;
    if (done) return;
    done = true;
    // Loaded here before SDL loads it, and left loaded: the handler stays set.
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!lib) return;
    using handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(handler)>(dlsym(lib, "snd_lib_error_set_handler"));
    if (set) set(quiet_alsa);
}
}  // namespace

namespace detail {
bool open_audio(std::string* why) {
    hush_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        *why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(32);
    open = true;
    return true;
}

void close_audio() {
    delete_all_sounds();
    if (open) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    open = false;
}

void pause_audio(bool paused) {
    if (!open) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}
}  // namespace detail

bool audio_open() { return open; }

int load_sound(const char* path) {
    if (!open || !path) return -1;
    Mix_Chunk* c = Mix_LoadWAV(path);
    if (!c) return -1;
    Sound s;
    s.chunk = c;
    s.channel = effects++;
    if (effects > Mix_AllocateChannels(-1)) Mix_AllocateChannels(effects + 16);
    sounds.push_back(s);
    return int(sounds.size()) - 1;
}

int load_music(const char* path) {
    if (!open || !path) return -1;
    Mix_Music* m = Mix_LoadMUS(path);
    if (!m) return -1;
    Sound s;
    s.music = m;
    sounds.push_back(s);
    return int(sounds.size()) - 1;
}

void play_sound(int handle, int mode) {
    Sound* s = sound_of(handle);
    if (!s) return;
    int loops = mode == play_loop ? -1 : 0;
    if (s->chunk) {
        Mix_PlayChannel(s->channel, s->chunk, loops);  // halts what the channel played
    } else if (Mix_PlayMusic(s->music, loops) == 0) {
        playing_music = s->music;
    }
}

void stop_sound(int handle) {
    Sound* s = sound_of(handle);
    if (!s) return;
    if (s->chunk) {
        Mix_HaltChannel(s->channel);
    } else if (playing_music == s->music) {
        Mix_HaltMusic();
        playing_music = nullptr;
    }
}

bool sound_playing(int handle) {
    Sound* s = sound_of(handle);
    if (!s) return false;
    if (s->chunk) return Mix_Playing(s->channel) != 0 && Mix_GetChunk(s->channel) == s->chunk;
    return playing_music == s->music && Mix_PlayingMusic() != 0;
}

void delete_all_sounds() {
    if (open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (Sound& s : sounds) {
        if (s.chunk) Mix_FreeChunk(s.chunk);
        if (s.music) Mix_FreeMusic(s.music);
    }
    sounds.clear();
    effects = 0;
    playing_music = nullptr;
}

}  // namespace plat
