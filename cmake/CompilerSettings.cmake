# Flags shared by every target of the project.

add_library(qe_options INTERFACE)
target_compile_options(qe_options INTERFACE -Wall -Wextra)
if(QE_WERROR)
  target_compile_options(qe_options INTERFACE -Werror)
endif()
if(QE_ASSERTS)
  target_compile_definitions(qe_options INTERFACE QE_ASSERTS=1)
endif()

if(QE_SANITIZE)
  set(qe_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(qe_options INTERFACE ${qe_sanitize_flags})
  target_link_options(qe_options INTERFACE ${qe_sanitize_flags})
endif()

if(QE_SANITIZE_THREAD)
  set(qe_thread_sanitize_flags -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(qe_options INTERFACE ${qe_thread_sanitize_flags})
  target_link_options(qe_options INTERFACE ${qe_thread_sanitize_flags})
endif()

if(WIN32)
  # Unicode Win32 entry points, no min/max macros, and a self-contained .exe.
  target_compile_definitions(qe_options INTERFACE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
  target_link_options(qe_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

if(QE_FUZZ)
  # Coverage for the engine code; the fuzzer programs link libFuzzer's main.
  target_compile_options(qe_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

find_program(QE_CCACHE ccache)
if(QE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${QE_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QE_CCACHE})
endif()
