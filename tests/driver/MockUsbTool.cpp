// mock-usb CONTROL: mocked USB instruments for scripts. Makes a umockdev test bed, prints
// "UMOCKDEV_DIR=<folder>" on its first line, makes the FIFO CONTROL and then follows the commands
// written to it, one a line:
//   add NAME [SERIAL]            an instrument (ID_ZEL_MERIDAN=1) at USB bus name NAME, e.g. 1-1
//   add-unmarked NAME [SERIAL]   a USB device without the marker
//   remove NAME
//   quit
// For each it prints "ok COMMAND... T" with T the monotonic clock in seconds (as
// clock_gettime(CLOCK_MONOTONIC)) just before udev's announcement was sent, or "error ...".
// A program started with that UMOCKDEV_DIR under umockdev-wrapper sees these devices in place of
// the machine's. Ends on quit, SIGTERM or SIGINT, removing the test bed. The tool needs the preload
// itself (the bed's announcements are sent from the bed's /sys): it starts itself again under it.
#include "tests/driver/MockUsb.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* const Preload = "libumockdev-preload.so.0";

const char* const UsageText =
    "Usage: mock-usb CONTROL-FIFO\n"
    "Mocked USB instruments for a program started under umockdev-wrapper. Prints\n"
    "UMOCKDEV_DIR=<folder> on its first line, makes the FIFO CONTROL-FIFO and follows the\n"
    "commands written to it, one a line:\n"
    "  add NAME [SERIAL]           an instrument at USB bus name NAME, e.g. 1-1\n"
    "  add-unmarked NAME [SERIAL]  a USB device that is no instrument\n"
    "  remove NAME\n"
    "  quit\n"
    "Each is answered \"ok COMMAND... T\" (T: the monotonic clock in seconds when udev's\n"
    "announcement was sent) or \"error ...\". Ends on quit, SIGTERM or SIGINT.\n";

volatile std::sig_atomic_t g_stop = 0;

void Stop(int)
{
    g_stop = 1;
}

double Now()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Carries out one command line; false ends the tool.
bool Follow(MockUsb& bed, std::map<std::string, std::string>& devices, const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.empty())
        return true;
    const std::string& command = words[0];
    if (command == "quit")
        return false;
    double sent = 0;
    if ((command == "add" || command == "add-unmarked") && (words.size() == 2 || words.size() == 3))
    {
        if (devices.count(words[1]))
        {
            std::printf("error %s: already added\n", line.c_str());
            return true;
        }
        MockUsb::Device device;
        device.name = words[1];
        device.serial = words.size() == 3 ? words[2] : "";
        device.marked = command == "add";
        sent = Now();
        const std::string syspath = bed.Add(device);
        if (syspath.empty())
        {
            std::printf("error %s: the test bed refused it\n", line.c_str());
            return true;
        }
        devices[device.name] = syspath;
    }
    else if (command == "remove" && words.size() == 2)
    {
        const auto found = devices.find(words[1]);
        if (found == devices.end())
        {
            std::printf("error %s: no such device\n", line.c_str());
            return true;
        }
        sent = Now();
        bed.Remove(found->second);
        devices.erase(found);
    }
    else
    {
        std::printf("error %s: unknown command\n", line.c_str());
        return true;
    }
    std::printf("ok %s %.9f\n", line.c_str(), sent);
    return true;
}

// Starts this program again with umockdev's preload in front; returns only when that fails.
void RestartUnderPreload(char** argv)
{
    const char* preload = std::getenv("LD_PRELOAD");
    std::string value = Preload;
    if (preload && *preload)
        value += std::string(":") + preload;
    setenv("LD_PRELOAD", value.c_str(), 1);
    // AddressSanitizer accepts a library loaded before its runtime only when told so.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv(
        "ASAN_OPTIONS",
        (std::string("verify_asan_link_order=0") + (asan ? std::string(":") + asan : "")).c_str(),
        1);
    execv("/proc/self/exe", argv);
    std::perror("mock-usb: cannot start again under umockdev's preload");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(UsageText, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // An option is never taken for the FIFO's name: "./-x" names a FIFO "-x".
    if (argc != 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: mock-usb CONTROL-FIFO (see mock-usb --help)\n");
        return 2;
    }
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "libumockdev-preload"))
    {
        RestartUnderPreload(argv);
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    if (mkfifo(argv[1], 0600) != 0)
    {
        std::perror(argv[1]);
        return 1;
    }
    // Open for writing too, so that each writer's close is not an end of file.
    const int control = open(argv[1], O_RDWR | O_CLOEXEC);
    if (control < 0)
    {
        std::perror(argv[1]);
        unlink(argv[1]);
        return 1;
    }
    int status = 0;
    {
        MockUsb bed;
        std::map<std::string, std::string> devices;
        std::printf("UMOCKDEV_DIR=%s\n", bed.Dir().c_str());
        std::fflush(stdout);
        std::string pending;
        char buffer[512];
        bool running = true;
        while (running && !g_stop)
        {
            const ssize_t n = read(control, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                status = 1;
                break;
            }
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t end; running && (end = pending.find('\n')) != std::string::npos;)
            {
                running = Follow(bed, devices, pending.substr(0, end));
                pending.erase(0, end + 1);
                std::fflush(stdout);
            }
        }
    }
    close(control);
    unlink(argv[1]);
    return status;
}
