// The driver's connection notifications, handed from the driver's thread to the agent's main
// thread through one descriptor: the handler counts what it was told and makes the descriptor
// readable, so the main thread can wait for it in poll() with nothing else awake.
//
// Process-wide (the driver takes a plain function): Start once. The state the handler uses lives
// until the process ends, so a notification arriving during exit finds it intact.
#pragma once

class DriverNotifications
{
public:
    struct Pending
    {
        unsigned connections = 0;
        unsigned disconnections = 0;
    };

    // Creates the descriptor and registers the handler with the driver; false when either fails.
    static bool Start();
    // Readable when notifications are waiting; -1 before Start.
    static int GetDescriptor();
    // What arrived since the previous call; empties the descriptor. Main thread.
    static Pending Take();

    // The driver's handler. Any thread; never blocks.
    static void OnMessage(int code, int extra);
};
