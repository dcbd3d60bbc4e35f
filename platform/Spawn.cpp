/*
 * Converts a program name and its arguments to file-name bytes and starts them as a detached
 * process.
 */
#include "platform/Spawn.h"

#include "platform/ProcessStart.h"

#include <string>
#include <vector>

namespace Platform
{

namespace
{

bool ToFileNameBytes(const wxString& text, std::string& bytes)
{
    const wxCharBuffer converted = text.fn_str();
    // Text that cannot be converted may come back as no bytes; the start is then refused rather
    // than made with an empty argument.
    if (!converted.data() || (converted.length() == 0 && !text.empty()))
        return false;
    bytes.assign(converted.data(), converted.length());
    return true;
}

} // namespace

bool SpawnDetached(const wxString& program, const wxArrayString& arguments)
{
    std::vector<std::string> argv(arguments.size() + 1);
    if (program.empty() || !ToFileNameBytes(program, argv[0]))
        return false;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (!ToFileNameBytes(arguments[i], argv[i + 1]))
            return false;
    }
    return StartProcess(argv, ProcessLink::Detached) == 0;
}

} // namespace Platform
