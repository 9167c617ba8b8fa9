// Mob models and the object pass of the play frame: the mobs near the
// cursor as small wireframes, then the line effects over them.

#include "enemies/models.h"

#include "enemies/waves.h"
#include "world/level.h"
#include "zl/pipeline.h"

// Model space: x to the side, y up, z forward (the walking direction).
struct model_t {
    int nverts;
    int32_t vert[4][3];
    int nlines;
    uint8_t line[4][2];
};

static const model_t models[3] = {
    // 0: an arrow, pointing ahead and dipping toward its tip
    {3,
     {{32768, 25000, -32768}, {-32768, 25000, -32768}, {0, 15000, 65536}},
     3,
     {{0, 1}, {2, 1}, {2, 0}}},
    // 1: an upright triangle
    {3, {{32768, 0, 0}, {-32768, 0, 0}, {0, 60000, 0}}, 3, {{0, 1}, {2, 1}, {2, 0}}},
    // 2: a flat square on the ground
    {4,
     {{32768, 0, -32768}, {-32768, 0, -32768}, {-32768, 0, 32768}, {32768, 0, 32768}},
     4,
     {{0, 1}, {2, 1}, {2, 3}, {3, 0}}},
};

static void MobModel(uint8_t index);

//
// RenderMobs: only mobs within the drawn part of the map, seven cells to
// either side of the cursor and five ahead or behind, are transformed.
//
void RenderMobs()
{
    for (int i = 0; i < MAXMOBS; i++) {
        const mob_t &m = mob[i];
        if (m.hp <= 0)
            continue;
        int64_t dx = (int64_t)m.x - cursorx, dy = (int64_t)m.y - cursory;
        if (dx < -458751 || dx > 458751 || dy < -327679 || dy > 327679)
            continue;
        zlpushmatrix();
        zltranslate(m.x, m.alt, -m.y);
        zlrotatey(-m.angle);
        MobModel((uint8_t)i);
        zlpopmatrix();
    }
}

//
// MobModel: a mob damaged since it was last drawn flashes white once. The
// flag is cleared before anything else, also for a model with no drawing or
// one that turns out not to be visible. The whole model stands or falls by
// its first vertex: no line of it is clipped here.
//
static void MobModel(uint8_t index)
{
    if (index >= MAXMOBS)
        return;
    mob_t &m = mob[index];
    uint8_t model = (uint8_t)m.model;
    uint8_t c = (uint8_t)m.color;
    if (m.hit) {
        m.hit = 0;
        c = 15;
    }
    if (model > 2)
        return;

    const model_t &md = models[model];
    for (int k = 0; k < md.nverts; k++) {
        zlvertex = k;
        zlpoint(md.vert[k][0], md.vert[k][1], md.vert[k][2]);
    }
    if (vbufferz[0] <= 20000 || !vvis[0])
        return;
    for (int l = 0; l < md.nlines; l++) {
        zlline(md.line[l][0], md.line[l][1], c);
    }
}
