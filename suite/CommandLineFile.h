// The hand-off file: a command line passed to a suite application as the document it opens.
// The launcher writes it; the receiving application recognises it by its marker line and reads
// the arguments back from the lines that follow, one argument per line, unquoted.
//
// The file is opened once, by the constructor, and every later read and write goes through that
// descriptor, never through the name again: whoever can change what the name points to cannot
// redirect a write or swap the content read back. A file made here is created new (mode 0600)
// in the user's private folder, so no other user can reach it.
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

    // Picks the file: `fileName`, or when that is empty a new file of its own
    // ("ProfilerCmdLine" and a unique ending) in Platform::GetPrivateTempFolder, or when none
    // can be made the fixed name "ProfilerCmdLine" in GetHandOffFolder. A named file that does
    // not exist is created (mode 0600); an existing one is opened for writing, or for reading
    // only when it cannot be written. Only a regular file is used. Then loads its lines: with a
    // byte-order mark in UTF-8, UTF-16 or UTF-32, without one in UTF-8. A file that is not
    // such text, holds U+0000 or is over 1 MB gives no lines. GetName() is empty when no name
    // could be picked.
    explicit CommandLineFile(const wxString& fileName);

    // Closes the file; it never deletes it.
    ~CommandLineFile() override;

    // Replaces the content by the marker line and `text` as one line, in UTF-8 without a
    // byte-order mark. False, and file and lines left as they were, when `text` holds what one
    // line cannot carry faithfully (a line break, U+0000, a surrogate, a value above U+10FFFF)
    // or the file is over 1 MB; false as well when the file could not be written.
    bool WriteCommandLine(const wxString& text);

    // Replaces the content by the marker line and each of the `count` strings as a line of its
    // own (none when count <= 0), with the same refusals as WriteCommandLine for any string
    // (or a null pointer where `count` strings are due).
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

    // Whether `path` names a regular file whose first line, read as the constructor reads, is
    // exactly the marker.
    static bool IsHandOffFile(const wxString& path);

    // The fallback folder for hand-off files, "HXNTmpFolder" inside the user's private temporary
    // folder; created with mode 0700 when missing. False when it cannot be had or is not private
    // (another owner, open to others, a link).
    static bool GetHandOffFolder(wxString& path);

protected:
    // The toolkit's text-file operations, bound to the descriptor the constructor opened.
    bool OnExists() const override;
    bool OnOpen(const wxString& name, wxTextBufferOpenMode mode) override;
    bool OnClose() override;
    bool OnRead(const wxMBConv& conv) override;
    bool OnWrite(wxTextFileType typeNew, const wxMBConv& conv) override;

private:
    void OpenNamed(const wxString& name, bool followLinks);
    void RebuildArguments();
    // Replaces file and lines by the marker and `lines`; false, changing nothing, on refusal.
    bool WriteLines(const std::vector<wxString>& lines);

    int m_fd;          // the file, opened once; -1 when there is none
    bool m_writable;   // whether m_fd was opened for writing
    wxString m_opened; // the name m_fd was opened under
    int m_argumentCount;
    std::vector<std::wstring> m_arguments;
    std::vector<const wxChar*> m_argumentArray;
};
