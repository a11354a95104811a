// DirectDraw 7, Direct3D 7 and the Windows basics, as every layer of the program sees them:
// the toolchain's own headers on Windows, our declarations elsewhere.
#pragma once

#if defined(_WIN32)
#ifndef DIRECT3D_VERSION
#define DIRECT3D_VERSION 0x0700
#endif
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>
#else
#include "platform/posix/windows_types.h"
#include "platform/posix/ddraw_decls.h"
#include "platform/posix/d3d_decls.h"
#endif
