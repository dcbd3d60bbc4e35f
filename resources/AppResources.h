// The application's own resource bundle ("resource"): the header picture "Background" (a
// bitmap) and the two images of the status icon, "Meridan_disabled" and "Meridan_enabled"
// (icons), fetched afterwards from wxXmlResource::Get() by those names.
#pragma once

// Adds the bundle to the in-memory file system and loads its XRC document. Call it once, on the
// main thread, after the PNG and ICO image handlers and the XRC bitmap and icon handlers have
// been added. Reports nothing; a picture that failed to load is later an invalid bitmap.
void LoadAppResources();
