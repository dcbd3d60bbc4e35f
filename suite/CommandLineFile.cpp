#include "suite/CommandLineFile.h"

#include "platform/PrivateFolder.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

namespace
{

const char kFilePrefix[] = "ProfilerCmdLine";

} // namespace

const wxString CommandLineFile::Marker = "*%TFFCL%*";

CommandLineFile::CommandLineFile(const wxString& fileName) : m_argumentCount(0)
{
    wxLogNull quiet;

    wxString name = fileName;
    if (name.empty())
        name = wxFileName::CreateTempFileName(kFilePrefix);
    if (name.empty())
    {
        wxString folder;
        if (GetHandOffFolder(folder))
            name = folder + wxFILE_SEP_PATH + kFilePrefix;
    }
    if (name.empty())
        return;

    if (!wxFileExists(name))
        Create(name);
    Open(name, wxConvAuto());
}

CommandLineFile::~CommandLineFile()
{
    Close();
}

bool CommandLineFile::WriteCommandLine(const wxString& text)
{
    Clear();
    AddLine(Marker, typeDefault);
    AddLine(text, typeDefault);
    WriteLines();
    return true;
}

bool CommandLineFile::WriteArguments(int count, const wxChar* const* strings)
{
    Clear();
    AddLine(Marker, typeDefault);
    for (int i = 0; i < count; ++i)
        AddLine(strings[i], typeDefault);
    WriteLines();
    return true;
}

void CommandLineFile::WriteLines()
{
    if (GetName().empty())
        return;
    wxLogNull quiet;
    Write(wxTextFileType_None, wxConvUTF8);
}

int CommandLineFile::GetArgumentCount() const
{
    const size_t lines = GetLineCount();
    return lines == 0 ? 0 : static_cast<int>(lines - 1);
}

void CommandLineFile::RebuildArguments()
{
    m_arguments.clear();
    m_argumentArray.clear();
    m_argumentCount = GetArgumentCount();
    for (int i = 1; i <= m_argumentCount; ++i)
        m_arguments.push_back(GetLine(static_cast<size_t>(i)).ToStdWstring());
    // Pointers are taken only once every copy is in place: growing the vector moves strings.
    for (const std::wstring& argument : m_arguments)
        m_argumentArray.push_back(argument.c_str());
    m_argumentArray.push_back(nullptr);
}

const wxChar* const* CommandLineFile::GetArguments()
{
    RebuildArguments();
    return m_argumentArray.data();
}

bool CommandLineFile::GetArguments(int& count, const wxChar* const*& arguments)
{
    arguments = GetArguments();
    count = m_argumentCount;
    return true;
}

wxString CommandLineFile::GetCommandLine()
{
    RebuildArguments();
    wxString commandLine;
    for (int i = 1; i < m_argumentCount; ++i)
        commandLine << " \"" << m_arguments[static_cast<size_t>(i)] << "\"";
    return commandLine;
}

bool CommandLineFile::IsHandOffFile(const wxString& path)
{
    wxLogNull quiet;
    if (path.empty() || !wxFileExists(path))
        return false;
    wxTextFile file;
    if (!file.Open(path, wxConvAuto()))
        return false;
    const bool marked = file.GetLineCount() > 0 && file.GetFirstLine() == Marker;
    file.Close();
    return marked;
}

bool CommandLineFile::GetHandOffFolder(wxString& path)
{
    wxString privateFolder;
    if (!Platform::GetPrivateTempFolder(privateFolder))
        return false;
    path = privateFolder + "HXNTmpFolder";
    if (wxDir::Exists(path))
        return true;
    // Only the user's own programs read hand-off files: the folder is closed to others.
    return wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL);
}
