/*
 * Copies a rectangle of the X root window into a wxImage by way of a GdkPixbuf.
 */
#include "tests/harness/ScreenPixels.h"

#include <gtk/gtk.h>

wxImage ScreenPixels(const wxRect& rect)
{
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y,
                                                 rect.width, rect.height);
    if (!shot)
        return wxImage();
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    wxImage image(gdk_pixbuf_get_width(shot), gdk_pixbuf_get_height(shot));
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Rows are stride bytes apart, which can be more than width times channels. A fourth
            // channel, if present, is skipped.
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    g_object_unref(shot);
    return image;
}
