// The bytes of the files compiled into the program: the pictures of both resource bundles and
// their XRC documents. The build generates the definitions from resources/images/ and
// resources/xrc/; each array is constant for the life of the process and `<name>_size` is its
// length in bytes.
#pragma once

#include <cstddef>

namespace EmbeddedData
{
extern const unsigned char profiler_header_png[];
extern const size_t profiler_header_png_size;
extern const unsigned char i_meridan_disconnected_png[];
extern const size_t i_meridan_disconnected_png_size;
extern const unsigned char i_meridan_connected_png[];
extern const size_t i_meridan_connected_png_size;
extern const unsigned char wxMeridanAwareness_xrc[];
extern const size_t wxMeridanAwareness_xrc_size;

extern const unsigned char images_modulesplash_zel_png[];
extern const size_t images_modulesplash_zel_png_size;
extern const unsigned char images_modulesplash_zel_2x_png[];
extern const size_t images_modulesplash_zel_2x_png_size;
extern const unsigned char images_alert_yellow_png[];
extern const size_t images_alert_yellow_png_size;
extern const unsigned char CommonImages_xrc[];
extern const size_t CommonImages_xrc_size;
} // namespace EmbeddedData
