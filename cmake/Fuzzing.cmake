# Everything compiled for the fuzz targets carries libFuzzer's coverage hooks and the address and
# undefined-behaviour checks; only the targets themselves link libFuzzer's main.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZEL_FUZZ needs clang (for example CC=clang-14 CXX=clang++-14)")
endif()
if(ZEL_SANITIZE)
  message(FATAL_ERROR "ZEL_FUZZ chooses its own sanitizers: leave ZEL_SANITIZE empty")
endif()
set(ZEL_FUZZ_SANITIZERS address,undefined)
add_compile_options(-fsanitize=fuzzer-no-link,${ZEL_FUZZ_SANITIZERS} -fno-sanitize-recover=all
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=${ZEL_FUZZ_SANITIZERS})
