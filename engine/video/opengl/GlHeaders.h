#pragma once

// The system's OpenGL headers (Debian's natively, mingw-w64's for Windows),
// for the OpenGL driver and the GL contexts only. Functions past OpenGL 1.1
// are never called through these declarations: the driver fetches them by
// name (OpenGLExtensions), since Windows' opengl32 exports 1.1 alone.
//
// mingw-w64's gl.h pulls in <windows.h> unless the two calling-convention
// macros exist; they are defined for the headers' sake and taken back, so
// that portable code never sees the Windows headers.

#if defined(_WIN32) && !(defined(WINGDIAPI) && defined(APIENTRY))
#define QE_GL_OWN_WIN32_MACROS
#define WINGDIAPI __declspec(dllimport)
#define APIENTRY __stdcall
#endif

#include <GL/gl.h>
#include <GL/glext.h>

#ifdef QE_GL_OWN_WIN32_MACROS
#undef WINGDIAPI
#undef APIENTRY
#undef QE_GL_OWN_WIN32_MACROS
#endif
