# The folders outside the prefix, as desktop/InstallFolders.cmake chooses them when installing.
#   cmake -DSOURCE_DIR=<repository> -P InstallFoldersTest.cmake
# Each case: prefix | configured udev folder | udev's own folder | CMAKE_INSTALL_SYSCONFDIR |
# configured autostart folder | expected udev folder | expected autostart folder ("-" is empty).
cmake_policy(SET CMP0007 NEW)
set(cases
  "/usr|-|/lib/udev|etc|-|/lib/udev/rules.d|/etc/xdg/autostart"
  "/usr|-|-|etc|-|/usr/lib/udev/rules.d|/etc/xdg/autostart"
  "/usr/local|-|/lib/udev|etc|-|/usr/local/lib/udev/rules.d|/usr/local/etc/xdg/autostart"
  "/home/u/.local|-|/lib/udev|etc|-|/home/u/.local/lib/udev/rules.d|/home/u/.local/etc/xdg/autostart"
  "/opt/zel|-|/lib/udev|etc|-|/opt/zel/lib/udev/rules.d|/etc/opt/zel/xdg/autostart"
  "/usr/local|-|/lib/udev|/etc|-|/usr/local/lib/udev/rules.d|/etc/xdg/autostart"
  "/|-|/lib/udev|etc|-|/lib/udev/rules.d|/etc/xdg/autostart"
  "/usr/local|/etc/udev/rules.d|/lib/udev|etc|/etc/xdg/autostart|/etc/udev/rules.d|/etc/xdg/autostart"
  "/opt/zel|share/rules|/lib/udev|etc|share/autostart|/opt/zel/share/rules|/opt/zel/share/autostart"
  "/prefix with space/|-|-|etc|-|/prefix with space/lib/udev/rules.d|/prefix with space/etc/xdg/autostart")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  set(values "")
  foreach(field IN LISTS fields)
    if(field STREQUAL "-")
      set(field "")
    endif()
    list(APPEND values "${field}")
  endforeach()
  list(GET values 0 CMAKE_INSTALL_PREFIX)
  list(GET values 1 zel_rules_dir)
  list(GET values 2 ZEL_SYSTEM_UDEV_DIR)
  list(GET values 3 ZEL_SYSCONFDIR)
  list(GET values 4 zel_autostart_dir)
  list(GET values 5 want_rules)
  list(GET values 6 want_autostart)
  # cmake --install hands the script the prefix without its trailing "/".
  string(REGEX REPLACE "(.)/$" "\\1" CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
  include("${SOURCE_DIR}/desktop/InstallFolders.cmake")
  if(NOT zel_rules_dir STREQUAL want_rules OR NOT zel_autostart_dir STREQUAL want_autostart)
    message(SEND_ERROR "${case}: got ${zel_rules_dir} and ${zel_autostart_dir}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures EQUAL 0)
  list(LENGTH cases count)
  message(STATUS "ok: ${count} cases")
endif()
