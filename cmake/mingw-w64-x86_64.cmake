# Cross-compiling for 64-bit Windows with mingw-w64. The -posix compilers have
# std::thread and std::mutex; the plain ones do not.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QE_MINGW_TRIPLE}-windres)

# The static third-party libraries come from the prefix that
# tools/build-third-party fills. Its path follows the script's recipe, so it
# is asked for at every configure rather than cached; -DQE_THIRD_PARTY_PREFIX=
# chooses another. Searches look there and in mingw-w64's own tree only.
if(NOT QE_THIRD_PARTY_PREFIX)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/build-third-party --prefix
                  OUTPUT_VARIABLE QE_THIRD_PARTY_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QE_THIRD_PARTY_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${QE_THIRD_PARTY_PREFIX} /usr/${QE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine; the wrapper keeps a private prefix in the build folder.
get_filename_component(qe_tools_dir "${CMAKE_CURRENT_LIST_DIR}/../tools" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qe_tools_dir}/wine-run)
