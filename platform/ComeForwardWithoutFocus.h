// Bringing a window forward without taking the keyboard from a busy user: a minimised window
// restored unfocused, where the user put it, and a shown one left where keeping it above put it,
// both marked for attention (WindowAttention). Main thread only. The window manager may still
// refuse or focus it; nothing here reports that, the window is marked urgent either way.
#pragma once

#include <gtk/gtk.h>

class wxTopLevelWindow;

namespace Platform
{

// The window's next map asks for no focus; once mapped, it takes the focus on later maps again
// and is kept above anew.
void MapNextWithoutFocus(GtkWidget* widget);

// Restores a minimised window without the focus and marks the window until activated.
void ComeForwardWithoutFocus(wxTopLevelWindow& window);

} // namespace Platform
