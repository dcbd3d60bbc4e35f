// Runs one test of this very test program in a child process with a changed environment: the
// toolkit reads the theme, the type scale and the desktop's settings once, when it starts, so a
// test of another setting needs a process of its own. The child writes what it measured as
// lines "@key=value" on its standard output; the caller compares children. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ChildTestResult
{
    bool passed = false;                       // the child ran and its test passed
    std::map<std::string, std::string> values; // its "@key=value" lines
    std::string output;                        // all it wrote, for a failure message
};

// `test` is a full gtest name ("Suite.DISABLED_Name": a child's test is disabled, so that it runs
// only when asked for); `environment` holds "NAME=value" entries set on top of this process's.
ChildTestResult RunChildTest(const std::string& test, const std::vector<std::string>& environment);

// Writes "@key=value" for the parent.
void ReportToParent(const std::string& key, const std::string& value);
