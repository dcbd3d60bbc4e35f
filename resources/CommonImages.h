// Pictures shared by every module ("CommonImages" bundle): the splash picture
// "Helper::ModuleSplash" (440 x 100, opaque; "Helper::ModuleSplash@2x" the same at 880 x 200, for
// a window drawn at twice the pixels) and the alert "Helper::AlertYellow" (32 x 32).
// Main (user-interface) thread only; the first-use flag is not protected.
#pragma once

#include <wx/bitmap.h>

class wxString;

namespace Helper
{

// Adds the common-images bundle to the in-memory file system and loads its XRC document.
// GetCommonImage calls it on first use; calling it again logs the toolkit's complaints about
// files that already exist and changes nothing.
void LoadCommonImages();

// Returns the XRC bitmap resource `name`. The first call in the process also adds the PNG and
// ICO image handlers and the XRC bitmap and icon handlers and loads the common images; later
// calls only look up. Every XRC document loaded so far is searched, so the application's own
// pictures are found too once they are loaded. An unknown or unloadable resource gives an
// invalid bitmap (the toolkit logs why).
wxBitmap GetCommonImage(const wxString& name);

} // namespace Helper
