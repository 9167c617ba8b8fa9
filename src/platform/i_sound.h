// The mixer: effects on channel 0, one streamed music track.
#pragma once
#include <cstdint>

struct I_Chunk;
struct I_Music;

bool I_OpenAudio(int rate, uint16_t format, int channels, int buffers);
void I_CloseAudio();
I_Chunk *I_LoadWav(const char *path); // null when missing or unreadable
void I_SetPanning(int channel, int left, int right);
void I_PlayChannel(int channel, I_Chunk *chunk, int loops, int ticks);
I_Music *I_LoadMusic(const char *path); // null when missing or unreadable
// Whether a sound file is there to be read; one that is not is named once,
// with the reason, on standard error (the loads above do the same).
bool I_CheckSoundFile(const char *path);
void I_FreeMusic(I_Music *m);
void I_PlayMusic(I_Music *m, int loops);
void I_PauseMusic();
void I_ChannelVolume(int channel, int v);
void I_MusicVolume(int v);
