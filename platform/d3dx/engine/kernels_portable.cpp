// The row kernels compiled for the build's own target: what every CPU runs when it lacks AVX2
// (or the build has no AVX2 copy). Every function of this file is in namespace kernels_portable.
#include "platform/d3dx/engine/packed_kernels_body.h"
#include "platform/d3dx/engine/yuv_encode_body.h"
#include "platform/d3dx/engine/yuv_decode_body.h"
#include "platform/d3dx/engine/dxt_kernels_body.h"
