#include "resources/ResourceBundle.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>
#include <wx/string.h>
#include <wx/xrc/xmlres.h>

#include <memory>

namespace
{

wxString MemoryFileName(const char* bundle, const char* file)
{
    return wxString("XRC_resource/") + bundle + "$" + file;
}

void AddMemoryFile(const char* bundle, const EmbeddedFile& file)
{
    const wxString name = MemoryFileName(bundle, file.name);
    if (file.mimeType)
        wxMemoryFSHandler::AddFileWithMimeType(name, file.data, file.size, file.mimeType);
    else
        wxMemoryFSHandler::AddFile(name, file.data, file.size);
}

} // namespace

void EnsureMemoryFileSystem()
{
    // Memory files can be added without a handler but not read back. One handler serves all
    // of them, so the probe keeps a second one from joining a handler that is already there.
    const wxString probeName = "XRC_resource/dummy_file";
    wxMemoryFSHandler::AddFile(probeName, wxString("dummy one"));
    wxFileSystem fileSystem;
    std::unique_ptr<wxFSFile> probe(fileSystem.OpenFile("memory:" + probeName, wxFS_READ));
    const bool available = probe != nullptr;
    probe.reset();
    wxMemoryFSHandler::RemoveFile(probeName);
    if (!available)
        wxFileSystem::AddHandler(new wxMemoryFSHandler);
}

void LoadResourceBundle(const char* bundle, const EmbeddedFile* pictures, size_t pictureCount,
                        const EmbeddedFile& document)
{
    EnsureMemoryFileSystem();
    for (size_t i = 0; i < pictureCount; ++i)
        AddMemoryFile(bundle, pictures[i]);
    AddMemoryFile(bundle, document);
    wxXmlResource::Get()->Load("memory:" + MemoryFileName(bundle, document.name));
}
