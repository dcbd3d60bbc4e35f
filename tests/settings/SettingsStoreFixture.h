// The settings store's test fixture: a private, empty settings folder named by XDG_CONFIG_HOME for
// each test, the file helpers the tests share, and the toolkit's logging held off.
#pragma once

#include <gtest/gtest.h>

#include <wx/log.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <linux/capability.h>

namespace fs = std::filesystem;

extern const char* const Name;
extern const char* const FileName;

std::string ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const std::string& bytes);
// Text below U+0100 only, as UTF-16 with its byte-order mark.
std::string Utf16(const std::string& latin1, bool bigEndian);
// The names in a folder, in no particular order.
std::vector<std::string> Entries(const fs::path& folder);

// Root passes every permission check. Dropping the overrides from this thread's effective
// capabilities (the store runs on this thread too) makes a permission test mean the same for root
// as for anyone else; for other users it changes nothing.
class WithoutPermissionOverride
{
public:
    WithoutPermissionOverride();
    ~WithoutPermissionOverride();

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path File() const { return m_config / FileName; }

    wxLogNull m_noLog;
    fs::path m_root;
    fs::path m_config;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
};
