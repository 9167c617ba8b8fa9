// The game state as JSON. Scalars are numbers with the sign of their type;
// tables are flat arrays in the game's own index order; the record pools are
// arrays of 128 arrays of 16.

#include "state.h"

#include <cstdint>
#include <sstream>

#include "core/input.h"
#include "core/sound.h"
#include "core/state.h"
#include "enemies/lines.h"
#include "enemies/mobs.h"
#include "enemies/turretfire.h"
#include "enemies/waves.h"
#include "game/game.h"
#include "player/build.h"
#include "player/cursor.h"
#include "player/hud.h"
#include "player/options.h"
#include "raster/screen.h"
#include "title/title.h"
#include "world/level.h"
#include "zl/fixed.h"
#include "zl/pipeline.h"

namespace {

struct Writer {
    std::ostringstream out;
    bool first = true;

    void Key(const char *name)
    {
        out << (first ? "{\n" : ",\n") << "\"" << name << "\": ";
        first = false;
    }

    template <typename T> static long long Num(T v)
    {
        // Bytes print as numbers, with the sign of their own type.
        return static_cast<long long>(v);
    }

    template <typename T> void Scalar(const char *name, T v)
    {
        Key(name);
        out << Num(v);
    }

    template <typename T> void Array(const char *name, const T *v, size_t n)
    {
        Key(name);
        out << "[";
        for (size_t i = 0; i < n; i++)
            out << (i ? "," : "") << Num(v[i]);
        out << "]";
    }

    void String(const char *name, const char *s)
    {
        Key(name);
        out << "\"";
        for (; *s; s++) {
            if (*s == '"' || *s == '\\')
                out << '\\' << *s;
            else if ((unsigned char)*s < 32)
                out << "?";
            else
                out << *s;
        }
        out << "\"";
    }

    // Each record is sixteen ints, written as they lie in memory.
    template <typename R> void Records(const char *name, const R *recs, size_t n)
    {
        static_assert(sizeof(R) == 64, "records are sixteen ints");
        Key(name);
        out << "[";
        for (size_t i = 0; i < n; i++) {
            const int32_t *f = reinterpret_cast<const int32_t *>(&recs[i]);
            out << (i ? ",\n  [" : "\n  [");
            for (int k = 0; k < 16; k++)
                out << (k ? "," : "") << f[k];
            out << "]";
        }
        out << "]";
    }

    std::string Finish()
    {
        out << "\n}\n";
        return out.str();
    }
};

} // namespace

#define SCALAR(v) w.Scalar(#v, v)
#define ARRAY(v) w.Array(#v, v, sizeof(v) / sizeof(v[0]))

std::string StateJSON()
{
    Writer w;
    // Frame loop and input.
    SCALAR(count);
    SCALAR(GameMode);
    SCALAR(NextGameMode);
    SCALAR(GameLoopEnabled);
    SCALAR(gamespeed);
    ARRAY(button);
    ARRAY(vbutton);
    SCALAR(buttonpressed);
    SCALAR(dpad);
    SCALAR(olddpad);
    SCALAR(dpadi);
    SCALAR(volumepower);
    SCALAR(volumedelay);
    SCALAR(rnd_seed);
    // Sound.
    SCALAR(volume);
    SCALAR(soundon);
    SCALAR(musicon);
    w.String("spath", spath);
    // Screen.
    SCALAR(screenblend);
    // Level.
    ARRAY(map);
    ARRAY(mapz);
    ARRAY(mapunlock);
    SCALAR(wave);
    SCALAR(funds);
    SCALAR(lives);
    SCALAR(wavedelay);
    // Title.
    SCALAR(mmitem);
    // Cursor and camera.
    SCALAR(cursorx);
    SCALAR(cursory);
    SCALAR(cx);
    SCALAR(cy);
    SCALAR(cursormode);
    SCALAR(lastcursormode);
    SCALAR(cursormodecount);
    SCALAR(cursorvisual);
    SCALAR(dpadpower);
    SCALAR(towermenu);
    ARRAY(camera);
    ARRAY(tcamera);
    ARRAY(matrix);
    ARRAY(vbufferx);
    ARRAY(vbuffery);
    ARRAY(vbufferz);
    ARRAY(vvis);
    // Building, waves, mobs, effects.
    SCALAR(cost);
    w.Records("mob", mob, 128);
    w.Records("vline", vline, 128);
    ARRAY(aimap);
    ARRAY(dirmap);
    SCALAR(spawnx);
    SCALAR(spawny);
    SCALAR(wavemobleft);
    SCALAR(mobdelay);
    ARRAY(turret0);
    // HUD and menu.
    ARRAY(dr);
    ARRAY(dr1);
    SCALAR(menuitem);
    return w.Finish();
}
