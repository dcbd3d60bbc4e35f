/*
 * Gives each settings test a folder of its own and undoes it afterwards. SetUp makes the folder,
 * saves the environment and only then points XDG_CONFIG_HOME at it; TearDown restores the
 * environment before deleting the folder. The byte helpers read and write files without going
 * through the store.
 */
#include "tests/settings/SettingsStoreFixture.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

const char* const Name = "ZEL Notifier";
const char* const FileName = "ZEL Notifier.conf";

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Utf16(const std::string& latin1, bool bigEndian)
{
    std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
    // A braced string keeps the zero byte that a C string would end at: 'K' becomes 00 4B in
    // big-endian order and 4B 00 in little-endian.
    for (char c : latin1)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

WithoutPermissionOverride::WithoutPermissionOverride()
{
    syscall(SYS_capget, &m_header, m_saved);
    __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
    // Only the effective set shrinks. The permitted set keeps these bits, which lets the
    // destructor raise them again.
    reduced[0].effective &=
        ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER);
    syscall(SYS_capset, &m_header, reduced);
}

WithoutPermissionOverride::~WithoutPermissionOverride()
{
    syscall(SYS_capset, &m_header, m_saved);
}

void SettingsStoreTest::SetUp()
{
    std::string tmpl = (fs::temp_directory_path() / "settings-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so m_root must be taken from tmpl
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    m_root = tmpl;
    m_config = m_root / "config";
    fs::create_directories(m_config);
    for (const char* var : {"XDG_CONFIG_HOME", "HOME"})
    {
        const char* value = std::getenv(var);
        m_savedEnv.emplace_back(var, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
}

void SettingsStoreTest::TearDown()
{
    for (const auto& [var, value] : m_savedEnv)
    {
        if (value)
            setenv(var.c_str(), value->c_str(), 1);
        else
            unsetenv(var.c_str());
    }
    std::error_code ignored;
    // A test may have locked the folder or the file, and remove_all could then fail; errors are
    // ignored because either may be missing.
    for (const fs::path& p : {m_config, File()})
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_root, ignored);
}
