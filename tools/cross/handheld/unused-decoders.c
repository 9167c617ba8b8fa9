/*
 * The handheld package links SDL_mixer 1.2 statically. Its archive calls
 * into two decoders the game never uses: the MIDI synthesiser (FluidSynth,
 * which Debian ships only as a shared library with a long tail of its own)
 * and the MP3 decoder (libmad). The game plays WAV effects and Ogg music
 * only, so these stand-ins answer every call as a failure, and SDL_mixer
 * reports such a file as unplayable, as it does for any file it cannot
 * decode. Linked only into the package's game (cmake/zig-cross.cmake).
 */
#include <mad.h>
#include <stddef.h>
#include <string.h>

/* FluidSynth: no settings, no synthesiser, no player. */
void *new_fluid_settings(void)
{
    return NULL;
}
void delete_fluid_settings(void *settings)
{
    (void)settings;
}
int fluid_settings_setnum(void *settings, const char *name, double val)
{
    (void)settings, (void)name, (void)val;
    return -1;
}
void *new_fluid_synth(void *settings)
{
    (void)settings;
    return NULL;
}
int delete_fluid_synth(void *synth)
{
    (void)synth;
    return 0;
}
void *fluid_synth_get_settings(void *synth)
{
    (void)synth;
    return NULL;
}
void fluid_synth_set_gain(void *synth, float gain)
{
    (void)synth, (void)gain;
}
int fluid_synth_sfload(void *synth, const char *file, int reset)
{
    (void)synth, (void)file, (void)reset;
    return -1;
}
int fluid_synth_write_s16(void *synth, int len, void *l, int loff, int lincr, void *r, int roff,
                          int rincr)
{
    (void)synth, (void)len, (void)l, (void)loff, (void)lincr, (void)r, (void)roff, (void)rincr;
    return -1;
}
void *new_fluid_player(void *synth)
{
    (void)synth;
    return NULL;
}
int delete_fluid_player(void *player)
{
    (void)player;
    return 0;
}
int fluid_player_add(void *player, const char *midifile)
{
    (void)player, (void)midifile;
    return -1;
}
int fluid_player_add_mem(void *player, const void *buffer, size_t len)
{
    (void)player, (void)buffer, (void)len;
    return -1;
}
int fluid_player_play(void *player)
{
    (void)player;
    return -1;
}
int fluid_player_stop(void *player)
{
    (void)player;
    return -1;
}
int fluid_player_set_loop(void *player, int loop)
{
    (void)player, (void)loop;
    return -1;
}
int fluid_player_get_status(void *player)
{
    (void)player;
    return 2; /* done */
}

/* libmad: every frame fails to decode, with an error SDL_mixer does not retry. */
mad_timer_t const mad_timer_zero = {0, 0};

void mad_stream_init(struct mad_stream *stream)
{
    memset(stream, 0, sizeof(*stream));
}
void mad_stream_finish(struct mad_stream *stream)
{
    (void)stream;
}
void mad_stream_buffer(struct mad_stream *stream, unsigned char const *buffer, unsigned long len)
{
    stream->buffer = buffer;
    stream->bufend = buffer + len;
    stream->this_frame = stream->next_frame = buffer;
}
void mad_frame_init(struct mad_frame *frame)
{
    memset(frame, 0, sizeof(*frame));
}
void mad_frame_finish(struct mad_frame *frame)
{
    (void)frame;
}
int mad_frame_decode(struct mad_frame *frame, struct mad_stream *stream)
{
    (void)frame;
    stream->error = MAD_ERROR_NOMEM;
    return -1;
}
void mad_synth_init(struct mad_synth *synth)
{
    memset(synth, 0, sizeof(*synth));
}
void mad_synth_frame(struct mad_synth *synth, struct mad_frame const *frame)
{
    (void)synth, (void)frame;
}
void mad_timer_set(mad_timer_t *timer, unsigned long seconds, unsigned long num, unsigned long den)
{
    (void)num, (void)den;
    timer->seconds = (signed long)seconds;
    timer->fraction = 0;
}
void mad_timer_add(mad_timer_t *timer, mad_timer_t incr)
{
    timer->seconds += incr.seconds;
}
int mad_timer_compare(mad_timer_t a, mad_timer_t b)
{
    return a.seconds < b.seconds ? -1 : a.seconds > b.seconds;
}
