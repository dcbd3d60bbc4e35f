// Running the meridan-sim built with the tests, and the temporary folders the tests write in.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SimResult
{
    int status;
    std::string out;
    std::string err;
};

// Runs meridan-sim with the test process's environment and waits for it.
SimResult RunSim(const std::vector<std::string>& args);
// The same with XDG_RUNTIME_DIR set to `runtimeDir`, or unset for nullopt.
SimResult RunSimIn(const std::optional<std::string>& runtimeDir,
                   const std::vector<std::string>& args);

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadFileText(const std::string& path);

// A new private folder under TMPDIR, removed with everything in it by the destructor.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
