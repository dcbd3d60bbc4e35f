// fake-wayland-socket PATH RECORD: listens on the Unix socket PATH as a Wayland compositor's
// socket would, and appends "connected" to RECORD for every client that connects. It never
// answers, so a client that chose Wayland waits there. Runs until it is sent SIGTERM or SIGINT,
// then removes the socket.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{

volatile std::sig_atomic_t g_stop = 0;

void Stop(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: fake-wayland-socket PATH RECORD\n");
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof(address.sun_path))
    {
        std::fprintf(stderr, "fake-wayland-socket: path too long\n");
        return 1;
    }
    std::strcpy(address.sun_path, argv[1]);

    struct sigaction action = {};
    action.sa_handler = Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0)
    {
        std::perror("fake-wayland-socket");
        return 1;
    }
    std::vector<int> clients;
    while (!g_stop)
    {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        clients.push_back(client);
        if (FILE* record = std::fopen(argv[2], "a"))
        {
            std::fputs("connected\n", record);
            std::fclose(record);
        }
    }
    for (const int client : clients)
        close(client);
    close(listener);
    unlink(argv[1]);
    return 0;
}
