#include "app/GuiEntry.h"
#include "platform/DisplayBackend.h"
#include "platform/SingleInstance.h"
#include "platform/VerboseLog.h"

#include <climits>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace
{

// The bundle's Frameworks folder, found from this executable in the bundle's MacOS folder.
std::string GuiLibraryPath()
{
    char self[PATH_MAX + 1] = {};
    const ssize_t length = readlink("/proc/self/exe", self, PATH_MAX);
    std::string path = length > 0 ? std::string(self, size_t(length)) : std::string();
    const size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    return path + "/../Frameworks/" ZEL_GUI_LIBRARY;
}

// The window part, loaded once and never unloaded: the toolkit's static objects live until the
// process ends. By its full path: a run path would depend on who calls dlopen (a sanitizer's
// runtime intercepts it). Null, with the reason on stderr, when it cannot be loaded.
void* LoadGui()
{
    static void* gui = dlopen(GuiLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!gui)
        std::fprintf(stderr, "zel-meridan: %s\n", dlerror());
    return gui;
}

template <typename Function> Function FindInGui(const char* name)
{
    void* gui = LoadGui();
    void* found = gui ? dlsym(gui, name) : nullptr;
    if (gui && !found)
        std::fprintf(stderr, "zel-meridan: %s\n", dlerror());
    return reinterpret_cast<Function>(found);
}

void ForgetToolkitChoices()
{
    Platform::ForgetBackendPreference();
    Platform::ForgetGlChoice();
}

} // namespace

int main(int argc, char** argv)
{
    // Arguments are answered (or refused) before the lock is asked: `--help` must not bring a
    // running window forward. The answer is the window part's, without the toolkit started.
    if (argc > 1)
    {
        const auto answer = FindInGui<CommandLineEntryFunction>(ZEL_COMMAND_LINE_ENTRY);
        if (!answer)
            return 1;
        const int status = answer(argc, argv);
        if (status != StartProgram && status != StartVerbose)
            return status;
        Platform::SetVerbose(status == StartVerbose);
    }
    Platform::PreferX11Backend();
    Platform::DisableGlProbe();
    // Decided before the toolkit is loaded at all: a second start only brings the first one's
    // window forward, and pays for no more than the question.
    Platform::SingleInstance instance;
    switch (instance.Start())
    {
    case Platform::SingleInstance::Claim::Forwarded:
        Platform::Verbose("the running window came forward; this start ends");
        return 0;
    case Platform::SingleInstance::Claim::NoAnswer:
        Platform::Verbose("the running program did not answer; this start ends with status 1");
        return 1;
    case Platform::SingleInstance::Claim::Primary:
        Platform::Verbose("lock taken: this start shows the window");
        break;
    case Platform::SingleInstance::Claim::Unavailable:
        Platform::Verbose("no lock to be had: this start runs unguarded");
        break;
    }
    const auto run = FindInGui<GuiEntryFunction>(ZEL_GUI_ENTRY);
    if (!run)
        return 1;
    const GuiStart start = {&instance, ForgetToolkitChoices, Platform::IsVerbose()};
    // The options are answered: the toolkit is given the program's name alone.
    int toolkitArgc = 1;
    return run(toolkitArgc, argv, &start);
}
