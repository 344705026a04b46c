# The third-party libraries, found alike in both builds: natively Debian's
# development packages, in the Windows build the static libraries that
# tools/build-third-party puts into QE_THIRD_PARTY_PREFIX (the toolchain file
# makes that prefix the search root). Targets:
#
#   ZLIB::ZLIB, PNG::PNG, JPEG::JPEG
#   qe::ogg, qe::vorbis, qe::vorbisfile, qe::vorbisenc
#   qe::theora      the older theora_* interface with the decoder (also
#                   qe::theoradec) and the encoder (also qe::theoraenc)
#   qe::openal      natively the system library; on Windows only the headers,
#                   since the program loads OpenAL32.dll at run time
#
# qe_copy_openal_dll(TARGET) puts OpenAL32.dll beside a Windows program.

if(WIN32)
  if(NOT EXISTS "${QE_THIRD_PARTY_PREFIX}/.complete")
    message(FATAL_ERROR "No third-party libraries for Windows in '${QE_THIRD_PARTY_PREFIX}': run tools/build-third-party")
  endif()
  # Results found in an earlier prefix (before the recipe changed) are
  # forgotten, so that every library comes from the current one.
  if(DEFINED CACHE{QE_THIRD_PARTY_FOUND_IN} AND NOT QE_THIRD_PARTY_FOUND_IN STREQUAL QE_THIRD_PARTY_PREFIX)
    get_property(qe_cached DIRECTORY PROPERTY CACHE_VARIABLES)
    foreach(name IN LISTS qe_cached)
      string(FIND "$CACHE{${name}}" "${QE_THIRD_PARTY_FOUND_IN}/" at)
      if(at EQUAL 0)
        unset(${name} CACHE)
      endif()
    endforeach()
  endif()
  set(QE_THIRD_PARTY_FOUND_IN "${QE_THIRD_PARTY_PREFIX}" CACHE INTERNAL "Prefix the cached library paths come from")
  # The programs link statically: take archives, never DLL import libraries.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# qe_import_library(TARGET HEADER LIBRARY [DEPENDS TARGETS...]): a library
# found by one of its headers and its file name.
function(qe_import_library target header library)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "DEPENDS")
  string(TOUPPER "QE_${library}" var)
  find_path(${var}_INCLUDE_DIR ${header} REQUIRED)
  find_library(${var}_LIBRARY ${library} REQUIRED)
  add_library(${target} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${${var}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${${var}_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${arg_DEPENDS}")
endfunction()

qe_import_library(qe::ogg ogg/ogg.h ogg)
qe_import_library(qe::vorbis vorbis/codec.h vorbis DEPENDS qe::ogg)
qe_import_library(qe::vorbisfile vorbis/vorbisfile.h vorbisfile DEPENDS qe::vorbis)
qe_import_library(qe::vorbisenc vorbis/vorbisenc.h vorbisenc DEPENDS qe::vorbis)
# Debian's libtheora exports only the theora_* calls; the th_* ones live in
# the decoder and encoder libraries.
qe_import_library(qe::theoradec theora/theoradec.h theoradec DEPENDS qe::ogg)
qe_import_library(qe::theoraenc theora/theoraenc.h theoraenc DEPENDS qe::theoradec)
qe_import_library(qe::theora theora/theora.h theora DEPENDS qe::theoraenc)

if(WIN32)
  find_path(QE_OPENAL_INCLUDE_DIR AL/al.h REQUIRED)
  add_library(qe::openal INTERFACE IMPORTED GLOBAL)
  set_target_properties(qe::openal PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${QE_OPENAL_INCLUDE_DIR}")
  set(QE_OPENAL_DLL "${QE_THIRD_PARTY_PREFIX}/bin/OpenAL32.dll")
  if(NOT EXISTS "${QE_OPENAL_DLL}")
    message(FATAL_ERROR "'${QE_OPENAL_DLL}' is missing: run tools/build-third-party")
  endif()
else()
  qe_import_library(qe::openal AL/al.h openal)
endif()

function(qe_copy_openal_dll target)
  if(WIN32)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${QE_OPENAL_DLL}" "$<TARGET_FILE_DIR:${target}>"
      VERBATIM)
  endif()
endfunction()
