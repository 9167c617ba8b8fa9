// The null mixer: the device always opens and nothing is ever heard. The
// game reports what it plays through its own hooks, before it reaches the
// mixer, so the replay tool's event log is the same as with a real one.

#include "platform/i_sound.h"

bool I_OpenAudio(int rate, uint16_t format, int channels, int buffers)
{
    return true;
}

void I_CloseAudio()
{}

I_Chunk *I_LoadWav(const char *path)
{
    return nullptr;
}

void I_SetPanning(int channel, int left, int right)
{}

void I_PlayChannel(int channel, I_Chunk *chunk, int loops, int ticks)
{}

I_Music *I_LoadMusic(const char *path)
{
    return nullptr;
}

bool I_CheckSoundFile(const char *path)
{
    return true;
}

void I_FreeMusic(I_Music *m)
{}

void I_PlayMusic(I_Music *m, int loops)
{}

void I_PauseMusic()
{}

void I_ChannelVolume(int channel, int v)
{}

void I_MusicVolume(int v)
{}
