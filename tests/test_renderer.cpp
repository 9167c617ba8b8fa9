// The desktop's choice of SDL renderer: software only where OpenGL would be
// drawn in software anyway, never against the player's own choice, and the X
// server asked only when its answer decides.

#include "platform/i_renderer.h"

#include <gtest/gtest.h>

namespace {

bool card;
int asked;

bool ServerCard()
{
    asked++;
    return card;
}

} // namespace

TEST(Renderer, SoftwareOnlyWhereOpenGLWouldBeSoftware)
{
    const struct {
        const char *harm;
        I_RendererEnv env; // render driver, framebuffer acceleration, video driver, DISPLAY, Mesa
        bool card;         // what the X server answers
        bool software, ask;
    } cases[] = {
        {"XvfbGotOpenGL", {nullptr, nullptr, nullptr, ":1", nullptr}, false, true, true},
        {"NamedX11WithoutACardGotOpenGL",
         {nullptr, nullptr, "x11", ":1", nullptr},
         false,
         true,
         true},
        {"ACardWasLeftUnused", {nullptr, nullptr, "x11", ":0", nullptr}, true, false, true},
        {"ThePlayersRendererWasOverruled",
         {"opengl", nullptr, "x11", ":1", nullptr},
         false,
         false,
         false},
        {"ThePlayersAccelerationWasOverruled",
         {nullptr, "1", "x11", ":1", nullptr},
         false,
         false,
         false},
        {"AnEmptyVariableCountedAsAChoice", {"", "", "x11", ":1", nullptr}, false, true, true},
        {"WaylandWasTakenForX", {nullptr, nullptr, "wayland", ":1", nullptr}, false, false, false},
        {"TheDummyDriverAskedAnXServer",
         {nullptr, nullptr, "dummy", ":1", nullptr},
         false,
         false,
         false},
        {"NoDisplayAskedAnXServer",
         {nullptr, nullptr, nullptr, nullptr, nullptr},
         false,
         false,
         false},
        {"MesaInSoftwareGotOpenGL", {nullptr, nullptr, "x11", ":0", "1"}, true, true, false},
        {"MesaInHardwareWasTakenForSoftware",
         {nullptr, nullptr, "x11", ":0", "0"},
         true,
         false,
         true},
        {"MesaFalseWasTakenForSoftware",
         {nullptr, nullptr, "x11", ":0", "false"},
         true,
         false,
         true},
    };
    for (const auto &c : cases) {
        card = c.card;
        asked = 0;
        EXPECT_EQ(I_WantSoftwareRenderer(c.env, ServerCard), c.software) << c.harm;
        EXPECT_EQ(asked, c.ask ? 1 : 0) << c.harm;
    }
}
