# Debian's wxWidgets ships no imported target: wrap its variables in targets, with the toolkit's
# headers as system includes so that its own warnings stay out of ours.
# zel::wxbase is the toolkit's base library alone (strings, files, configuration), for code that
# a program without windows links; zel::wx is everything the program uses.
function(zel_wrap_toolkit target)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${target} INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(${target} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${target} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
zel_wrap_toolkit(zel_wxbase)
add_library(zel::wxbase ALIAS zel_wxbase)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base xrc html xml)
zel_wrap_toolkit(zel_wx)
add_library(zel::wx ALIAS zel_wx)

find_package(PkgConfig REQUIRED)
# The toolkit's own GTK, for the few native calls it has no wrapper for.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
# The screen-saver extension tells how long the user has been idle (Debian package libxss-dev).
find_package(X11 REQUIRED COMPONENTS Xss)
find_package(Threads REQUIRED)
