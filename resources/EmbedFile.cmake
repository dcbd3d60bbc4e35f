# Writes a C++ source holding one file's bytes as a constant array and its length, declared in
# resources/EmbeddedData.h. Run at build time:
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DSYMBOL=<identifier> -P EmbedFile.cmake
foreach(var INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedFile.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty: there is nothing to embed")
endif()
math(EXPR size "${digits} / 2")

string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the generated file readable in a debugger.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
string(REGEX REPLACE "[ \n]+$" "" bytes "${bytes}")

get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from ${name}; edit the source file, not this one.\n"
  "#include \"resources/EmbeddedData.h\"\n"
  "\n"
  "namespace EmbeddedData\n"
  "{\n"
  "const unsigned char ${SYMBOL}[] = {\n"
  "    ${bytes}\n"
  "};\n"
  "const size_t ${SYMBOL}_size = ${size};\n"
  "} // namespace EmbeddedData\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
