# Cross-compiling for 64-bit Windows with mingw-w64. The -posix compilers have
# std::thread and std::mutex; the plain ones do not.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QE_MINGW_TRIPLE}-windres)

# Third-party libraries cross-built by tools/build-windows-deps land here.
set(QE_WINDOWS_DEPS_PREFIX "$ENV{QE_WINDOWS_DEPS_PREFIX}")
if(NOT QE_WINDOWS_DEPS_PREFIX)
  get_filename_component(QE_WINDOWS_DEPS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps" ABSOLUTE)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${QE_MINGW_TRIPLE} ${QE_WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine; the wrapper keeps a private prefix in the build folder.
get_filename_component(qe_tools_dir "${CMAKE_CURRENT_LIST_DIR}/../tools" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qe_tools_dir}/wine-run)
