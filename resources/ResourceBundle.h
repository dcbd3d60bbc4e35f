// A resource bundle is a set of embedded files, pictures plus one XRC document naming them, that
// is added to the toolkit's in-memory file system under "XRC_resource/<bundle>$<file>" and then
// loaded into the XRC registry, from which pictures are fetched by resource name.
// Main (user-interface) thread only. Nothing is reported: a file that cannot be added or a
// document that does not load leaves its resources missing, and a later lookup of them yields an
// invalid bitmap or icon.
#pragma once

#include <cstddef>

// One embedded file of a bundle. `mimeType` may be null: the file is then added without one.
struct EmbeddedFile
{
    const char* name;
    const unsigned char* data;
    size_t size;
    const char* mimeType;
};

// Makes sure a "memory:" file-system handler is installed, adding one only when a probe file
// cannot be opened through the toolkit's file system.
void EnsureMemoryFileSystem();

// Adds `pictures` (in order) and then `document` as memory files of bundle `bundle`, and loads
// the document into the XRC registry. Calls EnsureMemoryFileSystem first. A bundle is meant to
// be loaded once per process: adding its files again fails inside the toolkit, which logs it.
void LoadResourceBundle(const char* bundle, const EmbeddedFile* pictures, size_t pictureCount,
                        const EmbeddedFile& document);
