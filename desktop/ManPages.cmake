# Writes the man pages for the prefix being installed to (run while installing, after
# InstallFolders.cmake): they name the bundle and the autostart entry where they will be.
# Input: ZEL_MAN_TEMPLATES (the pages configured with the version, one ".in" each),
# ZEL_MAN_OUTPUT_DIR, ZEL_MAN_BUNDLE (the bundle, relative to the prefix or absolute),
# zel_autostart_dir (absolute).
function(zel_roff_path output path)
  # A roff line reads a backslash as an escape and "-" as a hyphen; a path needs the plain
  # characters, and quotes around it when it holds a space.
  string(REPLACE "\\" "\\e" path "${path}")
  string(REPLACE "-" "\\-" path "${path}")
  string(REPLACE "\"" "\\(dq" path "${path}")
  if(path MATCHES " ")
    set(path "\"${path}\"")
  endif()
  set(${output} "${path}" PARENT_SCOPE)
endfunction()

set(bundle "${ZEL_MAN_BUNDLE}")
if(NOT IS_ABSOLUTE "${bundle}")
  set(bundle "${CMAKE_INSTALL_PREFIX}/${bundle}")
endif()
string(REGEX REPLACE "//+" "/" bundle "${bundle}")
zel_roff_path(ZEL_MAN_BUNDLE_DIR "${bundle}/")
zel_roff_path(ZEL_MAN_AUTOSTART_FILE "${zel_autostart_dir}/zel-meridan-agent.desktop")
foreach(template ${ZEL_MAN_TEMPLATES})
  get_filename_component(page "${template}" NAME_WLE)
  configure_file("${template}" "${ZEL_MAN_OUTPUT_DIR}/${page}" @ONLY)
endforeach()
