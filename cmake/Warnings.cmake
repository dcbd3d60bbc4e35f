# Warnings are probed so that an older or newer compiler still configures.
include(CheckCXXCompilerFlag)

set(ZEL_WARNING_FLAGS "")
foreach(flag -Wall -Wextra -Wshadow -Wsuggest-override -Wnon-virtual-dtor -Wpointer-arith)
  string(MAKE_C_IDENTIFIER "HAVE${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    list(APPEND ZEL_WARNING_FLAGS ${flag})
  endif()
endforeach()
if(ZEL_WERROR)
  list(APPEND ZEL_WARNING_FLAGS -Werror)
endif()

# Applies the project's warnings to one of its own targets.
function(zel_warnings target)
  target_compile_options(${target} PRIVATE ${ZEL_WARNING_FLAGS})
endfunction()
