#include "app/GuiEntry.h"
#include "platform/DisplayBackend.h"
#include "platform/SingleInstance.h"

#include <cstdio>

#include <dlfcn.h>

namespace
{

void ForgetToolkitChoices()
{
    Platform::ForgetBackendPreference();
    Platform::ForgetGlChoice();
}

} // namespace

int main(int argc, char** argv)
{
    Platform::PreferX11Backend();
    Platform::DisableGlProbe();
    // Decided before the toolkit is loaded at all: a second start only brings the first one's
    // window forward, and pays for no more than the question.
    Platform::SingleInstance instance;
    switch (instance.Start())
    {
    case Platform::SingleInstance::Claim::Forwarded:
        return 0;
    case Platform::SingleInstance::Claim::NoAnswer:
        return 1;
    case Platform::SingleInstance::Claim::Primary:
    case Platform::SingleInstance::Claim::Unavailable:
        break;
    }
    // Found through this program's run path, beside the driver. Never unloaded: the toolkit's
    // static objects live until the process ends.
    void* gui = dlopen(ZEL_GUI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    const auto run = gui ? reinterpret_cast<GuiEntryFunction>(dlsym(gui, ZEL_GUI_ENTRY)) : nullptr;
    if (!run)
    {
        std::fprintf(stderr, "zel-meridan: %s\n", dlerror());
        return 1;
    }
    const GuiStart start = {&instance, ForgetToolkitChoices};
    return run(argc, argv, &start);
}
