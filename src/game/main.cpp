// Wirekeep: a wireframe tower-defence game.

#include "game/game.h"
#include "platform/i_system.h"

int main(int argc, char **argv)
{
    (void)argc;
    I_FindDataDir(argv[0]);
    InitGameCore();
    InitGame();
    StartGameLoop();
    ShutDownCore();
    return 0;
}
