// Sound effects on one mixer channel and one streamed music track.

#include "core/sound.h"

#include <cstdio>

#include "core/hooks.h"
#include "platform/i_sound.h"

I_Chunk *d_sound[8];
I_Music *music = nullptr;
char spath[128];
uint8_t soundon = 1;
uint8_t musicon = 1;
uint8_t volume = 100;
uint8_t musictrack = NOMUSIC;
uint8_t musicpaused = 0;

static const char *const soundfiles[4] = {"Click.wav", "Beep.wav", "Order.wav", "Victory.wav"};

static const char *const musicfiles[3] = {"MainControl.ogg", "DataSmasher.ogg", "Defense.ogg"};

void LoadSound()
{
    for (int i = 0; i < 4; i++)
        d_sound[i] = I_LoadWav(soundfiles[i]);
    // Every track is looked for now, so that a missing one is named at start
    // and not when its level comes.
    for (const char *name : musicfiles)
        I_CheckSoundFile(name);
    PlayMusic(MUS_TITLE);
}

//
// PlaySound: every effect shares channel 0, so a new one cuts off the last.
// A missing effect plays nothing and leaves the old one sounding.
//
void PlaySound(uint8_t n)
{
    if (!soundon)
        return;
    GameEvent("sound", n);
    I_SetPanning(0, 127, 127);
    if (n < 8 && d_sound[n])
        I_PlayChannel(0, d_sound[n], 0, -1);
}

//
// StartTrack: the named track from its beginning, looping. One that will
// not load leaves the old one playing (or paused): false.
//
static bool StartTrack(const char *name)
{
    I_Music *m = I_LoadMusic(name);
    if (!m)
        return false;
    // The replaced track is released so that a long session does not grow.
    if (music)
        I_FreeMusic(music);
    music = m;
    I_PlayMusic(music, -1);
    return true;
}

//
// PlayMusic: 128 pauses whatever plays. Any other track starts from its
// beginning, looping forever, but only while music is switched on.
//
void PlayMusic(uint8_t track)
{
    if (track == MUS_PAUSE) {
        GameEvent("music", MUS_PAUSE);
        I_PauseMusic();
        musicpaused = 1;
        return;
    }
    if (track > 2)
        return;
    snprintf(spath, sizeof(spath), "%s", musicfiles[track]);
    if (!musicon)
        return;
    GameEvent("music", track);
    // What the game asked for, whether or not the mixer could play it, so
    // that a kept game is the same with or without the music files.
    musictrack = track;
    musicpaused = 0;
    StartTrack(spath);
}

void RestoreSound()
{
    SetVolume(volume);
    if (musictrack <= MUS_GAME2 && StartTrack(musicfiles[musictrack]) && musicpaused)
        I_PauseMusic();
}

void SetVolume(uint8_t v)
{
    volume = v;
    I_ChannelVolume(0, v);
    I_MusicVolume(v);
}
