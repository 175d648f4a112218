#pragma once

class Host;

/** Installs what the folders below the application core reach of the
    application: the members of the actions' environment (ActionEnvironment)
    and of the transfer jobs' (TransferEnvironment), the current bank and the
    play-selection preference of the player manager, and the parameter-change
    switch and MIDI channel of the session manager. Each installed function
    looks the Host up when it is called and does nothing, or answers null, 0
    or false, without it; only the selection clear is bound to the Host that
    installs it. The Host installs them as it builds, after its managers; its
    tear-down puts the two environments back to their defaults. */
class ApplicationEnvironment
{
public:
    static void install(Host& host);
};
