// Where the simulated instrument's state lives: zel-meridan-sim/ in the user's private runtime
// folder, found by the same rule as the program's (platform/RuntimeFolder.h), so that meridan-sim
// and every program using the driver meet there also without XDG_RUNTIME_DIR. Every read and write
// checks the folder again: it must be a real folder (not a link) of the user's own, closed to
// group and others. Writers take a lock in the folder and replace the state file atomically, so
// readers never see half a record. Safe to use from several threads and processes at once.
//
// The driver stands in for a foreign library that links nothing of the program's, so this file
// has its own copy of the runtime folder rule (a test holds the two copies to the same answers)
// and reads and writes with loops of its own rather than the program's platform/RegularFile.
#pragma once

#include "driver/SimState.h"

#include <functional>
#include <string>

class SimStateFolder
{
public:
    // `runtimeDir` is the user's private runtime folder, empty when there is none.
    explicit SimStateFolder(std::string runtimeDir);
    // In the folder FindRuntimeFolder() finds.
    static SimStateFolder FromEnvironment();

    // The program's rule: the first of these that is private to this user, without a trailing
    // "/": $XDG_RUNTIME_DIR when absolute (created when missing); `systemRuntime` + "/<user id>"
    // when it exists; "zel-meridan" in the user's cache folder ($XDG_CACHE_HOME when absolute,
    // else $HOME/.cache), created with the missing folders above it. Empty when none is.
    static std::string FindRuntimeFolder(const std::string& systemRuntime = "/run/user");

    const std::string& Path() const { return m_path; }
    // The name of the state file in the folder: a watcher of the folder looks for it.
    static const char* StateFileName();

    // True with the current state; a folder or file that does not exist yet reads as the initial
    // (disconnected) state. False with `error` set when the folder is refused or the record is
    // unreadable.
    bool Read(SimState& state, std::string& error) const;

    // Creates the folder (mode 0700) when missing, then, holding the lock, reads the state and
    // lets `change` alter it; the state is written back when it changed. `change` returns false
    // with `error` set to leave the state untouched. False with `error` on any failure.
    bool Update(const std::function<bool(SimState&, std::string&)>& change,
                std::string& error) const;

private:
    bool CheckRuntimeDir(std::string& error) const;
    // Opens the folder for reading or writing; -1 with `error` when refused, and -1 with `error`
    // empty when it does not exist and `create` is false.
    int OpenFolder(bool create, std::string& error) const;
    bool ReadIn(int folder, SimState& state, std::string& error) const;
    bool WriteIn(int folder, const SimState& state, std::string& error) const;

    std::string m_runtimeDir;
    std::string m_path;
};
