/*
 * A pad for the package check: preloaded into the game (LD_PRELOAD), it
 * plugs one of SDL 2's virtual joysticks in before the game starts, and
 * presses its buttons as told through a FIFO. The game sees an ordinary
 * joystick beneath the compatibility layer; the check plays it by the pad
 * alone, as a handheld's owner does.
 *
 *   WIREKEEP_VPAD=FIFO       the commands, one a line:
 *                              b N 0|1   button N up or down
 *                              h V       the hat at V (SDL's bits: 1 up,
 *                                        2 right, 4 down, 8 left; 0 centred)
 *   WIREKEEP_VPAD_TYPE=T     SDL's joystick type: 0, a joystick SDL has no
 *                            controller mapping for (the default); 1, a game
 *                            controller
 *
 * The pad has 12 buttons, one hat and two axes. What it did goes to
 * standard error, after "vpad:".
 *
 * Built by tests/cross/check-package.sh with the package's own compiler
 * for the target (Zig); it is no part of the package.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int (*initsubsystem)(uint32_t flags);
static int (*attach)(int type, int naxes, int nbuttons, int nhats);
static void *(*joyopen)(int device);
static int (*setbutton)(void *joy, int button, uint8_t value);
static int (*sethat)(void *joy, int hat, uint8_t value);
static const char *(*geterror)(void);
static void *pad;

static void *Commands(void *arg)
{
    const char *fifo = arg;
    /* Opened for writing too, so that a writer closing it is no end. */
    int fd = open(fifo, O_RDWR);
    FILE *in = fd >= 0 ? fdopen(fd, "r") : NULL;
    if (!in) {
        fprintf(stderr, "vpad: cannot read %s\n", fifo);
        return NULL;
    }
    char line[64];
    while (fgets(line, sizeof(line), in)) {
        int n, v;
        if (sscanf(line, "b %d %d", &n, &v) == 2)
            setbutton(pad, n, (uint8_t)v);
        else if (sscanf(line, "h %d", &v) == 1)
            sethat(pad, 0, (uint8_t)v);
        else
            continue;
        fprintf(stderr, "vpad: %s", line);
    }
    return NULL;
}

__attribute__((constructor)) static void PlugIn(void)
{
    const char *fifo = getenv("WIREKEEP_VPAD");
    if (!fifo)
        return;
    const char *type = getenv("WIREKEEP_VPAD_TYPE");
    /* As the game does: without udev's library SDL 2 reads /dev/input itself. */
    void *udev = dlopen("libudev.so.1", RTLD_LAZY);
    if (udev)
        dlclose(udev);
    else
        setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 0);
    void *lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        fprintf(stderr, "vpad: no SDL 2: %s\n", dlerror());
        return;
    }
    initsubsystem = (int (*)(uint32_t))dlsym(lib, "SDL_InitSubSystem");
    attach = (int (*)(int, int, int, int))dlsym(lib, "SDL_JoystickAttachVirtual");
    joyopen = (void *(*)(int))dlsym(lib, "SDL_JoystickOpen");
    setbutton = (int (*)(void *, int, uint8_t))dlsym(lib, "SDL_JoystickSetVirtualButton");
    sethat = (int (*)(void *, int, uint8_t))dlsym(lib, "SDL_JoystickSetVirtualHat");
    geterror = (const char *(*)(void))dlsym(lib, "SDL_GetError");
    if (!initsubsystem || !attach || !joyopen || !setbutton || !sethat || !geterror) {
        fprintf(stderr, "vpad: SDL 2 has no virtual joysticks\n");
        return;
    }
    /* The joystick part, held for the whole run: the pad stays plugged in
       while the game starts and stops its own. */
    if (initsubsystem(0x200) != 0) {
        fprintf(stderr, "vpad: SDL 2's joysticks would not start: %s\n", geterror());
        return;
    }
    int device = attach(type ? atoi(type) : 0, 2, 12, 1);
    pad = device >= 0 ? joyopen(device) : NULL;
    if (!pad) {
        fprintf(stderr, "vpad: no virtual joystick: %s\n", geterror());
        return;
    }
    pthread_t thread;
    if (pthread_create(&thread, NULL, Commands, (void *)fifo) != 0)
        return;
    pthread_detach(thread);
    fprintf(stderr, "vpad: a virtual joystick of type %s plugged in, read from %s\n",
            type ? type : "0", fifo);
}
