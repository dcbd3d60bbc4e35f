# Writes a desktop entry for the prefix being installed to (run while installing, when
# CMAKE_INSTALL_PREFIX is the prefix given to cmake --install). Its Exec line names the
# command by its full path, quoted as desktop entries require; TryExec names the same file.
# Input: ZEL_DESKTOP_TEMPLATE, ZEL_DESKTOP_OUTPUT, ZEL_DESKTOP_COMMAND (the command, relative to
# the prefix or absolute).
set(command "${ZEL_DESKTOP_COMMAND}")
if(NOT IS_ABSOLUTE "${command}")
  set(command "${CMAKE_INSTALL_PREFIX}/${command}")
endif()
# A string value escapes only the backslash.
string(REPLACE "\\" "\\\\" ZEL_DESKTOP_TRYEXEC "${command}")
if(command MATCHES "[^-A-Za-z0-9_./+]")
  # Inside double quotes the characters \ " ` $ each take a backslash...
  string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" command "${command}")
  set(command "\"${command}\"")
  # ...and the value as a whole escapes every backslash once more.
  string(REPLACE "\\" "\\\\" command "${command}")
endif()
string(REPLACE "%" "%%" ZEL_DESKTOP_EXEC "${command}")
configure_file("${ZEL_DESKTOP_TEMPLATE}" "${ZEL_DESKTOP_OUTPUT}" @ONLY)
