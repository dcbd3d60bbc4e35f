# Chooses, while installing, the two folders outside the prefix (see desktop/CMakeLists.txt): the
# prefix is known for certain only then.
# Input: CMAKE_INSTALL_PREFIX; zel_rules_dir and zel_autostart_dir as configured (empty for the
# default, relative to the prefix, or absolute); ZEL_SYSTEM_UDEV_DIR (udev's own folder, or
# empty when udev is not installed); ZEL_SYSCONFDIR (CMAKE_INSTALL_SYSCONFDIR).
# Output: zel_rules_dir and zel_autostart_dir, absolute.
if(zel_rules_dir STREQUAL "")
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND NOT ZEL_SYSTEM_UDEV_DIR STREQUAL "")
    set(zel_rules_dir "${ZEL_SYSTEM_UDEV_DIR}/rules.d")
  else()
    set(zel_rules_dir "lib/udev/rules.d")
  endif()
endif()

if(zel_autostart_dir STREQUAL "")
  # GNUInstallDirs' rule for the configuration folder, applied to this prefix: /usr and / keep
  # theirs in /etc, a prefix under /opt in /etc/opt.
  if(IS_ABSOLUTE "${ZEL_SYSCONFDIR}")
    set(sysconfdir "${ZEL_SYSCONFDIR}")
  elseif(ZEL_SYSCONFDIR STREQUAL "etc" AND CMAKE_INSTALL_PREFIX MATCHES "^/(usr)?$")
    set(sysconfdir "/etc")
  elseif(ZEL_SYSCONFDIR STREQUAL "etc" AND CMAKE_INSTALL_PREFIX MATCHES "^/opt/")
    set(sysconfdir "/etc${CMAKE_INSTALL_PREFIX}")
  else()
    set(sysconfdir "${ZEL_SYSCONFDIR}")
  endif()
  set(zel_autostart_dir "${sysconfdir}/xdg/autostart")
endif()

foreach(var zel_rules_dir zel_autostart_dir)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
  string(REGEX REPLACE "//+" "/" ${var} "${${var}}")
endforeach()
