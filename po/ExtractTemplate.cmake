# Extracts the message template of the catalogue from the program's sources:
#   cmake -DSOURCE_DIR=<repository> -DXGETTEXT=<xgettext> -DOUTPUT=<file.pot> -P ExtractTemplate.cmake
# The template carries file names but no line numbers, so that it changes only when texts do.
# OUTPUT is rewritten only when more than its creation date differs.
foreach(var SOURCE_DIR XGETTEXT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ExtractTemplate.cmake needs -D${var}=...")
  endif()
endforeach()

set(sources "")
foreach(folder app notifier instrument suite widgets resources)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  list(APPEND sources ${found})
endforeach()
if(NOT sources)
  message(FATAL_ERROR "no sources to extract texts from under ${SOURCE_DIR}")
endif()
list(SORT sources)

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
set(fresh "${OUTPUT}.new")
execute_process(
  COMMAND "${XGETTEXT}" --language=C++ --from-code=UTF-8 --keyword=_
          --add-comments=TRANSLATORS: --add-location=file --force-po
          "--package-name=ZEL Meridan" "--copyright-holder=Morvane Inc."
          --msgid-bugs-address= --output=${fresh} ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE result
  ERROR_VARIABLE diagnostics)
# The desktop entries' names, comments and keywords join the program's texts.
if(result EQUAL 0)
  file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/desktop/*.desktop.in")
  list(SORT entries)
  execute_process(
    COMMAND "${XGETTEXT}" --language=Desktop --from-code=UTF-8 --join-existing
            --add-comments=TRANSLATORS: --add-location=file
            "--package-name=ZEL Meridan" "--copyright-holder=Morvane Inc."
            --msgid-bugs-address= --output=${fresh} ${entries}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result
    ERROR_VARIABLE desktop_diagnostics)
  string(APPEND diagnostics "${desktop_diagnostics}")
endif()
# The catalogue has no bug address; every other diagnostic is passed on.
string(REGEX REPLACE "[^\n]*--msgid-bugs-address was not specified[^\n]*\n([ \t]+[^\n]*\n)*"
       "" diagnostics "${diagnostics}")
# Joining the entries' texts reads the template's own placeholder header.
string(REGEX REPLACE "[^\n]*Charset \"CHARSET\" is not a portable encoding name[^\n]*\n([ \t]+[^\n]*\n)*"
       "" diagnostics "${diagnostics}")
if(diagnostics)
  message(WARNING "${diagnostics}")
endif()
if(NOT result EQUAL 0)
  file(REMOVE "${fresh}")
  message(FATAL_ERROR "xgettext failed (${result})")
endif()

function(read_without_date file out)
  file(READ "${file}" text)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(changed TRUE)
if(EXISTS "${OUTPUT}")
  read_without_date("${OUTPUT}" old)
  read_without_date("${fresh}" new)
  if(old STREQUAL new)
    set(changed FALSE)
  endif()
endif()
if(changed)
  file(RENAME "${fresh}" "${OUTPUT}")
  message(STATUS "Template written: ${OUTPUT}")
else()
  file(REMOVE "${fresh}")
  message(STATUS "Template unchanged: ${OUTPUT}")
endif()
