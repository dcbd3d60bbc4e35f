// The hand-off file: a command line passed to a suite application as the document it opens.
// The launcher writes it; the receiving application recognises it by its marker line and reads
// the arguments back from the lines that follow, one argument per line, unquoted.
//
// One object is used by one thread at a time. Nothing here reports a failure to the user, and
// nothing deletes the file: it stays for the receiving application.
#pragma once

#include <wx/string.h>
#include <wx/textfile.h>

#include <string>
#include <vector>

class CommandLineFile : public wxTextFile
{
public:
    // The first line of every hand-off file.
    static const wxString Marker;

    // Picks the file: `fileName`, or when that is empty a new file of its own in the system's
    // folder for temporary files (readable by its owner only), or when none can be made the fixed
    // name "ProfilerCmdLine" in GetHandOffFolder. Creates the file when it does not exist and
    // loads its lines (the encoding found from a byte-order mark, UTF-8 without one). On failure
    // the object holds no lines, and GetName() is empty when no name could be picked.
    explicit CommandLineFile(const wxString& fileName);

    // Closes the file; it never deletes it.
    ~CommandLineFile() override;

    // Replaces the content by the marker line and `text` as one line, in UTF-8 without a
    // byte-order mark. Returns true whatever the write reported.
    bool WriteCommandLine(const wxString& text);

    // Replaces the content by the marker line and each of the `count` strings as a line of its
    // own (none when count <= 0). Returns true whatever the write reported.
    bool WriteArguments(int count, const wxChar* const* strings);

    // The number of lines after the first (0 for a file without lines).
    int GetArgumentCount() const;

    // Copies lines 2 ... n and returns them as an array of GetArgumentCount() strings, followed
    // by a null pointer. The array belongs to this object and stays valid until the next
    // GetArguments or GetCommandLine call or the destructor.
    const wxChar* const* GetArguments();

    // The same copies, with their count; always true.
    bool GetArguments(int& count, const wxChar* const*& arguments);

    // The arguments from the second on, each as a space and the argument between double quotes
    // (not escaped); empty with fewer than two arguments.
    wxString GetCommandLine();

    // Whether `path` names a readable file whose first line is exactly the marker.
    static bool IsHandOffFile(const wxString& path);

    // The fallback folder for hand-off files, "HXNTmpFolder" inside the user's private temporary
    // folder; created with mode 0700 when missing. False when it cannot be had.
    static bool GetHandOffFolder(wxString& path);

private:
    void RebuildArguments();
    void WriteLines();

    int m_argumentCount;
    std::vector<std::wstring> m_arguments;
    std::vector<const wxChar*> m_argumentArray;
};
