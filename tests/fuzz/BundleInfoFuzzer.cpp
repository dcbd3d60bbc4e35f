// Fuzz target for Platform::ReadBundleString: the input is a bundle's Contents/Info.plist, in the
// XML or the binary form. What must hold: no crash or assertion; a string read is text (no
// U+0000, no surrogate, nothing above U+10FFFF); a failed read leaves the value untouched.
#include "platform/BundleInfo.h"
#include "tests/fuzz/FuzzSupport.h"

#include <wx/string.h>

#include <string>

#include <sys/stat.h>

namespace
{

// The keys the program reads, and one it never writes.
const char* const Keys[] = {"CFBundleExecutable", "CFBundleShortVersionString",
                            "CFBundleIdentifier", "NoSuchKey"};

std::string g_bundle;
std::string g_plist;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartToolkitForFuzzing();
    g_bundle = Fuzz::MakeScratchFolder("bundle") + "/Fuzz.app";
    Fuzz::Require(::mkdir(g_bundle.c_str(), 0700) == 0 &&
                      ::mkdir((g_bundle + "/Contents").c_str(), 0700) == 0,
                  "the bundle folder can be made");
    g_plist = g_bundle + "/Contents/Info.plist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::WriteFileBytes(g_plist, data, size);
    const wxString untouched = "\x01untouched\x01";
    for (const char* key : Keys)
    {
        wxString value = untouched;
        if (Platform::ReadBundleString(g_bundle, key, value))
            Fuzz::Require(Fuzz::IsCleanText(value), "a string read from a bundle is text");
        else
            Fuzz::Require(value == untouched, "a failed read leaves the value untouched");
    }
    return 0;
}
