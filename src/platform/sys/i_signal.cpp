// Stop signals: noted when they come, acted on at the end of a frame.

#include "platform/i_system.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

static volatile sig_atomic_t stopsignal;

static void OnStopSignal(int sig)
{
    stopsignal = sig;
}

void I_CatchStopSignals()
{
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        signal(sig, OnStopSignal);
}

int I_StopSignal()
{
    return stopsignal;
}

const char *I_SignalName(int sig)
{
    return sig == SIGTERM  ? "SIGTERM"
           : sig == SIGINT ? "SIGINT"
           : sig == SIGHUP ? "SIGHUP"
                           : "a signal";
}

void I_DieOfSignal(int sig)
{
    signal(sig, SIG_DFL);
    raise(sig);
    _Exit(128 + sig);
}
